/*
 * Checks the data behind the product grid without drawing anything: how items are read and
 * grouped, how category chips and colours are chosen, where cards go, and what counts as a tap.
 * The first two tests fill a temporary database and load it with load_grid_catalogue; the others
 * pass hand-made values straight to the functions. Groups and card places are flattened to text so
 * that one comparison covers order and content together.
 */
#include <QTest>

#include "core/database.h"
#include "fixtures.h"
#include "pos/logic/catalogue_store.h"
#include "pos/logic/product_grid.h"

using namespace nuvra;

namespace {

// "name@price" per item of each group, groups as "category: ...".
QStringList drawn(const std::vector<GridGroup>& groups) {
    QStringList out;
    for (const GridGroup& group : groups) {
        QStringList items;
        for (const GridItem& item : group.items) {
            items << QStringLiteral("%1@%2").arg(item.name).arg(item.price);
        }
        out << group.category + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    return out;
}

// The values are bound, not pasted into the statement, and the Arabic literals are decoded as
// UTF-8. Other columns keep their defaults.
void add(Connection& db, const char* name, const char* category, double price) {
    db.exec(QStringLiteral("INSERT INTO items(name, category, price) VALUES(?, ?, ?)"),
            {QString::fromUtf8(name), QString::fromUtf8(category), price});
}

}  // namespace

class TestProductGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void items_are_grouped_in_display_order() {
        testing::TempProgramDir dir;
        auto db = dir.open_db();
        // Must come before the inserts, which need its tables.
        prepare_catalogue(*db);  // 'عام' is category 1
        // Inserted with sort order 3 before 2, so the expected order cannot come from the order of
        // insertion. The second has an empty colour on purpose.
        db->exec(QStringLiteral(
            "INSERT INTO item_categories(name, color, sort_order) VALUES('حلويات', '#DB2777', 3), "
            "('مشروبات', '', 2)"));
        add(*db, "شاي", "مشروبات", 500);
        add(*db, "قهوة", " مشروبات ", 1500);  // blanks around the category
        add(*db, "كنافة", "حلويات", 3000);
        add(*db, "ماء", "عام", 250);
        add(*db, "خبز", "", 100);         // a blank category joins 'عام' after its items
        add(*db, "مجاني", "مشروبات", 0);  // not for sale
        add(*db, "مرتجع", "حلويات", -5);  // not for sale
        add(*db, "سمك", "بحري", 9000);    // no category row: after the numbered ones
        add(*db, "أرز", "جانبي", 1000);   // another one, ordered by its first item's name
        const GridCatalogue catalogue = load_grid_catalogue(*db);
        // Bread sorts before water by name, yet it comes after it because its own category is
        // blank. The last two groups have no category row: 'جانبي' precedes 'بحري', against the
        // alphabet, since its first item 'أرز' sorts before 'سمك'.
        QCOMPARE(drawn(catalogue.groups), (QStringList{
                                              QStringLiteral("عام: ماء@250, خبز@100"),
                                              QStringLiteral("مشروبات: شاي@500, قهوة@1500"),
                                              QStringLiteral("حلويات: كنافة@3000"),
                                              QStringLiteral("جانبي: أرز@1000"),
                                              QStringLiteral("بحري: سمك@9000"),
                                          }));
        // Only a category with a colour of its own gets an entry; the empty one is left out, not
        // stored as an empty text.
        QCOMPARE(catalogue.colors.size(), 1);
        QCOMPARE(catalogue.colors.value(QStringLiteral("حلويات")), QStringLiteral("#DB2777"));
        QCOMPARE(drawn(groups_for(catalogue.groups, QStringLiteral("حلويات"))),
                 QStringList{QStringLiteral("حلويات: كنافة@3000")});
        // An unknown category gives no groups, while an empty one means no filter and gives all
        // five.
        QVERIFY(groups_for(catalogue.groups, QStringLiteral("لا شيء")).empty());
        QCOMPARE(groups_for(catalogue.groups, QString()).size(), size_t(5));
    }

    void without_catalogue_tables_the_grid_is_empty() {
        testing::TempProgramDir dir;
        auto db = dir.open_db();
        // A database without any tables must yield an empty result, not an error.
        QVERIFY(load_grid_catalogue(*db).groups.empty());
        // Now there is an items table but still none for categories: the group is built from the
        // item's own text, without a colour.
        db->exec(QStringLiteral(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, category TEXT, price REAL, "
            "image_path TEXT)"));
        add(*db, "شاي", "مشروبات", 500);
        const GridCatalogue catalogue = load_grid_catalogue(*db);
        QCOMPARE(drawn(catalogue.groups), QStringList{QStringLiteral("مشروبات: شاي@500")});
        QVERIFY(catalogue.colors.isEmpty());
    }

