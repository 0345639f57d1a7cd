#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/relay/midnight_controller.h"
#include "ledger/relay/relay_edit_dialog.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Has to match the margin factor stored as text in the RelayWindow constructor, since the expected
// profits are worked out with it.
constexpr double FACTOR = 0.35;

// One window with its database, clock and controllers. Build it, seed rows through the fixture,
// then call open(); the cashier and midnight pointers are null until then. The controller callback
// captures this, so the object has to stay where it is while the window is in use.
struct RelayWindow {
    explicit RelayWindow(QDateTime now = QDateTime(QDate(2026, 3, 16), QTime(23, 59, 30)))
        : fixture(std::move(now)) {
        auto db = fixture.db();
        db->upsert_fc(RENT_LABEL, 310000);  // 10,000 a day in March
        db->set(settings_key::margin_factor, QStringLiteral("0.35"));
    }

    MainWindow& open(bool with_cashier = true) {
        ComponentSet set;
        if (with_cashier) {
            set.controllers.push_back([this](Shell& shell, QObject* parent) {
                // The pointer is kept so that tests can change the cashier's sales or mark its
                // page as not built. It is not deleted here.
                cashier = new FakeCashier(shell, parent);
                return cashier;
            });
        }
        add_ledger_components(set);
        // The dashboard's estimate would move the margin factor these figures are worked out with.
        set.pages.erase(P_DASH);
        MainWindow& window = fixture.open(std::move(set));
        // The cast gives null if the registry holds no such controller. Tests use the pointer
        // without checking it.
        midnight = dynamic_cast<MidnightController*>(window.registry().midnight);
        return window;
    }
    std::optional<Row> day(const QString& date) {
        // An empty result means the day has no row at all, which differs from a row whose profit
        // is null; the tests tell the two apart.
        return fixture.db()->query_one(
            QStringLiteral("SELECT sales, purchases, invoices, withdrawals, added_capital, day_profit "
                           "FROM daily_records WHERE date = ?"),
            {date});
    }
    // The marker separates a setting that was never written from one stored as an empty text.
    QString setting(SettingKey key) { return fixture.db()->get(key, QStringLiteral("<none>")); }
    // Leaves the settings as a finished relay does, with the notified flag at 0 so that the card
    // is still due. Only date and sales vary; purchases of 12,000, withdrawals of 3,000 and added
    // capital of 0 are fixed.
    void remember_relay(const QString& date, double sales) {
        auto db = fixture.db();
        db->set(settings_key::auto_relayed_date, date);
        db->set(settings_key::auto_relayed_sales, sales);
        db->set(settings_key::auto_relayed_purch, QStringLiteral("12000.0"));
        db->set(settings_key::auto_relayed_wd, QStringLiteral("3000.0"));
        db->set(settings_key::auto_relayed_add, QStringLiteral("0.0"));
        db->set(settings_key::auto_relay_notified, QStringLiteral("0"));
    }
    QStringList card_texts() {
        QStringList texts;
        for (const QLabel* label : midnight->relay_card->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }

    WindowFixture fixture;
    FakeCashier* cashier = nullptr;
    MidnightController* midnight = nullptr;
};

// Makes a step that fills the edit dialog and saves it. The texts are captured by copy, but title
// is a plain pointer, so its string has to outlive the step.
ModalPilot::Answer edit_day(const QString& purchases, const QString& withdrawals, const QString& added,
                            QString* title = nullptr) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<RelayEditDialog*>(modal);
        // Inside a lambda a failed check leaves only the lambda: the failure is recorded, but the
        // calling test runs on.
        QVERIFY(dialog != nullptr);
        if (title != nullptr) {
            *title = dialog->findChild<QLabel*>()->text();
        }
        dialog->txt_purchases->setText(purchases);
        dialog->txt_withdrawals->setText(withdrawals);
        dialog->txt_added->setText(added);
        dialog->findChild<QPushButton*>(QStringLiteral("btn_relay_save"))->click();
    };
}

}  // namespace

