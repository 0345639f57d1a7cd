/*
 * Drives the stock page inside a main window and compares what its widgets show with what the
 * database holds. StockWindow writes three items and an opening stock figure, then open() builds
 * the window and moves to the page, so further rows go in before open() and the page pointer is
 * usable after it. Clicks and keys are sent through QTest, and saved figures are read back by SQL
 * through stored(). Each test builds its own StockWindow. Dialogs are answered by a ModalPilot
 * that has to exist before the click that raises them.
 */
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include "core/settings_keys.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/stock_page.h"
#include "ui/theme.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

struct StockWindow {
    StockWindow() {
        auto db = fixture.db();
        // The three items cover a fractional price and quantity, whole figures, and a price with
        // nothing on hand. They are written before the window exists, so the page is built from
        // them.
        upsert_inv(*db, QStringLiteral("بن"), 1250.75, 2.5);
        upsert_inv(*db, QStringLiteral("سكر"), 1000, 3);
        upsert_inv(*db, QStringLiteral("شاي"), 2000, 0);
        // Written without a decimal part on purpose for the_opening_stock: a save writes
        // "1500000.0", so this spelling shows that the setting was left alone.
        db->set(settings_key::prev_inventory, QStringLiteral("1500000"));
    }
    // Registers the ledger components, opens the window, hides the launch screen and moves to the
    // stock page. The cast gives null if another type of widget stands at P_INV. The helpers that
    // read the table go through page, so they work after this call.
    StockPage* open() {
        ComponentSet set;
        add_ledger_components(set);
        MainWindow& window = fixture.open(std::move(set));
        window.hide_launch_screen();
        window._nav(P_INV);
        page = qobject_cast<StockPage*>(window.stack()->widget(P_INV));
        return page;
    }
    MainWindow& window() { return *fixture.window; }
    // Reads the row straight from the table, past the page. A missing row gives (-1, -1), which
    // stays distinct from the (0, 0) of an item just added. Figures such as 1250.75 and 2.5 are
    // exact in a double, so comparing the pairs for equality is sound.
    std::pair<double, double> stored(const QString& name) {
        const std::optional<Row> row = fixture.db()->query_one(
            QStringLiteral("SELECT unit_price, quantity FROM inventory WHERE name = ?"), {name});
        return row ? std::pair(row->real(QStringLiteral("unit_price")), row->real(QStringLiteral("quantity")))
                   : std::pair(-1.0, -1.0);
    }
    // Needs an item in every cell of the row, since each one is read without a null check.
    QStringList row_texts(int row) {
        QStringList texts;
        for (int column = 0; column < page->tbl_inv->columnCount(); ++column) {
            texts << page->tbl_inv->item(row, column)->text();
        }
        return texts;
    }
    // Matches the whole name in column 0 and gives -1 when no row has it.
    int row_of(const QString& name) {
        for (int row = 0; row < page->tbl_inv->rowCount(); ++row) {
            if (page->tbl_inv->item(row, 0)->text() == name) {
                return row;
            }
        }
        return -1;
    }
    // The name must be in the table. visualItemRect answers in viewport coordinates, which is why
    // the click goes to the viewport and not to the table itself.
    void click_row(const QString& name) {
        QTableWidgetItem* item = page->tbl_inv->item(row_of(name), 1);
        QTest::mouseClick(page->tbl_inv->viewport(), Qt::LeftButton, {},
                          page->tbl_inv->visualItemRect(item).center());
    }
    void press_save() {
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btn_save_inv")), Qt::LeftButton);
    }
    // The key goes to the window rather than to a field, so the save is reached as a window-wide
    // shortcut.
    void ctrl_s() { QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier); }

    WindowFixture fixture;
    StockPage* page = nullptr;
};

