/*
 * Pins down the exact text that numbers, times, JSON, HTML and digests turn into, and which texts
 * are accepted as numbers. Most tests are table driven: a slot ending in _data fills the rows, and
 * Qt Test runs the slot of the same name once per row, fetching the columns by name and type. Some
 * slots share their name with the function they test and hide it inside the class, so those calls
 * need the nuvra:: prefix. One test repeats a selection of the checks under a comma-decimal locale
 * and also takes values through a database.
 */
#include <QTest>
#include <cmath>
#include <limits>

#include "comma_locale.h"
#include "core/config.h"
#include "core/json.h"
#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;

class TestTextForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; rounding halves away from
    // zero would give 3 for the first row. Unlike fmt, this form has no thousands separators.
    void whole_numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a half to the even below") << 2.5 << "2";
        QTest::newRow("a half to the even above") << 3.5 << "4";
        QTest::newRow("no separators") << 1234567.0 << "1234567";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -1500.4 << "-1500";
    }
    void whole_numbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(whole_number_text(value), text);
    }

    // Rounding works on the exact binary value: 2.675 is stored slightly below its decimal form,
    // so two decimals give 2.67, while 1500.5 is stored exactly and is a true tie that goes to the
    // even 1500.
    void fmt_numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << 0 << "0";
        QTest::newRow("grouping") << 1234567.0 << 0 << "1,234,567";
        QTest::newRow("three digits") << 999.0 << 0 << "999";
        QTest::newRow("tie down to even") << 2.5 << 0 << "2";
        QTest::newRow("tie up to even") << 3.5 << 0 << "4";
        QTest::newRow("half") << 0.5 << 0 << "0";
        QTest::newRow("tie in thousands") << 1500.5 << 0 << "1,500";
        QTest::newRow("exact binary below tie") << 2.675 << 2 << "2.67";
        QTest::newRow("whole with decimals") << 1234.0 << 2 << "1,234.00";
        QTest::newRow("negative") << -1234567.891 << 1 << "-1,234,567.9";
        // The sign survives rounding, so -0.4 becomes -0 and not 0; negative zero itself keeps its
        // sign too.
        QTest::newRow("negative rounds to zero") << -0.4 << 0 << "-0";
        QTest::newRow("negative zero") << -0.0 << 0 << "-0";
        // 1e21 is beyond the range of a 64-bit integer, which ends near 9.2e18, so grouping can't
        // go through such a conversion.
        QTest::newRow("huge") << 1e21 << 0 << "1,000,000,000,000,000,000,000";
        QTest::newRow("nan") << std::nan("") << 0 << "—";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0 << "—";
    }
    void fmt_numbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(fmt(value, decimals), expected);
    }

    // Text is first read as a number and then formatted, so 1e3 becomes 1,000 and 2500.5 rounds to
    // the even 2,500. Whatever can't be read as a finite number gives the dash instead of an
    // error.
    void fmt_texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "1500"
                               << "1,500";
        QTest::newRow("blanks around") << "  2500.5  "
                                       << "2,500";
        QTest::newRow("exponent") << "1e3"
                                  << "1,000";
        QTest::newRow("arabic-indic digits") << "١٢٣٤٥"
                                             << "12,345";
        QTest::newRow("extended arabic-indic digits") << "۱۲۳۴"
                                                      << "1,234";
        QTest::newRow("empty") << ""
                               << "—";
        // fmt does not take its own grouped output back: a text that already holds a thousands
        // comma is unreadable to it and gives the dash.
        QTest::newRow("thousands comma") << "1,234"
                                         << "—";
        QTest::newRow("words") << "abc"
                               << "—";
        QTest::newRow("nan text") << "nan"
                                  << "—";
        QTest::newRow("inf text") << "inf"
                                  << "—";
        QTest::newRow("overflow") << "1e400"
                                  << "—";
    }
    void fmt_texts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fmt(text), expected);
    }

    // An invalid variant and an empty optional both count as no value and give the dash. A variant
    // holding text is read like plain text, with the number of decimals still applied.
    void fmt_variants() {
        QCOMPARE(fmt(QVariant()), QStringLiteral("—"));
        QCOMPARE(fmt(QVariant(qint64(5000000))), QStringLiteral("5,000,000"));
        QCOMPARE(fmt(QVariant(QStringLiteral("12.5")), 1), QStringLiteral("12.5"));
        QCOMPARE(fmt(std::optional<double>()), QStringLiteral("—"));
    }

    // Under a locale whose decimal sign is a comma, every text form still uses "." and ",".
    void text_forms_ignore_the_machine_locale() {
        if (!nuvra::testing::CommaDecimalLocale::can_be_made()) {
            QSKIP("localedef is not installed");
        }
        // The checks below have to run while this object is in scope. Its failure text is tested
        // first, because without the comma locale in force they would pass without proving
        // anything.
        nuvra::testing::CommaDecimalLocale locale;
        QVERIFY2(locale.failure().isEmpty(), qPrintable(locale.failure()));

        QCOMPARE(fmt(1234.5, 2), QStringLiteral("1,234.50"));
        QCOMPARE(fmt(2.675, 2), QStringLiteral("2.67"));
        QCOMPARE(fmt(-1234567.891, 1), QStringLiteral("-1,234,567.9"));
        QCOMPARE(fmt(QStringLiteral("2.5"), 1), QStringLiteral("2.5"));
        QCOMPARE(nuvra::read_number(QStringLiteral("3.25")), std::optional<double>(3.25));
        // A reader that followed the locale would take this as 3.25; here the comma makes the text
        // unreadable.
        QCOMPARE(nuvra::read_number(QStringLiteral("3,25")), std::optional<double>());
        QCOMPARE(nuvra::real_text(0.688), QStringLiteral("0.688"));
        QCOMPARE(nuvra::real_text(2.5e-7), QStringLiteral("2.5e-07"));
        QCOMPARE(to_json(Json::array({0.5, 1500.0, qint64(-7)})), QStringLiteral("[0.5, 1500.0, -7]"));

        nuvra::testing::TempProgramDir dir;
        auto db = dir.open_db();
        // The number is stored as text, so a locale-dependent conversion would show up as 0,688
        // when the setting is read back.
        db->set(SettingKey("margin_factor"), 0.688);
        QCOMPARE(db->get(SettingKey("margin_factor")), std::optional<QString>(QStringLiteral("0.688")));
        upsert_inv(*db, QStringLiteral("سكر"), 1.5, 2);
        // The total is the product of the two numbers given above, 1.5 times 2, so a fraction cut
        // off at a decimal sign would give 2.0 instead of 3.0.
        QCOMPARE(inv_total(*db), 3.0);
    }

    // The expected column is compared only where readable is true; in the refused rows its 0.0 is
    // a filler.
    void read_number_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("remove_commas");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "42" << false << true << 42.0;
        QTest::newRow("signs") << "-3.5" << false << true << -3.5;
        QTest::newRow("plus") << "+7" << false << true << 7.0;
        QTest::newRow("leading point") << ".5" << false << true << 0.5;
        QTest::newRow("trailing point") << "5." << false << true << 5.0;
        QTest::newRow("blanks and tabs") << "\t 12 \n" << false << true << 12.0;
        QTest::newRow("arabic-indic with point") << "٣.٥" << false << true << 3.5;
        QTest::newRow("comma refused") << "5,000,000" << false << false << 0.0;
        QTest::newRow("comma removed") << "5,000,000" << true << true << 5000000.0;
        QTest::newRow("arabic comma digits") << "٥,٠٠٠" << true << true << 5000.0;
        // The two ends of the range differ: a number too small for a double reads as zero, while
        // 1e309, above the largest double of about 1.8e308, is refused.
        QTest::newRow("underflow reads zero") << "1e-400" << false << true << 0.0;
        QTest::newRow("overflow refused") << "1e309" << false << false << 0.0;
        QTest::newRow("nan refused") << "nan" << false << false << 0.0;
        QTest::newRow("infinity refused") << "Infinity" << false << false << 0.0;
        QTest::newRow("hex refused") << "0x10" << false << false << 0.0;
        QTest::newRow("inner blank refused") << "1 000" << false << false << 0.0;
        QTest::newRow("empty refused") << "" << false << false << 0.0;
        QTest::newRow("sign only refused") << "-" << false << false << 0.0;
        QTest::newRow("bare exponent refused") << "1e" << false << false << 0.0;
        // Arabic-Indic digits are accepted, but only with the ASCII point; the Arabic decimal sign
        // makes the text unreadable.
        QTest::newRow("arabic decimal sign refused") << "٣٫٥" << false << false << 0.0;
    }
    void read_number() {
        QFETCH(QString, text);
        QFETCH(bool, remove_commas);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        // The second flag, which turns blank text into zero, stays off, so the empty row is
        // refused.
        const std::optional<double> value = nuvra::read_number(text, {remove_commas, false});
        QCOMPARE(value.has_value(), readable);
        if (readable) {
            QCOMPARE(*value, expected);
        }
    }

    // The limit is inclusive and applies to the size of the number on both sides of zero. Half a
    // unit above it is already refused, so the value is not rounded before the comparison.
    void money_is_read_up_to_its_limit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("money");
        QTest::newRow("the limit") << "999,999,999,999" << true;
        QTest::newRow("minus the limit") << "-999999999999" << true;
        QTest::newRow("a fraction above the limit") << "999999999999.5" << false;
        QTest::newRow("a trillion") << "1,000,000,000,000" << false;
        QTest::newRow("minus a trillion") << "-1e12" << false;
        QTest::newRow("1e308") << "1e308" << false;
    }
    void money_is_read_up_to_its_limit() {
        QFETCH(QString, text);
        QFETCH(bool, money);
        // The text has to be readable without the money option first; a refusal in the second read
        // can then come only from the limit and not from the form of the text.
        const std::optional<double> plain = nuvra::read_number(text, {.remove_commas = true});
        QVERIFY(plain.has_value());
        const std::optional<double> read = nuvra::read_number(text, {.remove_commas = true, .money = true});
        QCOMPARE(read.has_value(), money);
        if (money) {
            QCOMPARE(*read, *plain);
        }
    }

    // Blanks count as empty text: two spaces give 0.0 with the second flag set and no value with
    // the default options.
    void read_number_empty_as_zero() {
        QCOMPARE(nuvra::read_number(QStringLiteral("  "), {false, true}), std::optional<double>(0.0));
        QCOMPARE(nuvra::read_number(QStringLiteral("  "), {}), std::optional<double>());
    }

    // A whole number keeps a .0 so that it still reads as a real. Fixed notation holds up to 1e15
    // and the exponent form is used from 1e16; exponents have at least two digits, as in 2.5e-07.
    void real_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("half") << 0.5 << "0.5";
        // The sum is not exactly 0.3, and 17 significant digits are needed to get the same double
        // back; fewer would read as a neighbouring value.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("millions") << 5000000.0 << "5000000.0";
        QTest::newRow("last fixed") << 1e15 << "1000000000000000.0";
        QTest::newRow("first exponent") << 1e16 << "1e+16";
        QTest::newRow("exponent with digits") << 1.5e17 << "1.5e+17";
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("small exponent") << 2.5e-7 << "2.5e-07";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("negative") << -1500.25 << "-1500.25";
        QTest::newRow("margin") << 0.688 << "0.688";
    }
    void real_text() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(nuvra::real_text(value), expected);
    }

    void real_text_refuses_non_finite() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, nuvra::real_text(std::nan("")));
    }

    void json_styles() {
        const char* stored_cart = "[[\"شاي\", 500.0, 2], [\"قهوة \\\"تركي\\\"\", 1500.0, 1]]";
        const char* canonical_object = "{\"a\":[true,null],\"b\":1,\"é\":0.5,\"ب\":\"x\\n\"}";
        const char* stored_object = "{\"b\": 1, \"a\": [true, null], \"ب\": \"x\\n\", \"é\": 0.5}";
        const char* request_body = "{\"text\": \"\\u0633\\u0644\\u0627\\u0645 \\ud83d\\ude00\\u0001/\"}";

        // The default style has to match the stored text. Reals and integers stay apart: 500.0
        // keeps its .0 and 2 gets none.
        const Json cart =
            Json::array({Json::array({"شاي", 500.0, 2}), Json::array({"قهوة \"تركي\"", 1500.0, 1})});
        QCOMPARE(to_json(cart), QString::fromUtf8(stored_cart));

        Json object;
        object.add("b", 1).add("a", Json::array({true, nullptr})).add("ب", "x\n").add("é", 0.5);
        QCOMPARE(to_json(object, json_style::canonical()), QString::fromUtf8(canonical_object));
        QCOMPARE(to_json(object, json_style::stored()), QString::fromUtf8(stored_object));

        // The emoji lies outside the 16-bit range, so it becomes the surrogate pair d83d and de00.
        // The control character is escaped as well, but the slash is not.
        const Json request = Json::object({{"text", "سلام 😀\u0001/"}});
        QCOMPARE(to_json(request, json_style::request()), QString::fromUtf8(request_body));
    }

    // Lines end in CRLF and each level adds two spaces. Empty arrays and objects stay on one line,
    // and nothing follows the last brace.
    void json_indented() {
        const Json doc =
            Json::object({{"a", Json::array({1, 2})}, {"e", Json::Array()}, {"o", Json::Object()}});
        QCOMPARE(
            to_json(doc, json_style::file()),
            QStringLiteral("{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ],\r\n  \"e\": [],\r\n  \"o\": {}\r\n}"));
    }

    // Milliseconds are cut off and not rounded: 9.870 seconds stay 09. UTC is written as +00:00,
    // and in the last row the sign covers the whole offset, so -34200 seconds give -09:30.
    void offset_time_text_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDate day(2026, 1, 31);
        const QTime time(14, 5, 9, 870);
        QTest::newRow("east") << QDateTime(day, time, Qt::OffsetFromUTC, 3 * 3600)
                              << QStringLiteral("2026-01-31T14:05:09+03:00");
        QTest::newRow("utc is no Z") << QDateTime(day, time, Qt::UTC)
                                     << QStringLiteral("2026-01-31T14:05:09+00:00");
        QTest::newRow("zero offset") << QDateTime(day, time, Qt::OffsetFromUTC, 0)
                                     << QStringLiteral("2026-01-31T14:05:09+00:00");
        QTest::newRow("west") << QDateTime(day, time, Qt::OffsetFromUTC, -5 * 3600)
                              << QStringLiteral("2026-01-31T14:05:09-05:00");
        QTest::newRow("half hours") << QDateTime(day, time, Qt::OffsetFromUTC, -(9 * 3600 + 1800))
                                    << QStringLiteral("2026-01-31T14:05:09-09:30");
    }
    void offset_time_text() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(nuvra::offset_time_text(time), text);
    }

    // The emoji is added first and its first UTF-16 unit, 0xD83D, is below 0xFB01, so both
    // insertion order and a plain QString comparison would put it first and fail here.
    void json_sorts_by_code_point() {
        // U+FB01 sorts before U+1F600 by code point, though not by UTF-16 unit.
        const Json doc = Json::object({{"😀", 1}, {"ﬁ", 2}});
        const char* expected = "{\"ﬁ\":2,\"😀\":1}";
        QCOMPARE(to_json(doc, json_style::canonical()), QString::fromUtf8(expected));
    }

    // The ampersand must not be replaced after the other characters, or the one in &lt; would be
    // escaped again as &amp;lt;. Both kinds of quote are escaped, so the result also fits inside
    // an attribute value.
    void html_escape_quotes() {
        const char* markup = "<b a=\"1\">'x' & y</b>";
        QCOMPARE(html_escape(QString::fromUtf8(markup)),
                 QStringLiteral("&lt;b a=&quot;1&quot;&gt;&#x27;x&#x27; &amp; y&lt;/b&gt;"));
    }

    // The digest is given as 64 lower-case hex digits. It is that of the three bytes of abc;
    // hashing the string's UTF-16 units would give another result.
    void sha256_digest() {
        QCOMPARE(sha256(QStringLiteral("abc")),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestTextForms)
#include "test_textforms.moc"
