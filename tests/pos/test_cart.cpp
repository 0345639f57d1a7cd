/*
 * Tests the cart logic without a window: reading typed figures, totals with discounts, the JSON
 * text of lines and notes, edits by item name, the quantity keypad, and the unfinished cart kept
 * in the database. Lines and notes are turned into text, read back and compared, and the same text
 * forms are then checked in the app_state table. Malformed text must be refused as a whole, since
 * a partly read cart would lose sold items. The table-driven tests take their rows from the slot
 * of the same name ending in _data, which Qt Test runs first.
 */
#include <QTest>

#include "core/database.h"
#include "fixtures.h"
#include "pos/logic/cart.h"
#include "pos/logic/day_fields.h"
#include "pos/logic/hall_tables.h"

using namespace nuvra;

// Qt Test carries table columns in QVariant, which needs these types declared as metatypes before
// addColumn and QFETCH use them. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::vector<CartLine>)
Q_DECLARE_METATYPE(ItemNotes)

namespace {

// Comes to 2 × 500 + 1,500 = 2,500. It is constant because several tests share it; the totals test
// copies it before adding a line.
const std::vector<CartLine> TWO_LINES = {{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("قهوة"), 1500, 1}};

// Reads the stored text with plain SQL, so what was saved is checked without going through the
// reader under test.
QString kept(DB& db, const char* key) {
    return db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = ?"), {QString::fromLatin1(key)})
        .toString();
}

}  // namespace

