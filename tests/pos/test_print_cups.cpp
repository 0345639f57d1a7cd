// A receipt and its drawer pulse through the real CUPS printer of the platform, to a CUPS server of
// the test's own: cupsd in a temporary folder, listening on a socket there, with one raw queue whose
// backend appends every job to a file.

#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>

#include "fake_platform.h"
#include "platform/platform.h"
#include "pos/printing/receipt_job.h"

using namespace nuvra;
using namespace nuvra::testing;
using namespace std::chrono_literals;

namespace {

// The server's program and its helper folder come from the installed system; the rest of what the
// server uses, apart from its data folder, is written under the temporary folder.
const QString CUPSD = QStringLiteral("/usr/sbin/cupsd");
const QString CUPS_DAEMONS = QStringLiteral("/usr/lib/cups/daemon");

// Creates the file or replaces its contents. Empty permissions mean the file keeps the mode it was
// created with, and the result then depends only on opening it; otherwise a failed change of mode
// also gives false.
bool write(const QString& path, const QString& text, QFileDevice::Permissions permissions = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    file.write(text.toUtf8());
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

// A file that is missing or cannot be opened reads as empty, so a test can poll a file the backend
// has not created yet and see size 0 until it appears.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One copy with the drawer switched on gives two documents, the receipt and then the pulse. The
// total agrees with the items: 500 x 2 + 1500 x 1 = 2500.
ReceiptJob receipt(const QString& printer) {
    ReceiptJob job;
    job.sheet.items = {{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("كيك"), 1500, 1}};
    job.sheet.total = 2500;
    job.sheet.inv_num = 3;
    job.sheet.date_str = QStringLiteral("2026-03-16");
    job.sheet.time_str = QStringLiteral("10:00:00");
    job.sheet.store_name = QStringLiteral("مقهى");
    job.settings.printer = printer;
    job.settings.copies = 1;
    job.settings.drawer = true;
    return job;
}

}  // namespace

class TestPrintCups : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    // Declared after root, so it is destroyed first: the server's process object goes before the
    // folder that holds its socket and spool.
    QProcess cupsd;

    QString at(const QString& name) const { return root.filePath(name); }