// Builds the answer to the dialog for a new item: check its title and label, type the name,
// accept. The name is captured by value because the answer runs after this function has returned.
ModalPilot::Answer type_name(const QString& name) {
    return [name](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input != nullptr);
        QCOMPARE(input->windowTitle(), QStringLiteral("إضافة صنف"));
        QCOMPARE(input->labelText(), QStringLiteral("اسم المادة الجديدة:"));
        input->setTextValue(name);
        input->accept();
    };
}

}  // namespace

// A slot ending in _data fills the table of rows for the slot of the same name, which QTest then
// runs once per row.
class TestStockPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_page_as_built() {
        StockWindow w;
        StockPage* page = w.open();
        // 1250.75 * 2.5 = 3126.875, plus 1000 * 3 = 3000, plus 2000 * 0 = 0, makes 6126.875. The
        // total is rounded once at the end for display.
        QCOMPARE(page->lbl_it->text(), QStringLiteral("6,127 د.ع"));
        // 6126.875 - 1500000 = -1493873.125, and a loss takes the red colour.
        QCOMPARE(page->lbl_id->text(), QStringLiteral("الفارق: -1,493,873 د.ع"));
        QVERIFY(page->lbl_id->styleSheet().contains(T["red_light"]));
        QCOMPARE(page->txt_pi->text(), QStringLiteral("1,500,000"));
        QCOMPARE(page->tbl_inv->rowCount(), 3);
        QCOMPARE(w.row_texts(0), (QStringList{"بن", "1,251", "2.5", "3,127"}));
        QCOMPARE(w.row_texts(1), (QStringList{"سكر", "1,000", "3.0", "3,000"}));
        // With a quantity of 0, both the quantity and the value cell show a dash, while the price
        // is still shown.
        QCOMPARE(w.row_texts(2), (QStringList{"شاي", "2,000", "—", "—"}));
        QCOMPARE(page->tbl_inv->item(2, 2)->foreground().color(), QColor::fromString(T["text3"]));
        QCOMPARE(page->tbl_inv->item(0, 3)->foreground().color(), QColor::fromString(T["blue_light"]));
        // The selected item is the one the fields show: a save without typing keeps it.
        QCOMPARE(page->cmb_is->currentText(), QStringLiteral("بن"));
        // The field holds the exact price while the table shows 1,251. Were the rounded text used
        // here, the save below would change the stored price.
        QCOMPARE(page->txt_ip->text(), QStringLiteral("1250.75"));
        QCOMPARE(page->txt_iq->text(), QStringLiteral("2.5"));
        w.ctrl_s();
        QCOMPARE(toast_text(w.window()), QStringLiteral("تم حفظ بيانات المخزون"));
        QCOMPARE(w.stored(QStringLiteral("بن")), std::pair(1250.75, 2.5));
    }

    void a_row_click_loads_its_item() {
        StockWindow w;
        StockPage* page = w.open();
        w.click_row(QStringLiteral("سكر"));
        QCOMPARE(page->cmb_is->currentText(), QStringLiteral("سكر"));
        QCOMPARE(page->txt_ip->text(), QStringLiteral("1000"));
        QCOMPARE(page->txt_iq->text(), QStringLiteral("3"));
        // The same row again reloads what was typed over.
        page->txt_ip->setText(QStringLiteral("5"));
        // The drop-down already stands on this item, so no change of selection can trigger the
        // reload. It has to come from the click itself.
        w.click_row(QStringLiteral("سكر"));
        QCOMPARE(page->txt_ip->text(), QStringLiteral("1000"));
    }

    // Saving must leave the fields on the saved item with its exact figures, so that saving again
    // writes the same values.
    void a_second_save_keeps_the_figures() {
        StockWindow w;
        StockPage* page = w.open();
        w.click_row(QStringLiteral("سكر"));
        page->txt_ip->setText(QStringLiteral("1500"));
        page->txt_iq->setText(QStringLiteral("2.25"));
        w.press_save();
        QCOMPARE(w.stored(QStringLiteral("سكر")), std::pair(1500.0, 2.25));
        QCOMPARE(page->txt_ip->text(), QStringLiteral("1500"));
        QCOMPARE(page->txt_iq->text(), QStringLiteral("2.25"));
        // The cell rounds 2.25 to one decimal as 2.2, the tie going to the even digit. The value
        // comes from the unrounded quantity: 1500 * 2.25 = 3375, where 2.2 would give 3,300.
        QCOMPARE(w.row_texts(1), (QStringList{"سكر", "1,500", "2.2", "3,375"}));
        w.ctrl_s();
        QCOMPARE(toast_text(w.window()), QStringLiteral("تم حفظ بيانات المخزون"));
        QCOMPARE(w.stored(QStringLiteral("سكر")), std::pair(1500.0, 2.25));
        // 3126.875 + 3375 + 0 = 6501.875, shown as 6,502.
        QCOMPARE(page->lbl_it->text(), QStringLiteral("6,502 د.ع"));
    }

    // One row spoils the price and the other the quantity, so a single bad figure is enough to
    // stop the save.
    void a_figure_that_does_not_read_saves_nothing_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("thousands separators") << "1,500"
                                              << "2";
        QTest::newRow("a word") << "1500"
                                << "كثير";
    }
    void a_figure_that_does_not_read_saves_nothing() {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        StockWindow w;
        StockPage* page = w.open();
        page->txt_ip->setText(price);
        page->txt_iq->setText(quantity);
        // The shortcut and the button are both tried. Neither may show the saved message or touch
        // the selected item.
        w.ctrl_s();
        w.press_save();
        QCOMPARE(toast_text(w.window()), QString());
        QCOMPARE(w.stored(QStringLiteral("بن")), std::pair(1250.75, 2.5));
    }

    // The name carries markup to check that the question shows it letter for letter. The first
    // click is answered with No and must leave the row, the second with Yes and must remove it.
    void delete_asks_first() {
        StockWindow w;
        upsert_inv(*w.fixture.db(), QStringLiteral("<b>هيل</b>"), 3000, 1);
        StockPage* page = w.open();
        w.click_row(QStringLiteral("<b>هيل</b>"));
        QCOMPARE(page->cmb_is->currentText(), QStringLiteral("<b>هيل</b>"));
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        // Only copies the dialog's state out. The comparisons wait until the clicks are over,
        // because a failing QCOMPARE in here would leave just the lambda and not the test.
        const auto note = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            default_button = box->standardButton(box->defaultButton());
        };
        // The answers are used in order, one per dialog: No, then Yes.
        ModalPilot pilot({[&](QWidget* modal) {
                              note(modal);
                              qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
                          },
                          [&](QWidget* modal) {
                              note(modal);
                              qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
                          }});
        QPushButton* remove = page->findChild<QPushButton*>(QStringLiteral("btn_del_inv"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(w.stored(QStringLiteral("<b>هيل</b>")), std::pair(3000.0, 1.0));
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تأكيد حذف الصنف"));
        QCOMPARE(text, QStringLiteral(
                           "هل تريد حذف الصنف  '<b>هيل</b>'  من المخزون؟\nسيتم حذف جميع بياناته نهائياً."));
        // Plain text keeps the tags in the name visible instead of turning them into bold type.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(default_button, QMessageBox::No);
        QCOMPARE(w.stored(QStringLiteral("<b>هيل</b>")), std::pair(-1.0, -1.0));
        QCOMPARE(page->tbl_inv->rowCount(), 3);
        QCOMPARE(page->cmb_is->count(), 3);
        // The list fell back to its first item, and the fields show that item, not the deleted one.
        QCOMPARE(page->cmb_is->currentText(), QStringLiteral("بن"));
        QCOMPARE(page->txt_ip->text(), QStringLiteral("1250.75"));
        // If the fields still held the deleted item's figures, this save would write 3000 and 1
        // over the item now selected.
        w.ctrl_s();
        QCOMPARE(w.stored(QStringLiteral("بن")), std::pair(1250.75, 2.5));
    }

    // The drop-down stands on its first item as soon as the page opens, yet no table row has been
    // clicked. Delete must go by the clicked row, so nothing is asked and nothing is removed.
    void delete_without_a_row_asks_nothing() {
        StockWindow w;
        StockPage* page = w.open();
        ModalPilot pilot;
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btn_del_inv")), Qt::LeftButton);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(page->tbl_inv->rowCount(), 3);
    }

    // The typed names have blanks around them, so the expected row counts also depend on trimming:
    // " سكر " must meet the existing item and three blanks must count as no name.
    void add_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("an existing name stays as it was") << " سكر " << 3;
        QTest::newRow("blanks only add nothing") << "   " << 3;
        QTest::newRow("a new name") << " هيل " << 4;
    }
    void add() {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        StockWindow w;
        StockPage* page = w.open();
        ModalPilot pilot({type_name(typed)});
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btn_add_inv")), Qt::LeftButton);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(page->tbl_inv->rowCount(), rows);
        QCOMPARE(page->cmb_is->count(), rows);
        QCOMPARE(w.stored(QStringLiteral("سكر")), std::pair(1000.0, 3.0));
        // Four rows mean that the new name went in. It starts at price 0 and quantity 0, which the
        // table shows as dashes.
        if (rows == 4) {
            QCOMPARE(w.stored(QStringLiteral("هيل")), std::pair(0.0, 0.0));
            QCOMPARE(w.row_texts(w.row_of(QStringLiteral("هيل"))), (QStringList{"هيل", "—", "—", "—"}));
        }
        // Adding does not move the selection to the new item.
        QCOMPARE(page->cmb_is->currentText(), QStringLiteral("بن"));
    }

    void search_and_refresh() {
        StockWindow w;
        StockPage* page = w.open();
        // The blanks around the letter are ignored, and only شاي contains it.
        page->txt_inv_search->setText(QStringLiteral(" ش "));
        QVERIFY(page->tbl_inv->isRowHidden(w.row_of(QStringLiteral("بن"))));
        QVERIFY(page->tbl_inv->isRowHidden(w.row_of(QStringLiteral("سكر"))));
        QVERIFY(!page->tbl_inv->isRowHidden(w.row_of(QStringLiteral("شاي"))));
        // A refresh shows all rows again although the search text stays in its field.
        page->_refresh_inv();
        for (int row = 0; row < page->tbl_inv->rowCount(); ++row) {
            QVERIFY(!page->tbl_inv->isRowHidden(row));
        }
        QCOMPARE(page->txt_inv_search->text(), QStringLiteral(" ش "));
        page->txt_inv_search->clear();
        QVERIFY(!page->tbl_inv->isRowHidden(0));
    }

    void the_opening_stock_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("as the page shows it") << "1,500,000"
                                              << "1500000.0";
        QTest::newRow("empty counts 0") << ""
                                        << "0.0";
        // The expected text is the one StockWindow wrote. A rewrite of the same amount would read
        // "1500000.0".
        QTest::newRow("a word saves nothing") << "مليون"
                                              << "1500000";
    }
    void the_opening_stock() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        StockWindow w;
        StockPage* page = w.open();
        page->txt_pi->setText(typed);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btn_save_prev")), Qt::LeftButton);
        QCOMPARE(w.fixture.db()->get(settings_key::prev_inventory, QString()), stored);
        // The window's own figure must follow the setting, or totals would be compared with an
        // outdated opening stock.
        QCOMPARE(w.window().fields().prev_inv, stored.toDouble());
        if (typed.isEmpty()) {
            // Against an opening stock of 0 the whole 6126.875 is a gain, so the line gets a plus
            // and turns green.
            QCOMPARE(page->lbl_id->text(), QStringLiteral("الفارق: +6,127 د.ع"));
            QVERIFY(page->lbl_id->styleSheet().contains(T["green_light"]));
        }
    }
};

// The widgets need the QApplication that QTEST_MAIN creates. The .moc include has to follow
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStockPage)
#include "test_stock_page.moc"
