/*
 * Runs the month archive end to end in a main window: a start on the 2nd or 3rd of March offers
 * February in a dialog, postponing it stores a pending month, and later starts show a reminder bar
 * for it. ArchiveWindow seeds the database and the clock, open() builds the window, and
 * restart_on() imitates the next launch on the same data. A ModalPilot holds the answers to the
 * dialogs and has to exist before the step that raises them. The tests then compare settings, the
 * archive row and the widgets on screen.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QValidator>

#include "core/settings_keys.h"
#include "ledger/archive/archive_controller.h"
#include "ledger/archive/archive_dialog.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/stock_page.h"
#include "stand_ins.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Holds the seeded data, the clock and the window of one test. The factories in open() capture
// this object's address, so it has to stay where it was built. refresh and archive are borrowed
// pointers, set while open() runs and stale once restart_on() has destroyed the window.
struct ArchiveWindow {
    explicit ArchiveWindow(QDate today) : fixture(QDateTime(today, QTime(9, 0))) {
        auto db = fixture.db();
        // The fraction shows how the dialog presets the rent: 600000.9 appears as 600000, cut and
        // not rounded up.
        db->upsert_fc(RENT_LABEL, 600000.9);
        db->upsert_fc(QStringLiteral("أحمد"), 520000);
        db->upsert_fc(QStringLiteral("مريم"), 480000);
        // February's sales are 100000 + 250000 = 350000, the base of the expected net profit.
        upsert_day(*db, "2026-02-01", 100000, 40000, 0, 5000, 0, 1.0);
        upsert_day(*db, "2026-02-10", 250000, 90000, 0, 0, 20000, 1.0);
        upsert_inv(*db, QStringLiteral("بن"), 25000, 40);  // 1,000,000
        // The opening stock differs from the 1,000,000 of goods above, so a mix-up of opening and
        // closing figures would show in the archive row.
        db->set(settings_key::prev_inventory, QStringLiteral("400000"));
        db->set(settings_key::margin_factor, QStringLiteral("0.35"));
    }

    MainWindow& open() {
        ComponentSet set;
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            refresh = new RecordingRefresh(shell, parent);
            // The archive's refresh of every page reaches the stock page through the hub.
            refresh->during_run = [&shell] {
                if (StockComponent* stock = shell.registry().stock) {
                    stock->_refresh_inv();
                }
            };
            return refresh;
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            archive = new ArchiveController(shell, parent);
            return archive;
        });
        set.pages[P_INV] = _pg_inventory;
        return fixture.open(std::move(set));
    }
    // Closes the window (as the user does) and moves the clock to the next start.
    void restart_on(QDate day) {
        // close() comes first so that the close handling meets a living window; reset() then
        // destroys it. The database stays and carries the pending month to the next open(). Until
        // that call bar() and bar_shown() must not be used, as they go through archive.
        fixture.window->close();
        fixture.window.reset();
        fixture.clock.set(QDateTime(day, QTime(9, 0)));
    }
    // The default tells a setting that was never written from one that was cleared to an empty
    // text.
    QString pending() { return fixture.db()->get(settings_key::archive_pending, QStringLiteral("<none>")); }
    void set_pending(const QString& text) { fixture.db()->set(settings_key::archive_pending, text); }
    ArchiveReminder* bar() { return archive->_archive_reminder_card.data(); }
    // A bar that does not exist and one that is hidden both count as not shown.
    bool bar_shown() { return bar() != nullptr && bar()->isVisible(); }
    StockPage* stock() { return qobject_cast<StockPage*>(fixture.window->stack()->widget(P_INV)); }

    WindowFixture fixture;
    RecordingRefresh* refresh = nullptr;
    ArchiveController* archive = nullptr;
};

// The archive dialog's answer: checks that it stands alone, then presses one of its buttons.
ModalPilot::Answer on_archive_dialog(const QString& button, bool* stood_alone = nullptr,
                                     QString* title = nullptr) {
    // The pointers are captured as they are, so the variables behind them have to outlive the
    // pilot's use of this answer. An empty button name stands for the close button.
    return [button, stood_alone, title](QWidget* modal) {
        auto* dialog = qobject_cast<ArchiveDialog*>(modal);
        // A failed QVERIFY records the failure and leaves this lambda, not the test that queued
        // it.
        QVERIFY(dialog != nullptr);
        if (stood_alone != nullptr) {
            *stood_alone = !dialog->parentWidget()->isVisible();
        }
        if (title != nullptr) {
            *title = dialog->windowTitle();
        }
        if (button.isEmpty()) {
            dialog->close();  // the window's close button
        } else {
            dialog->findChild<QPushButton*>(button)->click();
        }
    };
}

}  // namespace

class TestMonthArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Start on 2 March with February unarchived, "لاحقاً"; start on the 3rd, closed with the close
    // button; start on the 4th.
    void postponed_month_across_starts() {
        ArchiveWindow w(QDate(2026, 3, 2));
        bool stood_alone = false;
        QString title;
        {
            // The block gives each start its own list of answers. The dialog is answered inside
            // open(), so problems() can be read as soon as that returns.
            ModalPilot pilot({on_archive_dialog("btn_archive_later", &stood_alone, &title)});
            w.open();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        QVERIFY(stood_alone);
        QCOMPARE(title, QStringLiteral("أرشفة فبراير 2026"));
        QCOMPARE(w.pending(), QStringLiteral("2026-2"));
        QVERIFY(w.bar_shown());
        QCOMPARE(w.bar()->_arc_rem_lbl->text(), QStringLiteral("تذكير: شهر فبراير 2026 لم يُؤرشف بعد"));
        QVERIFY(!get_archive(*w.fixture.db(), 2026, 2).has_value());
        // The launch screen lies over the bar until the user leaves it.
        QWidget* central = w.fixture.window->stack()->parentWidget();
        // Qt draws later siblings over earlier ones, so the higher index means that the launch
        // screen covers the bar.
        QVERIFY(central->children().indexOf(w.fixture.window->launch_overlay()) >
                central->children().indexOf(w.bar()));

        w.restart_on(QDate(2026, 3, 3));
        {
            // Closing the dialog writes nothing, so the month postponed on the 2nd stays pending.
            ModalPilot pilot({on_archive_dialog(QString())});
            w.open();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        QCOMPARE(w.pending(), QStringLiteral("2026-2"));
        QVERIFY(w.bar_shown());

        w.restart_on(QDate(2026, 3, 4));
        {
            // The dialog is no longer offered on the 4th, so the pilot gets no answers and the bar
            // alone recalls the month.
            ModalPilot pilot;
            w.open();
            QTRY_COMPARE(w.refresh->filtered, 1);
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        QVERIFY(w.bar_shown());
        // The period is set 500 ms after the start; the lower bound leaves room for an imprecise
        // timer.
        QVERIFY(w.refresh->filtered_after_ms >= 400);
    }

    void closing_the_dialog_stores_nothing() {
        ArchiveWindow w(QDate(2026, 3, 3));
        ModalPilot pilot({on_archive_dialog(QString())});
        w.open();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(w.pending(), QStringLiteral("<none>"));
        QVERIFY(!w.bar_shown());
        QVERIFY(!get_archive(*w.fixture.db(), 2026, 2).has_value());
    }

    void start_offers_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("bar");
        QTest::newRow("4th, nothing postponed") << QDate(2026, 3, 4) << "" << false << false;
        QTest::newRow("2nd, already archived") << QDate(2026, 3, 2) << "" << true << false;
        QTest::newRow("20th, a postponed month") << QDate(2026, 3, 20) << "2026-2" << false << true;
        // Both texts fail as a month, 13 for its range and x for not being a number. They have to
        // end without a bar and without a message.
        QTest::newRow("month 13 is ignored") << QDate(2026, 3, 20) << "2026-13" << false << false;
        QTest::newRow("a broken text is ignored") << QDate(2026, 3, 20) << "2026-x" << false << false;
    }
    void start_offers() {
        QFETCH(QDate, today);
        QFETCH(QString, pending);
        QFETCH(bool, archived);
        ArchiveWindow w(today);
        // Has to be stored before open(), because the start decides on the bar from it.
        w.set_pending(pending);
        if (archived) {
            // Empty figures are enough, since it is the existence of the February row that keeps
            // the dialog away on the 2nd.
            archive_month(*w.fixture.db(), 2026, 2, MonthFigures{});
        }
        ModalPilot pilot;
        MainWindow& window = w.open();
        QTest::qWait(0);
        QTEST(w.bar_shown(), "bar");
        QCOMPARE(toast_text(window), QString());
        // Either way the period is set to the current month 500 ms after the start.
        QTRY_COMPARE(w.refresh->filtered, 1);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    void archived_from_the_start_dialog() {
        ArchiveWindow w(QDate(2026, 3, 2));
        w.set_pending(QStringLiteral("2026-2"));
        QStringList presets;
        QString info_title;
        QString info_text;
        // Each state starts at the opposite of the expected result, so the checks fail if the
        // dialog's answer does not run.
        QValidator::State eleven_digits = QValidator::Acceptable;
        QValidator::State decimals = QValidator::Acceptable;
        QValidator::State ten_digits = QValidator::Invalid;
        // The answers are used in order, first for the archive dialog and then for the message
        // that confirms it. They write into the locals above by reference.
        ModalPilot pilot({
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<ArchiveDialog*>(modal);
                QVERIFY(dialog != nullptr);
                presets << dialog->rent_field->text();
                for (QLineEdit* field : dialog->salary_fields) {
                    presets << field->text();
                }
                // validate() takes text and position by reference, hence the named variables. Ten
                // digits still pass, eleven and a decimal point do not.
                QString text = QStringLiteral("12345678901");
                int at = 0;
                eleven_digits = dialog->rent_field->validator()->validate(text, at);
                text = QStringLiteral("1500.5");
                decimals = dialog->rent_field->validator()->validate(text, at);
                text = QStringLiteral("9999999999");
                ten_digits = dialog->rent_field->validator()->validate(text, at);
                dialog->rent_field->clear();                                     // a cleared rent archives 0
                dialog->salary_fields.at(1)->setText(QStringLiteral("450000"));  // paid less
                dialog->findChild<QPushButton*>(QStringLiteral("btn_archive_month"))->click();
            },
            press(QMessageBox::Ok, &info_title, &info_text),
        });
        w.open();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(presets, (QStringList{"600000", "520000", "480000"}));
        QCOMPARE(eleven_digits, QValidator::Invalid);
        QCOMPARE(decimals, QValidator::Invalid);
        QCOMPARE(ten_digits, QValidator::Acceptable);
        QCOMPARE(info_title, QStringLiteral(" تم الأرشفة"));
        QCOMPARE(info_text, QStringLiteral("تم أرشفة فبراير 2026"));

        const Row row = *get_archive(*w.fixture.db(), 2026, 2);
        // Rent 0 + 520000 + 450000 = 970000: the dialog's edited figures count, not the stored
        // fixed costs.
        QCOMPARE(row.real(QStringLiteral("total_fixed_costs")), 970000.0);
        // A margin of 0.35 on 350000 gives 122500; less 970000 the month ends at -847500.
        QCOMPARE(row.real(QStringLiteral("net_profit")), 350000 * 0.35 - 970000);
        QCOMPARE(row.real(QStringLiteral("inventory_open")), 400000.0);
        QCOMPARE(row.real(QStringLiteral("inventory_close")), 1000000.0);
        // Archiving leaves the setting in place with an empty text, otherwise the default of
        // pending() would come back.
        QCOMPARE(w.pending(), QString());
        QCOMPARE(w.fixture.db()->get(settings_key::prev_inventory, QString()), QStringLiteral("1000000.0"));
        // The closing stock becomes the next opening stock both in the database and in the
        // window's fields, and the two have to agree.
        QCOMPARE(w.fixture.window->fields().prev_inv, 1000000.0);
        QVERIFY(!w.bar_shown());
        QCOMPARE(w.refresh->runs, 2);  // the window's first run, then the archive's
        QTRY_COMPARE(w.refresh->filtered, 1);

        // The carried-over opening stock shows on the stock page, so "تحديث" keeps it.
        StockPage* stock = w.stock();
        QCOMPARE(stock->txt_pi->text(), QStringLiteral("1,000,000"));
        QCOMPARE(stock->lbl_id->text(), QStringLiteral("الفارق: +0 د.ع"));
        // Stores what the field displays. Had the page still shown 400,000, this call would have
        // put the old opening stock back.
        stock->_save_prev();
        QCOMPARE(w.fixture.db()->get(settings_key::prev_inventory, QString()), QStringLiteral("1000000.0"));
    }

    void the_bar_archives_or_is_dismissed_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("أرشفة الآن") << "btn_archive_now";
        QTest::newRow("تجاهل") << "btn_archive_dismiss";
    }
    void the_bar_archives_or_is_dismissed() {
        QFETCH(QString, button);
        const bool archive_now = button == QStringLiteral("btn_archive_now");
        // The 12th is past the dialog's days, so this start raises the bar and no dialog.
        ArchiveWindow w(QDate(2026, 3, 12));
        w.set_pending(QStringLiteral("2026-2"));
        MainWindow& window = w.open();
        window.hide_launch_screen();
        QVERIFY(w.bar_shown());
        // A later call names another month; the buttons still act on the first one.
        w.archive->_show_archive_reminder(2026, 1);
        QCOMPARE(w.bar()->_arc_rem_lbl->text(), QStringLiteral("تذكير: شهر يناير 2026 لم يُؤرشف بعد"));

        QString title;
        ModalPilot pilot;
        if (archive_now) {
            pilot.expect(on_archive_dialog("btn_archive_month", nullptr, &title));
            pilot.expect(press(QMessageBox::Ok));
        }
        QTest::mouseClick(w.bar()->findChild<QPushButton*>(button), Qt::LeftButton);
        // The dialogs may still be due when the click returns, so the check is repeated until the
        // answers are used up.
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(!w.bar_shown());
        // Both buttons clear the setting, which ends the reminder; only archiving adds a row for
        // February.
        QCOMPARE(w.pending(), QString());
        QCOMPARE(get_archive(*w.fixture.db(), 2026, 2).has_value(), archive_now);
        if (archive_now) {
            QCOMPARE(title, QStringLiteral("أرشفة فبراير 2026"));
        }

        // The next start shows no bar.
        w.restart_on(QDate(2026, 3, 13));
        w.open();
        QVERIFY(!w.bar_shown());
    }

    void the_bar_follows_the_window() {
        ArchiveWindow w(QDate(2026, 3, 12));
        w.set_pending(QStringLiteral("2026-2"));
        MainWindow& window = w.open();
        QWidget* central = window.stack()->parentWidget();
        QCOMPARE(w.bar()->parentWidget(), central);
        QCOMPARE(w.bar()->geometry(), QRect(20, 60, central->width() - 40, 48));
        window.resize(1500, 900);
        // The bar may follow on a later event than the resize, so its geometry is polled.
        QTRY_COMPARE(w.bar()->geometry(), QRect(20, 60, central->width() - 40, 48));
        // 1500 - 2 * 20 = 1460. The plain number also proves that the central widget itself has
        // grown.
        QCOMPARE(w.bar()->width(), 1460);
    }

    void a_month_without_records_is_not_archived() {
        ArchiveWindow w(QDate(2026, 3, 12));
        MainWindow& window = w.open();
        // The seeded day records are all in February 2026. December 2025 is therefore refused with
        // false, no row and no message.
        QVERIFY(!w.archive->_do_archive(2025, 12, 0.0));
        QVERIFY(!get_archive(*w.fixture.db(), 2025, 12).has_value());
        QCOMPARE(toast_text(window), QString());
    }
};

// Supplies a main() with the application object that widgets need.
QTEST_MAIN(TestMonthArchive)
#include "test_month_archive.moc"
