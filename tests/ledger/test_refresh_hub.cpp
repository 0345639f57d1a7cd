#include <QComboBox>
#include <QTest>
#include <stdexcept>

#include "ledger/entry_page.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/refresh_hub.h"
#include "shell/api/advisor.h"
#include "shell/topbar.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Stand-ins for the components the hub calls: each notes its call in one shared log and can fail.
struct Log {
    QStringList calls;
    QString failing;  // the call that throws
    QStringList item_names;

    // The call is logged before it throws, so a failing step still appears in the log and the full
    // order can be compared even in the failure tests.
    void note(const QString& call) {
        calls << call;
        if (call == failing) {
            throw std::runtime_error("step broke");
        }
    }
};

// One object fills five registry slots. The registrations are declared after the two references,
// so they are built last and released first.
class FakeSteps : public QObject,
                  public DashboardComponent,
                  public EmployeesComponent,
                  public StockComponent,
                  public AdvisorComponent,
                  public AlertComponent {
public:
    FakeSteps(Shell& shell, Log& log, QObject* parent)
        : QObject(parent),
          shell_(shell),
          log_(log),
          dashboard_(shell.registry().dashboard, this),
          employees_(shell.registry().employees, this),
          stock_(shell.registry().stock, this),
          advisor_(shell.registry().advisor, this),
          alerts_(shell.registry().alerts, this) {}

    // Keeps the period as it stood at the moment of the refresh, written "from/to". When the
    // dashboard is the failing call, note() throws first and no period is added.
    void _refresh_dashboard() override {
        log_.note(QStringLiteral("dashboard"));
        period_seen << shell_.period().from() + QLatin1Char('/') + shell_.period().to();
    }
    void _refresh_emp() override { log_.note(QStringLiteral("employees")); }
    void _refresh_inv() override { log_.note(QStringLiteral("stock")); }
    void refill_item_combo(const QStringList& names) override {
        log_.item_names = names;
        log_.note(QStringLiteral("item list"));
    }
    void _ai_state() override { log_.note(QStringLiteral("advisor")); }
    void _check_notifications() override { log_.note(QStringLiteral("alert")); }

    QStringList period_seen;

private:
    Shell& shell_;
    Log& log_;
    Registration<DashboardComponent> dashboard_;
    Registration<EmployeesComponent> employees_;
    Registration<StockComponent> stock_;
    Registration<AdvisorComponent> advisor_;
    Registration<AlertComponent> alerts_;
};

struct HubWindow {
    WindowFixture fixture;
    Log log;
    FakeSteps* steps = nullptr;

    explicit HubWindow(bool with_steps = true, QDateTime now = QDateTime(QDate(2026, 3, 16), QTime(10, 0)))
        : fixture(std::move(now)), with_steps_(with_steps) {}

    MainWindow& open() {
        ComponentSet set;
        add_ledger_components(set);
        if (with_steps_) {
            // The stand-ins take the slots of the pages they stand in for.
            set.pages.erase(P_DASH);
            set.pages.erase(P_EMP);
            set.pages.erase(P_INV);
            set.controllers.push_back([this](Shell& shell, QObject* parent) {
                steps = new FakeSteps(shell, log, parent);
                return steps;
            });
        }
        MainWindow& window = fixture.open(std::move(set));
        log.calls.clear();
        return window;
    }
    // Dereferences the fixture's window and its registry entry, so it may be used only after
    // open().
    RefreshComponent& hub() { return *fixture.window->registry().refresh; }
    QString from() { return fixture.window->period().from(); }
    QString to() { return fixture.window->period().to(); }

private:
    bool with_steps_;
};

void add_days(WindowFixture& fixture, const QStringList& dates) {
    auto db = fixture.db();
    for (const QString& date : dates) {
        // After the date come sales, purchases, invoices, withdrawals, added capital and day
        // profit.
        upsert_day(*db, date, 1000, 0, 0, 0, 0, 1.0);
    }
}

}  // namespace

class TestRefreshHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_steps_in_order() {
        HubWindow hub;
        add_days(hub.fixture, {"2026-02-27", "2026-03-02"});
        // Inserted in the reverse of the order expected below, so the test shows that the item
        // names do not simply follow insertion.
        upsert_inv(*hub.fixture.db(), QStringLiteral("سكر"), 1, 1);
        upsert_inv(*hub.fixture.db(), QStringLiteral("بن"), 1, 1);
        hub.open();
        QVERIFY(hub.hub()._refresh_all());
        QCOMPARE(hub.log.calls,
                 (QStringList{"item list", "dashboard", "employees", "stock", "advisor", "alert"}));
        QCOMPARE(hub.log.item_names, (QStringList{"بن", "سكر"}));
        // The dashboard step sees the period the first step filled.
        QCOMPARE(hub.steps->period_seen.last(), QStringLiteral("2026-03-02/2026-03-02"));
        auto* page = qobject_cast<EntryPage*>(hub.fixture.window->stack()->widget(P_ENTRY));
        // The entry page lists every stored date, including the one outside the selected period.
        QCOMPARE(page->cmb_dates->count(), 2);
        QVERIFY(page->cmb_dates->isHidden());
    }

    void a_failing_step_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the dashboard") << "dashboard";
        QTest::newRow("employees") << "employees";
        QTest::newRow("the alert") << "alert";
    }
    // Whichever step throws, the ones after it must still run, so the expected log is the same
    // full list for each row.
    void a_failing_step() {
        QFETCH(QString, failing);
        HubWindow hub;
        MainWindow& window = hub.open();
        // Set only after the window is open, so that the failure belongs to the F5 press and not
        // to the opening.
        hub.log.failing = failing;
        window.notif_bar()->hide();
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(hub.log.calls,
                 (QStringList{"item list", "dashboard", "employees", "stock", "advisor", "alert"}));
        // The failure is shown, and F5 does not claim success.
        QCOMPARE(toast_text(window), QStringLiteral("خطأ: step broke"));
    }

    void f5_reports_a_clean_run() {
        HubWindow hub;
        MainWindow& window = hub.open();
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(toast_text(window), QStringLiteral("تم تحديث جميع البيانات"));
    }

    void steps_not_built_are_skipped() {
        HubWindow hub(false);
        hub.open();
        QVERIFY(hub.hub()._refresh_all());
        QCOMPARE(hub.from(), QString());
        QVERIFY(hub.hub()._get_filtered().empty());
    }

    // 'to' stood on the newest record, 2026-03-15, and so follows the new one to 2026-03-16. The
    // start stays on 2026-03-02, which leaves three records, oldest first, with 2026-02-27
    // outside.
    void the_period_reaches_today() {
        HubWindow hub;
        add_days(hub.fixture, {"2026-02-27", "2026-03-02", "2026-03-15"});
        hub.open();
        QCOMPARE(hub.from(), QStringLiteral("2026-03-02"));
        QCOMPARE(hub.to(), QStringLiteral("2026-03-15"));
        // Today's first sale makes today's record; the next hub run takes it into the period.
        add_days(hub.fixture, {"2026-03-16"});
        QVERIFY(hub.hub()._refresh_all());
        QCOMPARE(hub.to(), QStringLiteral("2026-03-16"));
        const std::vector<DayRecord> period = hub.hub()._get_filtered();
        QCOMPARE(period.size(), size_t(3));
        QCOMPARE(period.back().date, QStringLiteral("2026-03-16"));
        QCOMPARE(period.front().date, QStringLiteral("2026-03-02"));
    }

    void the_presets_data() {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("records");
        const QStringList dates = {"2026-01-05", "2026-02-27", "2026-03-02", "2026-03-10"};
        QTest::newRow("الكل") << dates << "الكل"
                              << "2026-01-05/2026-03-10" << 4;
        QTest::newRow("هذا الشهر") << dates << "هذا الشهر"
                                   << "2026-03-02/2026-03-10" << 2;
        // March has no record yet, so the period is today alone and matches no record, hence the
        // count of 0.
        QTest::newRow("هذا الشهر before the month's first record")
            << QStringList{"2026-01-05", "2026-02-27"} << "هذا الشهر"
            << "2026-03-16/2026-03-16" << 0;
    }
    void the_presets() {
        QFETCH(QStringList, dates);
        QFETCH(QString, button);
        QFETCH(QString, period);
        QFETCH(int, records);
        HubWindow hub;
        add_days(hub.fixture, dates);
        MainWindow& window = hub.open();
        window.hide_launch_screen();
        // Removes the periods noted while the window opened; otherwise the comparison below would
        // count those refreshes too.
        hub.steps->period_seen.clear();
        button_with_text(window.findChild<TopBar*>(), button)->click();
        // One dashboard refresh, after the lists changed.
        QCOMPARE(hub.steps->period_seen, QStringList{period});
        QCOMPARE(int(hub.hub()._get_filtered().size()), records);
    }

    // The two presses add today to the list once. F5 then rebuilds the list from the stored dates,
    // which drops today and widens the period to both records.
    void today_appended_until_the_next_refill() {
        HubWindow hub;
        add_days(hub.fixture, {"2026-01-05", "2026-02-27"});
        MainWindow& window = hub.open();
        for (int press = 0; press < 2; ++press) {
            hub.hub()._filter_this_month();
        }
        QCOMPARE(window.period().state().from_items, (QStringList{"2026-01-05", "2026-02-27", "2026-03-16"}));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(window.period().state().from_items, (QStringList{"2026-01-05", "2026-02-27"}));
        QCOMPARE(hub.from() + QLatin1Char('/') + hub.to(), QStringLiteral("2026-01-05/2026-02-27"));
        QCOMPARE(int(hub.hub()._get_filtered().size()), 2);
    }

    // A start after the end gives no bounds, so all three records are returned instead of none.
    void a_reversed_period_reads_everything() {
        HubWindow hub;
        add_days(hub.fixture, {"2026-01-05", "2026-02-27", "2026-03-02"});
        MainWindow& window = hub.open();
        window.period().select(QStringLiteral("2026-03-02"), QStringLiteral("2026-01-05"));
        QCOMPARE(int(hub.hub()._get_filtered().size()), 3);
    }

    // The entry is kept by its text, not its position: 2026-02-27 stays selected although the
    // earlier 2026-02-01 joins the list. Once its record is deleted, the selection falls back to
    // the first date left, 2026-02-01.
    void the_date_list_keeps_its_entry() {
        HubWindow hub;
        add_days(hub.fixture, {"2026-02-27", "2026-03-02"});
        MainWindow& window = hub.open();
        auto* page = qobject_cast<EntryPage*>(window.stack()->widget(P_ENTRY));
        QCOMPARE(page->cmb_dates->currentText(), QStringLiteral("2026-02-27"));
        add_days(hub.fixture, {"2026-02-01"});
        hub.hub()._refresh_all();
        QCOMPARE(page->cmb_dates->currentText(), QStringLiteral("2026-02-27"));
        hub.fixture.db()->exec(QStringLiteral("DELETE FROM daily_records WHERE date = '2026-02-27'"));
        hub.hub()._refresh_all();
        QCOMPARE(page->cmb_dates->currentText(), QStringLiteral("2026-02-01"));
    }
};

// The tests create widgets, so they need the full application object that QTEST_MAIN sets up.
QTEST_MAIN(TestRefreshHub)
#include "test_refresh_hub.moc"