    void chips_for_twenty_one_categories() {
        QStringList categories;
        for (int i = 1; i <= 21; ++i) {
            categories << QStringLiteral("c%1").arg(i);
        }
        const ChipRows rows = chip_rows(categories);
        // The first row takes 9 chips and the second 11, so 20 fit and the twenty-first is
        // dropped.
        QCOMPARE(rows.row1, categories.mid(0, 9));
        QCOMPARE(rows.row2, categories.mid(9, 11));
        QVERIFY(!rows.row1.contains(QStringLiteral("c21")) && !rows.row2.contains(QStringLiteral("c21")));
        QVERIFY(chip_rows(categories.mid(0, 9)).row2.isEmpty());

        const QHash<QString, QString> stored = {{QStringLiteral("c2"), QStringLiteral("#123456")}};
        // A stored colour wins over the palette. Otherwise the position picks the entry, going
        // round after nine: position 11 gives entry 2.
        QCOMPARE(chip_color(QStringLiteral("c1"), 0, stored), CHIP_COLORS[0]);
        QCOMPARE(chip_color(QStringLiteral("c2"), 1, stored), QStringLiteral("#123456"));
        // Row 2 goes on counting: the tenth category starts the palette again.
        QCOMPARE(chip_color(QStringLiteral("c10"), 9, stored), CHIP_COLORS[0]);
        QCOMPARE(chip_color(QStringLiteral("c12"), 11, stored), CHIP_COLORS[2]);
        // Prices count the groups drawn, seven colours round.
        QCOMPARE(price_color(QStringLiteral("c8"), 7, stored), PRICE_COLORS[0]);
        // The stored colour applies to prices too, whatever the position.
        QCOMPARE(price_color(QStringLiteral("c2"), 5, stored), QStringLiteral("#123456"));
    }

    void cards_run_on_or_start_a_row_per_group() {
        // Builds a group of `count` items named after it: a0, a1 and so on.
        const auto group = [](const char* name, int count) {
            GridGroup g{QString::fromLatin1(name), {}};
            for (int i = 0; i < count; ++i) {
                g.items.push_back({QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i), 1, {}});
            }
            return g;
        };
        const std::vector<GridGroup> groups = {group("a", 7), group("b", 4)};
        // Writes each place as group.item@row,column.
        const auto places = [](const std::vector<CardPlace>& all) {
            QStringList out;
            for (const CardPlace& p : all) {
                out << QStringLiteral("%1.%2@%3,%4").arg(p.group).arg(p.item).arg(p.row).arg(p.column);
            }
            return out.join(QLatin1Char(' '));
        };
        // Rows hold five cards. With true, group b goes on at column 2 of row 1, right behind the
        // seventh card of a; with false it starts row 2 and three places stay empty.
        QCOMPARE(places(card_places(groups, true)),
                 QStringLiteral("0.0@0,0 0.1@0,1 0.2@0,2 0.3@0,3 0.4@0,4 0.5@1,0 0.6@1,1 "
                                "1.0@1,2 1.1@1,3 1.2@1,4 1.3@2,0"));
        QCOMPARE(places(card_places(groups, false)),
                 QStringLiteral("0.0@0,0 0.1@0,1 0.2@0,2 0.3@0,3 0.4@0,4 0.5@1,0 0.6@1,1 "
                                "1.0@2,0 1.1@2,1 1.2@2,2 1.3@2,3"));
        // A group that fills its last row exactly starts the next at the row after it.
        QCOMPARE(places(card_places({group("a", 5), group("b", 1)}, false)),
                 QStringLiteral("0.0@0,0 0.1@0,1 0.2@0,2 0.3@0,3 0.4@0,4 1.0@1,0"));
    }

    void taps_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("tap");
        QTest::newRow("still and quick") << 0 << 0 << 80 << true;
        // Both limits are exclusive: under 15 px and under 400 ms. Each axis is measured by
        // itself, as 14 px both ways is almost 20 px along the diagonal and still a tap.
        QTest::newRow("just inside") << -14 << 14 << 399 << true;
        QTest::newRow("15 px across") << 15 << 0 << 80 << false;
        QTest::newRow("15 px up") << 0 << -15 << 80 << false;
        QTest::newRow("held 0.4 s") << 0 << 0 << 400 << false;
        QTest::newRow("held half a second") << 2 << 2 << 500 << false;
    }
    void taps() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, ms);
        QFETCH(bool, tap);
        QCOMPARE(is_tap(dx, dy, ms), tap);
    }

    void initials() {
        // The first two characters of the name, not the first letter of each word.
        QCOMPARE(card_initials(QStringLiteral("شاي أخضر")), QStringLiteral("شا"));
        QCOMPARE(card_initials(QStringLiteral("ش")), QStringLiteral("ش"));
        // Each of these emoji takes two UTF-16 units, so cutting after two QChars would keep just
        // one of them.
        QCOMPARE(card_initials(QStringLiteral("🍰🍩🍪")), QStringLiteral("🍰🍩"));
    }
};

QTEST_GUILESS_MAIN(TestProductGrid)
#include "test_product_grid.moc"