class TestCart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Commas are dropped before the number is read, and text that gives no number counts as 0
    // rather than as an error.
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

    // Subtotal 3,500: two teas at 500 and one coffee at 1,500... and a second coffee.
    void totals_data() {
        // The discount is held between 0 and the subtotal, and the net is what remains, so it
        // never goes below 0 in these rows. 9,000 off 3,500 becomes 3,500 with a net of 0; 10
        // percent gives 3,500 × 10 / 100 = 350 and a net of 3,150.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("net");
        QTest::newRow("no discount") << "0" << false << 0.0 << 3500.0;
        QTest::newRow("empty") << "" << false << 0.0 << 3500.0;
        QTest::newRow("an amount") << "500" << false << 500.0 << 3000.0;
        QTest::newRow("an amount above the subtotal") << "9000" << false << 3500.0 << 0.0;
        QTest::newRow("a percentage") << "10" << true << 350.0 << 3150.0;
        QTest::newRow("150 percent") << "150" << true << 3500.0 << 0.0;
        QTest::newRow("thousands separator") << "2,000" << false << 2000.0 << 1500.0;
        QTest::newRow("blanks around") << " 1,500 " << false << 1500.0 << 2000.0;
        QTest::newRow("Arabic-Indic digits") << "١٠٠٠" << false << 1000.0 << 2500.0;
        QTest::newRow("extended Arabic-Indic digits") << "۲۰" << true << 700.0 << 2800.0;
        QTest::newRow("letters") << "abc" << false << 0.0 << 3500.0;
        QTest::newRow("a fraction of a percent") << "0.5" << true << 17.5 << 3482.5;
        QTest::newRow("negative amount") << "-500" << false << 0.0 << 3500.0;
        QTest::newRow("negative percent") << "-10" << true << 0.0 << 3500.0;
        // Qt's number conversion accepts this word, and NaN fails ordering comparisons, so it can
        // slip past a range check and spoil the net. It must count as no discount.
        QTest::newRow("not a number") << "nan" << false << 0.0 << 3500.0;
    }
    void totals() {
        QFETCH(QString, typed);
        QFETCH(bool, percent);
        QFETCH(double, discount);
        QFETCH(double, net);
        std::vector<CartLine> lines = TWO_LINES;
        // Adds 1,000 to the shared 2,500, giving the 3,500 that the rows are worked out from.
        lines.push_back({QStringLiteral("قهوة ثانية"), 1000, 1});
        const CartTotals totals =
            cart_totals(lines, typed, percent ? DiscountMode::Percent : DiscountMode::Amount);
        QCOMPARE(totals.subtotal, 3500.0);
        QCOMPARE(totals.discount, discount);
        QCOMPARE(totals.net, net);
    }

    void stored_forms_byte_for_byte() {
        const std::vector<CartLine> lines = {{QStringLiteral("شاي"), 500, 2},
                                             {QStringLiteral("قهوة \"تركية\""), 1500.5, 1},
                                             {QStringLiteral("☕ حار\t"), 0.1 + 0.2, 3}};
        // The exact text matters: whole prices keep ".0", quantities have no decimal point, a
        // blank follows each comma, and Arabic letters and the emoji stay unescaped while quotes
        // and tabs are escaped. 0.1 + 0.2 needs all 17 digits, because a shorter 0.3 would read
        // back as a different double.
        QCOMPARE(cart_json(lines),
                 QStringLiteral("[[\"شاي\", 500.0, 2], [\"قهوة \\\"تركية\\\"\", 1500.5, 1], "
                                "[\"☕ حار\\t\", 0.30000000000000004, 3]]"));
        QCOMPARE(cart_json({}), QStringLiteral("[]"));
        const ItemNotes notes = {{QStringLiteral("شاي"), QStringLiteral("بدون سكر")},
                                 {QStringLiteral("قهوة"), QStringLiteral("سادة")}};
        QCOMPARE(notes_json(notes), QStringLiteral("{\"شاي\": \"بدون سكر\", \"قهوة\": \"سادة\"}"));
        QCOMPARE(notes_json({}), QStringLiteral("{}"));
    }

    void stored_forms_read_back_data() {
        QTest::addColumn<std::vector<CartLine>>("lines");
        QTest::addColumn<ItemNotes>("notes");
        QTest::newRow("empty") << std::vector<CartLine>{} << ItemNotes{};
        // The first note's name begins with U+0642 and the second's with U+0634, so a container
        // sorted by key would swap them. The order of entry has to survive.
        QTest::newRow("two lines, notes out of code-point order")
            << TWO_LINES
            << ItemNotes{{QStringLiteral("قهوة"), QStringLiteral("سادة")},
                         {QStringLiteral("شاي"), QStringLiteral("خفيف")}};
        // Keys beside which Qt's own reader was seen to lose a member.
        QTest::newRow("characters beyond U+FFFF and control characters")
            << std::vector<CartLine>{{QStringLiteral("🍰 كيك"), 2500, 1},
                                     {QStringLiteral("a\u0001b"), 10.25, 4}}
            << ItemNotes{{QStringLiteral("🍰 كيك"), QStringLiteral("😀")},
                         {QStringLiteral("a\u0001b"), QStringLiteral("x\ny")},
                         {QStringLiteral("\"quoted\" \\"), QStringLiteral("</b>")}};
        // Covers the number edges: a zero with a sign, a price written with an exponent, and
        // 2,147,483,647, the largest quantity a signed 32-bit integer holds.
        QTest::newRow("negative zero and tiny prices")
            << std::vector<CartLine>{{QStringLiteral("x"), -0.0, 1},
                                     {QStringLiteral("y"), 2.5e-07, 2147483647}}
            << ItemNotes{};
    }
    void stored_forms_read_back() {
        QFETCH(std::vector<CartLine>, lines);
        QFETCH(ItemNotes, notes);
        const std::optional<std::vector<CartLine>> read_lines = read_cart_json(cart_json(lines));
        QVERIFY(read_lines.has_value());
        QCOMPARE(*read_lines, lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            // -0.0 and 0.0 compare equal as doubles, so the comparison of lines can't show a lost
            // sign; it is checked separately.
            QCOMPARE(std::signbit((*read_lines)[i].price), std::signbit(lines[i].price));
        }
        const std::optional<ItemNotes> read_notes = read_notes_json(notes_json(notes));
        QVERIFY(read_notes.has_value());
        QCOMPARE(*read_notes, notes);
    }

    void other_writers_forms_are_read() {
        // Whole prices written without ".0", a whole quantity written as a real, blanks and escapes.
        const auto lines = read_cart_json(
            QStringLiteral(" [ [\"\\u0634\\u0627\\u064a\",500,2.0] ,[\"\\ud83c\\udf70\", 1e3, 1]] "));
        QVERIFY(lines.has_value());
        QCOMPARE(*lines,
                 (std::vector<CartLine>{{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("🍰"), 1000, 1}}));
        // A name written twice keeps its first place and its last note.
        const auto notes = read_notes_json(QStringLiteral("{\"b\": \"1\", \"a\": \"2\", \"b\": \"3\"}"));
        QVERIFY(notes.has_value());
        QCOMPARE(*notes, (ItemNotes{{QStringLiteral("b"), QStringLiteral("3")},
                                    {QStringLiteral("a"), QStringLiteral("2")}}));
    }

    void malformed_forms_are_unreadable_as_a_whole_data() {
        QTest::addColumn<QString>("cart");
        // Empty text is malformed, unlike "[]", which is a readable cart with no lines.
        QTest::newRow("empty text") << "";
        QTest::newRow("not JSON") << "شاي×2";
        QTest::newRow("cut short") << "[[\"a\", 1.0, 1]";
        QTest::newRow("text after the value") << "[[\"a\", 1.0, 1]] x";
        QTest::newRow("trailing comma") << "[[\"a\", 1.0, 1],]";
        QTest::newRow("an object") << "{\"a\": 1}";
        QTest::newRow("two elements") << "[[\"a\", 1.0]]";
        QTest::newRow("four elements") << "[[\"a\", 1.0, 1, 0]]";
        // The first line is fine, but returning it alone would silently drop an item from the
        // sale.
        QTest::newRow("a good line and a bad one") << "[[\"a\", 1.0, 1], [\"b\", \"2\", 1]]";
        QTest::newRow("a name that is a number") << "[[1, 1.0, 1]]";
        QTest::newRow("quantity 0") << "[[\"a\", 1.0, 0]]";
        QTest::newRow("negative quantity") << "[[\"a\", 1.0, -2]]";
        QTest::newRow("fractional quantity") << "[[\"a\", 1.0, 1.5]]";
        // 3,000,000,000 is above 2,147,483,647 and would overflow a signed 32-bit quantity.
        QTest::newRow("quantity beyond a whole number") << "[[\"a\", 1.0, 3000000000]]";
        // A lenient conversion would turn true into 1; the value must be a number.
        QTest::newRow("quantity true") << "[[\"a\", 1.0, true]]";
        QTest::newRow("price null") << "[[\"a\", null, 1]]";
        QTest::newRow("NaN") << "[[\"a\", NaN, 1]]";
        // The largest double is about 1.8e308, so this overflows to infinity although its JSON
        // syntax is valid.
        QTest::newRow("overflowing price") << "[[\"a\", 1e400, 1]]";
        QTest::newRow("leading zero") << "[[\"a\", 01, 1]]";
        // The C++ escape puts the control character itself into the text. JSON allows characters
        // below U+0020 inside strings in escaped form only.
        QTest::newRow("raw control character") << "[[\"a\u0001\", 1.0, 1]]";
        QTest::newRow("bad escape") << "[[\"\\x\", 1.0, 1]]";
    }
    void malformed_forms_are_unreadable_as_a_whole() {
        QFETCH(QString, cart);
        QVERIFY(!read_cart_json(cart).has_value());
    }

    void malformed_notes_are_unreadable_as_a_whole_data() {
        QTest::addColumn<QString>("notes");
        QTest::newRow("empty text") << "";
        // Valid JSON, and even a valid empty cart, but notes must be an object.
        QTest::newRow("an array") << "[]";
        QTest::newRow("a note that is a number") << "{\"a\": \"x\", \"b\": 2}";
        QTest::newRow("a note that is null") << "{\"a\": null}";
        QTest::newRow("trailing comma") << "{\"a\": \"x\",}";
        QTest::newRow("unquoted key") << "{a: \"x\"}";
    }
    void malformed_notes_are_unreadable_as_a_whole() {
        QFETCH(QString, notes);
        QVERIFY(!read_notes_json(notes).has_value());
    }

    void cart_lines_and_notes() {
        std::vector<CartLine> lines;
        ItemNotes notes;
        // Lines are matched by name: a repeated name raises the quantity of its line instead of
        // adding another, and new names go to the end.
        add_unit(lines, QStringLiteral("شاي"), 500);
        add_unit(lines, QStringLiteral("قهوة"), 1500);
        // The catalogue price moved on: the line keeps the price it was created with.
        add_unit(lines, QStringLiteral("شاي"), 750);
        QCOMPARE(lines,
                 (std::vector<CartLine>{{QStringLiteral("شاي"), 500, 2}, {QStringLiteral("قهوة"), 1500, 1}}));
        QCOMPARE(items_text(lines), QStringLiteral("شاي×2، قهوة×1"));

        // Blanks around a note are trimmed. Setting a note for the same name again replaces the
        // text and keeps its place in the order.
        set_note(notes, QStringLiteral("شاي"), QStringLiteral("  بدون سكر "));
        set_note(notes, QStringLiteral("قهوة"), QStringLiteral("سادة"));
        set_note(notes, QStringLiteral("شاي"), QStringLiteral("خفيف"));
        QCOMPARE(notes, (ItemNotes{{QStringLiteral("شاي"), QStringLiteral("خفيف")},
                                   {QStringLiteral("قهوة"), QStringLiteral("سادة")}}));
        // A note of blanks trims to nothing, which removes the entry rather than storing an empty
        // one.
        set_note(notes, QStringLiteral("قهوة"), QStringLiteral("   "));
        QCOMPARE(notes_json(notes), QStringLiteral("{\"شاي\": \"خفيف\"}"));

        // A quantity of 0 removes the line with its note.
        set_quantity(lines, notes, QStringLiteral("شاي"), 0);
        QCOMPARE(lines, (std::vector<CartLine>{{QStringLiteral("قهوة"), 1500, 1}}));
        QVERIFY(notes.empty());
        // The quantity is set, not added: the line goes from 1 to 7, not to 8.
        set_quantity(lines, notes, QStringLiteral("قهوة"), 7);
        QCOMPARE(lines.front().qty, 7);
    }

    void the_keypad_display() {
        QString display;
        // Eleven keys are pressed; the tenth and eleventh find nine digits already on the display
        // and change nothing.
        for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1"}) {
            display = keypad_after(display, QString::fromLatin1(key));
        }
        // At most nine digits, so the quantity always fits.
        QCOMPARE(display, QStringLiteral("123456789"));
        QCOMPARE(keypad_quantity(display), 123456789);
        // 999,999,999 fits a signed 32-bit integer, whereas a tenth 9 would make 9,999,999,999,
        // which doesn't.
        QCOMPARE(keypad_quantity(keypad_after(QStringLiteral("999999999"), QStringLiteral("9"))), 999999999);
        display = keypad_after(display, QStringLiteral("⌫"));
        QCOMPARE(display, QStringLiteral("12345678"));
        // Deleting on an empty display leaves it empty, and an empty display means quantity 0.
        QCOMPARE(keypad_after(QString(), QStringLiteral("⌫")), QString());
        QCOMPARE(keypad_quantity(QString()), 0);
    }

    void unfinished_cart_is_kept() {
        // Declared before the database handle so that it is destroyed after it, keeping the folder
        // in place while the database is open.
        nuvra::testing::TempProgramDir dir;
        auto db = dir.open_db();
        create_pos_tables(*db);
        // A row left by an earlier save. Saving must overwrite it, which the later count of three
        // rows confirms: cart, notes and order type, with no duplicate.
        db->exec(QStringLiteral("INSERT INTO app_state(key, value) VALUES('unsaved_cart', 'old')"));
        save_unfinished_cart(*db, {{"شاي", 500, 2}, {"قهوة \"تركية\"", 1500.5, 1}}, {{"شاي", "بدون سكر"}},
                             "سفري");
        QCOMPARE(kept(*db, "unsaved_cart"),
                 QStringLiteral("[[\"شاي\", 500.0, 2], [\"قهوة \\\"تركية\\\"\", 1500.5, 1]]"));
        QCOMPARE(kept(*db, "unsaved_notes"), QStringLiteral("{\"شاي\": \"بدون سكر\"}"));
        QCOMPARE(kept(*db, "unsaved_order_type"), QStringLiteral("سفري"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 3);

        const std::optional<UnfinishedCart> read = read_unfinished_cart(*db);
        QVERIFY(read.has_value());
        QCOMPARE(read->lines.size(), size_t(2));
        QCOMPARE(read->notes, (ItemNotes{{QStringLiteral("شاي"), QStringLiteral("بدون سكر")}}));
        QCOMPARE(read->order_type, QStringLiteral("سفري"));
        forget_unfinished_cart(*db);
        // Forgetting clears all three keys together; a leftover note or order type could otherwise
        // attach itself to a later cart.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 0);
        QVERIFY(!read_unfinished_cart(*db).has_value());
    }

    void what_counts_as_no_unfinished_cart() {
        nuvra::testing::TempProgramDir dir;
        auto db = dir.open_db();
        create_pos_tables(*db);
        // Replaces the row of the same key, so the steps below build on one another: notes written
        // in one step are still there in the next.
        const auto put = [&db](const char* key, const char* value) {
            db->exec(QStringLiteral("INSERT OR REPLACE INTO app_state(key, value) VALUES(?, ?)"),
                     {QString::fromLatin1(key), QString::fromUtf8(value)});
        };
        // Reading has three outcomes: nothing when the cart is missing or has no lines, a cart
        // when the forms are readable, and an exception when one is damaged.
        QVERIFY(!read_unfinished_cart(*db).has_value());
        put("unsaved_cart", "[]");
        QVERIFY(!read_unfinished_cart(*db).has_value());
        // The blank shows that emptiness is judged from the parsed list, not by comparing the text
        // with "[]".
        put("unsaved_cart", "[ ]");
        QVERIFY(!read_unfinished_cart(*db).has_value());
        // Lines without notes or type: an empty map and the hall.
        put("unsaved_cart", "[[\"شاي\", 500.0, 1]]");
        QCOMPARE(read_unfinished_cart(*db)->order_type, QStringLiteral("صالة"));
        // A damaged form is not offered, and stays where it is.
        put("unsaved_notes", "{\"شاي\": 1}");
        // The cart itself is readable here; the damaged notes alone are enough to refuse the
        // whole, instead of offering lines without their notes.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, read_unfinished_cart(*db));
        put("unsaved_cart", "[[\"شاي\", 500.0]]");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, read_unfinished_cart(*db));
        // The two rows are the cart and the notes, as this test writes no order type. The failed
        // reads deleted neither.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 2);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCart)
#include "test_cart.moc"
