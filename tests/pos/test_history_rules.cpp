/*
 * Checks the text rules of the invoice history without a window or a database: how the lines of a
 * reprint come about, from stored lines or rebuilt from an entry's items text, and how the day's
 * total, its count and the invoice numbers read.
 */
#include <QTest>

#include "pos/logic/history_rules.h"

using namespace nuvra;

namespace {

// Flattens lines to "name|price|qty", so that one comparison covers order, names, prices and
// quantities.
QString lines_text(const std::vector<CartLine>& lines) {
    QStringList out;
    for (const CartLine& line : lines) {
        out << QStringLiteral("%1|%2|%3").arg(line.name).arg(line.price, 0, 'f', 2).arg(line.qty);
    }
    return out.join(QStringLiteral(" ; "));
}

InvoiceEntry entry(double net, bool returned = false) {
    InvoiceEntry made;
    made.net = net;
    made.returned = returned;
    return made;
}

}  // namespace

class TestHistoryRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reprint_lines_data() {
        QTest::addColumn<QString>("items_txt");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("lines");

        // A part's price is the size of the entry's whole net divided by that part's own quantity,
        // fraction dropped. With 3000, a quantity of 2 gives 1500 and a quantity of 1 gives 3000,
        // so the rebuilt lines add up to 6000, not to the net.
        QTest::newRow("each part over the whole net")
            << QStringLiteral("شاي×2، كعك×1") << 3000.0 << QStringLiteral("شاي|1500.00|2 ; كعك|3000.00|1");
        QTest::newRow("a returned entry's amount")
            << QStringLiteral("شاي×2") << -3000.0 << QStringLiteral("شاي|1500.00|2");
        QTest::newRow("the whole part of the share")
            << QStringLiteral("قهوة×3") << 1000.0 << QStringLiteral("قهوة|333.00|3");
        QTest::newRow("no ×: the part at the whole net")
            << QStringLiteral("كعك، شاي×2") << 3000.0 << QStringLiteral("كعك|3000.00|1 ; شاي|1500.00|2");
        QTest::newRow("a quantity that is no whole number counts as 1")
            << QStringLiteral("شاي×كبير، قهوة×1.5، عصير×") << 900.0
            << QStringLiteral("شاي|900.00|1 ; قهوة|900.00|1 ; عصير|900.00|1");
        QTest::newRow("a quantity below 1 divides by 1")
            << QStringLiteral("شاي×0، قهوة×-2") << 800.0 << QStringLiteral("شاي|800.00|0 ; قهوة|800.00|-2");
        // Splitting at the last × keeps "عصير × كبير" in one piece, and the Arabic digit ٣ is read
        // as 3: 4500 / 3 = 1500.
        QTest::newRow("the name before the last ×, blanks trimmed")
            << QStringLiteral(" عصير × كبير × ٣ ") << 4500.0 << QStringLiteral("عصير × كبير|1500.00|3");
        QTest::newRow("a quantity beyond a whole number's range counts as 1")
            << QStringLiteral("شاي×99999999999") << 500.0 << QStringLiteral("شاي|500.00|1");
        QTest::newRow("empty parts give nothing") << QStringLiteral("، ،  ") << 500.0 << QString();
        QTest::newRow("an empty text gives nothing") << QString() << 500.0 << QString();
    }
    void reprint_lines() {
        QFETCH(QString, items_txt);
        QFETCH(double, net);
        QFETCH(QString, lines);
        InvoiceEntry rebuilt = entry(net, net < 0);
        rebuilt.items_txt = items_txt;
        // Qualified because the test slot of the same name hides the function here.
        QCOMPARE(lines_text(nuvra::reprint_lines(rebuilt)), lines);
    }

    void stored_lines_win_over_the_items_text() {
        InvoiceEntry stored = entry(3000);
        stored.items_txt = QStringLiteral("شاي×2، كعك×1");
        // Rebuilt from the text, tea would cost 3000 / 2 = 1500; the stored 500 shows which source
        // was used.
        stored.lines = {{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("كعك"), 2000, 1}};
        QCOMPARE(lines_text(nuvra::reprint_lines(stored)), QStringLiteral("شاي|500.00|2 ; كعك|2000.00|1"));
    }

    void the_total_and_the_count() {
        QCOMPARE(history_total_text({}), QStringLiteral("0 د.ع"));
        QCOMPARE(history_count_text({}), QStringLiteral("(0 فاتورة)"));

        // A returned invoice of net 0 reads -0 and still counts as returned.
        const std::vector<InvoiceEntry> day = {entry(2500), entry(-15000, true), entry(8000.5),
                                               entry(-0.0, true), entry(0)};
        // 2500 + 8000.5 + 0 = 10500.5, shown without the fraction; the returned -15000 is neither
        // added nor subtracted.
        QCOMPARE(history_total_text(day), QStringLiteral("10,500 د.ع"));
        QCOMPARE(history_count_text(day), QStringLiteral("(5 فاتورة  •  2 مُرجَعة)"));
        // -0.0 < 0 is false, so the sign of the net can't decide this; the flag has to.
        QVERIFY(is_returned(day[3]));
        QVERIFY(!is_returned(day[4]));
    }

    void invoice_numbers() {
        QCOMPARE(history_number_text(1), QStringLiteral("#001"));
        QCOMPARE(history_number_text(1234), QStringLiteral("#1234"));
    }
};

QTEST_GUILESS_MAIN(TestHistoryRules)
#include "test_history_rules.moc"
