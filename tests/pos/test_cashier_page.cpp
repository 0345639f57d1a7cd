/*
 * Drives the cashier page inside a real main window with taps, clicks and typed text, and checks
 * the cart, the table records, the posted invoices and the recorded receipts after each step.
 * init() gives every test its own CashierFixture; most tests then open the page, fill the cart
 * with fx->tap() and pay through cs_pay_btn. A modal dialog blocks the call that opens it, so the
 * ModalPilot holding the answers, in order, must exist before that call, and its problems() are
 * checked afterwards. Plain comparisons mark what must hold as soon as a call returns, while the
 * QTRY_ ones wait for work left to a later turn of the event loop.
 */
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "cashier_fixture.h"
#include "core/config.h"
#include "core/errorlog.h"
#include "pos/logic/hall_tables.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Reads the cart as it is drawn, one "name|price|quantity|line total" string per row, so two teas
// at 500 give "شاي|500|2|1,000". The quantity sits on a button inside the cell widget of column 2,
// while the other three are plain table items.
QStringList cart_rows(QTableWidget* table) {
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto* qty = table->cellWidget(r, 2)->findChild<QPushButton*>(QStringLiteral("cs_qty_value"));
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(table->item(r, 0)->text(), table->item(r, 1)->text(), qty->text(),
                         table->item(r, 3)->text());
    }
    return rows;
}

// Reads the cart's data in _cs_items and not the table, so that a test can tell a wrong cart from
// a wrong drawing. The price is formatted as a bare number without separators: 1500 gives "1500"
// and 1e308 gives "1e+308".
QStringList cart_lines(const CashierPage* page) {
    QStringList lines;
    for (const CartLine& line : page->_cs_items) {
        lines << QStringLiteral("%1×%2@%3").arg(line.name).arg(line.qty).arg(line.price);
    }
    return lines;
}