    // Builds everything the server reads before it starts: folders, the link to the system's
    // helpers, the backend script and three configuration files. It stops at the first failure and
    // returns false, so initTestCase never starts a server on half a layout.
    bool lay_out_the_server() {
        for (const char* folder : {"bin", "bin/backend", "cache", "state", "spool", "spool/tmp", "log"}) {
            if (!QDir(root.path()).mkpath(QString::fromLatin1(folder))) {
                return false;
            }
        }
        // ServerBin below points into the temporary folder so that the server finds the capture
        // backend there. Its own helper programs are looked up under the same place, hence this
        // link to the installed ones.
        if (!QFile::link(CUPS_DAEMONS, at(QStringLiteral("bin/daemon")))) {
            return false;
        }
        // Mode 0700 makes cupsd run the backend as root, who may write into this folder.
        const QString backend = QStringLiteral(
            "#!/bin/sh\n"
            "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
            "out=\"${DEVICE_URI#capture:}\"\n"
            "printf '%s\\n' \"$3\" >> \"$out.titles\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
        // The server listens on the socket file alone, with no network port, and the policy allows
        // every operation without authentication, so the tests can submit and list jobs without a
        // password.
        const QString cupsd_conf = QStringLiteral(
                                       "LogLevel debug\n"
                                       "Listen %1\n"
                                       "Browsing No\n"
                                       "WebInterface No\n"
                                       "DefaultAuthType None\n"
                                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow "
                                       "all\n  </Limit>\n</Policy>\n")
                                       .arg(at(QStringLiteral("cups.sock")));
        // The single arg() call fills every %1 with the folder's path: for a root of /tmp/x,
        // ServerBin becomes /tmp/x/bin and TempDir becomes /tmp/x/spool/tmp.
        const QString files_conf = QStringLiteral(
                                       "ServerRoot %1\n"
                                       "ServerBin %1/bin\n"
                                       "DataDir /usr/share/cups\n"
                                       "CacheDir %1/cache\n"
                                       "StateDir %1/state\n"
                                       "RequestRoot %1/spool\n"
                                       "TempDir %1/spool/tmp\n"
                                       "ErrorLog %1/log/error_log\n"
                                       "AccessLog %1/log/access_log\n"
                                       "PageLog %1/log/page_log\n"
                                       "SystemGroup root\n"
                                       "Sandboxing Relaxed\n")
                                       .arg(root.path());
        // Thermal is the default and can print. Stopped accepts jobs but does not process them,
        // and Refusing is idle but takes none. These two share held.bin as their target, so one
        // check for that file covers both. The text after "capture:" is the path the backend
        // appends to.
        const QString printers_conf =
            QStringLiteral(
                "<DefaultPrinter Thermal>\n"
                "Info Receipt printer\n"
                "DeviceURI capture:%1\n"
                "State Idle\n"
                "Accepting Yes\n"
                "Shared No\n"
                "JobSheets none none\n"
                "ErrorPolicy abort-job\n"
                "</DefaultPrinter>\n"
                "<Printer Stopped>\n"
                "DeviceURI capture:%2\n"
                "State Stopped\n"
                "StateMessage Paused\n"
                "Accepting Yes\n"
                "Shared No\n"
                "JobSheets none none\n"
                "</Printer>\n"
                "<Printer Refusing>\n"
                "DeviceURI capture:%2\n"
                "State Idle\n"
                "Accepting No\n"
                "Shared No\n"
                "JobSheets none none\n"
                "</Printer>\n")
                .arg(at(QStringLiteral("printed.bin")), at(QStringLiteral("held.bin")));
        // Only the backend needs a mode of its own, since it has to be executable; the
        // configuration files keep the default one.
        return write(at(QStringLiteral("bin/backend/capture")), backend,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
               write(at(QStringLiteral("cupsd.conf")), cupsd_conf) &&
               write(at(QStringLiteral("cups-files.conf")), files_conf) &&
               write(at(QStringLiteral("printers.conf")), printers_conf);
    }

private Q_SLOTS:
    // Runs once before the tests. The order matters: the layout must be complete and CUPS_SERVER
    // set before the server starts and before any test makes its first libcups call.
    void initTestCase() {
        if (geteuid() != 0) {
            QSKIP("starting a CUPS server of the test's own needs root");
        }
        QVERIFY2(QFile::exists(CUPSD), "cupsd is missing: scripts/setup.sh installs cups-daemon");
        QVERIFY(root.isValid());
        QVERIFY(lay_out_the_server());
        // libcups finds the server through CUPS_SERVER, read by each thread at its first call.
        qputenv("CUPS_SERVER", QFile::encodeName(at(QStringLiteral("cups.sock"))));
        // What the server writes to its error output appears among the test's own output.
        cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test that dies takes its server with it.
        cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With -f the server stays in the foreground, so the process started here is the server
        // itself and cleanupTestCase can stop it by terminating this object.
        cupsd.start(CUPSD, {QStringLiteral("-f"), QStringLiteral("-c"), at(QStringLiteral("cupsd.conf")),
                            QStringLiteral("-s"), at(QStringLiteral("cups-files.conf"))});
        // This only shows that the process was launched, not that it answers on the socket yet.
        // That is why tests poll printers() before they use a queue.
        QVERIFY2(cupsd.waitForStarted(), qPrintable(cupsd.errorString()));
    }

    void cleanupTestCase() {
        // Covers a skipped run and a server that failed to start or has already ended: there is
        // nothing to stop.
        if (cupsd.state() == QProcess::NotRunning) {
            return;
        }
        // Stopped by its own pid: SIGTERM, then SIGKILL when it does not go.
        cupsd.terminate();
        if (!cupsd.waitForFinished(10000)) {
            cupsd.kill();
            cupsd.waitForFinished(5000);
        }
    }

    // Sends the same receipt to a recording printer and to CUPS, then compares what the backend
    // captured with what the recorder received, so the expected bytes need not be spelled out
    // here.
    void a_receipt_and_its_pulse_reach_the_server_unchanged() {
        const std::unique_ptr<platform::Platform> linux_platform = platform::make_linux_platform();
        platform::RawPrinter& cups = linux_platform->printer();
        QTRY_VERIFY_WITH_TIMEOUT(cups.printers().contains(QStringLiteral("Thermal")), 20000);
        QCOMPARE(cups.default_printer(), QStringLiteral("Thermal"));

        RecordingPrinter recording;
        const auto no_wait = [](double) {};
        {
            ReceiptJobs jobs(no_wait, render_receipt, 2s);
            jobs.start(receipt(QStringLiteral("Thermal")), recording);
            jobs.start(receipt(cups.default_printer()), cups);
        }
        // The recorder must hold both the receipt and the pulse before its jobs are copied,
        // because expected[0] and expected[1] are read below.
        QVERIFY(recording.wait_for_jobs(2));
        const std::vector<RecordingPrinter::Job> expected = recording.jobs();
        QCOMPARE(recording.documents(),
                 QStringList({QStringLiteral("Nuvra Receipt"), QStringLiteral("Cash Drawer")}));
        // The backend appends each job to one file, so the capture should equal the receipt's
        // bytes followed directly by the pulse's.
        const QByteArray sent = expected[0].bytes + expected[1].bytes;
        const QString printed = at(QStringLiteral("printed.bin"));
        // The size is polled first because the file grows while the backend runs. The contents are
        // compared once it is complete, and a mismatch shows the last 3000 bytes of the server's
        // log.
        QTRY_COMPARE_WITH_TIMEOUT(read(printed).size(), sent.size(), 30000);
        QVERIFY2(read(printed) == sent,
                 qPrintable(QString::fromUtf8(read(at(QStringLiteral("log/error_log"))).right(3000))));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(read(printed + QStringLiteral(".titles"))),
                                  QStringLiteral("Nuvra Receipt\nCash Drawer\n"), 10000);
    }

    // A queue that CUPS reports as stopped would hold the job unseen, and one that refuses jobs turns
    // it away: both fail before anything is sent, and the receipt's job reports that it did not print.
    void a_queue_that_cannot_print_now_fails_before_sending_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("reason");
        QTest::newRow("stopped") << QStringLiteral("Stopped") << QStringLiteral("is stopped");
        QTest::newRow("refusing jobs")
            << QStringLiteral("Refusing") << QStringLiteral("does not accept jobs");
    }
    void a_queue_that_cannot_print_now_fails_before_sending() {
        QFETCH(QString, queue);
        QFETCH(QString, reason);
        const std::unique_ptr<platform::Platform> linux_platform = platform::make_linux_platform();
        platform::RawPrinter& cups = linux_platform->printer();
        QTRY_VERIFY_WITH_TIMEOUT(cups.printers().contains(QStringLiteral("Stopped")), 20000);
        try {
            cups.print_raw(queue, RECEIPT_DOCUMENT, "x");
            // Reached only if print_raw returns normally, which would mean the queue's state was
            // not noticed.
            QFAIL("the job was sent");
        } catch (const std::runtime_error& failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(reason), failure.what());
        }
        // The callback holds its own share of the counter, so the counter stays valid for as long
        // as the job keeps the callback. It is atomic because the callback may run on another
        // thread than the one polling it.
        auto reported = std::make_shared<std::atomic<int>>(0);
        {
            ReceiptJobs jobs([](double) {}, render_receipt, 2s);
            jobs.start(receipt(queue), cups, [reported] { ++*reported; });
            // Polled inside the block, while the jobs object still exists.
            QTRY_COMPARE_WITH_TIMEOUT(reported->load(), 1, 20000);
        }
        // Nothing waits in the queue.
        cups_job_t* held = nullptr;
        // The 0 asks for the jobs of all users, and the active ones include pending and held jobs.
        // A failed request gives -1, so comparing with 0 also proves that the server answered.
        const int count = cupsGetJobs(&held, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, held);
        QCOMPARE(count, 0);
        QVERIFY(!QFile::exists(at(QStringLiteral("held.bin"))));
    }

    void a_queue_that_does_not_exist_fails() {
        const std::unique_ptr<platform::Platform> linux_platform = platform::make_linux_platform();
        // No queue of this name is in printers.conf, so print_raw has to throw instead of
        // returning as if the job had been taken.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, linux_platform->printer().print_raw(
                                                         QStringLiteral("Nowhere"), RECEIPT_DOCUMENT, "x"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestPrintCups)
#include "test_print_cups.moc"