class TestMidnightRelay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_timer_checks_every_minute() {
        RelayWindow w;
        w.open();
        QTimer* timer = w.midnight->_midnight_timer;
        QVERIFY(timer != nullptr);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), MidnightController::CHECK_INTERVAL_MS);
        QVERIFY(!timer->isSingleShot());
        // The starting day is noted on opening; later checks compare the clock with it to see that
        // midnight has passed.
        QCOMPARE(w.fixture.window->fields()._last_date, QDate(2026, 3, 16));
    }

    // The cashier's page refilled its figures from the new day after midnight; the relay writes the
    // ended day's own record, so nothing typed or sold that day is lost.
    void the_ended_day_keeps_its_record() {
        RelayWindow w;
        // The profit is left empty on purpose, so a value found there later can only come from the
        // relay.
        upsert_day(*w.fixture.db(), "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        MainWindow& window = w.open();
        // If the relay took its figures from the cashier's page, the ended day would show 700
        // instead of 50,000.
        w.cashier->sales = 700;  // already the new day's
        // Shortens the wait from a minute to 10 ms, so the real timer path runs within the time
        // QTRY_COMPARE allows.
        w.midnight->_midnight_timer->setInterval(10);
        w.fixture.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 0, 30)));
        QTRY_COMPARE(window.fields()._last_date, QDate(2026, 3, 17));

        const Row ended = *w.day("2026-03-16");
        QCOMPARE(ended.real(QStringLiteral("sales")), 50000.0);
        QCOMPARE(ended.real(QStringLiteral("purchases")), 12000.0);
        QCOMPARE(ended.real(QStringLiteral("invoices")), 120.0);
        QCOMPARE(ended.real(QStringLiteral("withdrawals")), 3000.0);
        QCOMPARE(ended.real(QStringLiteral("added_capital")), 1000.0);
        // 50,000 × 0.35 − 10,000 = 7,500: the margin on the stored sales less one day of rent.
        QCOMPARE(ended.real(QStringLiteral("day_profit")), 50000 * FACTOR - 10000);
        // The relay closes the old day only; it does not open a record for the new one.
        QVERIFY(!w.day("2026-03-17").has_value());
        QCOMPARE(
            toast_text(window),
            QStringLiteral("تم الترحيل التلقائي ليوم %1 ").arg(ltr_isolated(QStringLiteral("2026-03-16"))));
        QCOMPARE(w.setting(settings_key::auto_relayed_date), QStringLiteral("2026-03-16"));
        QCOMPARE(w.setting(settings_key::auto_relayed_sales), QStringLiteral("50000.0"));
        QCOMPARE(w.setting(settings_key::auto_relay_notified), QStringLiteral("0"));

        // The date stands: the next checks relay nothing.
        w.midnight->_midnight_timer->stop();
        // Clears the profit again as a probe: had the second check relayed the day once more, the
        // field would be filled.
        upsert_day(*w.fixture.db(), "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        w.midnight->_check_midnight();
        QVERIFY(w.day("2026-03-16")->is_null(QStringLiteral("day_profit")));
    }

    // An older version kept an infinity as it was: relaying it is an error, never "done".
    void an_infinite_figure_is_not_relayed() {
        RelayWindow w;
        upsert_day(*w.fixture.db(), "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        // 9e999 is beyond the range of a double, so the purchases become infinite. The sales stay
        // finite, which shows that one bad figure is enough to stop the relay.
        w.fixture.db()->exec(QStringLiteral("UPDATE daily_records SET purchases = 9e999"));
        MainWindow& window = w.open();
        w.midnight->_midnight_timer->setInterval(10);
        w.fixture.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 0, 30)));
        QTRY_COMPARE(toast_text(window), QStringLiteral("خطأ: رقم غير محدود لا يمكن حفظه"));
        // The timer is stopped once the error shows, so no further check runs while the stored
        // state is compared.
        w.midnight->_midnight_timer->stop();
        // The relay is not remembered and the row keeps its empty profit: a failed relay leaves no
        // half-finished state behind.
        QCOMPARE(w.setting(settings_key::auto_relayed_date), QStringLiteral("<none>"));
        QCOMPARE(w.day("2026-03-16")->real(QStringLiteral("sales")), 50000.0);
        QVERIFY(w.day("2026-03-16")->is_null(QStringLiteral("day_profit")));
    }

    void a_day_without_record_gets_zeros() {
        RelayWindow w;
        w.open();
        w.fixture.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 1)));
        w.midnight->_check_midnight();
        const Row ended = *w.day("2026-03-16");
        QCOMPARE(ended.real(QStringLiteral("sales")), 0.0);
        // A day without sales still costs its share of the rent, so the profit is 0 − 10,000.
        QCOMPARE(ended.real(QStringLiteral("day_profit")), -10000.0);
    }

    void woken_after_two_days_one_relay() {
        RelayWindow w;
        w.open();
        // Three midnights have passed since the 16th. Only that day, the last one the program saw,
        // gets a record; the days in between stay without rows instead of being filled with zeros.
        w.fixture.clock.set(QDateTime(QDate(2026, 3, 19), QTime(8, 0)));
        w.midnight->_check_midnight();
        QVERIFY(w.day("2026-03-16").has_value());
        QVERIFY(!w.day("2026-03-17").has_value());
        QVERIFY(!w.day("2026-03-18").has_value());
        QCOMPARE(w.fixture.window->fields()._last_date, QDate(2026, 3, 19));
    }

    // Both ways of having no usable cashier page: no such controller at all, and one whose page
    // has not been built.
    void nothing_without_the_cashier_page_data() {
        QTest::addColumn<bool>("cashier");
        QTest::newRow("no point of sale") << false;
        QTest::newRow("the cashier page not opened in this run") << true;
    }
    void nothing_without_the_cashier_page() {
        QFETCH(bool, cashier);
        RelayWindow w;
        upsert_day(*w.fixture.db(), "2026-03-16", 50000, 12000, 120, 3000, 1000, std::nullopt);
        MainWindow& window = w.open(cashier);
        if (cashier) {
            w.cashier->built = false;
        }
        window.notif_bar()->hide();  // whatever the start showed
        w.fixture.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 1)));
        w.midnight->_check_midnight();
        // The row exists and could be completed, so an empty profit proves that the relay was
        // skipped rather than short of data.
        QVERIFY(w.day("2026-03-16")->is_null(QStringLiteral("day_profit")));
        QCOMPARE(w.setting(settings_key::auto_relayed_date), QStringLiteral("<none>"));
        QCOMPARE(w.setting(settings_key::auto_relay_notified), QStringLiteral("<none>"));
        QCOMPARE(toast_text(window), QString());
        // The date moves on even though nothing was relayed.
        QCOMPARE(window.fields()._last_date, QDate(2026, 3, 17));
    }

    void the_card_once_while_the_launch_screen_shows() {
        RelayWindow w(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        w.remember_relay("2026-03-16", 50000);
        MainWindow& window = w.open();
        // The card may appear only after events have run, so the test waits for it instead of
        // checking at once.
        QTRY_VERIFY(w.midnight->relay_card != nullptr);
        QVERIFY(w.midnight->relay_card->isVisible());
        QCOMPARE(w.midnight->relay_card->parentWidget(), window.launch_overlay());
        // Showing the card already marks the relay as notified; no button has to be pressed for
        // that.
        QCOMPARE(w.setting(settings_key::auto_relay_notified), QStringLiteral("1"));
        QCOMPARE(w.midnight->relay_card->width(), 460);
        const QStringList texts = w.card_texts();
        const QString saved_day = QStringLiteral("تم حفظ بيانات يوم %1 تلقائياً عند منتصف الليل")
                                      .arg(ltr_isolated(QStringLiteral("2026-03-16")));
        QVERIFY2(texts.contains(saved_day), qPrintable(saved_day));
        for (const char* text : {"تم الترحيل التلقائي", "50,000", "12,000", "3,000", "0", "مبيعات", "مشتريات",
                                 "سحوبات", "إضافات"}) {
            // contains() compares whole label texts, so each figure must stand alone in its own
            // label. The 0 is the added capital.
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        }
        // Centred on the launch screen.
        const QRect card = w.midnight->relay_card->geometry();
        // One pixel of tolerance covers the integer halving. The card is a child of the launch
        // screen, so both positions are in the same coordinates.
        QVERIFY(qAbs(card.center().x() - window.launch_overlay()->width() / 2) <= 1);

        // A second check must keep the card that is there, not build another. The QPointer would
        // turn null if the first one were deleted.
        QPointer<RelayCard> first = w.midnight->relay_card;
        w.midnight->_check_auto_relay_card();
        QCOMPARE(w.midnight->relay_card, first);

        button_with_text(first, QStringLiteral("حسناً، لا شيء"))->click();
        // The card is used right after the click, so the button may hide it or delete it later,
        // but must not destroy it on the spot.
        QVERIFY(!first->isVisible());
    }

    void no_card_once_the_launch_screen_is_left() {
        RelayWindow w(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        MainWindow& window = w.open();
        window.hide_launch_screen();
        // Stored only once the launch screen is gone, so the start itself finds no relay to
        // announce. The flag then stays at 0 and the relay still counts as not announced.
        w.remember_relay("2026-03-16", 50000);
        w.midnight->_check_auto_relay_card();
        QVERIFY(w.midnight->relay_card == nullptr);
        QCOMPARE(w.setting(settings_key::auto_relay_notified), QStringLiteral("0"));
    }

    // The sales were corrected on the entry page after the relay: the edit keeps them and the count.
    void the_edit_keeps_the_stored_sales() {
        RelayWindow w(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        // The record says 60,000 while the relay settings say 50,000, so the sales kept after the
        // edit reveal which source was used. The stored profit of 11,000 fits the corrected sales.
        upsert_day(*w.fixture.db(), "2026-03-16", 60000, 12000, 120, 3000, 0, 11000.0);
        w.remember_relay("2026-03-16", 50000);
        MainWindow& window = w.open();
        QTRY_VERIFY(w.midnight->relay_card != nullptr);
        QString title;
        // The steps run in order. The first leaves the dialog open after a refused save, so the
        // second meets the same dialog and completes it. The pilot has to exist before the button
        // is clicked, because the click opens a modal dialog.
        ModalPilot pilot({
            [](QWidget* modal) {
                auto* dialog = qobject_cast<RelayEditDialog*>(modal);
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->width(), 380);
                QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
                QCOMPARE(dialog->txt_purchases->text(), QStringLiteral("12000"));
                QCOMPARE(dialog->txt_withdrawals->text(), QStringLiteral("3000"));
                // A figure that does not read keeps the dialog open and writes nothing.
                dialog->txt_purchases->setText(QStringLiteral("كثير"));
                dialog->findChild<QPushButton*>(QStringLiteral("btn_relay_save"))->click();
                QVERIFY(dialog->isVisible());
            },
            edit_day("20,000", "4000", "", &title),
        });
        button_with_text(w.midnight->relay_card, QStringLiteral("تعديل بيانات اليوم"))->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title,
                 QStringLiteral("تعديل بيانات يوم %1").arg(ltr_isolated(QStringLiteral("2026-03-16"))));
        QVERIFY(!w.midnight->relay_card->isVisible());
        const Row day = *w.day("2026-03-16");
        QCOMPARE(day.real(QStringLiteral("sales")), 60000.0);
        QCOMPARE(day.real(QStringLiteral("invoices")), 120.0);
        // The thousands separator in "20,000" is accepted, and the added capital left empty below
        // is stored as 0.
        QCOMPARE(day.real(QStringLiteral("purchases")), 20000.0);
        QCOMPARE(day.real(QStringLiteral("withdrawals")), 4000.0);
        QCOMPARE(day.real(QStringLiteral("added_capital")), 0.0);
        // 60,000 × 0.35 − 10,000 = 11,000. Worked out from the remembered 50,000 it would be
        // 7,500. Purchases and withdrawals do not enter the profit.
        QCOMPARE(day.real(QStringLiteral("day_profit")), 60000 * FACTOR - 10000);
        QCOMPARE(toast_text(window),
                 QStringLiteral(" تم تحديث بيانات %1").arg(ltr_isolated(QStringLiteral("2026-03-16"))));
        // The edit changes the day's record but leaves the remembered relay figures as they were.
        QCOMPARE(w.setting(settings_key::auto_relayed_sales), QStringLiteral("50000.0"));
    }

    void the_edit_shows_and_keeps_the_stored_figures() {
        RelayWindow w(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        w.remember_relay("2026-03-16", 50000);
        // After the relay the owner stored the day's purchases and figures with decimals.
        upsert_day(*w.fixture.db(), "2026-03-16", 50000, 50000, 120, 2500.5, 15000.75, 7500.0);
        w.open();
        QTRY_VERIFY(w.midnight->relay_card != nullptr);
        ModalPilot pilot({[&w](QWidget* modal) {
            auto* dialog = qobject_cast<RelayEditDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // The record has 50,000 while the relay settings have 12,000, so the fields are filled
            // from the stored day. The next two show that decimals are kept in full.
            QCOMPARE(dialog->txt_purchases->text(), QStringLiteral("50000"));
            QCOMPARE(dialog->txt_withdrawals->text(), QStringLiteral("2500.5"));
            QCOMPARE(dialog->txt_added->text(), QStringLiteral("15000.75"));
            // Another writer changes the purchases while the dialog is open.
            w.fixture.db()->exec(
                QStringLiteral("UPDATE daily_records SET purchases = 61000 WHERE date = '2026-03-16'"));
            // Only this field changes. The purchases field still shows 50,000, and saving it would
            // overwrite the 61,000 written in the meantime.
            dialog->txt_added->setText(QStringLiteral("16000"));
            dialog->findChild<QPushButton*>(QStringLiteral("btn_relay_save"))->click();
        }});
        button_with_text(w.midnight->relay_card, QStringLiteral("تعديل بيانات اليوم"))->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        const Row day = *w.day("2026-03-16");
        QCOMPARE(day.real(QStringLiteral("sales")), 50000.0);
        QCOMPARE(day.real(QStringLiteral("invoices")), 120.0);
        // Fields left as they were shown are not written back, so the other writer's value
        // survives next to the edit.
        QCOMPARE(day.real(QStringLiteral("purchases")), 61000.0);
        QCOMPARE(day.real(QStringLiteral("withdrawals")), 2500.5);
        QCOMPARE(day.real(QStringLiteral("added_capital")), 16000.0);
    }

    void the_edit_of_an_archived_month_is_refused() {
        RelayWindow w(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        upsert_day(*w.fixture.db(), "2026-02-28", 60000, 12000, 120, 3000, 0, 5.0);
        archive_month(*w.fixture.db(), 2026, 2, MonthFigures{});
        MainWindow& window = w.open();
        window.notif_bar()->hide();  // whatever the start showed
        QString title;
        QString text;
        // Two modal windows are expected in this order: the edit dialog, then the message saying
        // that only the current month can be edited. The refusal comes on saving, not on opening.
        ModalPilot pilot({edit_day("99000", "0", "0"), press(QMessageBox::Ok, &title, &text)});
        // Called directly, because this day was never remembered as a relay and so has no card to
        // click.
        w.midnight->_open_edit_day_dialog("2026-02-28", 60000, 12000, 3000, 0);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تنبيه"));
        QCOMPARE(text, QStringLiteral("يمكن تعديل بيانات الشهر الحالي فقط."));
        // The typed 99,000 is dropped, and no toast may claim an update.
        QCOMPARE(w.day("2026-02-28")->real(QStringLiteral("purchases")), 12000.0);
        QCOMPARE(toast_text(window), QString());
    }
};

QTEST_MAIN(TestMidnightRelay)
#include "test_midnight_relay.moc"