// Finds a button inside a cell widget, such as the quantity buttons in column 2 or the note button
// in column 4. The tests call it again for each press instead of keeping the pointer, so they do
// not rely on a cell widget outliving a change of the cart.
QPushButton* cell_button(QTableWidget* table, int row, int column, const char* name) {
    return table->cellWidget(row, column)->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Types into the dialog's password field and presses "حذف".
ModalPilot::Answer delete_with(const QString& password, QString* question = nullptr) {
    // The answer runs later, while the dialog is open: the password is copied into it, but
    // `question` is a plain pointer, so the string it points to must outlive the pilot's use of
    // the answer.
    return [password, question](QWidget* dialog) {
        // The question is read before the button is pressed, because the press may end the dialog.
        // Null means that the caller does not need the text.
        if (question != nullptr) {
            *question = dialog->findChild<QLabel*>(QStringLiteral("table_delete_question"))->text();
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("table_delete_password"))->setText(password);
        button_with_text(dialog, QStringLiteral("حذف"))->click();
    };
}

// Presses the keypad buttons with these faces in the given order. A list has to end with "✓", as
// both uses below do, for the entry to be taken over.
ModalPilot::Answer keys(const QStringList& faces) {
    return [faces](QWidget* dialog) {
        for (const QString& face : faces) {
            button_with_text(dialog, face)->click();
        }
    };
}

// Counts every push button at any depth below the dialog, shown or hidden. The checkout test uses
// the number to tell the dialog for a table order from the one for a walk-in order.
int buttons_in(QWidget* dialog) {
    return static_cast<int>(dialog->findChildren<QPushButton*>().size());
}

// An unopenable log reads as empty text, so a contains() check on it fails instead of passing by
// accident. The tests that use it open the error log under this same file name first.
QString log_text(const TempProgramDir& dir) {
    QFile log(dir.file(QStringLiteral("nuvra_error.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// A clock that, once armed, moves on by a second at every reading.
class TickingClock final : public Clock {
public:
    explicit TickingClock(QDateTime start) : now_(std::move(start)) {}
    // Hands out the time from before the step, so the first armed reading is still the start time.
    // Started at 23:59:59, the first reading gives 23:59:59 and the second gives 00:00:00 of the
    // next day.
    QDateTime now() const override {
        const QDateTime reading = now_;
        if (armed) {
            now_ = now_.addSecs(1);
        }
        return reading;
    }
    // Stays false while the window and page are opened, so their own readings of the clock do not
    // use up the last second before midnight.
    bool armed = false;

private:
    // Mutable because now() is const in the Clock interface, yet an armed reading has to move the
    // time on.
    mutable QDateTime now_;
};

}  // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the slots ending in
// _data. A _data slot supplies the rows for the slot of the same name, and that test runs once per
// row.
class TestCashierPage : public QObject {
    Q_OBJECT

    std::unique_ptr<CashierFixture> fx;

private Q_SLOTS:
    // Runs before every test and every data row, so no cart, table or invoice carries over. The
    // menu is written before any page exists, so the first load of the grid already finds it.
    void init() {
        fx = std::make_unique<CashierFixture>();
        fx->write_catalogue(cafe_menu());
    }
    void cleanup() {
        // The window goes first and the log is closed after it, so the log is still open while the
        // page is being torn down. The close runs after tests that never opened the log as well.
        fx.reset();
        error_log::close();
    }

    void the_page_is_built_on_the_first_visit_only() {
        MainWindow& window = fx->open();
        QVERIFY(!fx->cashier->page_built());
        // Until the first visit the page's place in the stack holds a childless placeholder, and
        // even the hall_tables table is missing from the database. Asking the controller for
        // today's sales in that state has to give 0 without building the page.
        QCOMPARE(window.stack()->widget(P_CASHIER)->findChildren<QWidget*>().size(), 0);
        QVERIFY(!fx->window.db()->table_exists(QStringLiteral("hall_tables")));
        QCOMPARE(fx->cashier->today_sales(), 0.0);

        window._nav(P_CASHIER);
        CashierPage* page = fx->cashier->page();
        QVERIFY(page != nullptr);
        QCOMPARE(window.stack()->widget(P_CASHIER), page);
        QCOMPARE(window.stack()->currentWidget(), page);
        // The built page takes the placeholder's place instead of being added behind it. An extra
        // widget would shift the indexes by which the stack finds the pages.
        QCOMPARE(window.stack()->count(), PAGE_COUNT);
        QVERIFY(fx->cashier->page_built());
        // The day relay fields exist, hidden and empty.
        for (const char* name : {"cs_fld_sales", "cs_fld_purch", "cs_fld_wd", "cs_fld_add"}) {
            auto* field = page->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY(field != nullptr);
            QVERIFY(!field->isVisible());
            QVERIFY(field->text().isEmpty());
        }
        // Tiles and cards may come after _nav() has returned, hence the waiting comparisons. A new
        // database starts with 20 tables, and the menu gives six cards.
        QTRY_COMPARE(page->tiles().size(), size_t(20));
        QTRY_COMPARE(page->cards().size(), size_t(6));
        QCOMPARE(fx->status_of(1), TABLE_FREE);

        // Leaving and coming back, or entering through _open_cashier(), has to yield the very same
        // page object. A rebuilt page would lose the cart and leave pointers such as `page`
        // dangling.
        window._nav(P_ITEMS);
        window._nav(P_CASHIER);
        fx->cashier->_open_cashier();
        QCOMPARE(fx->cashier->page(), page);
        QCOMPARE(window.stack()->widget(P_CASHIER), page);
    }

    void the_launch_card_leaves_the_launch_screen_for_the_cashier() {
        // Opened through the window fixture directly, because this test needs the launch screen
        // still covering the window when _open_cashier() is called.
        MainWindow& window = fx->window.open(fx->components(), QStringLiteral("admin"), QSize(1500, 950));
        QTRY_VERIFY(window.launch_overlay()->isVisible());
        fx->cashier->_open_cashier();
        QVERIFY(!window.launch_overlay()->isVisible());
        // Hiding the overlay is not enough: the page stack behind it has to accept input again, or
        // the cashier would show without answering.
        QVERIFY(window.stack()->isEnabled());
        QVERIFY(fx->cashier->page() != nullptr);
        QCOMPARE(window.stack()->currentWidget(), fx->cashier->page());
    }

    void a_restricted_user_never_builds_the_page() {
        // Replaces the fixture made by init() with one that has a restricted user. No menu is
        // written, since the page that would show it must never come into being.
        fx = std::make_unique<CashierFixture>(
            QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
            std::vector<FixtureUser>{
                {QStringLiteral("admin"), QStringLiteral("1234"), QStringLiteral("admin"), QString()},
                {QStringLiteral("sara"), QStringLiteral("1"), QStringLiteral("cashier"),
                 QStringLiteral("items")}});
        MainWindow& window = fx->open(QStringLiteral("sara"));
        // The refusal is a message box that blocks inside _nav(), so its answer is set up
        // beforehand. An empty problems() afterwards also proves that the message did appear.
        ModalPilot pilot({press_text(QStringLiteral("حسناً"))});
        window._nav(P_CASHIER);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(!fx->cashier->page_built());
    }

    // The rows mark the limits of a tap: a move of 14 px still counts and 15 px is a drag, while
    // 60 ms is a tap and 500 ms a long press. Which mouse button is used makes no difference. The
    // button is stored as an int and cast back in taps().
    void taps_data() {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("held_ms");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("added");
        QTest::newRow("a quick tap") << 0 << 60 << int(Qt::LeftButton) << 1;
        QTest::newRow("moved a little") << 14 << 60 << int(Qt::LeftButton) << 1;
        QTest::newRow("another button") << 0 << 60 << int(Qt::RightButton) << 1;
        QTest::newRow("a 15 px drag") << 15 << 60 << int(Qt::LeftButton) << 0;
        QTest::newRow("a long press") << 0 << 500 << int(Qt::LeftButton) << 0;
    }
    void taps() {
        QFETCH(int, moved);
        QFETCH(int, held_ms);
        QFETCH(int, button);
        QFETCH(int, added);
        CashierPage* page = fx->open_cashier();
        ProductCard* card = fx->card(QStringLiteral("قهوة"));
        const auto which = static_cast<Qt::MouseButton>(button);
        QTest::mousePress(card, which, {}, QPoint(60, 60));
        // held_ms is passed as the delay before the release, so it is the time between press and
        // release that the card measures.
        QTest::mouseRelease(card, which, {}, QPoint(60 + moved, 60), held_ms);
        QCOMPARE(page->_cs_items.size(), size_t(added));
        // A product outside the cart has no badge at all, which is nullopt and not a badge showing
        // 0.
        QCOMPARE(card->badge(), added ? std::optional<int>(1) : std::nullopt);
        // A release without its press adds nothing either.
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(60, 60));
        // The extra left release comes after the finished press and release above, so a card that
        // remembered its old press would add a second piece here.
        QCOMPARE(page->_cs_items.size(), size_t(added));
    }

    void quantities_badges_and_totals() {
        CashierPage* page = fx->open_cashier();
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("قهوة"));
        // Two taps on one product raise the quantity of its line instead of adding a second line:
        // 2 × 500 gives 1,000, and with one coffee at 1,500 the total is 2,500.
        QCOMPARE(cart_rows(page->cs_tbl), (QStringList{"شاي|500|2|1,000", "قهوة|1,500|1|1,500"}));
        QCOMPARE(fx->card(QStringLiteral("شاي"))->badge(), std::optional<int>(2));
        QCOMPARE(page->cs_total_lbl->text(), QStringLiteral("2,500 د.ع"));

        // Row 1 is the coffee. The plus takes it from 1 to 2, and the two minuses below take it
        // through 1 to 0, where the line leaves the cart and the badge disappears.
        cell_button(page->cs_tbl, 1, 2, "cs_qty_plus")->click();
        QCOMPARE(cart_lines(page), (QStringList{"شاي×2@500", "قهوة×2@1500"}));
        QCOMPARE(fx->card(QStringLiteral("قهوة"))->badge(), std::optional<int>(2));
        cell_button(page->cs_tbl, 1, 2, "cs_qty_minus")->click();
        cell_button(page->cs_tbl, 1, 2, "cs_qty_minus")->click();
        QCOMPARE(cart_lines(page), QStringList{"شاي×2@500"});
        QCOMPARE(fx->card(QStringLiteral("قهوة"))->badge(), std::nullopt);

        // The keypad: "12", then "0" deletes the line.
        ModalPilot pilot({keys({"1", "2", "3", "⌫", "✓"}), keys({"0", "✓"})});
        // The keys type 123, take back the 3 and confirm 12. The entry replaces the old quantity
        // of 2 and is not appended to it, which would have given 212.
        cell_button(page->cs_tbl, 0, 2, "cs_qty_value")->click();
        QCOMPARE(cart_lines(page), QStringList{"شاي×12@500"});
        QCOMPARE(fx->card(QStringLiteral("شاي"))->badge(), std::optional<int>(12));
        cell_button(page->cs_tbl, 0, 2, "cs_qty_value")->click();
        QVERIFY(page->_cs_items.empty());
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(page->cs_total_lbl->text(), QStringLiteral("0 د.ع"));

        // The discount: an amount with a thousands separator, then the same figure as a percentage.
        fx->tap(QStringLiteral("برغر"));
        // Setting the text is enough for the labels to follow, with no Enter or loss of focus. The
        // separator is read as part of the number: 6,500 − 2,000 = 4,500.
        page->cs_disc_val->setText(QStringLiteral("2,000"));
        QCOMPARE(page->cs_disc_lbl->text(), QStringLiteral("الخصم:  2,000  د.ع"));
        QCOMPARE(page->cs_subtotal_lbl->text(), QStringLiteral("6,500 د.ع"));
        QCOMPARE(page->cs_total_lbl->text(), QStringLiteral("4,500 د.ع"));
        page->cs_disc_val->setText(QStringLiteral("10"));
        // Switching the mode reinterprets the figure already typed: 10 now means 10 % of 6,500,
        // which is 650, and leaves 5,850. The unit label and the type box must follow the button.
        page->_disc_btn_pct->click();
        QCOMPARE(page->_cs_disc_unit_lbl->text(), QStringLiteral("%"));
        QCOMPARE(page->cs_disc_type->currentText(), QStringLiteral("%"));
        QCOMPARE(page->cs_disc_total_lbl->text(), QStringLiteral("650 د.ع"));
        QCOMPARE(page->cs_total_lbl->text(), QStringLiteral("5,850 د.ع"));
        // A negative discount counts as none. Taken literally, −10 % would raise the total to
        // 7,150, but it stays at the subtotal of 6,500.
        page->cs_disc_val->setText(QStringLiteral("-10"));
        QCOMPARE(page->cs_total_lbl->text(), QStringLiteral("6,500 د.ع"));

        // The clear button empties lines and discount and keeps the mode.
        page->findChild<QPushButton*>(QStringLiteral("cs_clear_btn"))->click();
        QVERIFY(page->_cs_items.empty());
        QCOMPARE(page->cs_disc_val->text(), QStringLiteral("0"));
        // Index 1 is the percentage mode chosen above. Clearing resets the figure to 0 and leaves
        // this choice alone.
        QCOMPARE(page->cs_disc_type->currentIndex(), 1);
        QCOMPARE(page->cs_tbl->rowCount(), 0);
    }

    void notes_and_deleting_lines() {
        CashierPage* page = fx->open_cashier();
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("كنافة"));
        ModalPilot pilot({[](QWidget* dialog) {
                              QCOMPARE(dialog->windowTitle(), QStringLiteral("ملاحظة"));
                              auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("note_field"));
                              QCOMPARE(field->placeholderText(), QStringLiteral("اكتب ملاحظة..."));
                              // The outer spaces must be trimmed on saving, while "<b>" must come
                              // back as typed, as the second dialog and the stored note both
                              // confirm.
                              field->setText(QStringLiteral("  بدون سكر <b>"));
                              button_with_text(dialog, QStringLiteral("حفظ"))->click();
                          },
                          [](QWidget* dialog) {
                              QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("note_field"))->text(),
                                       QStringLiteral("بدون سكر <b>"));
                              dialog->findChild<QPushButton*>(QStringLiteral("note_clear"))->click();
                          }});
        cell_button(page->cs_tbl, 0, 4, "cs_note_btn")->click();
        // Notes are kept by item name and not by row, so they stay with their product when rows
        // move. Clearing a note removes its entry, which is why the map is empty further down.
        QCOMPARE(page->_cs_item_notes, (ItemNotes{{QStringLiteral("شاي"), QStringLiteral("بدون سكر <b>")}}));
        QVERIFY(cell_button(page->cs_tbl, 0, 4, "cs_note_btn")->property("has_note").toBool());
        QVERIFY(!cell_button(page->cs_tbl, 1, 4, "cs_note_btn")->property("has_note").toBool());
        cell_button(page->cs_tbl, 0, 4, "cs_note_btn")->click();
        QVERIFY(page->_cs_item_notes.empty());
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        // A double click deletes the row's line and its note.
        set_note(page->_cs_item_notes, QStringLiteral("كنافة"), QStringLiteral("ساخنة"));
        // The signal is raised by hand for row 1, which tests the way from a row to its cart line
        // without depending on pixel positions or double-click timing.
        Q_EMIT page->cs_tbl->cellDoubleClicked(1, 0);
        QCOMPARE(cart_lines(page), QStringList{"شاي×1@500"});
        QVERIFY(page->_cs_item_notes.empty());
        QCOMPARE(fx->card(QStringLiteral("كنافة"))->badge(), std::nullopt);

        // The context menu over a row deletes it; outside the rows there is no menu.
        QTimer::singleShot(50, this, [] {
            // This runs from the timer while the call to _cashier_context_menu() further down is
            // still blocked in the menu's own event loop. The menu is a popup and not a modal
            // dialog, so it is looked up through activePopupWidget().
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QAction* remove = menu->actions().front();
            QCOMPARE(remove->text(), QStringLiteral("🗑 حذف المادة"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        });
        // The position is taken from the item's rectangle in the table's viewport, so it hits row
        // 0 whatever the column widths are.
        page->_cashier_context_menu(page->cs_tbl->visualItemRect(page->cs_tbl->item(0, 0)).center());
        QVERIFY(page->_cs_items.empty());
        // The table is empty by now, so the point lies on no row. No timer is waiting to close a
        // menu this time, so one opened here would block the test.
        page->_cashier_context_menu(QPoint(5, 300));
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    void chips_narrow_the_grid_and_a_reload_keeps_the_choice() {
        CashierPage* page = fx->open_cashier();
        QTRY_COMPARE(page->findChildren<QPushButton*>(QStringLiteral("cs_cat_chip")).size(), 4);
        // A QPointer turns null when its chip is deleted, which is how the test sees the redraw
        // retire the pressed chip.
        QPointer<QPushButton> sweets;
        for (QPushButton* chip : page->findChildren<QPushButton*>(QStringLiteral("cs_cat_chip"))) {
            if (chip->property("category").toString() == QStringLiteral("حلويات")) {
                sweets = chip;
            }
        }
        QVERIFY(sweets);
        // The choice redraws the chips from inside this chip's own click. Deleting it at once
        // would destroy the button while its click handling is still running, so it may only go
        // later.
        sweets->click();
        // The pressed chip outlives its own click and goes with the next turn of the event loop.
        QVERIFY(sweets);
        QTRY_VERIFY(!sweets);
        QCOMPARE(page->_cs_active_cat, QStringLiteral("حلويات"));
        QCOMPARE(page->cards().size(), size_t(2));

        fx->tap(QStringLiteral("كنافة"));
        // A reload builds the cards anew, so it has to apply the chosen category again and take
        // the badges from the cart. Otherwise all products would return, or the كنافة card would
        // lose its 1.
        page->_load_cashier_products();
        QCOMPARE(page->cards().size(), size_t(2));
        QCOMPARE(fx->card(QStringLiteral("كنافة"))->badge(), std::optional<int>(1));
        // Retired chips can remain children of the page until they are deleted, so only the
        // visible ones count. Exactly one may be checked, and it must be the category chosen
        // before the reload.
        const auto chosen_chips = [page] {
            QStringList chosen;
            for (QPushButton* chip : page->findChildren<QPushButton*>(QStringLiteral("cs_cat_chip"))) {
                if (chip->isVisible() && chip->isChecked()) {
                    chosen << chip->property("category").toString();
                }
            }
            return chosen;
        };
        QTRY_COMPARE(chosen_chips(), QStringList{QStringLiteral("حلويات")});
    }

    void names_show_as_plain_text() {
        fx->write_catalogue({{QStringLiteral("<b>x</b>"), QStringLiteral("<i>c</i>"), 100}});
        CashierPage* page = fx->open_cashier();
        ProductCard* card = fx->card(QStringLiteral("<b>x</b>"));
        auto* name = card->findChild<QLabel*>(QStringLiteral("card_name"));
        // A QLabel left at its automatic text format would take this name for rich text and show a
        // bold x without the tags.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->text(), QStringLiteral("<b>x</b>"));
        // The picture label falls back on the first two characters of the raw name, here "<b",
        // with no attempt to skip the markup.
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("card_picture"))->text(), QStringLiteral("<b"));
        fx->tap(QStringLiteral("<b>x</b>"));
        QCOMPARE(page->cs_tbl->item(0, 0)->text(), QStringLiteral("<b>x</b>"));
    }

    void a_table_order_across_a_page_switch_and_a_restart() {
        CashierPage* page = fx->open_cashier();
        fx->tap(QStringLiteral("برغر"));  // a walk-in cart, dropped when the table is chosen
        fx->choose_table(2);
        // Positions of tiles count from 0 and table ids from 1, so position 2 is table 3. The same
        // shift holds for the other tables in these tests: position 6 is table 7.
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(3));
        QVERIFY(page->_cs_items.empty());
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("كنافة"));
        set_note(page->_cs_item_notes, QStringLiteral("شاي"), QStringLiteral("خفيف"));
        page->_refresh_cashier_table();
        QCOMPARE(fx->status_of(3), TABLE_BUSY);
        // An order is stored as a JSON list of [name, price, quantity], with prices written as
        // decimals such as 500.0. The whole text is compared, so any change of this format shows
        // up here.
        QCOMPARE(fx->order_of(3), QStringLiteral("[[\"شاي\", 500.0, 2], [\"كنافة\", 3000.0, 1]]"));

        // Another table, then back: each keeps its own order.
        fx->choose_table(6);
        QVERIFY(page->_cs_items.empty());
        fx->tap(QStringLiteral("قهوة"));
        fx->choose_table(2);
        QCOMPARE(cart_lines(page), (QStringList{"شاي×2@500", "كنافة×1@3000"}));
        QCOMPARE(fx->order_of(7), QStringLiteral("[[\"قهوة\", 1500.0, 1]]"));

        fx->window.window->_nav(P_ITEMS);
        fx->window.window->_nav(P_CASHIER);
        QCOMPARE(fx->cashier->page(), page);
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(3));
        QCOMPARE(cart_lines(page), (QStringList{"شاي×2@500", "كنافة×1@3000"}));

        // A line added just before the close is saved with the table, and no walk-in cart is kept.
        page->_cs_items.push_back({QStringLiteral("عصير"), 2000, 1});
        fx->close();
        QCOMPARE(fx->order_of(3),
                 QStringLiteral("[[\"شاي\", 500.0, 2], [\"كنافة\", 3000.0, 1], [\"عصير\", 2000.0, 1]]"));
        // A table's order belongs to its table alone. Kept as a walk-in cart too, the same order
        // would be offered again at the next start.
        QCOMPARE(fx->window.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 0);

        page = fx->open_cashier();
        QVERIFY(page->_cs_items.empty());
        QCOMPARE(fx->tile(2)->findChild<QLabel*>(QStringLiteral("tile_status"))->text(),
                 QStringLiteral("مفتوحة"));
        fx->choose_table(2);
        // Choosing the table after the restart has to rebuild everything from its record: the
        // lines in their old order, the note below and the badge on the card.
        QCOMPARE(cart_lines(page), (QStringList{"شاي×2@500", "كنافة×1@3000", "عصير×1@2000"}));
        QCOMPARE(page->_cs_item_notes, (ItemNotes{{QStringLiteral("شاي"), QStringLiteral("خفيف")}}));
        QCOMPARE(fx->card(QStringLiteral("شاي"))->badge(), std::optional<int>(2));
    }

    void the_walk_in_cart_is_kept_at_close_and_offered_once_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restored") << true;
        QTest::newRow("ignored") << false;
    }
    void the_walk_in_cart_is_kept_at_close_and_offered_once() {
        QFETCH(bool, restore);
        CashierPage* page = fx->open_cashier();
        // False means takeaway, which sets the order type to "سفري". The cart then belongs to no
        // table and has to be kept under app_state at close.
        page->_set_order_type(false);
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("قهوة"));
        fx->tap(QStringLiteral("قهوة"));
        set_note(page->_cs_item_notes, QStringLiteral("قهوة"), QStringLiteral("سادة"));
        fx->close();
        // The walk-in cart is kept under the key unsaved_cart, in the same JSON form as a table's
        // order.
        QCOMPARE(
            fx->window.db()->scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_cart'")),
            QVariant(QStringLiteral("[[\"شاي\", 500.0, 1], [\"قهوة\", 1500.0, 2]]")));

        // Each pilot lives only while its dialog is due: one still alive would take (and refuse) a later
        // offer before the next pilot saw it.
        QString summary;
        {
            ModalPilot pilot({[&summary, restore](QWidget* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("استعادة"));
                summary = dialog->findChild<QLabel*>(QStringLiteral("restore_summary"))->text();
                button_with_text(dialog, restore ? QStringLiteral("استعادة") : QStringLiteral("تجاهل"))
                    ->click();
            }});
            page = fx->open_cashier();
            // The offer may come only after the page has been opened, so the test waits.
            // problems() stays non-empty until the expected dialog has been answered.
            QTRY_VERIFY(pilot.problems().isEmpty());
        }
        // The kept cart is deleted from the database after either answer. A row left behind would
        // bring the same offer back at the next start.
        QTRY_COMPARE(fx->window.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 0);
        // The summary counts lines and not pieces: one tea and two coffees are 2 entries, worth
        // 500 + 2 × 1,500 = 3,500.
        QCOMPARE(summary, QStringLiteral("2 عنصر — الإجمالي: 3,500 د.ع\nالنوع: سفري"));
        if (restore) {
            QCOMPARE(cart_lines(page), (QStringList{"شاي×1@500", "قهوة×2@1500"}));
            QCOMPARE(page->_cs_item_notes, (ItemNotes{{QStringLiteral("قهوة"), QStringLiteral("سادة")}}));
            QCOMPARE(page->_cs_order_type, QStringLiteral("سفري"));
            QVERIFY(page->_cs_btn_takeaway->isChecked());
            // Restoring brings back the order type along with its effects: the takeaway button is
            // checked and the tables card is disabled, as if the cashier had chosen takeaway by
            // hand.
            QVERIFY(!page->_cs_tables_card->isEnabled());
            QCOMPARE(toast_text(*fx->window.window), QStringLiteral("تم استعادة 2 عنصر"));
        } else {
            QVERIFY(page->_cs_items.empty());
        }
        fx->close();
        if (restore) {
            // The restored cart, still open at the close, is kept again like any open cart.
            QCOMPARE(fx->window.db()->scalar(
                         QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_cart'")),
                     QVariant(QStringLiteral("[[\"شاي\", 500.0, 1], [\"قهوة\", 1500.0, 2]]")));
            ModalPilot again({[](QWidget* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("استعادة"));
                button_with_text(dialog, QStringLiteral("تجاهل"))->click();
            }});
            page = fx->open_cashier();
            QTRY_VERIFY(again.problems().isEmpty());
            QTRY_COMPARE(fx->window.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(),
                         0);
            fx->close();
        }
        // Offered once: the next run has nothing to offer.
        ModalPilot none;
        page = fx->open_cashier();
        // An offer that must not come cannot be awaited by a condition, so the test gives it 300
        // ms to appear. The pilot holds no answers and would report any dialog as a problem.
        QTest::qWait(300);
        QVERIFY2(none.problems().isEmpty(), qPrintable(none.problems()));
    }

    void takeaway_is_refused_while_the_table_holds_an_order() {
        CashierPage* page = fx->open_cashier();
        fx->choose_table(0);
        fx->tap(QStringLiteral("شاي"));
        QString title;
        ModalPilot pilot({[&title](QWidget* dialog) {
            title = dialog->windowTitle();
            button_with_text(dialog, QStringLiteral("حسناً"))->click();
        }});
        // The refused click must leave no trace: the order type, both buttons and the chosen table
        // have to be as before, although the click itself may already have checked the takeaway
        // button.
        page->_cs_btn_takeaway->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تنبيه"));
        QCOMPARE(page->_cs_order_type, QStringLiteral("صالة"));
        QVERIFY(page->_cs_btn_hall->isChecked());
        QVERIFY(!page->_cs_btn_takeaway->isChecked());
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(1));

        // Emptied, the table is released and the tables card stops answering.
        page->findChild<QPushButton*>(QStringLiteral("cs_clear_btn"))->click();
        // Emptying the cart frees the table in the database, and only then does the takeaway click
        // below go through. It also drops the chosen table, so the next walk-in sale cannot land
        // on it.
        QCOMPARE(fx->status_of(1), TABLE_FREE);
        page->_cs_btn_takeaway->click();
        QCOMPARE(page->_cs_order_type, QStringLiteral("سفري"));
        QVERIFY(!page->_cs_active_table_id);
        QVERIFY(!page->_cs_tables_card->isEnabled());
        // The tables card is disabled in takeaway mode, so this attempt must leave no table
        // chosen.
        fx->choose_table(4);
        QVERIFY(!page->_cs_active_table_id);
        page->_cs_btn_hall->click();
        QVERIFY(page->_cs_tables_card->isEnabled());
    }

    void print_only_then_posting() {
        // With print_auto off the pay button asks what to do instead of posting and printing at
        // once. It is set before the page is opened.
        fx->setting(SettingKey("print_auto"), "false");
        CashierPage* page = fx->open_cashier();
        fx->choose_table(4);
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("كنافة"));
        set_note(page->_cs_item_notes, QStringLiteral("كنافة"), QStringLiteral("ساخنة"));

        int offered = 0;
        ModalPilot pilot({[&offered](QWidget* dialog) {
                              QCOMPARE(dialog->windowTitle(), QStringLiteral("ترحيل الفاتورة"));
                              offered = buttons_in(dialog);
                              QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("checkout_number"))->text(),
                                       QStringLiteral("طباعة فاتورة #001"));
                              button_with_text(dialog, QStringLiteral("طباعة بدون ترحيل"))->click();
                          },
                          press_text(QStringLiteral("طباعة بدون ترحيل"))});
        QPushButton* pay = page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"));
        pay->click();
        QCOMPARE(offered, 4);
        QCOMPARE(fx->invoices(), 0);
        // Printing without posting marks the table as printed and writes no invoice, so the order
        // stays open and can still grow.
        QCOMPARE(fx->status_of(5), TABLE_PRINTED);
        QCOMPARE(fx->printer->receipts.size(), size_t(1));
        const ReceiptRequest& bill = fx->printer->receipts.front();
        // With no invoice posted today the next number is 1. Printing alone does not use a number
        // up, so the second print and the posted invoice further down carry 1 as well.
        QCOMPARE(bill.inv_num, 1);
        QCOMPARE(bill.table_name, QStringLiteral("طاولة 5"));
        QCOMPARE(bill.order_type, QStringLiteral("صالة"));
        QCOMPARE(bill.total, 3500.0);
        QCOMPARE(bill.date_str, QStringLiteral("2026-03-16"));
        QCOMPARE(bill.time_str, QStringLiteral("10:00:00"));
        QCOMPARE(bill.notes, (ItemNotes{{QStringLiteral("كنافة"), QStringLiteral("ساخنة")}}));
        QCOMPARE(fx->printer->beeps, 1);
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("تم الطباعة — الطاولة لا تزال مفتوحة"));
        QCOMPARE(fx->tile(4)->findChild<QLabel*>(QStringLiteral("tile_status"))->text(),
                 QStringLiteral("لم تُرحّل"));
        // Printed twice, the bill keeps its number; a line added keeps the table printed.
        pay->click();
        QCOMPARE(fx->printer->receipts.back().inv_num, 1);
        fx->tap(QStringLiteral("شاي"));
        // A line added after the print must not set the table back to busy, or the tile would no
        // longer show that a bill is already out.
        QCOMPARE(fx->status_of(5), TABLE_PRINTED);
        QCOMPARE(cart_lines(page), (QStringList{"شاي×2@500", "كنافة×1@3000"}));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        pilot.expect(press_text(QStringLiteral("طباعة وترحيل")));
        pay->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(fx->invoices(), 1);
        QCOMPARE(fx->printer->receipts.size(), size_t(3));
        QCOMPARE(fx->printer->receipts.back().inv_num, 1);
        QCOMPARE(fx->printer->receipts.back().notes,
                 (ItemNotes{{QStringLiteral("كنافة"), QStringLiteral("ساخنة")}}));
        QVERIFY(page->_cs_items.empty());
        // Posting empties the order but keeps the table chosen, ready for its next order. Its
        // record goes back to free with an empty list.
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(5));
        QTRY_COMPARE(fx->tile(4)->findChild<QLabel*>(QStringLiteral("tile_status"))->text(),
                     QStringLiteral("مفتوحة"));
        QCOMPARE(fx->status_of(5), TABLE_FREE);
        QCOMPARE(fx->order_of(5), QStringLiteral("[]"));

        // Without a table the dialog offers three ways; posting without printing prints nothing.
        page->_set_order_type(false);
        fx->tap(QStringLiteral("قهوة"));
        pilot.expect([&offered](QWidget* dialog) {
            offered = buttons_in(dialog);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("checkout_number"))->text(),
                     QStringLiteral("طباعة فاتورة #002"));
            button_with_text(dialog, QStringLiteral("ترحيل بدون طباعة"))->click();
        });
        pay->click();
        QCOMPARE(offered, 3);
        QCOMPARE(fx->invoices(), 2);
        QCOMPARE(fx->printer->receipts.size(), size_t(3));
        // Three receipts, three beeps: two prints without posting and one with it. Posting without
        // printing adds neither a receipt nor a beep.
        QCOMPARE(fx->printer->beeps, 3);
        QCOMPARE(fx->window.db()
                     ->scalar(QStringLiteral("SELECT order_type FROM invoices WHERE id = 2"))
                     .toString(),
                 QStringLiteral("سفري"));

        // " رجوع" changes nothing.
        fx->tap(QStringLiteral("قهوة"));
        // The face of this button starts with a space, and the text given here carries the same
        // space so that the two match.
        pilot.expect(press_text(QStringLiteral(" رجوع")));
        pay->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(fx->invoices(), 2);
        QCOMPARE(page->_cs_items.size(), size_t(1));
    }

    void a_posted_sale_and_the_refreshes_after_it() {
        fx->setting(SettingKey("print_sound"), "false");
        CashierPage* page = fx->open_cashier();
        QLineEdit* search = fx->window.window->findChild<QLineEdit*>(QStringLiteral("items_search"));
        // The spaces around the letter matter: the reload after the sale has to search for the
        // trimmed "ق", or the new item would not turn up in the items table below.
        search->setText(QStringLiteral("  ق "));
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("قهوة"));
        page->cs_disc_val->setText(QStringLiteral("500"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();

        QCOMPARE(fx->invoices(), 1);
        QCOMPARE(fx->printer->receipts.size(), size_t(1));
        QCOMPARE(fx->printer->beeps, 0);
        // The amount announced is the net one: 500 + 1,500 − 500 = 1,500. The same figure goes
        // into the invoice entry and the day record.
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral(" تم البيع: 1,500 د.ع — شاي×1، قهوة×1"));
        QVERIFY(page->_cs_items.empty());
        QCOMPARE(page->cs_disc_val->text(), QStringLiteral("0"));
        QCOMPARE(fx->card(QStringLiteral("شاي"))->badge(), std::nullopt);
        QCOMPARE(page->_cs_invoices.size(), size_t(1));
        const InvoiceEntry& entry = page->_cs_invoices.front();
        // The entry in the page's list carries the database id of its invoice, so that the two can
        // be matched later.
        QCOMPARE(entry.id, fx->window.db()->scalar(QStringLiteral("SELECT id FROM invoices")).toLongLong());
        QCOMPARE(entry.time, QStringLiteral("10:00:00"));
        QCOMPARE(entry.items_txt, QStringLiteral("شاي×1، قهوة×1"));
        QCOMPARE(entry.net, 1500.0);
        QCOMPARE(entry.discount, 500.0);
        QCOMPARE(entry.lines.size(), size_t(2));
        QCOMPARE(fx->window.db()->scalar(QStringLiteral("SELECT sales FROM daily_records")).toDouble(),
                 1500.0);
        QCOMPARE(fx->window.db()->scalar(QStringLiteral("SELECT username FROM invoices")).toString(),
                 QStringLiteral("admin"));

        // The hub, the items table with the trimmed search and the grid follow.
        // An item added meanwhile shows up only through that reload.
        auto* items_table = fx->window.window->findChild<QTableWidget*>(QStringLiteral("items_tbl"));
        QCOMPARE(items_table->rowCount(), 2);
        // Written past the page and the items table, so neither knows of it. The row count can go
        // from 2 to 3 only if the table reads the database again after the sale.
        fx->window.db()->exec(
            QStringLiteral("INSERT INTO items(name, category, price) VALUES('قمر الدين', 'عام', 900)"));
        QTRY_COMPARE(fx->refresh->runs, 2);
        QTRY_COMPARE(items_table->rowCount(), 3);
        // The grid reload replaces the card widgets, so the wait for this pointer to turn null is
        // a wait for that reload. If the reload were already done, the card taken here would never
        // go and the wait would fail.
        QPointer<ProductCard> old_card = fx->card(QStringLiteral("شاي"));
        QTRY_VERIFY(!old_card);

        // The empty cart is refused with a warning.
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("الفاتورة فارغة — أضف منتجات أولاً"));
        QCOMPARE(fx->invoices(), 1);
    }

    void invoices_of_today_are_there_when_the_page_is_built() {
        {
            // The inner scope gives the database handle back before the window opens. The rows are
            // one valid sale and one returned sale of today, and one of the day before that must
            // be left out.
            auto db = fx->window.db();
            db->exec(QStringLiteral(
                "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, items_json, "
                "returned) VALUES('2026-03-16', '08:00:00', 'شاي×1', 500, 0, "
                "'[[\"شاي\", 500.0, 1]]', 0), ('2026-03-16', '09:00:00', 'قهوة×1', 1500, 0, "
                "'[[\"قهوة\", 1500.0, 1]]', 1), ('2026-03-15', '09:00:00', 'x', 1, 0, '[]', 0)"));
        }
        CashierPage* page = fx->open_cashier();
        QCOMPARE(page->_cs_invoices_date, QStringLiteral("2026-03-16"));
        QCOMPARE(page->_cs_invoices.size(), size_t(2));
        // The returned invoice is stored with a net of 1500 and returned = 1. In the page's list
        // it counts as −1500, so summing the list cancels it out.
        QCOMPARE(page->_cs_invoices[1].net, -1500.0);
        QCOMPARE(page->_cs_invoices[1].id, 2);
        // The next invoice counts the returned one: #003.
        fx->tap(QStringLiteral("شاي"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(fx->printer->receipts.back().inv_num, 3);
        QCOMPARE(page->_cs_invoices.size(), size_t(3));
    }

    // Two of an item priced 1e308 make a total that no number holds: nothing is posted or printed.
    void a_total_beyond_any_number_is_refused() {
        CashierPage* page = fx->open_cashier();
        page->_set_order_type(false);
        fx->tap(QStringLiteral("شاي"));
        // 2 × 1e308 is beyond the largest double, about 1.8e308, so the line total becomes
        // infinite. The tea beside it is a valid line, which shows that the sale is refused as a
        // whole.
        page->_cs_items.push_back({QStringLiteral("ذهب"), 1e308, 2});
        page->_refresh_cashier_table();
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(toast_text(*fx->window.window),
                 QStringLiteral("فشل حفظ الفاتورة: الإجمالي أكبر من أن يُحسب"));
        QCOMPARE(fx->invoices(), 0);
        // The refusal has to come before the day record is touched, since an infinite amount added
        // to the day's sales could not be taken out again.
        QCOMPARE(fx->window.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM daily_records")).toInt(), 0);
        QCOMPARE(cart_lines(page), (QStringList{"شاي×1@500", "ذهب×2@1e+308"}));
        QVERIFY(page->_cs_invoices.empty());
        QVERIFY(fx->printer->receipts.empty());
    }

    void a_failed_sale_keeps_the_cart() {
        CashierPage* page = fx->open_cashier();
        QVERIFY(error_log::open(fx->window.dir.file(QStringLiteral("nuvra_error.log"))));
        fx->choose_table(1);
        fx->tap(QStringLiteral("شاي"));
        fx->tap(QStringLiteral("برغر"));
        page->cs_disc_val->setText(QStringLiteral("100"));
        // The trigger refuses only the burger's line, so the sale breaks halfway. Whatever was
        // written before that point has to be rolled back, which the count of 0 invoices confirms.
        fx->window.db()->exec(
            QStringLiteral("CREATE TRIGGER refuse_burger BEFORE INSERT ON sale_items WHEN "
                           "NEW.item_name = 'برغر' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("فشل حفظ الفاتورة: disk full"));
        QCOMPARE(fx->invoices(), 0);
        QCOMPARE(cart_lines(page), (QStringList{"شاي×1@500", "برغر×1@6500"}));
        QCOMPARE(page->cs_disc_val->text(), QStringLiteral("100"));
        // The table stays chosen and busy with its order, so the cashier can press pay again once
        // the cause is gone.
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(2));
        QCOMPARE(fx->status_of(2), TABLE_BUSY);
        QVERIFY(page->_cs_invoices.empty());
        QVERIFY(fx->printer->receipts.empty());
        QVERIFY(log_text(fx->window.dir).contains(QStringLiteral("Sale transaction failed")));
    }

    // After the commit a failing receipt request stops nothing: the cart empties, the sale is listed
    // and announced, the table is freed.
    void a_failing_receipt_does_not_keep_the_posted_cart() {
        CashierPage* page = fx->open_cashier();
        QVERIFY(error_log::open(fx->window.dir.file(QStringLiteral("nuvra_error.log"))));
        // Makes the recording printer fail on the receipt request. The sale is committed by then,
        // so the error may only reach the log and must not look like a failed sale.
        fx->printer->fail = true;
        fx->choose_table(3);
        fx->tap(QStringLiteral("عصير"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(fx->invoices(), 1);
        QVERIFY(page->_cs_items.empty());
        QCOMPARE(page->_cs_invoices.size(), size_t(1));
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral(" تم البيع: 2,000 د.ع — عصير×1"));
        QCOMPARE(fx->status_of(4), TABLE_FREE);
        // The later refresh has to run even though the receipt failed, so the error must not cut
        // short the steps that come after it.
        QTRY_COMPARE(fx->refresh->runs, 2);
        QVERIFY(log_text(fx->window.dir).contains(QStringLiteral("print_copies is not a number")));
        // Paying again finds an empty cart: the sale is not posted twice.
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(fx->invoices(), 1);
    }

    // Five cards to a row, all inside the product area: 160 px wide where there is room, narrower
    // (but never narrower than their name and price) where there is not.
    void five_cards_show_in_a_row_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("full_width");
        QTest::newRow("1100x680") << QSize(1100, 680) << false;
        QTest::newRow("1920x1040") << QSize(1920, 1040) << true;
    }
    void five_cards_show_in_a_row() {
        QFETCH(QSize, size);
        QFETCH(bool, full_width);
        // Two names too long for one line of a card, in different columns.
        fx->write_catalogue(
            {{QStringLiteral("ميلك شيك فانيلا مع الكريمة"), QStringLiteral("مشروبات"), 5000},
             {QStringLiteral("كيكة الشوكولاتة البلجيكية الفاخرة"), QStringLiteral("مشروبات"), 6250}});
        CashierPage* page = fx->open_cashier();
        fx->window.window->resize(size);
        // The resize reaches the layout through later events, so the cards have their final places
        // only after a short wait.
        QTest::qWait(100);
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("cs_prod_area"));
        const std::vector<QPointer<ProductCard>> cards = page->cards();
        QVERIFY(cards.size() >= 5);
        for (size_t i = 0; i < 5; ++i) {
            ProductCard* card = cards[i];
            // The card's rectangle is moved into viewport coordinates, so contains() fails for a
            // card cut off at any edge and not only for one wholly outside.
            const QRect place(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
            QVERIFY2(area->viewport()->rect().contains(place), qPrintable(card->item().name));
            QVERIFY(card->width() >= card->minimumWidth());
            // Cards with long names may need more width than the others, so only names under 20
            // characters are held to the exact rule: 160 px in the large window and some other
            // width in the small one.
            if (card->item().name.size() < 20) {
                QCOMPARE(card->width() == 160, full_width);
            }
        }
        // A long name goes on to a second line, and its card grows for it.
        for (const QPointer<ProductCard>& card : cards) {
            auto* name = card->findChild<QLabel*>(QStringLiteral("card_name"));
            const bool one_line = name->fontMetrics().horizontalAdvance(name->text()) <= name->width();
            QVERIFY2(one_line ? name->height() == 22 : name->height() >= name->heightForWidth(name->width()),
                     qPrintable(card->item().name));
            // A card is 170 px high with a one-line name of 22 px and grows by exactly what the
            // name needs beyond that: a 44 px name gives 192 px.
            QCOMPARE(card->height(), 170 - 22 + name->height());
        }
    }

    // The cart's fixed columns keep their widths and all show at the window's least size.
    void the_cart_columns_keep_their_widths() {
        CashierPage* page = fx->open_cashier();
        fx->window.window->resize(1100, 680);
        fx->tap(QStringLiteral("عصير"));
        // The new window size reaches the table only after layout, so the test waits for the
        // narrow state before it measures the columns.
        QTRY_COMPARE(page->cs_tbl->width() < 420, true);
        QCOMPARE((QList<int>{page->cs_tbl->columnWidth(1), page->cs_tbl->columnWidth(2),
                             page->cs_tbl->columnWidth(3), page->cs_tbl->columnWidth(4)}),
                 (QList<int>{72, 100, 72, 50}));
        // The length is the sum of all column widths. Staying within the viewport means that no
        // column is pushed out of sight, while the name column takes what the four fixed ones
        // leave.
        QVERIFY(page->cs_tbl->horizontalHeader()->length() <= page->cs_tbl->viewport()->width());
        QVERIFY(page->cs_tbl->columnWidth(0) > 72);
    }

    // A bill printed without posting that the printing reports as not printed is announced in place of
    // "تم الطباعة": nothing is posted and the table and its cart stay as they were.
    void a_bill_printed_without_posting_that_was_not_printed_is_announced() {
        fx->setting(SettingKey("print_auto"), "false");
        CashierPage* page = fx->open_cashier();
        fx->choose_table(4);
        fx->tap(QStringLiteral("شاي"));
        ModalPilot pilot({press_text(QStringLiteral("طباعة بدون ترحيل"))});
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(fx->printer->receipts.size(), size_t(1));
        QVERIFY(fx->printer->receipts.front().not_printed);
        // Calls the callback that came with the receipt request, as the printing would do on a
        // failure. The recording printer never calls it by itself here, so the test decides when
        // the failure is reported.
        fx->printer->receipts.front().not_printed();
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("لم تُطبع الفاتورة — الطاولة لا تزال مفتوحة"));
        QCOMPARE(fx->window.window->notif_bar()->findChild<QLabel*>(QStringLiteral("notif_title"))->text(),
                 QStringLiteral("تنبيه"));
        QCOMPARE(fx->invoices(), 0);
        QCOMPARE(cart_lines(page), QStringList{"شاي×1@500"});
        QVERIFY(page->_cs_active_table_id.has_value());
    }

    // A receipt that the printing reports as not printed is announced after the sale: the sale stands
    // and the cashier learns to print it again from the history.
    void a_receipt_that_was_not_printed_is_announced() {
        CashierPage* page = fx->open_cashier();
        fx->tap(QStringLiteral("عصير"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(fx->printer->receipts.size(), size_t(1));
        QVERIFY(fx->printer->receipts.front().not_printed);
        // The report arrives after the sale is finished and the cart is empty. It may change the
        // message only: the invoice stays posted, as the count of 1 below shows.
        fx->printer->receipts.front().not_printed();
        QCOMPARE(toast_text(*fx->window.window),
                 QStringLiteral("تم البيع لكن الفاتورة لم تُطبع — أعد طباعتها من سجل الفواتير"));
        QCOMPARE(fx->window.window->notif_bar()->findChild<QLabel*>(QStringLiteral("notif_title"))->text(),
                 QStringLiteral("تنبيه"));
        QCOMPARE(fx->invoices(), 1);
        QVERIFY(page->_cs_items.empty());
    }

    void a_line_added_right_after_the_sale_stays_with_the_table() {
        CashierPage* page = fx->open_cashier();
        fx->choose_table(7);
        fx->tap(QStringLiteral("شاي"));
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(fx->invoices(), 1);
        // Within the 50 ms before the post-sale step, the next order of the same table starts.
        fx->tap(QStringLiteral("قهوة"));
        QCOMPARE(fx->status_of(8), TABLE_BUSY);
        // Waits until the post-sale step has run. That step frees the table of the finished sale,
        // but here the table already holds a new coffee and has to stay busy with it.
        QTRY_COMPARE(fx->refresh->runs, 2);
        QCOMPARE(fx->status_of(8), TABLE_BUSY);
        QCOMPARE(fx->order_of(8), QStringLiteral("[[\"قهوة\", 1500.0, 1]]"));
        QCOMPARE(cart_lines(page), QStringList{"قهوة×1@1500"});
    }

    void a_sale_at_midnight_reads_the_clock_once() {
        // The window keeps using this local clock, so the clock has to outlive it. That is why the
        // test destroys the fixture itself at its end instead of leaving it to cleanup(), which
        // runs after the clock is gone.
        TickingClock clock(QDateTime(QDate(2026, 3, 16), QTime(23, 59, 59)));
        // The window is put together by hand to give it this clock, so the usual opening steps
        // follow here one by one, including the assignment of fx->page.
        fx->window.window = std::make_unique<MainWindow>(std::make_unique<DB>(fx->window.dir.db_path()),
                                                         QStringLiteral("admin"), fx->window.platform, clock,
                                                         fx->components());
        fx->window.window->resize(1500, 950);
        fx->window.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx->window.window.get()));
        fx->window.window->hide_launch_screen();
        fx->window.window->_nav(P_CASHIER);
        fx->page = fx->cashier->page();
        QTRY_COMPARE(fx->page->cards().size(), size_t(6));
        fx->tap(QStringLiteral("شاي"));
        // Armed for the pay click alone. Any second reading during the sale would give 00:00:00 of
        // 17 March, and the invoice, the day record and the receipt could then disagree about the
        // day.
        clock.armed = true;
        fx->page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        clock.armed = false;
        const Row invoice =
            *fx->window.db()->query_one(QStringLiteral("SELECT inv_date, inv_time FROM invoices"));
        QCOMPARE(invoice.text(QStringLiteral("inv_date")), QStringLiteral("2026-03-16"));
        QCOMPARE(invoice.text(QStringLiteral("inv_time")), QStringLiteral("23:59:59"));
        QCOMPARE(fx->window.db()->scalar(QStringLiteral("SELECT date FROM daily_records")).toString(),
                 QStringLiteral("2026-03-16"));
        QCOMPARE(fx->printer->receipts.front().date_str, QStringLiteral("2026-03-16"));
        QCOMPARE(fx->printer->receipts.front().time_str, QStringLiteral("23:59:59"));
        QCOMPARE(fx->page->_cs_invoices_date, QStringLiteral("2026-03-16"));
        fx.reset();
    }

    void deleting_the_newest_table() {
        CashierPage* page = fx->open_cashier();
        fx->choose_table(19);
        fx->tap(QStringLiteral("شاي"));
        QString question;
        ModalPilot pilot(
            {delete_with(QString(), &question),
             [](QWidget* dialog) {
                 // An empty password keeps the dialog open with a message, and the pilot gives its
                 // next answer to that same dialog. The three answers are thus three tries in a
                 // row.
                 QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("table_delete_error"))->text(),
                          QStringLiteral("أدخل كلمة المرور"));
                 delete_with(QStringLiteral("wrong"))(dialog);
             },
             [](QWidget* dialog) {
                 QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("table_delete_error"))->text(),
                          QStringLiteral("كلمة المرور غير صحيحة"));
                 // A wrong password is wiped from the field, so the next try does not start with
                 // the old text.
                 QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("table_delete_password"))
                             ->text()
                             .isEmpty());
                 // The space after 1234 is deliberate: the password is accepted with it, so the
                 // entry is trimmed before it is compared.
                 delete_with(QStringLiteral("1234 "))(dialog);
             }});
        page->findChild<QPushButton*>(QStringLiteral("cs_del_table_btn"))->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(question, QStringLiteral("حذف آخر طاولة (طاولة 20)؟"));
        QCOMPARE(hall_table_count(*fx->window.db()), 19);
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("تم حذف طاولة 20"));
        // The deleted table was the active one: its order leaves the cart.
        QVERIFY(!page->_cs_active_table_id);
        QVERIFY(page->_cs_items.empty());
        QTRY_COMPARE(page->tiles().size(), size_t(19));

        page->findChild<QPushButton*>(QStringLiteral("cs_add_table_btn"))->click();
        // The new tile is there as soon as the click returns, while the removal above is awaited.
        // The new table takes the number 20 that the deletion left free.
        QCOMPARE(page->tiles().size(), size_t(20));
        QCOMPARE(page->tiles().back()->findChild<QLabel*>(QStringLiteral("tile_name"))->text(),
                 QStringLiteral("طاولة 20"));

        // Empties the table behind the page's back while 20 tiles are still drawn. The delete
        // button has to go by the database and not by the tiles to find nothing left.
        fx->window.db()->exec(QStringLiteral("DELETE FROM hall_tables"));
        page->findChild<QPushButton*>(QStringLiteral("cs_del_table_btn"))->click();
        QCOMPARE(toast_text(*fx->window.window), QStringLiteral("لا توجد طاولات للحذف"));
    }

    // The right-click deletion asks only after the press has returned, and names that table.
    void deleting_a_table_by_right_click() {
        CashierPage* page = fx->open_cashier();
        QString question;
        ModalPilot pilot({[&question](QWidget* dialog) {
            question = dialog->findChild<QLabel*>(QStringLiteral("table_delete_question"))->text();
            button_with_text(dialog, QStringLiteral("إلغاء"))->click();
        }});
        // Held by QPointer because the press chooses the table and redraws the tiles. The tile
        // must survive the handling of its own press and may be deleted only afterwards.
        QPointer<TableTile> tile = fx->tile(4);
        QTest::mousePress(tile, Qt::RightButton);
        // The pressed tile outlives its own press; the question is not open yet.
        QVERIFY(tile);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(5));
        QTRY_VERIFY(!tile);
        QTRY_VERIFY(pilot.problems().isEmpty());
        QCOMPARE(question, QStringLiteral("حذف طاولة 5؟"));
        QCOMPARE(hall_table_count(*fx->window.db()), 20);
        QCOMPARE(page->_cs_active_table_id, std::optional<qint64>(5));

        fx->tap(QStringLiteral("كنافة"));
        pilot.expect(delete_with(QStringLiteral("1234")));
        // The tile is looked up afresh, since the one from the first press has been deleted by the
        // redraw. The deletion is awaited because the question opens only after this press has
        // returned.
        QTest::mousePress(fx->tile(4), Qt::RightButton);
        QTRY_COMPARE(hall_table_count(*fx->window.db()), 19);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(
            !fx->window.db()->scalar(QStringLiteral("SELECT id FROM hall_tables WHERE id = 5")).isValid());
        // Table 5 was the chosen one and held an order. With the table gone, the order has to
        // leave the cart too, or it could be posted against a table that no longer exists.
        QVERIFY(!page->_cs_active_table_id);
        QVERIFY(page->_cs_items.empty());
        QTRY_COMPARE(page->tiles().size(), size_t(19));
    }

    void the_page_is_built_when_its_tables_cannot_be_made() {
        // A view takes the name hall_tables, so no table of that name can be created, and WHERE 0
        // keeps the view empty. Reading tables then finds none and writing to them fails.
        fx->window.db()->exec(
            QStringLiteral("CREATE VIEW hall_tables AS SELECT 1 AS id, '' AS name, 'free' AS status "
                           "WHERE 0"));
        MainWindow& window = fx->open();
        window._nav(P_CASHIER);
        QVERIFY(fx->cashier->page_built());
        fx->page = fx->cashier->page();
        // The failure is announced as an error message, but the page must still be built and
        // shown. The product grid does not depend on the tables, so walk-in sales stay possible.
        QVERIFY(toast_text(window).startsWith(QStringLiteral("خطأ: ")));
        QCOMPARE(window.stack()->currentWidget(), fx->cashier->page());
        QTRY_COMPARE(fx->cashier->page()->cards().size(), size_t(6));
        fx->tap(QStringLiteral("شاي"));
        QCOMPARE(fx->cashier->page()->_cs_items.size(), size_t(1));
    }
};

// Supplies the main() that creates the application and runs the slots. The class is declared in a
// source file, so the generated moc code has to be included after it for Q_OBJECT to link.
QTEST_MAIN(TestCashierPage)
#include "test_cashier_page.moc"
