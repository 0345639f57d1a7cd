/*
 * Drives the dashboard page, its goal and report cards, and the finance card of the settings page
 * inside a real window at a fixed time. The Dashboard helper fills the database, opens the window
 * and waits until the start has refreshed the page twice; the tests then press buttons, change the
 * period or type, and compare labels, window fields and stored settings. Much turns on one rule:
 * refreshing a period of live months alone replaces the margin factor by an estimate, 0.75 with
 * the usual data. Tests of a saved or manual factor therefore choose the period, or the moment of
 * the next refresh, with care.
 */
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "core/settings_keys.h"
#include "core/textforms.h"
#include "dashboard_fixture.h"
#include "ledger/dashboard_page.h"
#include "ledger/finance_card.h"
#include "ledger/goal_card.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/day_records.h"
#include "shell/api/reporting.h"
#include "shell/settings_page.h"
#include "stand_ins.h"
#include "ui/widgets.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

constexpr SettingKey MARGIN_KEY = settings_key::margin_factor;
constexpr SettingKey GOAL_KEY = settings_key::monthly_goal;

// Uses the ledger's own components and the real settings page, since the finance card lives there.
// The pointer behind reports is written only when the window builds its controllers, so it has to
// stay valid until then.
ComponentSet dashboard_components(RecordingReports** reports = nullptr) {
    ComponentSet set;
    add_ledger_components(set);
    set.pages[P_SETTINGS] = _pg_settings;
    if (reports != nullptr) {
        set.controllers.push_back([reports](Shell& shell, QObject* parent) {
            *reports = new RecordingReports(shell, parent);
            return *reports;
        });
    }
    return set;
}

struct Dashboard {
    // Every refresh of the page since it was built.
    int refreshes = 0;
    // Being declared after the counter, the fixture is destroyed before it, so a refresh signalled
    // while the window goes down still finds a live counter. The two users let a test compare the
    // administrator with a cashier.
    WindowFixture fixture{
        QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
        {FixtureUser{"admin", "1234", "admin", ""}, FixtureUser{"rana", "1", "cashier", ""}}};
    DashboardPage* page = nullptr;
    FinanceCard* card = nullptr;
    RecordingReports* reports = nullptr;

    // The data must be in the database before the window opens, because the start already computes
    // from it. Passing std::nullopt leaves the database without records, for tests that add their
    // own.
    explicit Dashboard(std::optional<Months> months = Months::FebruaryArchivedMarchLive) {
        if (months) {
            fill_two_months(*fixture.db(), *months);
        }
    }
    // Opens the window once the start is over: the start refreshes the page at once and again when it
    // sets the period to this month a moment later, which would replace a factor set meanwhile.
    MainWindow& open(const QString& user = QStringLiteral("admin"), bool with_reports = false,
                     QSize size = QSize(1300, 860)) {
        ComponentSet components = dashboard_components(with_reports ? &reports : nullptr);
        // Wraps the page's builder so that the counter is connected as soon as the page exists;
        // connecting after open would miss the refreshes made during the start. The original
        // builder is kept in the capture, as its place in the set is taken by the wrapper.
        components.pages[P_DASH] = [this, build = components.pages.at(P_DASH)](Shell& shell,
                                                                               QWidget* parent) {
            QWidget* built = build(shell, parent);
            QObject::connect(qobject_cast<DashboardPage*>(built), &DashboardPage::refreshed, built,
                             [this] { ++refreshes; });
            return built;
        };
        MainWindow& window = fixture.open(std::move(components), user, size);
        page = qobject_cast<DashboardPage*>(window.stack()->widget(P_DASH));
        // The finance card is looked up under the settings page, not the dashboard.
        card = window.stack()->widget(P_SETTINGS)->findChild<FinanceCard*>();
        // Waiting runs the event loop, which the delayed step of the start needs. If the time runs
        // out there is only a warning, and the test continues with whatever state the page has.
        if (!QTest::qWaitFor([this] { return refreshes >= 2; })) {
            qWarning("the start did not set the period to this month");
        }
        return window;
    }
    MainWindow& window() { return *fixture.window; }
    QString value(const char* tile) { return label(tile, "kpi_value"); }
    QString note(const char* tile) { return label(tile, "kpi_note"); }
    // Every tile uses the same names for its inner labels, so the tile has to be found first and
    // the label within it.
    QString label(const char* tile, const char* part) {
        return page->findChild<KPI*>(QString::fromUtf8(tile))
            ->findChild<QLabel*>(QString::fromUtf8(part))
            ->text();
    }
    template <typename W>
    W* child(const char* name) {
        // Searches the whole window, so the name must be unique across pages. Callers use the
        // result at once, and the warning tells which name was not found.
        W* found = window().findChild<W*>(QString::fromUtf8(name));
        if (found == nullptr) {
            qWarning("no widget %s", name);
        }
        return found;
    }
    QString text_of(const char* name) { return child<QLabel>(name)->text(); }
    // The text for an absent key lets a comparison tell "never stored" from any stored value.
    QString setting(SettingKey key) { return fixture.db()->get(key).value_or(QStringLiteral("(none)")); }
    // The search is limited to root because captions need not be unique in the window. QVERIFY2
    // leaves only this helper when it fails, so the calling test goes on to its next line.
    void press_button(QWidget* root, const QString& text) {
        QPushButton* button = button_with_text(root, text);
        QVERIFY2(button != nullptr, qPrintable(text));
        button->click();
    }
};

