/*
 * Checks the stock rules without a window: how amounts become cell, field and summary texts, how
 * typed text becomes figures, and how an item is added to the store. The display rules return a
 * text together with a colour name, and both are compared. The field rules run in both directions,
 * since a stored figure is turned into text and read back. Most cases are data rows, and the last
 * test works on a database in a temporary directory.
 */
#include <QTest>

#include "fixtures.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/stock_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

class TestStockRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The difference is total minus opening: 0 - 250000 gives -250,000 in red, and 1750000 -
    // 1500000 gives +250,000 in green.
    void difference_line_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("opening");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("an empty table against 250,000") << 0.0 << 250000.0 << "الفارق: -250,000 د.ع"
                                                        << "red_light";
        // The boundary case: a difference of exactly 0 counts with the gains for both sign and
        // colour.
        QTest::newRow("exactly 0 carries a plus") << 1500000.0 << 1500000.0 << "الفارق: +0 د.ع"
                                                  << "green_light";
        QTest::newRow("a gain") << 1750000.0 << 1500000.0 << "الفارق: +250,000 د.ع"
                                << "green_light";
    }
    void difference_line() {
        QFETCH(double, total);
        QFETCH(double, opening);
        const ShownText line = stock_difference(total, opening);
        // QTEST compares the value with the column of that name in the current data row.
        QTEST(line.text, "text");
        QTEST(line.colour, "colour");
    }

    void value_text() {
        QCOMPARE(stock_value_text(0), QStringLiteral("0 د.ع"));
        // The amount lies exactly halfway, and the tie goes to the even neighbour: 1,250,750 and
        // not 1,250,751.
        QCOMPARE(stock_value_text(1250750.5), QStringLiteral("1,250,750 د.ع"));
    }

    void table_cells_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("price_text");
        QTest::addColumn<QString>("quantity_text");
        QTest::addColumn<QString>("value_text");
        // The value is 1250.75 * 2.5 = 3126.875, shown as 3,127. Multiplying the rounded price
        // instead, 1251 * 2.5 = 3127.5, would be a different amount.
        QTest::newRow("a fractional price") << 1250.75 << 2.5 << "1,251"
                                            << "2.5"
                                            << "3,127";
        // The table keeps one decimal on whole quantities, unlike the entry field, which shows 3.0
        // as "3".
        QTest::newRow("a whole quantity") << 1000.0 << 3.0 << "1,000"
                                          << "3.0"
                                          << "3,000";
        QTest::newRow("nothing on hand") << 1000.0 << 0.0 << "1,000"
                                         << "—"
                                         << "—";
        // A missing price blanks the value as well, as 0 * 4 = 0, while the quantity stays
        // visible.
        QTest::newRow("no price") << 0.0 << 4.0 << "—"
                                  << "4.0"
                                  << "—";
    }
    void table_cells() {
        QFETCH(double, price);
        QFETCH(double, quantity);
        const ShownText price_cell = stock_price_cell(price);
        const ShownText quantity_cell = stock_quantity_cell(quantity);
        // The value cell receives the product, so a 0 in either factor is enough to give the dash.
        const ShownText value_cell = stock_value_cell(price * quantity);
        QTEST(price_cell.text, "price_text");
        QTEST(quantity_cell.text, "quantity_text");
        QTEST(value_cell.text, "value_text");
        // The colour follows the same test as the dash: a figure above 0 takes the normal colour
        // and 0 the fainter one.
        QCOMPARE(price_cell.colour, price > 0 ? QStringLiteral("text2") : QStringLiteral("text3"));
        QCOMPARE(quantity_cell.colour, quantity > 0 ? QStringLiteral("text2") : QStringLiteral("text3"));
        QCOMPARE(value_cell.colour,
                 price * quantity > 0 ? QStringLiteral("blue_light") : QStringLiteral("text3"));
    }

    // Entry fields show the figure without separators, padding zeros or rounding, because the same
    // text is read again on saving.
    void field_forms_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("price with a fraction") << 1250.75 << "1250.75";
        QTest::newRow("half a unit") << 2.5 << "2.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("two decimals stay two") << 2.25 << "2.25";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void field_forms() {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QCOMPARE(stock_field_text(stored), shown);
        // What a field shows reads back as what is stored.
        QCOMPARE(read_stock_fields(shown, shown)->price, stored);
    }

    // Empty text reads as 0, but a thousands separator or a word in one field makes the whole pair
    // unreadable, even when the other field is good.
    void fields_read_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("reads");
        QTest::newRow("plain") << "1250.75"
                               << "2.5" << true;
        QTest::newRow("empty counts 0") << ""
                                        << "" << true;
        QTest::newRow("no thousands separators") << "1,250"
                                                 << "2" << false;
        QTest::newRow("a word") << "12"
                                << "كثير" << false;
    }
    void fields_read() {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QTEST(read_stock_fields(price, quantity).has_value(), "reads");
    }

    // The return value tells whether a row was added. An existing name gives false and keeps its
    // price and quantity, so adding can't reset an item to 0.
    void adding_keeps_an_existing_item() {
        // Declared before the database handle so that the handle is destroyed first and the
        // directory after it.
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_inv(*db, QStringLiteral("سكر"), 1250.75, 2.5);
        QVERIFY(!add_stock_item(*db, QStringLiteral("سكر")));
        QVERIFY(add_stock_item(*db, QStringLiteral("بن")));
        QCOMPARE(find_stock_item(*db, QStringLiteral("سكر"))->price, 1250.75);
        QCOMPARE(find_stock_item(*db, QStringLiteral("سكر"))->quantity, 2.5);
        // A new item starts with price 0, whereas an unknown name below gives no item at all.
        QCOMPARE(find_stock_item(*db, QStringLiteral("بن"))->price, 0.0);
        QVERIFY(!find_stock_item(*db, QStringLiteral("شاي")).has_value());
    }
};

// No widgets are involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestStockRules)
#include "test_stock_rules.moc"
