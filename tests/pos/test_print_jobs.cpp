/*
 * Drives the print controller inside a real main window, with a fake platform whose printer
 * records jobs instead of printing them. A test first prepares the settings and the printer's
 * behaviour, then opens the window with its PrintOptions and calls the print component, and
 * finally checks the recorded jobs, the waits and the error log. Receipts are printed in the
 * background, so tests wait for jobs or poll; the daily report and the beep are checked as soon as
 * the call returns. Each test gets a new fixture, list of waits and log. Semaphores in the options
 * hold a job at a chosen point while the window closes.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <mutex>
#include <semaphore>
#include <thread>

#include "core/errorlog.h"
#include "core/settings_keys.h"
#include "pos/logic/beep_wav.h"
#include "pos/logic/print_report.h"
#include "pos/printing/print_controller.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;
using namespace std::chrono_literals;

namespace {

// Two items that add up to the total, 500 x 2 + 1500 x 1 = 2500, and a note on the first one only.
// Tests that need a table, a return or a callback add it to their own copy.
ReceiptRequest sale() {
    ReceiptRequest request;
    request.items = {{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("كيك"), 1500, 1}};
    request.total = 2500;
    request.inv_num = 12;
    request.date_str = QStringLiteral("2026-03-16");
    request.time_str = QStringLiteral("10:00:00");
    request.notes = {{QStringLiteral("شاي"), QStringLiteral("بدون سكر")}};
    return request;
}

// The waits a job asked for, each with the number of jobs printed before it.
struct Sleeps {
    // The waits are recorded by the job while the test's thread reads the list, so tests that read
    // it after a wait was due take this lock.
    std::mutex mutex;
    std::vector<std::pair<double, int>> taken;
};

}  // namespace

class TestPrintJobs : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    // Shared with the sleep function given to the controller, so the list outlives whichever of
    // the two lets go first.
    std::shared_ptr<Sleeps> sleeps;

    RecordingPrinter& printer() { return fixture->platform.printer_; }

    // The window gets the print controller as its only added controller. The options are copied
    // into the factory and again into the controller, so the caller's object may go away.
    ComponentSet components(PrintOptions options) {
        ComponentSet set;
        set.controllers.push_back(
            [options](Shell& shell, QObject* parent) { return new PrintController(shell, parent, options); });
        return set;
    }
    // Replaces real waiting by a note of what was asked for: a delay of 2 seconds costs the test
    // no time but can still be checked.
    PrintOptions recorded_sleeps() {
        PrintOptions options;
        options.sleep = [sleeps = sleeps, this](double seconds) {
            std::lock_guard lock(sleeps->mutex);
            // The number of jobs at this moment tells where the wait fell: {2.0, 1} means two
            // seconds were asked for after the first document and before the second.
            sleeps->taken.emplace_back(seconds, static_cast<int>(printer().jobs().size()));
        };
        return options;
    }
    MainWindow& open(PrintOptions options) { return fixture->open(components(std::move(options))); }
    // Needs an open window, so it can be called only after open() and before a test resets the
    // window.
    PrintComponent& printing() { return *fixture->window->registry().printing; }
    void set(SettingKey key, const QString& value) { fixture->db()->set(key, value); }

    QString log_text() const {
        QFile file(fixture->dir.file(ERROR_LOG_FILE));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The messages of the log's records, without their times and trace lines.
    QStringList log_messages() const {
        QStringList messages;
        for (const QString& line : log_text().split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(QStringLiteral(" ERROR "));
            // A record starts with a time of 19 characters, as in "2026-03-16 10:00:00", so its
            // marker stands at index 19. The marker is 7 characters long and the message starts at
            // 26. Trace lines give -1 or another position and are skipped.
            if (at == 19) {
                messages << line.mid(at + 7);
            }
        }
        return messages;
    }

    // Builds the sheet the controller is expected to make from a request. It leaves out the
    // returned mark, the table and the shop's details; a test that uses those sets them itself.
    // The cashier is the fixture's user without a display name.
    ReceiptSheet sheet_of(const ReceiptRequest& request) {
        ReceiptSheet sheet;
        sheet.items = request.items;
        sheet.total = request.total;
        sheet.inv_num = request.inv_num;
        sheet.date_str = request.date_str;
        sheet.time_str = request.time_str;
        sheet.notes = request.notes;
        sheet.cashier = QStringLiteral("admin");
        return sheet;
    }

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        sleeps = std::make_shared<Sleeps>();
        // The log lies in the fixture's folder, so the fixture has to exist first.
        QVERIFY(error_log::open(fixture->dir.file(ERROR_LOG_FILE)));
    }
    void cleanup() {
        // The window goes while the log is still open, so an error recorded during closing has
        // somewhere to go.
        fixture.reset();
        error_log::close();
    }

    void a_sale_prints_its_copy_and_opens_the_drawer() {
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        QVERIFY(printer().wait_for_jobs(2));
        const std::vector<RecordingPrinter::Job> jobs = printer().jobs();
        QCOMPARE(printer().documents(),
                 QStringList({QStringLiteral("Nuvra Receipt"), QStringLiteral("Cash Drawer")}));
        QCOMPARE(jobs[0].printer, QStringLiteral("Thermal"));
        // Rendering the expected sheet gives the bytes to compare with, so this checks which data
        // the controller put on the receipt and not how it is drawn.
        QCOMPARE(jobs[0].bytes, render_receipt(sheet_of(sale())).job);
        // The length is given because the third byte is zero; without it the array would end after
        // two bytes.
        QCOMPARE(jobs[1].bytes, QByteArray("\x1B\x70\x00\x19\xFA", 5));
        // A single copy has no other copy to wait for.
        QVERIFY(sleeps->taken.empty());
    }

    void the_receipt_prints_the_shop_and_the_cashiers_shown_name_data() {
        QTest::addColumn<QString>("display_name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("display name") << QStringLiteral("سارة") << QStringLiteral("سارة");
        // Without a display name the receipt falls back to the username.
        QTest::newRow("no display name") << QString() << QStringLiteral("admin");
    }
    void the_receipt_prints_the_shop_and_the_cashiers_shown_name() {
        QFETCH(QString, display_name);
        QFETCH(QString, shown);
        {
            // The block ends the use of this database handle before the window is opened, and all
            // settings are in place by then.
            auto db = fixture->db();
            db->exec(QStringLiteral("UPDATE users SET display_name = ? WHERE username = 'admin'"),
                     {display_name});
            db->set(settings_key::store_name, QStringLiteral("مقهى الأصدقاء"));
            db->set(settings_key::store_phone, QStringLiteral("0770 123 4567"));
            db->set(settings_key::print_printer, QStringLiteral("Counter"));
            db->set(settings_key::print_drawer, QStringLiteral("false"));
        }
        open(recorded_sleeps());
        ReceiptRequest request = sale();
        request.returned = true;
        request.table_name = QStringLiteral("طاولة 2");
        printing()._print_receipt(request);
        // The drawer is switched off above, so the receipt is the only job to wait for.
        QVERIFY(printer().wait_for_jobs(1));
        ReceiptSheet expected = sheet_of(request);
        expected.returned = true;
        expected.table_name = request.table_name;
        expected.store_name = QStringLiteral("مقهى الأصدقاء");
        expected.store_phone = QStringLiteral("0770 123 4567");
        expected.cashier = shown;
        const RecordingPrinter::Job job = printer().jobs().front();
        QCOMPARE(job.printer, QStringLiteral("Counter"));
        QCOMPARE(job.bytes, render_receipt(expected).job);
    }

    // The number of copies governs the receipts alone: with 0 the pulse is still sent, and it is
    // the first and only document.
    void no_copies_still_open_the_drawer() {
        set(settings_key::print_copies, QStringLiteral("0"));
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        QVERIFY(printer().wait_for_jobs(1));
        QCOMPARE(printer().documents(), QStringList({QStringLiteral("Cash Drawer")}));
    }

    void three_copies_wait_before_the_second_and_the_third() {
        set(settings_key::print_copies, QStringLiteral("3"));
        set(settings_key::print_delay, QStringLiteral("2"));
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        QVERIFY(printer().wait_for_jobs(4));
        QCOMPARE(printer().documents(),
                 QStringList({QStringLiteral("Nuvra Receipt"), QStringLiteral("Nuvra Receipt"),
                              QStringLiteral("Nuvra Receipt"), QStringLiteral("Cash Drawer")}));
        std::lock_guard lock(sleeps->mutex);
        // Three copies have two gaps, so there are two waits: one after 1 job and one after 2.
        // Nothing is waited for before the first copy or between the last copy and the pulse.
        QCOMPARE(sleeps->taken, (std::vector<std::pair<double, int>>{{2.0, 1}, {2.0, 2}}));
    }

    void a_failing_printer_is_logged_and_sends_no_pulse() {
        printer().fail(QStringLiteral("printer offline"));
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        // One failure leaves two records, the message and then "error". They are polled for
        // because the job fails after the call has returned.
        QTRY_COMPARE(log_messages(),
                     QStringList({QStringLiteral("Print error: printer offline"), QStringLiteral("error")}));
        QVERIFY(log_text().contains(QStringLiteral("printer offline\n  at ")));
        // The single call is the receipt itself: after it failed, the pulse was not even tried.
        QCOMPARE(printer().calls(), 1);
        // This request carries no not_printed callback, and the window shows nothing by itself.
        QCOMPARE(toast_text(*fixture->window), QString());
    }

    // A receipt that does not reach the printer is reported to the one who asked, on the GUI thread
    // and only after the request has returned; the log records stay. A printed one reports nothing.
    void a_receipt_that_does_not_reach_the_printer_is_reported_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("reported");
        // The rows cover a job that prints, one that fails at the printer, and two that cannot
        // start because of the settings or a missing default printer.
        QTest::newRow("printed") << QString() << false;
        QTest::newRow("the printer refuses") << QStringLiteral("printer") << true;
        QTest::newRow("no printer at all") << QStringLiteral("no default") << true;
        QTest::newRow("copies that cannot be used") << QStringLiteral("copies") << true;
    }
    void a_receipt_that_does_not_reach_the_printer_is_reported() {
        QFETCH(QString, failure);
        QFETCH(bool, reported);
        if (failure == QStringLiteral("printer")) {
            printer().fail(QStringLiteral("the queue does not accept jobs"));
        } else if (failure == QStringLiteral("no default")) {
            printer().set_default_printer(QString());
        } else if (failure == QStringLiteral("copies")) {
            set(settings_key::print_copies, QStringLiteral("1.5"));
        }
        open(recorded_sleeps());
        auto reports = std::make_shared<int>(0);
        // Starts as true and is combined with each report, so one report on another thread is
        // enough to turn it false for good.
        auto on_gui_thread = std::make_shared<bool>(true);
        ReceiptRequest request = sale();
        request.not_printed = [reports, on_gui_thread] {
            ++*reports;
            *on_gui_thread = *on_gui_thread && QThread::currentThread() == qApp->thread();
        };
        printing()._print_receipt(request);
        // No events have been processed since the call, so a report that was properly queued
        // cannot have run yet. This matters most for unusable settings, which are found while the
        // call is still running.
        QCOMPARE(*reports, 0);
        if (reported) {
            QTRY_COMPARE(*reports, 1);
            QVERIFY(*on_gui_thread);
            // "Print error: " is 13 characters long; what follows it differs from row to row.
            QCOMPARE(log_messages().first().left(13), QStringLiteral("Print error: "));
        } else {
            QVERIFY(printer().wait_for_jobs(2));
            // Gives the event loop time to deliver a report that was queued by mistake; without it
            // the check for 0 would prove little.
            QTest::qWait(50);
            QCOMPARE(*reports, 0);
        }
    }

    void a_failing_pulse_is_ignored() {
        printer().fail_document(QStringLiteral("Cash Drawer"));
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        // Waits for calls and not for jobs: the failed pulse counts as a call but is not recorded
        // as a document, so waiting for two jobs would not succeed.
        QVERIFY(printer().wait_for_calls(2));
        QCOMPARE(printer().documents(), QStringList({QStringLiteral("Nuvra Receipt")}));
        // The job ends after the pulse; a record would have been written by then.
        QCOMPARE(log_messages(), QStringList());
    }

    void settings_that_cannot_be_used_print_nothing_data() {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("default_printer");
        QTest::addColumn<QString>("record");
        // Each row spoils one value and keeps the others usable, so the record can only come from
        // that value.
        QTest::newRow("copies with decimals")
            << QStringLiteral("1.5") << QStringLiteral("0") << QStringLiteral("Thermal")
            << QStringLiteral("Print error: print_copies is not a whole number: \"1.5\"");
        QTest::newRow("copies in words")
            << QStringLiteral("اثنان") << QStringLiteral("0") << QStringLiteral("Thermal")
            << QStringLiteral("Print error: print_copies is not a whole number: \"اثنان\"");
        // Empty copies are an error, while an empty delay is accepted and means no wait.
        QTest::newRow("empty copies")
            << QString() << QStringLiteral("0") << QStringLiteral("Thermal")
            << QStringLiteral("Print error: print_copies is not a whole number: \"\"");
        // Two copies are asked for, so the delay would really be needed.
        QTest::newRow("delay in words")
            << QStringLiteral("2") << QStringLiteral("ثانية") << QStringLiteral("Thermal")
            << QStringLiteral("Print error: print_delay is not a number: \"ثانية\"");
        QTest::newRow("no printer at all")
            << QStringLiteral("1") << QStringLiteral("0") << QString()
            << QStringLiteral("Print error: no printer is chosen and the system has no default printer");
    }
    void settings_that_cannot_be_used_print_nothing() {
        QFETCH(QString, copies);
        QFETCH(QString, delay);
        QFETCH(QString, default_printer);
        QFETCH(QString, record);
        set(settings_key::print_copies, copies);
        set(settings_key::print_delay, delay);
        printer().set_default_printer(default_printer);
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        // The settings are read before any job starts: the records are there when the call returns.
        QCOMPARE(log_messages(), QStringList({record, QStringLiteral("error")}));
        // Nothing reaches the printer, not even the pulse for the drawer.
        QCOMPARE(printer().calls(), 0);
    }

    void settings_in_other_digits_and_blanks_are_read_data() {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<double>("wait");
        // The digits are 2 copies and a delay of 1.5, so one wait of 1.5 is expected.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٢") << QStringLiteral("١.٥") << 2 << 1.5;
        QTest::newRow("blanks around") << QStringLiteral(" 2 ") << QStringLiteral(" 0.5 ") << 2 << 0.5;
        QTest::newRow("empty delay") << QStringLiteral("2") << QString() << 2 << 0.0;
        // Copies below zero are treated like 0: no receipt, but still the pulse.
        QTest::newRow("negative copies print none")
            << QStringLiteral("-1") << QStringLiteral("0") << 0 << 0.0;
    }
    void settings_in_other_digits_and_blanks_are_read() {
        QFETCH(QString, copies);
        QFETCH(QString, delay);
        QFETCH(int, receipts);
        QFETCH(double, wait);
        set(settings_key::print_copies, copies);
        set(settings_key::print_delay, delay);
        open(recorded_sleeps());
        printing()._print_receipt(sale());
        // The extra job is the pulse, which comes last. Two receipts make 3 jobs, and -1 copies
        // make 1.
        QVERIFY(printer().wait_for_jobs(receipts + 1));
        QCOMPARE(printer().documents().count(QStringLiteral("Nuvra Receipt")), receipts);
        std::lock_guard lock(sleeps->mutex);
        // Two copies have one gap, so there is one wait at most. A delay of 0 does not call the
        // sleep function at all, rather than calling it with 0.
        QCOMPARE(sleeps->taken.size(), size_t(wait > 0 ? 1 : 0));
        if (wait > 0) {
            QCOMPARE(sleeps->taken.front().first, wait);
        }
    }

    // Holds a receipt in the middle of drawing while the window closes, and checks that closing
    // did not return before the drawing was done.
    void closing_waits_for_a_receipt_still_drawing() {
        std::binary_semaphore started(0);
        std::binary_semaphore may_finish(0);
        std::atomic<bool> drawn = false;
        PrintOptions options = recorded_sleeps();
        options.render = [&](const ReceiptSheet& sheet) {
            // The first semaphore tells the test that drawing has begun; the second keeps it there
            // until it is released. Closing before the first would not prove that a drawing in
            // progress is waited for.
            started.release();
            may_finish.acquire();
            PrintedPage page = render_receipt(sheet);
            drawn = true;
            return page;
        };
        open(options);
        printing()._print_receipt(sale());
        started.acquire();
        // The release has to come from another thread, because this one is blocked in closing the
        // window until the drawing ends.
        std::thread finisher([&] {
            std::this_thread::sleep_for(200ms);
            may_finish.release();
        });
        fixture->window.reset();
        // Taken right after closing and before the join, so a drawing that ended only later is not
        // counted as finished in time.
        const bool drawn_at_close = drawn;
        finisher.join();
        // Must come before the function ends: the render function refers to local variables, and
        // the printer belongs to the fixture, so it is still there after the window has gone.
        QVERIFY(printer().wait_for_jobs(2));
        QVERIFY(drawn_at_close);
    }

    void closing_waits_for_drawing_no_longer_than_its_limit() {
        std::binary_semaphore started(0);
        std::binary_semaphore may_finish(0);
        PrintOptions options = recorded_sleeps();
        // The drawing is released only after closing has returned, so this limit is the only thing
        // that can end the wait.
        options.drawing_wait = 300ms;
        options.render = [&](const ReceiptSheet& sheet) {
            started.release();
            may_finish.acquire();
            return render_receipt(sheet);
        };
        open(options);
        printing()._print_receipt(sale());
        started.acquire();
        QElapsedTimer closing;
        closing.start();
        fixture->window.reset();
        const qint64 waited = closing.elapsed();
        // Released before any check, so a failing check cannot leave the job blocked on a local
        // semaphore.
        may_finish.release();
        // The abandoned job still reaches the printer, which outlives it.
        QVERIFY(printer().wait_for_jobs(2));
        // The lower bound sits a little under the 300 ms limit to allow for timer differences; the
        // upper one leaves room for a slow machine.
        QVERIFY2(waited >= 250 && waited < 5000, qPrintable(QString::number(waited)));
    }

    void closing_never_waits_for_the_delay_between_copies() {
        set(settings_key::print_copies, QStringLiteral("2"));
        set(settings_key::print_delay, QStringLiteral("30"));
        std::binary_semaphore waiting(0);
        std::binary_semaphore wait_over(0);
        PrintOptions options;
        // The limit for drawing is made far longer than the 5000 ms allowed below, so a close that
        // counted the delay between copies as drawing would fail the test.
        options.drawing_wait = 20s;
        options.sleep = [&](double) {
            waiting.release();
            wait_over.acquire();
        };
        open(options);
        printing()._print_receipt(sale());
        // From here the job is known to be between its two copies: the first is printed and the
        // sleep function is holding it.
        waiting.acquire();
        QElapsedTimer closing;
        closing.start();
        fixture->window.reset();
        const qint64 waited = closing.elapsed();
        wait_over.release();
        // Once the wait is over the job goes on without its window: two receipts and the pulse
        // make 3.
        QVERIFY(printer().wait_for_jobs(3));
        QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
    }

    void the_daily_report_prints_and_closes_its_preview() {
        MainWindow& window = open(recorded_sleeps());
        int closed = 0;
        const QString text = QStringLiteral("========\n  التقرير اليومي\n========\n");
        printing()._print_daily_report(text, [&closed] { ++closed; });
        QCOMPARE(closed, 1);
        QCOMPARE(toast_text(window), QStringLiteral(" تم طباعة التقرير"));
        // Read without waiting, since the report is sent before the call returns. It is one
        // document, with no pulse for the drawer.
        const std::vector<RecordingPrinter::Job> jobs = printer().jobs();
        QCOMPARE(jobs.size(), size_t(1));
        QCOMPARE(jobs[0].document, QStringLiteral("Nuvra Report"));
        QCOMPARE(jobs[0].printer, QStringLiteral("Thermal"));
        QCOMPARE(jobs[0].bytes, render_daily_report(text).job);
    }

    void a_failed_daily_report_keeps_its_preview_data() {
        QTest::addColumn<bool>("no_printer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("printer offline") << false << QStringLiteral(" خطأ طباعة: printer offline");
        QTest::newRow("no printer")
            << true
            << QStringLiteral(" خطأ طباعة: no printer is chosen and the system has no default printer");
    }
    // The preview's callback must not run, so the user can still see the report and try again. The
    // toast carries the same reason that the printer or the settings gave.
    void a_failed_daily_report_keeps_its_preview() {
        QFETCH(bool, no_printer);
        QFETCH(QString, toast);
        if (no_printer) {
            printer().set_default_printer(QString());
        } else {
            printer().fail(QStringLiteral("printer offline"));
        }
        MainWindow& window = open(recorded_sleeps());
        int closed = 0;
        printing()._print_daily_report(QStringLiteral("سطر"), [&closed] { ++closed; });
        QCOMPARE(closed, 0);
        QCOMPARE(toast_text(window), toast);
        // As with a receipt, a failure leaves two records: the message and then "error".
        QCOMPARE(log_messages().size(), 2);
        QCOMPARE(log_messages().last(), QStringLiteral("error"));
        QCOMPARE(printer().documents().count(QStringLiteral("Cash Drawer")), 0);
    }

    void the_beep_is_written_once_and_played() {
        QTemporaryDir temp;
        const QByteArray previous = qgetenv("TMPDIR");
        // Sends the system's temporary folder to one of the test's own, so the beep's file is
        // created where the test can prepare and inspect it.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString path = temp.filePath(QStringLiteral("nuvra_beep.wav"));
        const QString victim = temp.filePath(QStringLiteral("victim"));
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        // A link of that name, left by someone else in the shared folder, is replaced, not written through.
        QVERIFY(QFile::link(victim, path));
        open(recorded_sleeps());
        printing()._play_success_beep();
        printing()._play_success_beep();
        qputenv("TMPDIR", previous);
        // Both calls play the same path, so the second uses the file of the first and adds no
        // other.
        QCOMPARE(fixture->platform.sound_.played, QStringList({path, path}));
        QVERIFY(!QFileInfo(path).isSymLink());
        QFile beep(path);
        QVERIFY(beep.open(QIODevice::ReadOnly));
        // The file holds the complete sound, while the link's old target below still has its own
        // text: the link itself was replaced.
        QCOMPARE(beep.readAll(), success_beep_wav());
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }
};

// As the test class is defined in this source file, its moc code is included below.
QTEST_MAIN(TestPrintJobs)
#include "test_print_jobs.moc"