QStringList tile_values(Dashboard& dash) {
    QStringList values;
    // The order matches the expected lists: sales, profit, fixed costs, variable costs, average,
    // withdrawals, purchases, stock, margin, break-even, cash box.
    for (const char* tile : {"k_sales", "k_profit", "k_costs", "k_var_costs", "k_avg", "k_wd", "k_invr",
                             "k_inv", "k_marg", "k_bep_period", "k_cashbox"}) {
        values << dash.value(tile);
    }
    return values;
}

// Builds an answer for the pilot, which runs it later, while the dialog is open. A label pointer
// given here must therefore outlive the press that opens the dialog.
ModalPilot::Answer type_into_dialog(const QString& text, QString* label = nullptr) {
    return [text, label](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog != nullptr);
        if (label != nullptr) {
            *label = dialog->labelText();
        }
        QCOMPARE(dialog->windowTitle(), QStringLiteral("إدخال يدوي"));
        dialog->setTextValue(text);
        dialog->accept();
    };
}

}  // namespace

class TestDashboardPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The hub's run at construction shows the current month, a period of live months alone.
    void after_construction() {
        Dashboard dash;
        // Stored before the window opens, since the goal card reads it while being built.
        dash.fixture.db()->set(GOAL_KEY, "1000000.0");
        MainWindow& window = dash.open();
        QVERIFY(dash.page != nullptr);
        // The month's period starts at its first record, 2 March, and not on the 1st.
        QCOMPARE(window.period().from(), QStringLiteral("2026-03-02"));
        QCOMPARE(tile_values(dash),
                 (QStringList{"600,000", "-196,000", "646,000", "10,000", "200,000", "45,000", "100,000",
                              "250,000", "75.0", "41,333", "-30,000"}));
        QCOMPARE(dash.note("k_profit"),
                 QStringLiteral(
                     "الربح العائم: <span style=\"color:#EF4444\">-46,000 د.ع</span> للايام المنتهية فقط  "));
        QCOMPARE(dash.note("k_costs"), QStringLiteral("إيجار 310,000 + رواتب 336,000 (16 يوم)"));
        QCOMPARE(dash.note("k_cashbox"), QStringLiteral("إضافات 50,000 | سحوبات 80,000"));
        QCOMPARE(dash.label("k_cashbox", "kpi_title"), QStringLiteral("القاصة"));
        QCOMPARE(dash.label("k_marg", "kpi_title"), QStringLiteral("هامش الربح"));

        // The estimate was stored and shown on the finance card.
        QCOMPARE(window.fields().margin_factor, 0.75);
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.75"));
        QCOMPARE(dash.text_of("lbl_marg_cur"), QStringLiteral("75.0%"));

        const std::optional<PeriodSummary>& summary = window.fields()._last_summary;
        QVERIFY(summary.has_value());
        QCOMPARE(summary->store, QStringLiteral("مقهى الورد"));
        QCOMPARE(summary->d1 + "/" + summary->d2, QStringLiteral("2026-03-02/2026-03-16"));
        // The summary's net is 600,000 × 0.75 − 124,000 − 10,000 = 316,000, with fixed costs of
        // 31,000 for each of the 4 records. The profit tile shows −196,000 because it sets the
        // same gross against the 646,000 due by today. The margin appears twice, as the factor
        // 0.75 and as 75 percent.
        QCOMPARE((QList<double>{summary->sales, summary->purchases, summary->fixed, summary->net,
                                summary->margin, summary->avg, summary->wd, summary->inv, summary->gross_mg}),
                 (QList<double>{600000, 100000, 124000, 316000, 0.75, 200000, 45000, 250000, 75}));
        QCOMPARE(summary->days_total, 4);
        QCOMPARE(summary->days_with_sales, 3);
        QCOMPARE(summary->recs.front().date + "/" + summary->recs.back().date,
                 QStringLiteral("2026-03-02/2026-03-16"));

        // The goal card: the stored goal at construction, the bar for the period's sales.
        QCOMPARE(dash.text_of("lbl_goal_val"), QStringLiteral("1,000,000 د.ع"));
        QCOMPARE(dash.child<QLineEdit>("txt_goal")->text(), QStringLiteral("1000000"));
        // 600,000 of sales against a goal of 1,000,000, which leaves 400,000.
        QCOMPARE(dash.text_of("lbl_goal_pct"), QStringLiteral("60%"));
        QCOMPARE(dash.text_of("lbl_goal_info"), QStringLiteral("المتبقي: 400,000 د.ع للوصول للهدف"));
        // Once laid out, the fill covers its share of the track.
        window._nav(P_DASH);
        window.hide_launch_screen();
        auto* track = dash.child<QFrame>("goal_bar");
        // Widths mean nothing until the page is visible and laid out, so both checks keep trying
        // while events are processed. The expected fill is the 60 percent reached, in whole
        // pixels.
        QTRY_VERIFY(track->width() > 300);
        QTRY_COMPARE(dash.child<QFrame>("goal_bar_fill")->width(), track->width() * 6 / 10);
    }

    void an_empty_database() {
        Dashboard dash(std::nullopt);
        MainWindow& window = dash.open();
        QCOMPARE(tile_values(dash), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0.0", "0", "0"}));
        QCOMPARE(dash.note("k_profit"), QString());
        // A summary is set even without records, so its readers must cope with an empty list.
        QCOMPARE(window.fields()._last_summary->recs.size(), size_t(0));
        QCOMPARE(dash.text_of("lbl_goal_pct"), QStringLiteral("—"));
        QCOMPARE(dash.text_of("lbl_goal_info"), QStringLiteral("اضغط «حساب ذكي» أو أدخل هدفاً يدوياً"));
        // Without live sales there is no estimate, and the start must not create the setting.
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("(none)"));
    }

    // Each change of a period list refreshes the dashboard once; the hub fills the lists with the
    // dashboard's refresh left to its own step.
    void one_refresh_per_change() {
        Dashboard dash;
        MainWindow& window = dash.open();
        // Created after open, so the refreshes of the start are not in the count. The counts below
        // are running totals.
        QSignalSpy refreshes(dash.page, &DashboardPage::refreshed);
        auto* from = dash.child<QComboBox>("cmb_from");
        auto* to = dash.child<QComboBox>("cmb_to");
        from->setCurrentIndex(from->findText("2026-02-10"));
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(dash.value("k_sales"), QStringLiteral("2,600,000"));
        to->setCurrentIndex(to->findText("2026-02-20"));
        QCOMPARE(refreshes.count(), 2);
        QCOMPARE(dash.value("k_sales"), QStringLiteral("2,000,000"));
        QCOMPARE(dash.value("k_inv"), QStringLiteral("800,000"));
        QCOMPARE(window.fields()._last_summary->d2, QStringLiteral("2026-02-20"));
        // Choosing the entry already selected changes no index, so the combo box signals nothing
        // and the count stays at 2.
        to->setCurrentIndex(to->findText("2026-02-20"));
        QCOMPARE(refreshes.count(), 2);
        // The full run refills both period lists, which could set off a refresh for each; the
        // total may still rise by one only.
        window._refresh_all();
        QCOMPARE(refreshes.count(), 3);
        window.registry().refresh->_filter_this_month();
        QCOMPARE(refreshes.count(), 4);
        QCOMPARE(dash.value("k_sales"), QStringLiteral("600,000"));
    }

    // "هذا الشهر" before the month's first record: today alone, no record; the variable expense of
    // today lowers the profit.
    void an_empty_period() {
        Dashboard dash(Months::NoMarchRecords);
        MainWindow& window = dash.open();
        window.registry().refresh->_filter_this_month();
        QCOMPARE(window.period().from() + "/" + window.period().to(),
                 QStringLiteral("2026-03-16/2026-03-16"));
        QCOMPARE(tile_values(dash),
                 (QStringList{"0", "-6,000", "0", "6,000", "0", "0", "0", "0", "60.0", "0", "0"}));
        // With no live sales the refresh keeps the stored factor, and the margin tile shows it as
        // 60.0.
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.6"));
    }

    void report_cards_data() {
        // The key is both the end of the card's object name and the value the card hands to the
        // reports controller.
        QTest::addColumn<QString>("key");
        QTest::newRow("full") << "full";
        QTest::newRow("cash") << "cash";
        QTest::newRow("items") << "items";
        QTest::newRow("employees") << "employees";
    }
    void report_cards() {
        QFETCH(QString, key);
        Dashboard dash;
        // The scroller holds the press back and replays it at its place on the screen, so the window
        // fits the height of the offscreen screen (800) and the card scrolled into view is on it.
        MainWindow& window = dash.open(QStringLiteral("admin"), true, QSize(1300, 680));
        window.hide_launch_screen();
        auto* report = dash.page->findChild<ReportCard*>(QStringLiteral("report_card_") + key);
        QVERIFY(report != nullptr);
        // The card may lie below the visible part of the page, where a press at its place would
        // not reach it.
        dash.page->findChild<QScrollArea*>()->ensureWidgetVisible(report);
        QTest::mousePress(report, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The page scrolls by touch, so the press reaches the card once it is known not to start a drag.
        QTRY_COMPARE(dash.reports->opened, QStringList{key});
        // Ends the press begun above, so that no mouse button stays down when the window is
        // destroyed.
        QTest::mouseRelease(report, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }

    void the_goal_card() {
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        GoalCard* goal = dash.page->goal_card;
        // The proposal from February's 2,000,000 alone; nothing stored.
        dash.press_button(goal, "حساب ذكي");
        // 2,000,000 × 1.10 = 2,200,000, put in the field as plain digits. It is only a proposal
        // until the save button is pressed.
        QCOMPARE(goal->txt_goal->text(), QStringLiteral("2200000"));
        QCOMPARE(goal->lbl_goal_info->text(),
                 QStringLiteral("المعدل: 2,000,000 د.ع  ×  10% نمو  =  2,200,000 د.ع  (من 1 شهر)"));
        QCOMPARE(dash.setting(GOAL_KEY), QStringLiteral("(none)"));

        // Typing: the figure follows digits (commas removed), not other text.
        goal->txt_goal->clear();
        QTest::keyClicks(goal->txt_goal, "800,000");
        // While typing, the label has two spaces before the currency; after a save it has one. The
        // comparisons thus also tell the preview from the saved figure.
        QCOMPARE(goal->lbl_goal_val->text(), QStringLiteral("800,000  د.ع"));
        // The field now holds "800,000x", which is no number, so the label keeps the last one it
        // could read. The save below works on this same text.
        QTest::keyClicks(goal->txt_goal, "x");
        QCOMPARE(goal->lbl_goal_val->text(), QStringLiteral("800,000  د.ع"));

        // Letters: nothing stored, no message.
        window.notif_bar()->hide();
        dash.press_button(goal, "حفظ");
        QCOMPARE(dash.setting(GOAL_KEY), QStringLiteral("(none)"));
        QCOMPARE(toast_text(window), QString());

        // 600,000 of 800,000 = 75 %.
        goal->txt_goal->setText("800,000");
        dash.press_button(goal, "حفظ");
        // Stored as the text of a real number, without the comma that was typed.
        QCOMPARE(dash.setting(GOAL_KEY), QStringLiteral("800000.0"));
        QCOMPARE(goal->lbl_goal_val->text(), QStringLiteral("800,000  د.ع"));
        QCOMPARE(toast_text(window), QStringLiteral("تم حفظ الهدف الشهري: 800,000 د.ع"));
        QCOMPARE(goal->lbl_goal_pct->text(), QStringLiteral("75%"));
        QVERIFY(goal->lbl_goal_pct->styleSheet().contains("#2563EB"));
        QCOMPARE(goal->lbl_goal_info->text(), QStringLiteral("المتبقي: 200,000 د.ع للوصول للهدف"));

        // An empty field stores 0; the card then asks for a goal.
        goal->txt_goal->clear();
        dash.press_button(goal, "حفظ");
        // Clearing the field is thus a way to remove the goal, unlike unreadable text, which
        // stores nothing. The percentage gives way to a dash, as there is no goal to divide by.
        QCOMPARE(dash.setting(GOAL_KEY), QStringLiteral("0.0"));
        QCOMPARE(toast_text(window), QStringLiteral("تم حفظ الهدف الشهري: 0 د.ع"));
        QCOMPARE(goal->lbl_goal_pct->text(), QStringLiteral("—"));
        QCOMPARE(goal->lbl_goal_info->text(), QStringLiteral("اضغط «حساب ذكي» أو أدخل هدفاً يدوياً"));
    }

    void a_failed_goal_save() {
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        // The goal has never been stored here, so the save reaches the table as an insert. The
        // WHEN clause leaves every other setting writable.
        dash.fixture.db()->exec(
            QStringLiteral("CREATE TRIGGER no_goal BEFORE INSERT ON settings WHEN NEW.key = 'monthly_goal' "
                           "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END"));
        GoalCard* goal = dash.page->goal_card;
        // Read before the field is changed: after the refused write the label has to show this
        // same text, not the figure that was typed.
        const QString shown = goal->lbl_goal_val->text();
        goal->txt_goal->setText("500000");
        dash.press_button(goal, "حفظ");
        QCOMPARE(toast_text(window), QStringLiteral("خطأ: the disk refused"));
        QCOMPARE(goal->lbl_goal_val->text(), shown);
        QCOMPARE(dash.setting(GOAL_KEY), QStringLiteral("(none)"));
    }

    // The calculator on the settings page, its buttons pressed. February alone is shown, so that no
    // estimate replaces the saved factor.
    void the_calculator() {
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        window._nav(P_SETTINGS);
        // Must come before the factor is saved: applying it refreshes the dashboard, and with the
        // live March still selected the estimate would take its place.
        window.period().select("2026-02-10", "2026-02-20");
        FinanceCard* card = dash.card;
        // All-time sales 850,000 and purchases 150,000, opening stock 300,000, stock 250,000.
        dash.press_button(card, "تحديث من البيانات الفعلية");
        QCOMPARE(dash.child<QLineEdit>("txt_calc_sales")->text(), QStringLiteral("850000"));
        QCOMPARE(dash.child<QLineEdit>("txt_calc_inv_open")->text(), QStringLiteral("300000"));
        QCOMPARE(dash.child<QLineEdit>("txt_calc_purch")->text(), QStringLiteral("150000"));
        QCOMPARE(dash.child<QLineEdit>("txt_calc_inv_close")->text(), QStringLiteral("250000"));
        const QString result = QStringLiteral(
            "كلفة البضاعة المباعة: 200,000 د.ع  |  الربح الإجمالي: 650,000 د.ع  |  المعامل المحتسب: 0.7647  "
            "(76.5%)");
        // Cost of goods 300,000 + 150,000 − 250,000 = 200,000, gross profit 850,000 − 200,000 =
        // 650,000, factor 650,000 / 850,000 = 0.7647. The button fills the four fields and
        // calculates in one go, which leaves this factor pending.
        QCOMPARE(dash.text_of("lbl_calc_val"), result);
        QVERIFY(dash.child<QLabel>("lbl_calc_val")->styleSheet().contains("#10B981"));

        // A failed calculation keeps the pending factor.
        dash.child<QLineEdit>("txt_calc_sales")->clear();
        dash.press_button(card, "احتساب");
        QCOMPARE(dash.text_of("lbl_calc_val"), QStringLiteral(" أدخل قيمة المبيعات"));
        dash.child<QLineEdit>("txt_calc_sales")->setText("abc");
        dash.press_button(card, "احتساب");
        QCOMPARE(dash.text_of("lbl_calc_val"), QStringLiteral(" تحقق من صحة الأرقام المدخلة"));
        QVERIFY(dash.child<QLabel>("lbl_calc_val")->styleSheet().contains("#EF4444"));
        QVERIFY(card->_pending_margin.has_value());

        // Read before saving, to show further down that applying a factor by hand does not rewrite
        // the day profits.
        const std::optional<double> stored_profit = find_day(*dash.fixture.db(), "2026-03-02")->day_profit;
        dash.press_button(card, "حفظ وتطبيق");
        // The setting keeps full precision; only the labels round to four places and to a tenth of
        // a percent.
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.7647058823529411"));
        QCOMPARE(window.fields().margin_factor, 650000.0 / 850000.0);
        QCOMPARE(dash.text_of("lbl_marg_cur"), QStringLiteral("0.7647  (76.5%)"));
        QCOMPARE(dash.text_of("lbl_calc_val"), QStringLiteral(" تم حفظ المعامل وتطبيقه"));
        QVERIFY(!card->_pending_margin.has_value());
        QCOMPARE(find_day(*dash.fixture.db(), "2026-03-02")->day_profit, stored_profit);

        // Nothing pending: the warning, and nothing changes.
        QString title;
        QString text;
        // This second press finds nothing pending, since the first save used the factor up. The
        // pilot must be armed beforehand, because the warning blocks inside the click.
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        dash.press_button(card, "حفظ وتطبيق");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تنبيه"));
        QCOMPARE(text, QStringLiteral("اضغط 'احتساب المعامل' أولاً لحساب القيمة الصحيحة."));
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.7647058823529411"));
    }

    // A saved factor lasts until the next refresh of a period of live months alone.
    void a_saved_factor_replaced_by_the_estimate() {
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        FinanceCard* card = dash.card;
        dash.child<QLineEdit>("txt_calc_sales")->setText("1000");
        // Taking the two fields left alone as 0, the cost of goods is 0 + 0 − 600 = −600 and the
        // ratio (1,000 + 600) / 1,000 = 1.6, which the calculator holds to 0.99.
        dash.child<QLineEdit>("txt_calc_inv_close")->setText("600");
        dash.press_button(card, "احتساب");
        QCOMPARE(card->_pending_margin, std::optional(0.99));
        dash.press_button(card, "حفظ وتطبيق");
        // The save wrote 0.99 and then refreshed the live month, whose estimate of 0.75 took over.
        // The calculator still reports the save, so its message alone does not tell which factor
        // is in force.
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.75"));
        QCOMPARE(window.fields().margin_factor, 0.75);
        QCOMPARE(dash.text_of("lbl_marg_cur"), QStringLiteral("75.0%"));
        QCOMPARE(dash.text_of("lbl_calc_val"), QStringLiteral(" تم حفظ المعامل وتطبيقه"));
    }

    void the_manual_factor_data() {
        QTest::addColumn<QString>("typed");
        // Written as the title, a slash and the message, the form in which the test joins what it
        // captured.
        QTest::addColumn<QString>("box");  // the box's title and text, "" for none
        QTest::addColumn<QString>("stored");
        QTest::newRow("0.5") << "0.5"
                             << "/تم تحديث المعامل يدوياً إلى 0.5000"
                             << "0.5";
        QTest::newRow("a comma as the decimal mark") << "0,5"
                                                     << "خطأ/قيمة غير صالحة"
                                                     << "0.75";
        // Both ends of the range are excluded: 0 and 1 are dropped without a message, whereas text
        // that is no number gets an error box.
        QTest::newRow("1: nothing") << "1"
                                    << ""
                                    << "0.75";
        QTest::newRow("0: nothing") << "0"
                                    << ""
                                    << "0.75";
        QTest::newRow("empty: nothing") << ""
                                        << ""
                                        << "0.75";
    }
    void the_manual_factor() {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        QSignalSpy refreshes(dash.page, &DashboardPage::refreshed);
        QString prompt;
        QString title;
        QString text;
        // The pilot meets the dialogs in the order they were given: first the input, then the box
        // that some rows expect. A row without a box adds no second answer.
        ModalPilot pilot({type_into_dialog(typed, &prompt)});
        if (!box.isEmpty()) {
            pilot.expect(press(QMessageBox::Ok, &title, &text));
        }
        dash.press_button(dash.card, "يدوي");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(prompt, QStringLiteral("أدخل معامل هامش الربح (0 - 1) — القيمة الحالية: 0.7500"));
        if (!box.isEmpty()) {
            QCOMPARE(title + "/" + text, box);
        }
        QCOMPARE(dash.setting(MARGIN_KEY), stored);
        // The factor in memory and the stored one must agree, whether the input was taken or
        // refused.
        QCOMPARE(window.fields().margin_factor, stored.toDouble());
        QCOMPARE(dash.text_of("lbl_marg_cur"), stored == "0.5" ? QStringLiteral("0.5000  (50.0%)") : "75.0%");
        // No refresh and no rewrite of day profits follow a manual factor.
        QCOMPARE(refreshes.count(), 0);
        // 119,000 = 200,000 × 0.75 − 31,000 dates from the estimate at the start. A rewrite with
        // the typed 0.5 would have left 69,000.
        QCOMPARE(find_day(*dash.fixture.db(), "2026-03-02")->day_profit, std::optional(119000.0));
        // The next refresh of the live month replaces a manual factor with its estimate.
        window.registry().refresh->_refresh_dashboard();
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.75"));
        QCOMPARE(dash.text_of("lbl_marg_cur"), QStringLiteral("75.0%"));
    }

    // A factor that cannot be written shows the error; nothing tells of a success.
    void failed_factor_writes() {
        Dashboard dash;
        MainWindow& window = dash.open();
        window.hide_launch_screen();
        // Created once the window is open, so the estimate of the start could still be stored.
        // That row exists now, so a later write reaches it as an update.
        dash.fixture.db()->exec(QStringLiteral(
            "CREATE TRIGGER no_factor BEFORE UPDATE ON settings WHEN NEW.key = 'margin_factor' "
            "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END"));
        FinanceCard* card = dash.card;
        dash.child<QLineEdit>("txt_calc_sales")->setText("1000");
        // With only the sales entered the cost of goods is 0 and the ratio 1, held to 0.99.
        dash.press_button(card, "احتساب");
        const QString calculated = dash.text_of("lbl_calc_val");
        dash.press_button(card, "حفظ وتطبيق");
        QCOMPARE(toast_text(window), QStringLiteral("خطأ: the disk refused"));
        QCOMPARE(dash.text_of("lbl_calc_val"), calculated);
        QCOMPARE(dash.text_of("lbl_marg_cur"), QStringLiteral("75.0%"));
        // The factor stays pending after the refusal, so the save can be pressed again without a
        // new calculation.
        QCOMPARE(card->_pending_margin, std::optional(0.99));
        QCOMPARE(window.fields().margin_factor, 0.75);

        // Hides the first error, so that the same text found below must come from the manual
        // entry.
        window.notif_bar()->hide();
        ModalPilot pilot({type_into_dialog("0.5")});
        dash.press_button(card, "يدوي");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(toast_text(window), QStringLiteral("خطأ: the disk refused"));
        QCOMPARE(window.fields().margin_factor, 0.75);
        QCOMPARE(dash.setting(MARGIN_KEY), QStringLiteral("0.75"));
    }

    // The estimate shown on the card also when it is not stored.
    void the_card_shows_the_estimate_data() {
        QTest::addColumn<double>("opening_stock");
        // Sales of 100,000 and no purchases or closing stock: 99,500 gives 0.005, shown as the
        // floor of 0.01 but not stored, and 98,000 gives 0.02, which is.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored");
        QTest::newRow("clamped to 0.01") << 99500.0 << "1.0%"
                                         << "0.6";
        QTest::newRow("0.02") << 98000.0 << "2.0%"
                              << "0.02";
    }
    void the_card_shows_the_estimate() {
        QFETCH(double, opening_stock);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        Dashboard dash(std::nullopt);
        {
            // The local handle ends with the block, before the window opens on the same data.
            auto db = dash.fixture.db();
            db->set(MARGIN_KEY, "0.6");
            db->set(settings_key::prev_inventory, real_text(opening_stock));
            upsert_day(*db, QStringLiteral("2026-03-10"), 100000, 0, 0, 0, 0, 1.0);
        }
        MainWindow& window = dash.open();
        QCOMPARE(dash.text_of("lbl_marg_cur"), label);
        QCOMPARE(dash.setting(MARGIN_KEY), stored);
        // In the clamped row the card reads 1.0% while the window goes on calculating with 0.6:
        // the label shows the estimate, not the factor in force.
        QCOMPARE(window.fields().margin_factor, stored.toDouble());
        // 2,000 = 100,000 × 0.02 shows the rewrite; 1.0 is the profit put in above, left alone
        // when the estimate is not stored.
        QCOMPARE(find_day(*dash.fixture.db(), "2026-03-10")->day_profit,
                 std::optional(stored == "0.6" ? 1.0 : 2000.0));
    }

    // The hub's last step, by the factor the dashboard step left: 170,000 a day over the last six
    // records against a break-even of 31,000 / 0.75.
    void the_alert_after_the_hub_data() {
        // The 170,000 is 850,000 / 5, the record without sales being left out. The break-even is
        // 41,333, and half as much again is 62,000, so the average clears the mark for this
        // message. The cashier's run over the same data must show nothing.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("toast");
        QTest::newRow("admin")
            << "admin"
            << "أداء ممتاز! متوسط مبيعاتك الأخيرة (170,000 د.ع) يتجاوز نقطة التعادل بـ 50%+";
        QTest::newRow("cashier") << "rana"
                                 << "";
    }
    void the_alert_after_the_hub() {
        QFETCH(QString, user);
        QFETCH(QString, toast);
        Dashboard dash;
        MainWindow& window = dash.open(user);
        // The start may already have shown the same message; hiding it makes the check depend on
        // the run that follows.
        window.notif_bar()->hide();
        window._refresh_all();
        QCOMPARE(toast_text(window), toast);
    }
};

QTEST_MAIN(TestDashboardPage)
#include "test_dashboard_page.moc"
