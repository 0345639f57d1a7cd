/*
 * Runs the nuvra_report program as a separate process on a temporary database and judges it from
 * outside: by exit status, lines on standard output and the files it leaves. The expected statuses
 * are 0 for a written report, 1 for a report that could not be made and 2 for a bad command line.
 * Each test starts with a fresh folder holding two users, two invoices and one sold item.
 */
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "report_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A status of -1 with no lines means that the process did not start, crashed or ran out of time.
struct ToolRun {
    int status = -1;
    QStringList lines;
};

// Runs nuvra_report beside this test; with a limit, every file the tool writes is limited to that size,
// as on a disk that fills up.
ToolRun run_report(const QStringList& arguments, qint64 file_size_limit = 0) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_report"));
    process.setArguments(arguments);
    // The inherited environment is kept and two variables are overridden; the offscreen platform
    // lets the tool run without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    process.setProcessEnvironment(environment);
    if (file_size_limit > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds the tool and
        // not this test process.
        process.setChildProcessModifier([file_size_limit] {
            // By default SIGXFSZ kills a process that writes past its limit. Ignored, a state that
            // survives exec, it turns the write into an ordinary error that the tool can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start();
    ToolRun run;
    // Waits up to two minutes. After a timeout, the QProcess destructor kills the child as this
    // function returns.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.status = process.exitCode();
    // Skipping empty parts drops the piece after the final newline, so a silent run gives an empty
    // list.
    run.lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

}  // namespace

class TestReportTool : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;

    QString db_path() const { return dir->db_path(); }
    QString out(const QString& name) const { return dir->file(name); }

private Q_SLOTS:
    // Runs before every data row as well as every plain test, so files from one row are not there
    // for the next.
    void init() {
        dir = std::make_unique<TempProgramDir>();
        auto db = dir->open_db();
        db->upsert_user(QStringLiteral("cashier"), QStringLiteral("c"), std::nullopt, sha256("1"),
                        QStringLiteral("cashier"));
        db->upsert_user(QStringLiteral("owner"), QStringLiteral("o"), std::nullopt, sha256("1"),
                        QStringLiteral("admin"));
        // 7250 and 250 add up to the 7,500 that the cash report is searched for. Both invoices and
        // the item line fall inside the March range the tests request.
        add_invoice(*db, QStringLiteral("2025-03-02"), QStringLiteral("10:15:00"), 7250, 250,
                    QStringLiteral("owner"));
        add_invoice(*db, QStringLiteral("2025-03-03"), QStringLiteral("19:40:00"), 3000, 0,
                    QStringLiteral("cashier"), 1);
        add_line(*db, QStringLiteral("Espresso"), 4, 1500, 400, QStringLiteral("2025-03-02"));
    }
    void cleanup() { dir.reset(); }

    void a_tabular_report_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("marker");
        QTest::newRow("cash") << "cash"
                              << "7,500";
        QTest::newRow("items") << "items"
                               << "Espresso";
    }
    void a_tabular_report() {
        QFETCH(QString, key);
        QFETCH(QString, marker);
        const ToolRun pdf = run_report({db_path(), key, "2025-03-01", "2025-03-31", out("report.pdf")});
        QCOMPARE(pdf.status, 0);
        QCOMPARE(pdf.lines, QStringList{QStringLiteral("toast\tتم حفظ التقرير: report.pdf")});
        const PdfPages pages = pdf_pages(out("report.pdf"));
        // Every page must have this size: A4 landscape, 297 by 210 mm, is 842 by 595 points after
        // rounding.
        QCOMPARE(pages.sizes, QStringList(pages.count, QStringLiteral("842 x 595")));
        QVERIFY(pdf_text(out("report.pdf")).contains(marker));

        // The upper-case suffix must still select HTML output. Unlike the PDF, the preview is
        // written without a message line.
        const ToolRun preview = run_report({db_path(), key, "2025-03-01", "2025-03-31", out("preview.HTML")});
        QCOMPARE(preview.status, 0);
        QCOMPARE(preview.lines, QStringList());
        const QString html = QString::fromUtf8(file_bytes(out("preview.HTML")));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"ar\" dir=\"rtl\">")));
        QVERIFY(html.contains(marker));
    }

    void nothing_to_report() {
        const ToolRun run =
            run_report({db_path(), "employees", "2025-03-01", "2025-03-31", out("staff.pdf")});
        QCOMPARE(run.status, 1);
        // A message line is split by tabs into its kind, title and text.
        QCOMPARE(run.lines,
                 QStringList{QStringLiteral(
                     "box\tلا توجد بيانات\tلا توجد بيانات لـ تقرير الموظفين خلال الفترة المختارة.")});
        QVERIFY(!QFileInfo::exists(out("staff.pdf")));
    }

    void a_failing_target_data() {
        QTest::addColumn<bool>("size_limit");  // else a file stands where the folder should be
        QTest::newRow("the disk fills up") << true;
        QTest::newRow("no folder") << false;
    }
    void a_failing_target() {
        QFETCH(bool, size_limit);
        QString target = out("report.pdf");
        // Stands for a report saved earlier under the same name; it must survive the failed run
        // unchanged.
        const QByteArray earlier(100000, 'e');
        if (size_limit) {
            // A large logo makes the PDF larger than the limit, which is larger than everything else the
            // tool writes.
            QImage noise(900, 900, QImage::Format_RGB32);
            // A fixed seed repeats the same picture on each run. Random pixels barely compress:
            // 900 x 900 x 3 bytes is 2,430,000, far above the 600,000 limit.
            QRandomGenerator generator(7);
            for (int y = 0; y < noise.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x) {
                    line[x] = 0xff000000u | (generator.generate() & 0xffffffu);
                }
            }
            QVERIFY(noise.save(out("logo.png")));
            dir->open_db()->set(settings_key::logo_path, out("logo.png"));
            write_bytes(target, earlier);
        } else {
            // A regular file stands where the target's parent folder should be, so the path below
            // it can be neither opened nor created.
            write_bytes(out("blocked"), "a file, not a folder");
            target = out("blocked/report.pdf");
        }
        // Zero is the value that run_report takes as no limit.
        const qint64 limit = size_limit ? 600000 : 0;
        const ToolRun run = run_report({db_path(), "cash", "2025-03-01", "2025-03-31", target}, limit);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.lines.size(), 1);
        // The expected text holds a backslash followed by the letter n, not a line break, which
        // keeps the whole message on one output line.
        QVERIFY2(run.lines.first().startsWith(QStringLiteral("box\tخطأ في التقرير\tتعذر إنشاء التقرير:\\n")),
                 qPrintable(run.lines.join(QLatin1Char('\n'))));
        if (size_limit) {
            QCOMPARE(file_bytes(target), earlier);
            // Without the limit the same report is written, and larger than the limit.
            const ToolRun again = run_report({db_path(), "cash", "2025-03-01", "2025-03-31", target});
            QCOMPARE(again.status, 0);
            QVERIFY(QFileInfo(target).size() > limit);
        }
    }

    // Each call breaks one thing: missing arguments, a date without padded zeros, an unknown
    // report key and a database that does not exist. All must give 2, apart from the 1 of a report
    // that fails later.
    void a_bad_command_line() {
        QCOMPARE(run_report({db_path(), "cash", "2025-03-01"}).status, 2);
        QCOMPARE(run_report({db_path(), "cash", "2025-3-1", "2025-03-31", out("x.pdf")}).status, 2);
        QCOMPARE(run_report({db_path(), "sales", "2025-03-01", "2025-03-31", out("x.pdf")}).status, 2);
        QCOMPARE(run_report({out("missing.db"), "cash", "2025-03-01", "2025-03-31", out("x.pdf")}).status, 2);
    }
};

// The macro also creates the application object that applicationDirPath() needs to find the tool.
QTEST_MAIN(TestReportTool)
#include "test_report_tool.moc"
