/*
 * The tests run the daily report dialog against a cashier page, database, clock and printer that a
 * fixture builds anew for each test. The modal dialog holds up the call that opens it, so a
 * ModalPilot made beforehand carries one answer for each dialog expected; the answers type and
 * click, and copy what they see into local variables. Once the opening call returns, a test checks
 * the pilot's problems first, then those copies, the stored day record, the printed jobs or the
 * error log. Two tests build the dialog directly instead, to look at its validators and its
 * layout.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QValidator>

#include "core/errorlog.h"
#include "core/textforms.h"
#include "history_fixture.h"
#include "layout_audit.h"
#include "ledger/logic/day_records.h"
#include "pos/logic/print_report.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The fixture's clock starts on this day at 10:00, so sales made without touching the clock land
// here. The month matters too: the fixed costs set in init() are spread over the 31 days of March.
const QString DAY = QStringLiteral("2026-03-16");
const QString NEXT_DAY = QStringLiteral("2026-03-17");

QString label(QWidget* root, const char* name, int index = 0) {
    QLabel* found = named<QLabel>(root, name, index);
    return found ? found->text() : QStringLiteral("<none>");
}

QLineEdit* field(QWidget* root, const char* name) {
    return named<QLineEdit>(root, name);
}

// The six summary values, right column first.
QStringList summary(QWidget* dialog) {
    // The order of the names fixes the order of the expected lists below: sales, purchases,
    // withdrawals, variable expenses, cash, profit. Reordering them means reordering each list
    // compared with summary().
    QStringList values;
    for (const char* name :
         {"dr_sales", "dr_purchases", "dr_withdrawals", "dr_variable", "dr_cash", "dr_profit"}) {
        values << label(dialog, name);
    }
    return values;
}

// Reads the cashier page behind the dialog, not the dialog itself: sales, purchases, withdrawals
// and additions, in that order. An empty text and "0" are different results here, and the tests
// rely on the difference.
QStringList relay_fields(const CashierPage* page) {
    return {page->cs_fld_sales->text(), page->cs_fld_purch->text(), page->cs_fld_wd->text(),
            page->cs_fld_add->text()};
}

}  // namespace

// Qt Test runs init() and cleanup() around each test slot, and around each row of a data-driven
// one, so fx is a new fixture every time and no test sees the records or printed jobs of another.
class TestDailyReportDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<HistoryFixture> fx;

    // Flattens the stored record into one string, so that a single comparison covers all six
    // values and a failure prints them together. "none" means the date has no record at all, while
    // dp=NULL means a record whose profit was not written yet; the tests tell these two states
    // apart.
    QString day_text(const QString& date = DAY) const {
        auto db = fx->window.db();
        const std::optional<DayRecord> day = find_day(*db, date);
        if (!day) {
            return QStringLiteral("none");
        }
        return QStringLiteral("sales=%1 purchases=%2 invoices=%3 wd=%4 add=%5 dp=%6")
            .arg(day->sales)
            .arg(day->purchases)
            .arg(day->invoices)
            .arg(day->withdrawals)
            .arg(day->added_capital)
            .arg(day->day_profit ? QString::number(*day->day_profit) : QStringLiteral("NULL"));
    }

private Q_SLOTS:
    void init() {
        // The fixture has to exist before anything else here, as it supplies both the database and
        // the directory that the error log is opened in.
        fx = std::make_unique<HistoryFixture>();
        auto db = fx->window.db();
        // With this factor a day's profit is half its sales less the daily share of the fixed
        // costs. Sales of 2,500 give 2,500 × 0.5 − 10,000 = −8,750, and the other dp values in
        // this class follow the same sum.
        db->set(SettingKey("margin_factor"), "0.5");
        // 310,000 over March's 31 days: 10,000 a day.
        db->exec(QStringLiteral("DELETE FROM fixed_costs"));
        // The table is emptied first so that this one cost is the whole sum; a row left in it
        // would shift every expected profit.
        db->upsert_fc(QStringLiteral("الإيجار"), 310000);
        QVERIFY(error_log::open(fx->window.dir.file(QStringLiteral("nuvra_error.log"))));
    }
    void cleanup() {
        // The fixture goes before the log is closed, so a message logged while the window is torn
        // down still finds the log open.
        fx.reset();
        error_log::close();
    }

    void a_day_recorded_relayed_copied_and_printed() {
        CashierPage* page = fx->open_cashier();
        // Two teas at 500 and a coffee at 1,500 make 2,500; the second sale is 3,000.
        fx->sell({QStringLiteral("شاي"), QStringLiteral("شاي"), QStringLiteral("قهوة")});
        fx->sell({QStringLiteral("كنافة")});
        QVERIFY(fx->printer().wait_for_jobs(2));
        // Index 1 is the second sale. Returning it takes the day's sales from 5,500 back to 2,500,
        // while the invoice itself stays in the list and is still counted by the relay.
        return_in_history(page, 1);
        // Taken after the sales and the return, so the later comparison counts just the runs
        // caused from within the dialog.
        const int hub_runs = fx->refresh->runs;

        QStringList opened, after_entries, toasts, sections, wd_texts;
        QString report, clipboard, after_print_toast, relayed_day, relayed_fields;
        bool preview_closed_by_print = false;
        ModalPilot pilot({
            on<DailyReportDialog>([&](DailyReportDialog* dialog) {
                // A failing QCOMPARE or QVERIFY returns from the function it stands in, which here
                // is the answer and not the test. That is why most values are copied out and
                // compared after the dialog has closed.
                QCOMPARE(dialog->windowTitle(), QStringLiteral("التقرير اليومي"));
                QVERIFY(dialog->findChild<QLabel*>() != nullptr);
                opened = summary(dialog);
                wd_texts << field(dialog, "dr_wd_field")->text() << field(dialog, "dr_add_field")->text()
                         << field(dialog, "dr_purch_field")->text();

                field(dialog, "dr_wd_field")->setText(QStringLiteral("3000"));
                // The spaces around the reason are deliberate: the stored note and the log entry
                // are expected without them.
                field(dialog, "dr_wd_reason")->setText(QStringLiteral(" أجرة نقل "));
                named(dialog, "dr_add_withdrawal")->click();
                toasts << fx->toast();
                wd_texts << field(dialog, "dr_wd_field")->text() << field(dialog, "dr_wd_reason")->text();

                // The amounts are typed in different forms on purpose, one with a thousands
                // separator and the next in Arabic-Indic digits; they must be read as 12000 and
                // 4000.
                field(dialog, "dr_purchase_amount")->setText(QStringLiteral("12,000"));
                field(dialog, "dr_purchase_note")->setText(QStringLiteral("حليب"));
                field(dialog, "dr_variable_amount")->setText(QStringLiteral("٤٠٠٠"));
                field(dialog, "dr_variable_note")->setText(QStringLiteral("صيانة"));
                named(dialog, "dr_add_expense")->click();
                toasts << fx->toast();

                field(dialog, "dr_box_out_amount")->setText(QStringLiteral("20000"));
                field(dialog, "dr_box_out_note")->setText(QStringLiteral("إيداع البنك"));
                named(dialog, "dr_save_cash_box")->click();
                toasts << fx->toast();
                // Read after all three kinds of entry. Cash is now 2,500 − 12,000 − 3,000 − 4,000
                // = −16,500; had the 20,000 taken from the cash box counted as well, it would be
                // −36,500.
                after_entries = summary(dialog);
                wd_texts << field(dialog, "dr_purch_field")->text()
                         << field(dialog, "dr_box_out_amount")->text();

                // This click and the relay's each open a further dialog on top of this one. Their
                // answers below run inside the click, so when it returns the nested dialog has
                // already been dealt with.
                named(dialog, "dr_show_logs")->click();
                named(dialog, "dr_relay")->click();
                toasts << fx->toast();
                // Read before the next entry is saved, so that the relay's own effect on the
                // record and the page can be told from that of "dr_save_ops".
                relayed_day = day_text();
                relayed_fields = relay_fields(page).join(QLatin1Char('|'));

                field(dialog, "dr_add_field")->setText(QStringLiteral("5000"));
                named(dialog, "dr_save_ops")->click();
                toasts << fx->toast();
                named(dialog, "dr_close")->click();
            }),
            on<DayLogsDialog>([&](DayLogsDialog* logs) {
                QCOMPARE(logs->windowTitle(), QStringLiteral("سجل العمليات"));
                for (QLabel* header : logs->findChildren<QLabel*>(QStringLiteral("day_logs_section"))) {
                    sections << header->text();
                }
                // Entries are numbered across the sections: index 0 is the purchase and index 1
                // the withdrawal. The entry and its time are separate labels, joined here for one
                // comparison.
                sections << label(logs, "day_logs_entry", 1) + label(logs, "day_logs_time", 1);
                named(logs, "day_logs_close")->click();
            }),
            on<ReportPreviewDialog>([&](ReportPreviewDialog* preview) {
                QCOMPARE(preview->windowTitle(), QStringLiteral("طباعة التقرير"));
                auto* box = preview->findChild<QPlainTextEdit*>(QStringLiteral("report_preview_text"));
                QVERIFY(box->isReadOnly());
                report = box->toPlainText();
                named(preview, "report_preview_copy")->click();
                // The clipboard is read straight after the copy, before the print button closes
                // the preview.
                clipboard = QGuiApplication::clipboard()->text();
                named(preview, "report_preview_print")->click();
                // The toast has to be read inside this answer, because the relay puts up its own
                // as soon as the preview is gone.
                after_print_toast = fx->toast();
                preview_closed_by_print = !preview->isVisible();
            }),
        });
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        // The dialog opens with the returned invoice already taken out of the sales. Nothing has
        // been spent yet, so cash equals the sales, and the profit is 2,500 × 0.5 − 10,000.
        QCOMPARE(opened, QStringList({QStringLiteral("2,500 د.ع"), QStringLiteral("0 د.ع"),
                                      QStringLiteral("0 د.ع"), QStringLiteral("0 د.ع"),
                                      QStringLiteral("2,500 د.ع"), QStringLiteral("-8,750 د.ع")}));
        // The sales and the profit stay as opened; the cash counts the expenses and the notes, never the
        // cash box.
        QCOMPARE(after_entries, QStringList({QStringLiteral("2,500 د.ع"), QStringLiteral("12,000 د.ع"),
                                             QStringLiteral("3,000 د.ع"), QStringLiteral("4,000 د.ع"),
                                             QStringLiteral("-16,500 د.ع"), QStringLiteral("-8,750 د.ع")}));
        // The first three are the carried fields as opened. Then the withdrawal field holds the
        // new total and its reason is cleared, the purchases field has taken up the 12,000, and
        // the cash box amount is back at "0" after its save.
        QCOMPARE(wd_texts, QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("3000"), QString(), QStringLiteral("12000"),
                                        QStringLiteral("0")}));
        QCOMPARE(sections, QStringList({QStringLiteral("سجل المشتريات (1) — المجموع: 12,000 د.ع"),
                                        QStringLiteral("سجل السحوبات (1) — المجموع: 3,000 د.ع"),
                                        QStringLiteral("المصاريف المتغيرة (1) — المجموع: 4,000 د.ع"),
                                        QStringLiteral("  3,000 د.ع — أجرة نقل 10:00")}));
        // The toasts are in the order of the clicks. The relay's comes fourth, although the
        // preview showed one of its own in between; that one is kept apart in after_print_toast.
        QCOMPARE(
            toasts,
            QStringList({QStringLiteral("تم تسجيل سحب 3,000 د.ع"), QStringLiteral("تم إضافة المصروف"),
                         QStringLiteral("تم حفظ عملية القاصة"), QStringLiteral(" تم الترحيل والحفظ بنجاح"),
                         QStringLiteral("تم حفظ السحوبات والإضافات")}));

        // The relay: the whole day with the invoice count of the list, the returned invoice included.
        QCOMPARE(relayed_day, QStringLiteral("sales=2500 purchases=12000 invoices=2 wd=3000 add=0 dp=-8750"));
        // The additions read "0" right after a relay, whereas a zero loaded from the record when
        // the dialog opens leaves the field empty, as the test of the opening figures shows.
        QCOMPARE(relayed_fields, QStringLiteral("2500|12000|3000|0"));
        // Both the relay and the later save have run by now, so a difference of one also shows
        // that the save does not run the hub.
        QCOMPARE(fx->refresh->runs, hub_runs + 1);
        // "حفظ الإدخالات" keeps the relayed invoice count, the sales and the profit.
        QCOMPARE(day_text(),
                 QStringLiteral("sales=2500 purchases=12000 invoices=2 wd=3000 add=5000 dp=-8750"));
        QCOMPARE(relay_fields(page), QStringList({QStringLiteral("2500"), QStringLiteral("12000"),
                                                  QStringLiteral("3000"), QStringLiteral("5000")}));

        // The line breaks in the expected texts pin down whole lines of the report; without them a
        // figure with extra text before or after it would still match.
        QVERIFY(report.contains(QStringLiteral("\n  التقرير اليومي  —  ") +
                                ltr_isolated(QStringLiteral("2026-03-16")) + QStringLiteral("\n")));
        QVERIFY(report.contains(QStringLiteral("\n  [مشتريات] 12,000 د.ع — حليب 10:00\n")));
        QVERIFY(
            report.contains(QStringLiteral("\n  admin (مدير)\n    المبيعات: 2,500 د.ع (1 فاتورة)\n"
                                           "    مُرجَعة 1: [10:00:00] 3,000 د.ع\n")));
        QCOMPARE(clipboard, report);
        // The print closes the preview after its own toast; the relay's toast follows.
        QCOMPARE(after_print_toast, QStringLiteral(" تم طباعة التقرير"));
        QVERIFY(preview_closed_by_print);
        QCOMPARE(fx->printer().jobs().size(), size_t(3));
        const RecordingPrinter::Job job = fx->printer().jobs().back();
        QCOMPARE(job.document, QStringLiteral("Nuvra Report"));
        // The expected bytes are rendered from the text copied out of the preview, which ties the
        // paper to what was on the screen.
        QCOMPARE(job.bytes, render_daily_report(report).job);

        auto db = fx->window.db();
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT note FROM withdrawal_notes WHERE date = ?"), {DAY}).toString(),
            QStringLiteral("أجرة نقل"));
        // Type and amount of all the rows are joined, so a second row would fail this too. The
        // ".0" is how SQLite turns a REAL into text.
        QCOMPARE(db->scalar(QStringLiteral(
                                "SELECT group_concat(type || ':' || amount, ',') AS rows FROM cash_box"))
                     .toString(),
                 QStringLiteral("withdraw:20000.0"));
    }

    void the_report_keeps_its_day_across_midnight() {
        // Thirty seconds before midnight: the sale and the opening of the dialog fall on the 16th,
        // and the clock is moved to the 17th from inside the answer.
        fx->window.clock.set(QDateTime(QDate(2026, 3, 16), QTime(23, 59, 30)));
        CashierPage* page = fx->open_cashier();
        fx->sell({QStringLiteral("برغر")});
        QVERIFY(fx->printer().wait_for_jobs(1));

        QString report, title;
        ModalPilot pilot({on<DailyReportDialog>([&](DailyReportDialog* dialog) {
                              title = label(dialog, "dr_title");
                              // From here on the clock and the dialog disagree about the day. The
                              // withdrawal and the relay that follow must both go by the day the
                              // dialog was opened for.
                              fx->window.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 0, 10)));
                              field(dialog, "dr_wd_field")->setText(QStringLiteral("1000"));
                              named(dialog, "dr_add_withdrawal")->click();
                              named(dialog, "dr_relay")->click();
                          }),
                          on<ReportPreviewDialog>([&](ReportPreviewDialog* preview) {
                              report = preview->findChild<QPlainTextEdit*>()->toPlainText();
                              named(preview, "report_preview_close")->click();
                          })});
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        QCOMPARE(title, QStringLiteral("التقرير اليومي — 2026-03-16"));
        QVERIFY(report.contains(QStringLiteral("  التقرير اليومي  —  ") +
                                ltr_isolated(QStringLiteral("2026-03-16"))));
        QCOMPARE(day_text(), QStringLiteral("sales=6500 purchases=0 invoices=1 wd=1000 add=0 dp=-6750"));
        // Neither the withdrawal nor the relay may leave a record behind on the day the clock
        // shows.
        QCOMPARE(day_text(NEXT_DAY), QStringLiteral("none"));
        auto db = fx->window.db();
        QCOMPARE(db->scalar(QStringLiteral("SELECT date FROM withdrawal_notes")).toString(), DAY);
        // The day fields hold the new day's figures, not the relayed day's.
        QCOMPARE(relay_fields(page), QStringList({QString(), QString(), QString(), QString()}));
    }

    void the_list_is_read_again_for_a_new_day() {
        CashierPage* page = fx->open_cashier();
        // A tea and a coffee make 2,000 in sales on the 16th, which the relay of the 17th must not
        // pick up.
        fx->sell({QStringLiteral("شاي")});
        fx->sell({QStringLiteral("قهوة")});
        QVERIFY(fx->printer().wait_for_jobs(2));
        // The page stays open into the next day, and nothing was sold since midnight.
        fx->window.clock.set(QDateTime(QDate(2026, 3, 17), QTime(8, 30)));

        QString date;
        ModalPilot pilot({on<DailyReportDialog>([&](DailyReportDialog* dialog) {
                              date = dialog->date();
                              named(dialog, "dr_relay")->click();
                          }),
                          on<ReportPreviewDialog>([](ReportPreviewDialog*) {})});
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(date, NEXT_DAY);
        // Opening the report replaced the page's list as well as its date. If the old list were
        // kept, the relay would count yesterday's two invoices as today's.
        QCOMPARE(page->_cs_invoices_date, NEXT_DAY);
        QVERIFY(page->_cs_invoices.empty());
        // A day without sales still bears its share of the fixed costs, so its profit is −10,000
        // and not zero.
        QCOMPARE(day_text(NEXT_DAY), QStringLiteral("sales=0 purchases=0 invoices=0 wd=0 add=0 dp=-10000"));
        // Selling raises the sales of the day's record but writes neither the invoice count nor
        // the profit. Those come with the relay, which was not run for this day.
        QCOMPARE(day_text(), QStringLiteral("sales=2000 purchases=0 invoices=0 wd=0 add=0 dp=NULL"));
    }

    void the_opening_figures_hold_while_the_dialog_is_open() {
        CashierPage* page = fx->open_cashier();
        auto db = fx->window.db();
        // The record says 3,000 withdrawn while the note added next says 2,000. The gap is
        // intended, as it shows which of the two sources each part of the dialog reads.
        upsert_day(*db, DAY, 8000, 0, 0, 3000, 0, std::nullopt);
        db->exec(QStringLiteral("INSERT INTO withdrawal_notes(date, amount, note) VALUES(?, 2000, 'نقل')"),
                 {DAY});

        QStringList seen;
        ModalPilot pilot({on<DailyReportDialog>([&](DailyReportDialog* dialog) {
                              // Opening refreshed the day fields from the record.
                              seen << relay_fields(page).join(QLatin1Char('|'));
                              // The summary's withdrawals are the record's; the field carries the notes.
                              seen << label(dialog, "dr_withdrawals") << field(dialog, "dr_wd_field")->text();
                              // Pressed unchanged, "إضافة سحب" records the notes' total once more.
                              named(dialog, "dr_add_withdrawal")->click();
                              // The field is the sum of the notes: 2,000 from before plus the
                              // 2,000 just recorded make 4,000.
                              seen << field(dialog, "dr_wd_field")->text();
                              // Sales changed elsewhere after the opening are not what the relay writes.
                              fx->window.db()->exec(QStringLiteral("UPDATE daily_records SET sales = 99999"));
                              named(dialog, "dr_relay")->click();
                          }),
                          on<ReportPreviewDialog>([](ReportPreviewDialog*) {})});
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // In the first entry the zero purchases and additions show as empty texts between the
        // bars, not as "0".
        QCOMPARE(seen, QStringList({QStringLiteral("8000||3000|"), QStringLiteral("3,000 د.ع"),
                                    QStringLiteral("2000"), QStringLiteral("4000")}));
        // The relay takes the withdrawals from the field, 4,000, and the sales from the opening,
        // 8,000, overwriting the 99,999. The profit follows the opening sales: 8,000 × 0.5 −
        // 10,000 = −6,000.
        QCOMPARE(day_text(), QStringLiteral("sales=8000 purchases=0 invoices=0 wd=4000 add=0 dp=-6000"));
    }

    void entries_that_cannot_be_recorded() {
        CashierPage* page = fx->open_cashier();
        QStringList toasts;
        QString before;
        ModalPilot pilot({on<DailyReportDialog>([&](DailyReportDialog* dialog) {
            // Nothing has been typed yet, so each of the three buttons finds no amount to record
            // and answers with a toast.
            named(dialog, "dr_add_withdrawal")->click();
            toasts << fx->toast();
            named(dialog, "dr_add_expense")->click();
            toasts << fx->toast();
            named(dialog, "dr_save_cash_box")->click();
            toasts << fx->toast();
            // A carried field that does not read as a number stops the relay and the save.
            field(dialog, "dr_purch_field")->setText(QStringLiteral("12x"));
            named(dialog, "dr_relay")->click();
            toasts << fx->toast();
            named(dialog, "dr_save_ops")->click();
            toasts << fx->toast();
        })});
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(toasts, QStringList({QStringLiteral("أدخل مبلغ السحب"), QStringLiteral("أدخل مبلغاً"),
                                      QStringLiteral("أدخل مبلغاً"), QStringLiteral("تحقق من الأرقام"),
                                      QStringLiteral("تحقق من الأرقام")}));
        // The refused relay and save must not even create an empty record for the day.
        QCOMPARE(day_text(), QStringLiteral("none"));
        auto db = fx->window.db();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM withdrawal_notes")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM expenses")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM cash_box")).toInt(), 0);
    }

    void amounts_take_whole_numbers_up_to_ten_digits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Ten nines are more than a 32-bit int can hold, so this row also guards against a limit
        // set by that type.
        QTest::newRow("the largest") << QStringLiteral("9999999999") << true;
        QTest::newRow("eleven digits") << QStringLiteral("12345678901") << false;
        QTest::newRow("Arabic-Indic") << QStringLiteral("٣٤٥") << true;
        QTest::newRow("extended Arabic-Indic") << QStringLiteral("۳۴۵") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("a fraction") << QStringLiteral("1.5") << false;
        QTest::newRow("negative") << QStringLiteral("-3") << false;
        QTest::newRow("letters") << QStringLiteral("1e5") << false;
    }
    void amounts_take_whole_numbers_up_to_ten_digits() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CashierPage* page = fx->open_cashier();
        DailyReportDialog dialog(fx->main(), *page, DAY);
        for (const char* name : {"dr_wd_field", "dr_add_field", "dr_purchase_amount", "dr_variable_amount",
                                 "dr_box_out_amount", "dr_box_in_amount"}) {
            // validate() takes the text and the cursor position by reference and may change both,
            // so each field gets a fresh copy. Intermediate counts as not accepted, just like
            // Invalid.
            QString text = typed;
            int at = 0;
            QCOMPARE(field(&dialog, name)->validator()->validate(text, at) == QValidator::Acceptable,
                     accepted);
        }
    }

    void a_failed_relay_keeps_what_it_wrote_and_says_so() {
        CashierPage* page = fx->open_cashier();
        // One sale of 2,000, so the record kept in spite of the failure has something to show: one
        // invoice and 2,000 × 0.5 − 10,000 = −9,000.
        fx->sell({QStringLiteral("عصير")});
        QVERIFY(fx->printer().wait_for_jobs(1));
        // The expenses cannot be read once the record is written and the hub has run.
        fx->refresh->during_run = [this] {
            // The hook is set after the sale and fires during the relay's run of the hub. The
            // dialog can therefore still read the expenses when it opens, and the failure falls
            // between writing the record and building the report.
            fx->window.db()->exec(QStringLiteral("ALTER TABLE expenses RENAME TO expenses_kept"));
        };
        QString toast;
        ModalPilot pilot({on<DailyReportDialog>([&](DailyReportDialog* dialog) {
            named(dialog, "dr_relay")->click();
            toast = fx->toast();
        })});
        page->_open_daily_report();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(toast, QStringLiteral(" خطأ ترحيل: no such table: expenses"));
        QVERIFY(fx->log_text().contains(QStringLiteral("ERROR Relay error: no such table: expenses\n")));
        QVERIFY(fx->log_text().contains(QStringLiteral("ERROR error\n")));
        // The invoice count and the profit are filled in, which shows that the record was written
        // before the error and is not rolled back by it.
        QCOMPARE(day_text(), QStringLiteral("sales=2000 purchases=0 invoices=1 wd=0 add=0 dp=-9000"));
    }

    // A screen too small for the dialog's usual size gives it its minimum size: there, as at any size,
    // every field shows its figure and its hint whole.
    void the_fields_show_their_texts_at_the_smallest_size() {
        CashierPage* page = fx->open_cashier();
        DailyReportDialog dialog(fx->main(), *page, DAY);
        field(&dialog, "dr_purchase_amount")->setText(QStringLiteral("1500"));
        field(&dialog, "dr_add_field")->setText(QStringLiteral("1500"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(dialog.minimumSize());
        // The window system may apply a resize later, so the size is waited for; measuring at once
        // could judge the old, larger layout.
        QTRY_COMPARE(dialog.size(), dialog.minimumSize());
        QVERIFY(dialog.minimumWidth() >= 750 && dialog.minimumHeight() >= 520);

        // Faults are gathered in a list and checked once at the end, so one run names every field
        // that is too small.
        QStringList faults = layout_faults(&dialog);
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (!edit->isVisible()) {
                continue;
            }
            // A field lower than it asks for cuts its text at the top and the bottom.
            if (edit->height() < edit->sizeHint().height()) {
                faults << QStringLiteral("%1: %2 px high of %3")
                              .arg(edit->objectName())
                              .arg(edit->height())
                              .arg(edit->sizeHint().height());
            }
            QStyleOptionFrame option;
            option.initFrom(edit);
            // The width left for text is the style's contents rectangle less 2 px at either side:
            // contents of 104 px leave room for a hint of 100 px.
            const int room =
                edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 2 * 2;
            // The hint is measured even in a field that holds a figure, since it appears again
            // once the field is emptied.
            const int hint = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
            if (hint > room) {
                faults << QStringLiteral("%1: hint %2 px wide in %3")
                              .arg(edit->objectName())
                              .arg(hint)
                              .arg(room);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class.
QTEST_MAIN(TestDailyReportDialog)
#include "test_daily_report_dialog.moc"
