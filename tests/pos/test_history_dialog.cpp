/*
 * The tests open the cashier's invoice history, return and reprint invoices from it, and check the
 * outcome in the dialog, the database, the page's own list, the printed bytes and the log. A
 * ModalPilot is set up before the history is opened and answers the dialog while the opening call
 * waits. A return finishes only on a later turn of the event loop, so tests of it split their work
 * over several answers, one to click and the next to read the result. Receipts are compared byte
 * for byte with a sheet rendered from expected values.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/errorlog.h"
#include "history_fixture.h"
#include "pos/logic/print_settings.h"
#include "pos/logic/receipt_layout.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The day the fixture's clock starts on, at 10:00:00; tests that cross midnight set the clock
// themselves.
const QString DAY = QStringLiteral("2026-03-16");

QString label(QWidget* root, const char* name, int index = 0) {
    QLabel* found = named<QLabel>(root, name, index);
    return found ? found->text() : QStringLiteral("<none>");
}

}  // namespace

// Each test slot, and each row of the data-driven one, gets its own fixture from init(), so
// invoice numbers start again at 1 and the count of printed jobs at 0.
class TestHistoryDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<HistoryFixture> fx;

private Q_SLOTS:
    void init() {
        fx = std::make_unique<HistoryFixture>();
        // The log lives in the fixture's directory, so it can only be opened once the fixture
        // exists; cleanup() takes them down in the same order, fixture first, log last.
        QVERIFY(error_log::open(fx->window.dir.file(QStringLiteral("nuvra_error.log"))));
    }
    void cleanup() {
        fx.reset();
        error_log::close();
    }

    void sold_returned_and_reprinted() {
        CashierPage* page = fx->open_cashier();
        // Two sales in the same second.
        fx->sell({QStringLiteral("كنافة")});
        // The clock stands still between the sales, so both invoices carry the same date and time.
        // A return that looked its invoice up by time alone could mark the wrong one.
        fx->sell({QStringLiteral("شاي"), QStringLiteral("شاي"), QStringLiteral("قهوة")});
        QCOMPARE(page->_cs_invoices.size(), size_t(2));
        QVERIFY(fx->printer().wait_for_jobs(2));
        // The sales field follows a sale on a later turn of the event loop, hence the retry: 3,000
        // + 2,500 = 5,500.
        QTRY_COMPARE(page->cs_fld_sales->text(), QStringLiteral("5500"));
        // The first of the two was rung up by another user in the same second.
        fx->window.db()->exec(QStringLiteral("UPDATE invoices SET username = 'sara' WHERE id = 1"));
        // Counted after the two sales, so just the sounds made from the history dialog are
        // measured at the end.
        const int beeps = int(fx->window.platform.sound_.played.size());

        QStringList toasts;
        QString count_before, total_before, first_time_line, time_line, count_after, total_after,
            amount_after, action_after;
        bool print_enabled_after = false;
        // Each answer runs once its dialog is on show; the return runs on the next turn of the event loop,
        // before the dialog comes to the next answer.
        ModalPilot pilot({on_open<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                              QCOMPARE(dialog->windowTitle(), QStringLiteral("سجل الفواتير"));
                              QCOMPARE(dialog->findChildren<QFrame*>(QStringLiteral("history_card")).size(),
                                       2);
                              count_before = label(dialog, "history_count");
                              total_before = label(dialog, "history_total");
                              first_time_line = label(dialog, "history_time", 0);
                              time_line = label(dialog, "history_time", 1);
                              QCOMPARE(label(dialog, "history_number", 1), QStringLiteral("#002"));
                              QCOMPARE(label(dialog, "history_items", 1), QStringLiteral("شاي×2، قهوة×1"));
                              QPushButton* give_back = named(dialog, "history_return", 1);
                              give_back->click();
                              // The button is disabled within the click, before the return itself
                              // has run, which keeps a second click from asking for the same
                              // return twice.
                              QVERIFY(!give_back->isEnabled());
                          }),
                          on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                              toasts << fx->toast();
                              count_after = label(dialog, "history_count");
                              total_after = label(dialog, "history_total");
                              amount_after = label(dialog, "history_amount", 1);
                              action_after = named(dialog, "history_return", 1)->text();
                              // A returned invoice can still be reprinted; the receipt then
                              // carries the returned mark.
                              print_enabled_after = named(dialog, "history_print", 1)->isEnabled();
                              named(dialog, "history_print", 1)->click();
                              toasts << fx->toast();
                              named(dialog, "history_close")->click();
                          })});
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        QCOMPARE(count_before, QStringLiteral("(2 فاتورة)"));
        QCOMPARE(total_before, QStringLiteral("5,500 د.ع"));
        QCOMPARE(first_time_line, QStringLiteral("10:00:00  •  sara"));
        QCOMPARE(time_line, QStringLiteral("10:00:00  •  admin"));
        // The returned invoice stays in the count and is listed beside it, while the total drops
        // by its 2,500 to 3,000.
        QCOMPARE(count_after, QStringLiteral("(2 فاتورة  •  1 مُرجَعة)"));
        QCOMPARE(total_after, QStringLiteral("3,000 د.ع"));
        // The card shows the amount without a sign, although the net of the page's entry has
        // turned to −2,500.
        QCOMPARE(amount_after, QStringLiteral("2,500 د.ع"));
        QCOMPARE(action_after, QStringLiteral("↩ مُرجَعة"));
        QVERIFY(print_enabled_after);
        QCOMPARE(toasts, QStringList({QStringLiteral("↩ تم إرجاع الفاتورة #002"),
                                      QStringLiteral(" تمت إعادة طباعة الفاتورة #002")}));

        // The second of the two invoices of that second is the one marked; the day, the stock and the list
        // follow it, and the day fields one turn later.
        auto db = fx->window.db();
        // One flag for each invoice: the first sale stays active and the second is marked. "1,0"
        // or "1,1" would mean that the shared time had confused the two.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT group_concat(returned) AS flags FROM invoices")).toString(),
            QStringLiteral("0,1"));
        QCOMPARE(fx->day_sales(DAY), QStringLiteral("3,000"));
        // Both teas are back in stock, while the kunafa of the first sale is still missing one
        // piece from its ten.
        QCOMPARE(db->scalar(QStringLiteral("SELECT quantity FROM items WHERE name = 'شاي'")).toDouble(),
                 10.0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT quantity FROM items WHERE name = 'كنافة'")).toDouble(),
                 9.0);
        QVERIFY(page->_cs_invoices[1].returned);
        QCOMPARE(page->_cs_invoices[1].net, -2500.0);
        QCOMPARE(page->_cs_invoices[0].net, 3000.0);
        QTRY_COMPARE(page->cs_fld_sales->text(), QStringLiteral("3000"));
        // A return leaves the refresh hub to the next refresh.
        const int hub_runs = fx->refresh->runs;
        // Gives a refresh queued by the return one turn of the event loop to show itself before
        // the count is compared.
        QTest::qWait(0);
        QCOMPARE(fx->refresh->runs, hub_runs);

        // The reprint: the returned mark, the entry's own number, no notes, no order type, no table.
        QVERIFY(fx->printer().wait_for_jobs(3));
        ReceiptSheet expected;
        // Name, unit price and quantity: 2 × 500 + 1 × 1,500 gives the total of 2,500. The total
        // on the receipt stays positive even though the invoice was returned.
        expected.items = {{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("قهوة"), 1500, 1}};
        expected.total = 2500;
        expected.inv_num = 2;
        expected.date_str = DAY;
        expected.time_str = QStringLiteral("10:00:00");
        expected.returned = true;
        expected.cashier = shown_cashier_name(*db, QStringLiteral("admin"));
        // Jobs 0 and 1 are the receipts of the sales, so job 2 is the reprint. Fields left unset
        // in the expected sheet keep their defaults, and comparing the bytes shows that the
        // reprint adds nothing to them.
        QCOMPARE(fx->printer().jobs().at(2).bytes, render_receipt(expected).job);
        // One sound for the return and the reprint together.
        QCOMPARE(int(fx->window.platform.sound_.played.size()), beeps + 1);
    }

    void a_reprint_carries_no_notes_and_beeps_only_when_asked() {
        CashierPage* page = fx->open_cashier();
        fx->sell({QStringLiteral("شاي")});
        // The second sale is made in separate steps because the note has to be set after the item
        // is in the cart and before the payment.
        fx->tap({QStringLiteral("قهوة")});
        page->_cs_item_notes = {{QStringLiteral("قهوة"), QStringLiteral("بدون سكر")}};
        fx->pay();
        QVERIFY(fx->printer().wait_for_jobs(2));
        // Switched off only after both sales are printed, so the setting bears on the reprint
        // alone.
        fx->window.db()->set(SettingKey("print_sound"), "false");
        const int beeps = int(fx->window.platform.sound_.played.size());

        ModalPilot pilot({on<InvoiceHistoryDialog>(
            [&](InvoiceHistoryDialog* dialog) { named(dialog, "history_print", 1)->click(); })});
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(fx->printer().wait_for_jobs(3));

        auto db = fx->window.db();
        ReceiptSheet expected;
        expected.items = {{QStringLiteral("قهوة"), 1500, 1}};
        expected.total = 1500;
        expected.inv_num = 2;
        expected.date_str = DAY;
        expected.time_str = QStringLiteral("10:00:00");
        expected.cashier = shown_cashier_name(*db, QStringLiteral("admin"));
        // Checked before the notes and the order type are added to the same sheet below; in the
        // other order this comparison would expect them on the reprint.
        QCOMPARE(fx->printer().jobs().at(2).bytes, render_receipt(expected).job);
        // The sale's own receipt had the note.
        expected.notes = {{QStringLiteral("قهوة"), QStringLiteral("بدون سكر")}};
        expected.inv_num = 2;
        expected.order_type = QStringLiteral("صالة");
        // Job 1 is the receipt printed at the sale. It proves that the note did exist and was
        // printed once, so its absence from the reprint is not for want of a note.
        QCOMPARE(fx->printer().jobs().at(1).bytes, render_receipt(expected).job);
        QCOMPARE(int(fx->window.platform.sound_.played.size()), beeps);
    }

    // A reprint that does not reach the printer is announced above the open dialog instead of the
    // reprint's own toast, and the log records stay; one that prints keeps its toast.
    void a_reprint_that_was_not_printed_is_announced_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("printed") << QString() << QStringLiteral(" تمت إعادة طباعة الفاتورة #001");
        QTest::newRow("the queue refuses the job")
            << QStringLiteral("printer") << QStringLiteral("لم تُطبع الفاتورة #001 — تحقق من الطابعة");
        QTest::newRow("copies that cannot be used")
            << QStringLiteral("copies") << QStringLiteral("لم تُطبع الفاتورة #001 — تحقق من الطابعة");
    }
    void a_reprint_that_was_not_printed_is_announced() {
        QFETCH(QString, failure);
        QFETCH(QString, toast);
        CashierPage* page = fx->open_cashier();
        fx->sell({QStringLiteral("شاي")});
        // The sale's receipt has to be out before the failure is arranged, otherwise the sale
        // itself might be the job that fails.
        QVERIFY(fx->printer().wait_for_jobs(1));
        if (failure == QStringLiteral("printer")) {
            fx->printer().fail(QStringLiteral("the queue does not accept jobs"));
        } else if (failure == QStringLiteral("copies")) {
            // "1.5" is not a whole number of copies, so this failure comes from the setting while
            // the printer itself would accept the job.
            fx->window.db()->set(settings_key::print_copies, "1.5");
        }

        QString shown, title;
        ModalPilot pilot({on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
            named(dialog, "history_print")->click();
            if (failure.isEmpty()) {
                QVERIFY(fx->printer().wait_for_jobs(2));
                // The success toast is already up at this point. The short wait leaves time for a
                // failure toast that wrongly followed it to take its place and be caught.
                QTest::qWait(50);
            } else {
                // The reprint announces itself before the printing has failed, so the test waits
                // until that first toast has been replaced.
                QTRY_VERIFY(fx->toast() != QStringLiteral(" تمت إعادة طباعة الفاتورة #001"));
            }
            shown = fx->toast();
            title = named<QLabel>(fx->window.window->notif_bar(), "notif_title")->text();
        })});
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(shown, toast);
        if (!failure.isEmpty()) {
            QCOMPARE(title, QStringLiteral("تنبيه"));
            // The one job is the sale's receipt; neither kind of failure lets a second reach the
            // queue.
            QCOMPARE(fx->printer().jobs().size(), size_t(1));
            QVERIFY(fx->log_text().contains(QStringLiteral("ERROR Print error: ")));
        }
    }

    void an_empty_day_and_an_entry_without_lines() {
        CashierPage* page = fx->open_cashier();
        QString empty, total, count;
        {
            // The pilot lives in its own block so that it is gone before the second one, further
            // down, starts to answer the same type of dialog.
            ModalPilot pilot({on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                empty = label(dialog, "history_empty");
                total = label(dialog, "history_total");
                count = label(dialog, "history_count");
            })});
            page->_open_invoice_history();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        QCOMPARE(empty, QStringLiteral("لا توجد فواتير مسجلة في هذه الجلسة"));
        QCOMPARE(total, QStringLiteral("0 د.ع"));
        QCOMPARE(count, QStringLiteral("(0 فاتورة)"));

        // An older invoice with neither stored lines nor an items text cannot be reprinted; its items text
        // shows as plain text.
        InvoiceEntry bare;
        bare.id = 77;
        bare.time = QStringLiteral("09:00:00");
        bare.net = 1000;
        InvoiceEntry marked = bare;
        marked.items_txt = QStringLiteral("<b>كعك</b>×1");
        // The entries are put straight into the page's list. The day has not changed, so opening
        // the history shows this list and does not read the invoices from the database again.
        page->_cs_invoices = {bare, marked};
        // The three variables start at the opposite of what is expected, so an answer that did not
        // run cannot pass for a good result.
        bool bare_printable = true;
        bool marked_printable = false;
        Qt::TextFormat format = Qt::AutoText;
        ModalPilot pilot({on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
            bare_printable = named(dialog, "history_print", 0)->isEnabled();
            marked_printable = named(dialog, "history_print", 1)->isEnabled();
            format = named<QLabel>(dialog, "history_items", 1)->textFormat();
        })});
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(!bare_printable);
        QVERIFY(marked_printable);
        // With automatic detection the "<b>" in the items text would be taken as markup and vanish
        // from the card; as plain text it is shown as stored.
        QCOMPARE(format, Qt::PlainText);
    }

    void a_return_that_finds_nothing_to_return_fails_and_can_be_tried_again() {
        CashierPage* page = fx->open_cashier();
        fx->sell({QStringLiteral("برغر")});
        QVERIFY(fx->printer().wait_for_jobs(1));
        // Another instance returned it meanwhile: this list still shows it active.
        fx->window.db()->exec(QStringLiteral("UPDATE invoices SET returned = 1"));

        QString refused, sales_after_refusal, after_fix, action_after_fix;
        bool enabled_again = false;
        // Three answers for one dialog: the first asks for a return that is refused, the second
        // reads the refusal and asks again, the third reads the success. Each return runs in the
        // gap before the following answer.
        ModalPilot pilot({on_open<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                              named(dialog, "history_return")->click();
                          }),
                          on_open<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                              QPushButton* give_back = named(dialog, "history_return");
                              // A refusal has to undo the disabling done at the click and leave
                              // the button's text alone, or the invoice could not be returned
                              // without reopening the history.
                              enabled_again = give_back->isEnabled();
                              refused = fx->toast();
                              sales_after_refusal = fx->day_sales(DAY);
                              QCOMPARE(give_back->text(), QStringLiteral("↩ إرجاع"));
                              // Once the invoice can be returned again, the same button returns it.
                              fx->window.db()->exec(QStringLiteral("UPDATE invoices SET returned = 0"));
                              give_back->click();
                          }),
                          on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                              after_fix = fx->toast();
                              action_after_fix = named(dialog, "history_return")->text();
                          })});
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(action_after_fix, QStringLiteral("↩ مُرجَعة"));
        QVERIFY(enabled_again);
        QCOMPARE(refused, QStringLiteral("فشل الإرجاع: الفاتورة مُرجَعة من قبل أو لم تعد موجودة"));
        QCOMPARE(after_fix, QStringLiteral("↩ تم إرجاع الفاتورة #001"));
        QVERIFY(fx->log_text().contains(QStringLiteral("ERROR Return transaction failed\n")));
        // The refused try lowered nothing; the return lowered the day once.
        QCOMPARE(sales_after_refusal, QStringLiteral("6,500"));
        QCOMPARE(fx->day_sales(DAY), QStringLiteral("0"));
        // The stock is back at ten, not eleven: the refused try put nothing back and the later
        // return did so once.
        QCOMPARE(fx->window.db()
                     ->scalar(QStringLiteral("SELECT quantity FROM items WHERE name = 'برغر'"))
                     .toDouble(),
                 10.0);
    }

    void the_dialog_keeps_its_day_across_midnight_and_the_list_follows_today() {
        fx->window.clock.set(QDateTime(QDate(2026, 3, 16), QTime(23, 59, 0)));
        CashierPage* page = fx->open_cashier();
        // Two coffees at 1,500, sold one minute before midnight; the 3,000 belong to the 16th.
        fx->sell({QStringLiteral("قهوة"), QStringLiteral("قهوة")});
        QVERIFY(fx->printer().wait_for_jobs(1));

        QString held;
        {
            ModalPilot pilot({on_open<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                                  // The minute timer and the clock run on while the dialog is open.
                                  fx->window.clock.set(QDateTime(QDate(2026, 3, 17), QTime(0, 0, 30)));
                                  // Clicked after the clock has passed midnight, so the day to
                                  // lower has to come from the invoice and not from the clock.
                                  named(dialog, "history_return")->click();
                              }),
                              on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
                                  held = dialog->date();
                                  named(dialog, "history_print")->click();
                              })});
            page->_open_invoice_history();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        QCOMPARE(held, DAY);

        // The return lowered the invoice's own day, and the reprint carries that day.
        QCOMPARE(fx->day_sales(DAY), QStringLiteral("0"));
        // The new day must not gain a record, not even one with zero or negative sales.
        QCOMPARE(fx->day_sales(QStringLiteral("2026-03-17")), QStringLiteral("none"));
        QVERIFY(fx->printer().wait_for_jobs(2));
        ReceiptSheet expected;
        expected.items = {{QStringLiteral("قهوة"), 1500, 2}};
        expected.total = 3000;
        expected.inv_num = 1;
        expected.date_str = DAY;
        // The receipt repeats the time of the sale, not the time of the reprint after midnight.
        expected.time_str = QStringLiteral("23:59:00");
        expected.returned = true;
        expected.cashier = shown_cashier_name(*fx->window.db(), QStringLiteral("admin"));
        QCOMPARE(fx->printer().jobs().at(1).bytes, render_receipt(expected).job);

        // Opened again on the new day, the history shows the new day's invoices: none yet.
        int cards = -1;
        QString opened_on;
        ModalPilot next({on<InvoiceHistoryDialog>([&](InvoiceHistoryDialog* dialog) {
            cards = int(dialog->findChildren<QFrame*>(QStringLiteral("history_card")).size());
            opened_on = dialog->date();
        })});
        page->_open_invoice_history();
        QVERIFY2(next.problems().isEmpty(), qPrintable(next.problems()));
        // The variable starts at −1, so a 0 here proves that the dialog was opened and had no
        // cards, and not that the answer was skipped.
        QCOMPARE(cards, 0);
        QCOMPARE(opened_on, QStringLiteral("2026-03-17"));
        // Opening the history on the new day has also moved the page's own list on: its date is
        // the 17th and the old invoice has left it.
        QCOMPARE(page->_cs_invoices_date, QStringLiteral("2026-03-17"));
        QVERIFY(page->_cs_invoices.empty());
    }

    void a_history_that_cannot_be_built_is_logged_and_shown() {
        CashierPage* page = fx->open_cashier();
        // The change of day is what makes the page read the invoices again. On the same day the
        // list in memory could serve, and the renamed table would go unnoticed.
        fx->window.clock.set(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
        fx->window.db()->exec(QStringLiteral("ALTER TABLE invoices RENAME TO invoices_kept"));

        // A pilot without answers: the history fails before any dialog is shown, so none is
        // expected.
        ModalPilot pilot;
        page->_open_invoice_history();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(fx->toast(), QStringLiteral("خطأ: no such table: invoices"));
        QVERIFY(fx->log_text().contains(QStringLiteral("ERROR error\n")));
    }
};

QTEST_MAIN(TestHistoryDialog)
#include "test_history_dialog.moc"
