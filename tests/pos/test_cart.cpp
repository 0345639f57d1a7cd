#include <QTest>

#include "core/database.h"
#include "fixtures.h"
#include "pos/logic/cart.h"
#include "pos/logic/day_fields.h"

using namespace nuvra;

class TestCart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void day_field_figures_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("figure");
        QTest::newRow("thousands separators") << "15,000" << 15000.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("unreadable") << "abc" << 0.0;
    }
    void day_field_figures() {
        QFETCH(QString, field);
        QFETCH(double, figure);
        QCOMPARE(cashier_sales_from_field(field), figure);
    }

    void unfinished_cart_is_kept() {
        nuvra::testing::TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral("CREATE TABLE app_state (key TEXT PRIMARY KEY, value TEXT DEFAULT '')"));
        db->exec(QStringLiteral("INSERT INTO app_state(key, value) VALUES('unsaved_cart', 'old')"));
        save_unfinished_cart(*db, {{"شاي", 500, 2}, {"قهوة \"تركية\"", 1500.5, 1}}, {{"شاي", "بدون سكر"}},
                             "سفري");
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_cart'")).toString(),
            QStringLiteral("[[\"شاي\", 500.0, 2], [\"قهوة \\\"تركية\\\"\", 1500.5, 1]]"));
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_notes'")).toString(),
            QStringLiteral("{\"شاي\": \"بدون سكر\"}"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_order_type'"))
                     .toString(),
                 QStringLiteral("سفري"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestCart)
#include "test_cart.moc"
