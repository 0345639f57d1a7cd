/*
 * Checks how the margin factor is worked out from sales and stock, how a factor typed by hand is
 * judged, and how the input fields are filled from stored records. The calculation returns either
 * its figures or a refusal, and each has its own function for the text shown. Only the autofill
 * test needs a database.
 */
#include <QTest>

#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/logic/margin_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

class TestMarginRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_calculation_data() {
        QTest::addColumn<QStringList>("fields");  // sales, opening stock, purchases, closing stock
        QTest::addColumn<QString>("result");
        QTest::addColumn<double>("factor");  // -1: refused
        // Cost of goods is opening stock plus purchases less closing stock: 800,000 + 2,000,000 −
        // 1,000,000 = 1,800,000. The factor is the profit over sales: 3,200,000 / 5,000,000 =
        // 0.64.
        QTest::newRow("stock reconciliation")
            << QStringList{"5000000", "800000", "2000000", "1000000"}
            << "كلفة البضاعة المباعة: 1,800,000 د.ع  |  الربح الإجمالي: 3,200,000 د.ع  |  المعامل المحتسب: "
               "0.6400  (64.0%)"
            << 0.64;
        QTest::newRow("thousands separators")
            << QStringList{"5,000,000", "800,000", "2,000,000", "1,000,000"}
            << "كلفة البضاعة المباعة: 1,800,000 د.ع  |  الربح الإجمالي: 3,200,000 د.ع  |  المعامل المحتسب: "
               "0.6400  (64.0%)"
            << 0.64;
        // 100 + 100 − 5,000 would be −4,800, so the cost is held at 0. The factor would then be 1
        // and is capped at 0.99.
        QTest::newRow("closing stock above the rest: cogs 0, factor 0.99")
            << QStringList{"1000", "100", "100", "5000"}
            << "كلفة البضاعة المباعة: 0 د.ع  |  الربح الإجمالي: 1,000 د.ع  |  المعامل المحتسب: 0.9900  "
               "(99.0%)"
            << 0.99;
        // The loss of 1,500 is shown as it is, but the factor, −1.5 by division, is raised to
        // 0.01. Only the factor is limited, not the profit.
        QTest::newRow("cogs above sales: the loss shown, factor 0.01")
            << QStringList{"1000", "0", "3000", "500"}
            << "كلفة البضاعة المباعة: 2,500 د.ع  |  الربح الإجمالي: -1,500 د.ع  |  المعامل المحتسب: 0.0100  "
               "(1.0%)"
            << 0.01;
        QTest::newRow("empty fields count as 0")
            << QStringList{"4000", "", "", ""}
            << "كلفة البضاعة المباعة: 0 د.ع  |  الربح الإجمالي: 4,000 د.ع  |  "
               "المعامل المحتسب: 0.9900  (99.0%)"
            << 0.99;
        QTest::newRow("no sales") << QStringList{"", "1", "2", "3"} << " أدخل قيمة المبيعات" << -1.0;
        QTest::newRow("negative sales") << QStringList{"-5", "1", "2", "3"} << " أدخل قيمة المبيعات" << -1.0;
        QTest::newRow("letters") << QStringList{"5000", "x", "2", "3"} << " تحقق من صحة الأرقام المدخلة"
                                 << -1.0;
        // All fields are read before the sales are judged, so an unreadable closing stock is
        // reported even though the sales are missing too.
        QTest::newRow("letters without sales")
            << QStringList{"", "1", "2", "x"} << " تحقق من صحة الأرقام المدخلة" << -1.0;
    }
    void the_calculation() {
        QFETCH(QStringList, fields);
        QFETCH(QString, result);
        QFETCH(double, factor);
        const auto outcome = calc_margin(fields[0], fields[1], fields[2], fields[3]);
        if (const auto* calculation = std::get_if<MarginCalculation>(&outcome)) {
            QCOMPARE(margin_result_text(*calculation), result);
            QCOMPARE(calculation->factor, factor);
        } else {
            QCOMPARE(margin_refusal_text(std::get<MarginRefusal>(outcome)), result);
            // Without this a row that expects a factor could pass on the refusal text alone.
            QCOMPARE(factor, -1.0);
        }
    }

    // Reading and accepting are separate steps: any number reads, but only one strictly between 0
    // and 1 is accepted, so both ends are refused.
    void the_manual_factor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0.5") << "0.5" << true << true;
        QTest::newRow("blanks around") << " 0.25 " << true << true;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << true << false;
        QTest::newRow("above 1") << "1.5" << true << false;
        QTest::newRow("negative") << "-0.2" << true << false;
        QTest::newRow("a comma as the decimal mark") << "0,5" << false << false;
        QTest::newRow("letters") << "half" << false << false;
    }
    void the_manual_factor() {
        QFETCH(QString, typed);
        QFETCH(bool, reads);
        QFETCH(bool, accepted);
        const std::optional<double> factor = read_manual_factor(typed);
        QCOMPARE(factor.has_value(), reads);
        // The test for a value comes first, so an unreadable text is never dereferenced.
        QCOMPARE(factor && manual_factor_accepted(*factor), accepted);
    }

    void labels() {
        // This label has two blanks before the bracket, unlike the one the settings card shows
        // when it is built.
        QCOMPARE(saved_margin_label(0.5), QStringLiteral("0.5000  (50.0%)"));
        QCOMPARE(saved_margin_label(0.12345), QStringLiteral("0.1235  (12.3%)"));
    }

    // All-time sales and purchases (archived months included) with the current opening stock.
    void the_autofill() {
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, QStringLiteral("2025-11-03"), 1000000.9, 200000.5, 0, 0, 0, 1.0);
        upsert_day(*db, QStringLiteral("2026-03-04"), 500000, 100000, 0, 0, 0, 1.0);
        // November is archived with default figures, yet its day record still counts, so the sums
        // come from the daily records.
        archive_month(*db, 2025, 11, MonthFigures{});
        upsert_inv(*db, QStringLiteral("بن"), 1234.5, 10);
        const MarginFieldTexts texts = autofill_margin_fields(*db, 450000.99);
        // The fractions are cut off after adding: 1,000,000.9 + 500,000 gives 1500000, without
        // separators because the text goes into an input field.
        QCOMPARE(texts.sales, QStringLiteral("1500000"));
        QCOMPARE(texts.purchases, QStringLiteral("300000"));
        QCOMPARE(texts.inv_open, QStringLiteral("450000"));
        // Closing stock is quantity times price over the inventory: 1,234.5 × 10 = 12,345.
        QCOMPARE(texts.inv_close, QStringLiteral("12345"));
    }
};

QTEST_GUILESS_MAIN(TestMarginRules)
#include "test_margin_rules.moc"
