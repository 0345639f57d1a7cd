/*
 * Runs short, long, failing and cancelled work through run_long_work, and checks both the result
 * it returns and what the user sees meanwhile. The trial work counts pages and calls check after
 * each, which is where a cancel reaches it. long_work_dialog_delay_ms is shared by all tests: init
 * sets it to 500, and the last test lowers it to 0 so that the dialog comes at once. That last
 * test cancels a real report from a window and looks for leftovers.
 */
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "core/database.h"
#include "fixtures.h"
#include "modal.h"
#include "report_fixture.h"
#include "reporting/logic/work_progress.h"
#include "reporting/long_work.h"
#include "reporting/report_centre.h"
#include "reporting/reporting_components.h"
#include "stand_ins.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

const WorkText TEXT{QStringLiteral("حفظ التقرير"), QStringLiteral("جارٍ إنشاء التقرير…"),
                    QStringLiteral("صفحة")};

// Pages of a report that take `page_ms` each, until `pages` are done or the work is asked to stop.
Work pages_of(int pages, int page_ms) {
    // The loop looks at no flag, so stopping early depends on check leaving the lambda. The page
    // is counted before check, so a page that was finished is included even when the work stops
    // there.
    return [pages, page_ms](Connection& db, WorkProgress& progress) {
        QVERIFY(db.is_open());
        for (int page = 0; page < pages; ++page) {
            QThread::msleep(page_ms);
            progress.add_done();
            progress.check();
        }
    };
}

// Null when no modal window is up, and also when the one that is up is of another kind.
QProgressDialog* progress_dialog() {
    return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
}

ComponentSet report_components() {
    ComponentSet set;
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new RecordingRefresh(shell, parent); });
    add_reporting_components(set);
    return set;
}

}  // namespace

class TestLongWork : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempProgramDir>();
        // The returned handle is dropped at once; the tests pass on the path alone, and the work
        // is given a connection of its own.
        dir->open_db();
        // Set again for each test because a_cancelled_report_leaves_no_file changes it.
        long_work_dialog_delay_ms = 500;
    }
    void cleanup() { dir.reset(); }

    void short_work_shows_nothing() {
        bool shown = false;
        QTimer watch;
        // The work takes about 5 × 20 = 100 ms, well below the delay of 500 ms. The flag stays set
        // once raised, so a dialog that came and went between start and end would still be
        // noticed.
        connect(&watch, &QTimer::timeout, this, [&] { shown = shown || progress_dialog() != nullptr; });
        watch.start(5);
        const WorkResult result = run_long_work(nullptr, dir->db_path(), TEXT, pages_of(5, 20));
        QCOMPARE(int(result.end), int(WorkEnd::Done));
        QVERIFY(!shown);
    }

    void long_work_shows_its_pages_and_stops_on_cancel() {
        // The window's own timers go on while the work runs.
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
        clock.start(20);
        QString label;
        QString title;
        bool before_half_a_second = false;
        QElapsedTimer since;
        since.start();
        ModalPilot pilot({[&](QWidget* modal) {
            auto* dialog = qobject_cast<QProgressDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // Compared with 450 and not 500 ms, which leaves a little room for the precision of
            // the timers.
            before_half_a_second = since.elapsed() < 450;
            title = dialog->windowTitle();
            // Keeps events running for 300 ms, so the page count in the label can move on before
            // it is read.
            QTest::qWait(300);
            label = dialog->findChild<QLabel*>()->text();
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            QCOMPARE(cancel->text(), QStringLiteral("إلغاء"));
            cancel->click();
        }});
        // All 1000 pages would need at least 10 seconds, so ending within 5 shows that the cancel
        // cut the work short.
        const WorkResult result = run_long_work(nullptr, dir->db_path(), TEXT, pages_of(1000, 10));
        QCOMPARE(int(result.end), int(WorkEnd::Cancelled));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(!before_half_a_second);
        QCOMPARE(title, QStringLiteral("حفظ التقرير"));
        QVERIFY2(label.startsWith(QStringLiteral("جارٍ إنشاء التقرير…\n")) &&
                     label.endsWith(QStringLiteral(" صفحة")),
                 qPrintable(label));
        // The dialog comes after about 500 ms and is held for 300 more, which allows some 40 ticks
        // of 20 ms. Thirty ticks need 600 ms, more than the wait alone provides, so the clock must
        // also have run before the dialog appeared.
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
        QVERIFY(since.elapsed() < 5000);
    }

    void a_failure_is_told() {
        // An exception thrown by the work must not escape the call: it ends as Failed, with the
        // text of what() as the reason.
        const WorkResult result =
            run_long_work(nullptr, dir->db_path(), TEXT,
                          [](Connection&, WorkProgress&) { throw std::runtime_error("disk full"); });
        QCOMPARE(int(result.end), int(WorkEnd::Failed));
        QCOMPARE(result.failure, QStringLiteral("disk full"));
    }

    void a_cancelled_report_leaves_no_file() {
        WindowFixture fixture;
        MainWindow& window = fixture.open(report_components());
        window.hide_launch_screen();
        auto* centre = dynamic_cast<ReportCentre*>(window.registry().reports);
        QVERIFY(centre != nullptr);
        {
            auto store = fixture.db();
            Transaction transaction(*store);
            for (int i = 0; i < 1500; ++i) {
                // The day runs from 01 to 28 and is padded to two digits: i = 30 gives 2025-03-03.
                // All the invoices fall within the period requested below.
                add_invoice(*store, QStringLiteral("2025-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                            QStringLiteral("10:00:00"), 1000 + i);
            }
            transaction.commit();
        }
        long_work_dialog_delay_ms = 0;
        QTemporaryDir out;
        ModalPilot pilot({[](QWidget* modal) {
            auto* dialog = qobject_cast<QProgressDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->findChild<QPushButton*>()->click();
        }});
        const QString path = out.filePath(QStringLiteral("cash.pdf"));
        QVERIFY(!centre->_run_report_request(QStringLiteral("cash"),
                                             {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")},
                                             path, false));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // Hidden entries are listed too, so a temporary file left by the cancelled report would
        // also fail the test.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(toast_text(window), QString());
    }
};

QTEST_MAIN(TestLongWork)
#include "test_long_work.moc"
