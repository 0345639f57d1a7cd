/*
 * Runs the kitchen sales export against a small shop database and compares the outcome with text,
 * digests and files fixed beforehand. Qt Test calls init before each test and each data row, so a
 * test may alter or even drop tables without touching the next one. Most tests go from database to
 * package or file, then either compare bytes or read the JSON back with Qt's parser. Comparisons
 * of exact text or bytes depend on a fixed clock, because the package carries its own time of
 * making and its checksum covers that time. Where a file is written, the tests also ask
 * python_package_check for a second verdict on it.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include "fixtures.h"
#include "kitchen_fixture.h"
#include "reporting/logic/kitchen_export.h"

using namespace nuvra;
using namespace nuvra::testing;
using namespace nuvra::kitchen_export;

namespace {

// January's package as the format describes it, worked out line by line from the fixture: keys sorted,
// no blanks, the checksum taken over exactly this text.
const char* const JANUARY_CANONICAL =
    "{\"catalog_count\":5,\"catalog_items\":["
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"cost\":150.0,\"item_uid\":\"uid-tea\",\"name\":"
    "\"شاي\",\"price\":500.0},"
    "{\"cashier_item_id\":2,\"category\":\"\",\"cost\":0.0,\"item_uid\":\"uid-coffee\",\"name\":\"قهوة\","
    "\"price\":1500.0},"
    "{\"cashier_item_id\":4,\"category\":\"حلويات\",\"cost\":800.0,\"item_uid\":null,\"name\":\"كعك\","
    "\"price\":2000.0},"
    "{\"cashier_item_id\":5,\"category\":\"مشروبات\",\"cost\":300.0,\"item_uid\":\"uid-juice-a\",\"name\":"
    "\"عصير\",\"price\":1000.0},"
    "{\"cashier_item_id\":6,\"category\":\"مشروبات\",\"cost\":350.0,\"item_uid\":\"uid-juice-b\",\"name\":"
    "\"عصير\",\"price\":1200.0}],\"generated_at\":\"2026-02-01T08:30:00+03:00\",\"image_count\":0,\"images_"
    "included\":false,\"invoice_count\":5,\"invoices\":["
    "{\"cashier_invoice_id\":2,\"created_at\":\"2026-01-01 "
    "10:15:00\",\"date\":\"2026-01-01\",\"discount\":0.0,\"items\":["
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"item_uid\":\"uid-tea\",\"line_id\":\"10\",\"match_"
    "status\":\"stable_id\",\"name\":\"شاي\",\"qty\":2.0,\"unit_cost\":150.0,\"unit_price\":500.0},"
    "{\"cashier_item_id\":2,\"category\":\"\",\"item_uid\":\"uid-coffee\",\"line_id\":\"11\",\"match_"
    "status\":\"stable_id\",\"name\":\"قهوة\",\"qty\":1.0,\"unit_cost\":0.0,\"unit_price\":1500.0}],\"net\":"
    "2500.0,\"order_type\":\"صالة\",\"record_id\":\"kitchen-pc:2\",\"returned\":false,\"time\":\"10:15:00\","
    "\"username\":\"sara\"},"
    "{\"cashier_invoice_id\":3,\"created_at\":\"2026-01-10 "
    "12:00:00\",\"date\":\"2026-01-10\",\"discount\":0.0,\"items\":["
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"line_id\":\"12\",\"match_status\":"
    "\"manual_link_required\",\"name\":\"عصير\",\"qty\":1.0,\"unit_cost\":300.0,\"unit_price\":1000.0}],"
    "\"net\":1000.0,\"order_type\":\"سفري\",\"record_id\":\"kitchen-pc:3\",\"returned\":true,\"time\":\"12:"
    "00:00\",\"username\":\"omar\"},"
    "{\"cashier_invoice_id\":4,\"created_at\":\"\",\"date\":\"2026-01-15\",\"discount\":0.0,\"items\":["
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"item_uid\":\"uid-tea\",\"line_id\":\"legacy:4:0\","
    "\"match_status\":\"matched_by_unique_name\",\"name\":\"شاي\",\"qty\":3.0,\"unit_cost\":0.0,\"unit_"
    "price\":500.0},"
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"line_id\":\"legacy:4:1\",\"match_"
    "status\":\"manual_link_required\",\"name\":\"عصير\",\"qty\":1.0,\"unit_cost\":0.0,\"unit_price\":1000.0}"
    ","
    "{\"cashier_item_id\":4,\"category\":\"حلويات\",\"item_uid\":null,\"line_id\":\"legacy:4:3\",\"match_"
    "status\":\"matched_by_unique_name\",\"name\":\"كعك\",\"qty\":2.0,\"unit_cost\":0.0,\"unit_price\":2000."
    "0},"
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"line_id\":\"legacy:4:4\",\"match_"
    "status\":\"manual_link_required\",\"name\":\"مجهول\",\"qty\":1.0,\"unit_cost\":0.0,\"unit_price\":250.5}"
    ","
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"line_id\":\"legacy:4:6\",\"match_"
    "status\":\"manual_link_required\",\"name\":\"مجهول\",\"qty\":0.0,\"unit_cost\":0.0,\"unit_price\":0.0}],"
    "\"net\":0.0,\"order_type\":\"غير "
    "محدد\",\"record_id\":\"kitchen-pc:4\",\"returned\":false,\"time\":\"09:30:00\",\"username\":\"\"},"
    "{\"cashier_invoice_id\":5,\"created_at\":\"2026-01-20 "
    "18:00:00\",\"date\":\"2026-01-20\",\"discount\":0.25,\"items\":["
    "{\"cashier_item_id\":2,\"category\":\"\",\"item_uid\":\"uid-coffee\",\"line_id\":\"20\",\"match_"
    "status\":\"stable_id\",\"name\":\"قهوة\",\"qty\":0.5,\"unit_cost\":400.0,\"unit_price\":1500.0},"
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"item_uid\":null,\"line_id\":\"21\",\"match_status\":"
    "\"manual_link_required\",\"name\":\"شاي\",\"qty\":1.0,\"unit_cost\":150.0,\"unit_price\":500.0},"
    "{\"cashier_item_id\":77,\"category\":\"\",\"item_uid\":\"uid-lemon\",\"line_id\":\"22\",\"match_"
    "status\":\"stable_id\",\"name\":\"ليمون\",\"qty\":4.0,\"unit_cost\":100.0,\"unit_price\":250.0},"
    "{\"cashier_item_id\":88,\"category\":\"\",\"item_uid\":\"uid-tea-old\",\"line_id\":\"23\",\"match_"
    "status\":\"stable_id\",\"name\":\"شاي\",\"qty\":1.0,\"unit_cost\":150.0,\"unit_price\":500.0}],\"net\":"
    "1e+16,\"order_type\":\"غير "
    "محدد\",\"record_id\":\"kitchen-pc:5\",\"returned\":false,\"time\":\"18:00:00\",\"username\":\"sara\"},"
    "{\"cashier_invoice_id\":6,\"created_at\":\"2026-01-31 "
    "23:00:00\",\"date\":\"2026-01-31\",\"discount\":2.5e-07,\"items\":[],\"net\":0.0,\"order_type\":"
    "\"صالة\",\"record_id\":\"kitchen-pc:6\",\"returned\":false,\"time\":\"23:00:00\",\"username\":\"omar\"}]"
    ",\"items\":["
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"item_uid\":\"uid-tea\",\"match_status\":\"matched_by_"
    "unique_name\",\"name\":\"شاي\",\"net_qty\":5.0,\"returned_qty\":0.0,\"sold_qty\":5.0},"
    "{\"cashier_item_id\":77,\"category\":\"\",\"item_uid\":\"uid-lemon\",\"match_status\":\"stable_id\","
    "\"name\":\"ليمون\",\"net_qty\":4.0,\"returned_qty\":0.0,\"sold_qty\":4.0},"
    "{\"cashier_item_id\":4,\"category\":\"حلويات\",\"item_uid\":null,\"match_status\":\"matched_by_unique_"
    "name\",\"name\":\"كعك\",\"net_qty\":2.0,\"returned_qty\":0.0,\"sold_qty\":2.0},"
    "{\"cashier_item_id\":2,\"category\":\"\",\"item_uid\":\"uid-coffee\",\"match_status\":\"stable_id\","
    "\"name\":\"قهوة\",\"net_qty\":1.5,\"returned_qty\":0.0,\"sold_qty\":1.5},"
    "{\"cashier_item_id\":1,\"category\":\"مشروبات\",\"item_uid\":null,\"match_status\":\"manual_link_"
    "required\",\"name\":\"شاي\",\"net_qty\":1.0,\"returned_qty\":0.0,\"sold_qty\":1.0},"
    "{\"cashier_item_id\":88,\"category\":\"\",\"item_uid\":\"uid-tea-old\",\"match_status\":\"stable_id\","
    "\"name\":\"شاي\",\"net_qty\":1.0,\"returned_qty\":0.0,\"sold_qty\":1.0},"
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"match_status\":\"manual_link_required\","
    "\"name\":\"عصير\",\"net_qty\":1.0,\"returned_qty\":1.0,\"sold_qty\":2.0},"
    "{\"cashier_item_id\":null,\"category\":\"\",\"item_uid\":null,\"match_status\":\"manual_link_required\","
    "\"name\":\"مجهول\",\"net_qty\":1.0,\"returned_qty\":0.0,\"sold_qty\":1.0}],\"period\":{\"from\":\"2026-"
    "01-01\",\"to\":\"2026-01-31\"},\"schema\":\"nuvra.kitchen.sales.v1\",\"source\":{\"app\":\"Nuvra "
    "Cashier\",\"branch_name\":\"مقهى الندى\",\"device_id\":\"kitchen-pc\"},\"unresolved_line_count\":5}";
// Belongs to JANUARY_CANONICAL: any change to that text, even to the spelling of one number, needs
// a new digest here. Its first 16 digits, e6335cd833b8cf49, also close the expected export_id.
const QString JANUARY_CHECKSUM =
    QStringLiteral("e6335cd833b8cf49ebce0f72bb545f897736acc63557ace40d88820fb9a3661f");

// Both ends of the period count: invoice 6, dated 2026-01-31, is part of January's package. The
// year-month-day form also makes text order equal date order, which the BETWEEN query below relies
// on.
const QString FROM = QStringLiteral("2026-01-01");
const QString TO = QStringLiteral("2026-01-31");

// The wall clock stays at 08:30 while the offset varies, so two offsets mean two different
// instants that share the same local time. For example, 3 * 3600 gives 10800 seconds, written as
// +03:00.
QDateTime at_offset(int offset_seconds) {
    return QDateTime(QDate(2026, 2, 1), QTime(8, 30), Qt::OffsetFromUTC, offset_seconds);
}

// Opens without text mode, so the carriage returns reach the comparisons unchanged. A file that
// can't be opened reads as empty, just like an empty file, so a caller comparing two files must
// also check that the expected one has content.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes through the written text rather than the Json value, so the text has to be valid JSON as
// well: if Qt can't parse it, the result is an empty object and lookups find nothing. Key order
// and number spelling are lost on the way, so tests of those look at the raw text or bytes
// instead.
QJsonObject parsed(const Json& package) {
    return QJsonDocument::fromJson(file_text(package).toUtf8()).object();
}

}  // namespace

// Qt Test finds the tests through the meta object: private slots run as tests, and a slot whose
// name ends in _data fills the table for the slot of the same name without that ending. Renaming
// one of such a pair means renaming both.
class TestKitchenPackage : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    // Declared after dir, which opened it, so that on destruction the database also goes first, in
    // the same order as cleanup.
    std::unique_ptr<DB> db;

private Q_SLOTS:
    // Runs anew for each data row too, so rows can't see each other's changes to the database.
    void init() {
        dir = std::make_unique<TempProgramDir>();
        db = dir->open_db();
        fill_kitchen_shop(*db);
    }
    // The database is closed before the folder object that opened it is released; the other way
    // round, the folder would go while its database was still open.
    void cleanup() {
        db.reset();
        dir.reset();
    }

    // The fixed clock at +03:00 matches the generated_at in the expected text; with the real time
    // neither the text nor the checksum could be known beforehand.
    void the_package_worked_out_by_hand() {
        const FakeClock clock(at_offset(3 * 3600));
        const Json package = build_kitchen_sales_package(*db, FROM, TO, false, clock);
        // Some figures to trace when this fails: tea sold as uid-tea adds up to 5.0, from 2.0 in
        // invoice 2 and 3.0 in invoice 4. Juice without a link has sold_qty 2.0 and returned_qty
        // 1.0, because invoice 3 was returned yet still counts as sold, so net_qty is 1.0. The
        // unresolved lines are 12, legacy:4:1, legacy:4:4, legacy:4:6 and 21, which makes 5.
        QCOMPARE(canonical_text(package), QString::fromUtf8(JANUARY_CANONICAL));
        // The checksum and the export identity are absent from the canonical text, since a digest
        // can't cover itself. They come last in the file, and the identity joins device, both
        // dates and the first 16 digits of the checksum with colons.
        QVERIFY(
            file_text(package).endsWith(QStringLiteral("  \"checksum_sha256\": \"%1\",\r\n  \"export_id\": "
                                                       "\"kitchen-pc:2026-01-01:2026-01-31:%2\"\r\n}")
                                            .arg(JANUARY_CHECKSUM, JANUARY_CHECKSUM.left(16))));

        // One invoice at a time gives the same lines as the whole period at once.
        const QJsonArray invoices = parsed(package)[QStringLiteral("invoices")].toArray();
        // Ordering by id makes row i and invoice i of the package the same invoice: ids 2, 3, 4, 5
        // and 6 in turn.
        const Rows rows =
            db->query(QStringLiteral("SELECT id, items_json FROM invoices WHERE inv_date BETWEEN ? "
                                     "AND ? ORDER BY id"),
                      {FROM, TO});
        // Has to hold before the loop: with fewer rows than invoices, the loop would leave the
        // last ones unchecked.
        QCOMPARE(rows.size(), size_t(invoices.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            Json::Array lines;
            for (const Line& line : _invoice_lines(*db, rows[i])) {
                lines.push_back(line_json(line));
            }
            // Both sides pass through Qt's parser, so only the values count here, not the order of
            // keys or the way numbers are spelled; the canonical text above already settles those.
            QCOMPARE(QJsonDocument::fromJson(to_json(Json(lines)).toUtf8()).array(),
                     invoices.at(qsizetype(i)).toObject()[QStringLiteral("items")].toArray());
        }
    }

    // Checks the layout that reading the JSON back would hide: key order, line ends, indentation
    // and number spelling. The test makes neither of the two folders in the path, so the export
    // has to cope with their absence, and with a file name outside ASCII.
    void the_file_as_written() {
        const FakeClock clock(at_offset(3 * 3600));
        const QString path = dir->file(QStringLiteral("exports/new/يناير.nuvra-sales"));
        export_kitchen_sales(*db, FROM, TO, path, false, clock);
        const QByteArray bytes = file_bytes(path);
        // The file puts schema and source first, while the canonical text sorts its keys and
        // starts with catalog_count. The order on disk therefore can't be taken from the text that
        // is hashed.
        QVERIFY(bytes.startsWith(
            "{\r\n  \"schema\": \"nuvra.kitchen.sales.v1\",\r\n  \"source\": {\r\n    \"app\": "
            "\"Nuvra Cashier\",\r\n"));
        QVERIFY(bytes.endsWith("\"\r\n}"));
        // Together these two counts rule out a lone line feed and a lone carriage return: every
        // one of either must be half of a pair.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        // These spellings are how Python writes floats: whole numbers keep their .0, and the
        // exponent has a sign and at least two digits. A parser reads 2.0 and 2 as the same
        // number, so only the raw bytes show a change, and such a change would alter the checksum.
        for (const char* form : {"\"qty\": 2.0,", "\"unit_cost\": 0.0,", "\"net\": 1e+16,",
                                 "\"discount\": 2.5e-07,", "\"items\": []\r\n", "\"item_uid\": null,",
                                 "\"returned\": true,", "\"branch_name\": \"مقهى الندى\"\r\n  },",
                                 "\"generated_at\": \"2026-02-01T08:30:00+03:00\","}) {
            QVERIFY2(bytes.contains(form), form);
        }
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
    }

    void generated_at_keeps_its_offset_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("+03:00") << at_offset(3 * 3600) << QStringLiteral("2026-02-01T08:30:00+03:00");
        // UTC must come out as +00:00; Qt's own ISO format would write a Z there.
        QTest::newRow("+00:00") << QDateTime(QDate(2026, 2, 1), QTime(8, 30), Qt::UTC)
                                << QStringLiteral("2026-02-01T08:30:00+00:00");
        QTest::newRow("-05:00") << at_offset(-5 * 3600) << QStringLiteral("2026-02-01T08:30:00-05:00");
    }
    void generated_at_keeps_its_offset() {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        // The clock is a temporary that lives until the whole expression ends, so it is still
        // there while the package is built and turned into text.
        const QJsonObject package = parsed(build_kitchen_sales_package(*db, FROM, TO, false, FakeClock(now)));
        QCOMPARE(package[QStringLiteral("generated_at")].toString(), text);
        // Everything else equal, another time gives another checksum and export identity.
        const QJsonObject later =
            parsed(build_kitchen_sales_package(*db, FROM, TO, false, FakeClock(now.addSecs(1))));
        // One second is enough: generated_at is part of the hashed text, and the export identity
        // ends in the start of that hash.
        QVERIFY(later[QStringLiteral("checksum_sha256")] != package[QStringLiteral("checksum_sha256")]);
        QVERIFY(later[QStringLiteral("export_id")] != package[QStringLiteral("export_id")]);
    }

    void an_empty_identity_is_made_and_stored_once_data() {
        QTest::addColumn<bool>("row");
        QTest::newRow("no row") << false;
        QTest::newRow("blank value") << true;
    }
    // Covers a missing settings row and one holding only blanks; both must lead to a new identity.
    // It has to be kept even when the export that asked for it fails, or the next export would go
    // out under another device.
    void an_empty_identity_is_made_and_stored_once() {
        QFETCH(bool, row);
        const SettingKey key = settings_key::kitchen_device_id;
        db->exec(QStringLiteral("DELETE FROM settings WHERE key = ?"), {key.text()});
        if (row) {
            db->set(key, QStringLiteral("   "));
        }
        // The export fails at the file, after the identity is made: a file stands where its folder would.
        QFile blocker(dir->file(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path treats a regular file as a folder, which no file system allows, so the export
        // must throw.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            export_kitchen_sales(*db, FROM, TO, dir->file(QStringLiteral("blocker/out.nuvra-sales"))));
        const std::optional<QString> stored = db->get(key);
        QVERIFY(stored.has_value());
        // 36 characters are 32 hex digits and 4 hyphens; the braces Qt adds by default would make
        // it 38.
        QCOMPARE(stored->size(), 36);
        QCOMPARE(*stored, stored->toLower());
        // Text that isn't a UUID would parse to a null one, which has no version, so this checks
        // the form as well as the kind.
        QCOMPARE(QUuid(*stored).version(), QUuid::Random);

        // Asking again, directly or through a new package, must give the stored value and not a
        // fresh one.
        QCOMPARE(_device_id(*db), *stored);
        const QJsonObject package = parsed(build_kitchen_sales_package(*db, FROM, TO));
        QCOMPARE(package[QStringLiteral("source")].toObject()[QStringLiteral("device_id")].toString(),
                 *stored);
        QVERIFY(package[QStringLiteral("export_id")].toString().startsWith(*stored +
                                                                           QStringLiteral(":2026-01-01:")));
        // The blank row has to be replaced, not joined by a second row for the same key.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM settings WHERE key = ?"), {key.text()})
                     .toInt(),
                 1);
    }

    void the_package_keeps_its_bytes_data() {
        QTest::addColumn<QString>("from");
        // The row names also choose the expected files, so renaming a row means renaming its file.
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("images");
        QTest::newRow("january") << FROM << TO << false;
        QTest::newRow("every invoice, with the brand")
            << QStringLiteral("2025-01-01") << QStringLiteral("2026-12-31") << true;
        QTest::newRow("no invoice") << QStringLiteral("2026-03-01") << QStringLiteral("2026-03-31") << false;
    }
    void the_package_keeps_its_bytes() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, images);
        const QString path = dir->file(QStringLiteral("package.nuvra-sales"));
        export_kitchen_sales(*db, from, to, path, images, FakeClock(at_offset(3 * 3600)));
        // The bytes written before the package was written as it is read.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // The tag loses its commas and its blanks become underscores: "every invoice, with the
        // brand" leads to kitchen_every_invoice_with_the_brand.nuvra-sales. The copy is needed
        // because remove works in place and tag is const.
        const QString expected =
            QStringLiteral(NUVRA_REPORTING_TEST_DATA "/kitchen_%1.nuvra-sales")
                .arg(QString(tag).remove(QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char('_')));
        QCOMPARE(file_bytes(path), file_bytes(expected));
        // Without this, an export and an expected file that were both unreadable would compare as
        // equal empty arrays.
        QVERIFY(!file_bytes(expected).isEmpty());
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
    }

    // Pins larger packages by digest instead of by stored file. The rows cover one whole month, a
    // start in mid-month with an end beyond it, and a span that joins the fixture's January to the
    // added invoices.
    void a_period_of_many_invoices_keeps_its_bytes_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("digest");
        QTest::newRow("february") << QStringLiteral("2026-02-01") << QStringLiteral("2026-02-28")
                                  << QStringLiteral(
                                         "2fa748cafbe6e4d6a200c26861aaa3929fff7b763134e6673c07ad10cc395623");
        QTest::newRow("from the middle of february")
            << QStringLiteral("2026-02-09") << QStringLiteral("2026-03-31")
            << QStringLiteral("426e2225b17752686013ffd37b01fb4e8c42a9dd1b44a70b5e2baf70146720c4");
        QTest::newRow("january to february")
            << FROM << QStringLiteral("2026-02-28")
            << QStringLiteral("793ba338c27c95c35ccc11ede8a2bf9b630d4ce9c5d6a667cc2cdf2239c68a3e");
    }
    void a_period_of_many_invoices_keeps_its_bytes() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, digest);
        // The digests belong to this exact filling on top of the usual shop, so another argument
        // or a changed fixture calls for new ones.
        fill_busy_february(*db, 1234);
        const QString path = dir->file(QStringLiteral("busy.nuvra-sales"));
        export_kitchen_sales(*db, from, to, path, false, FakeClock(at_offset(3 * 3600)));
        // The SHA-256 of the bytes written before the package was written faster.
        const QByteArray bytes = file_bytes(path);
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                 digest);
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
    }

    void values_of_another_kind_keep_their_bytes() {
        // Values older files hold that no sale writes today: texts where figures go, numbers and bytes
        // where texts go, texts that are no UTF-8 or begin with a byte order mark, and the characters a
        // JSON text escapes.
        db->exec(QStringLiteral("UPDATE invoices SET net = '12,5', username = X'C3A96C' WHERE id = 2"));
        // X'..' is SQLite's notation for raw bytes, and the cast to TEXT relabels them without
        // checking that they are UTF-8. A bound QString couldn't put a lone C3 byte into the
        // column.
        db->exec(
            QStringLiteral("UPDATE invoices SET returned = 0.5, inv_time = CAST(X'EFBBBF31323A3030' AS "
                           "TEXT), order_type = CAST(X'C3' AS TEXT) WHERE id = 3"));
        // Invoice 4 has its lines rebuilt from items_json, hence the legacy line ids, so here that
        // JSON itself arrives as bytes instead of text.
        db->exec(QStringLiteral("UPDATE invoices SET items_json = CAST(? AS BLOB) WHERE id = 4"),
                 {QStringLiteral("[[\"شاي\", 500.0, 3], [\"\\u0001 \\\"x\\\" \\\\ 🍰\", 1, 1]]")});
        // Holds a quote, a backslash, a tab, a control character, the delete character and a
        // character outside the 16-bit range, so the writer's escaping and its handling of
        // surrogate pairs both show in the bytes.
        db->exec(QStringLiteral("UPDATE invoices SET username = ?, created_at = 20260120 WHERE id = 5"),
                 {QStringLiteral("sa\"ra\\\t\u0001\u007f🍰")});
        db->exec(QStringLiteral("UPDATE sale_items SET qty = '1,5', item_uid = X'' WHERE id = 10"));
        db->exec(QStringLiteral("UPDATE sale_items SET item_id = 1.5, item_name = X'C3A9' WHERE id = 11"));
        db->exec(QStringLiteral("UPDATE sale_items SET item_uid = CAST(X'EFBBBF' AS TEXT) WHERE id = 20"));
        db->exec(QStringLiteral("UPDATE sale_items SET item_uid = 77, unit_cost = 'n/a' WHERE id = 22"));
        db->exec(QStringLiteral("UPDATE items SET category = X'C3A9' WHERE id = 1"));
        // Invoice 6 normally has no lines. Now its items_json holds one, behind a byte order mark,
        // so the expected file also fixes how such a start is read.
        db->exec(QStringLiteral("UPDATE invoices SET items_json = CAST(X'EFBBBF' AS TEXT) || ? WHERE id = 6"),
                 {QStringLiteral("[[\"شاي\", 500.0, 1]]")});
        const QString path = dir->file(QStringLiteral("kinds.nuvra-sales"));
        export_kitchen_sales(*db, FROM, TO, path, false, FakeClock(at_offset(3 * 3600)));
        // The bytes written before the package was written faster.
        QCOMPARE(file_bytes(path), file_bytes(QStringLiteral(NUVRA_REPORTING_TEST_DATA
                                                             "/kitchen_values_of_another_kind.nuvra-sales")));
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
    }

    // JSON has no way to write an infinity, so letting one through would make the file unreadable
    // to a strict parser. Both signs are tried, on an invoice, a sale line and a catalogue item.
    void an_infinite_figure_counts_as_zero() {
        // Figures of older files that no sale writes today: an infinity in any of them.
        db->exec(QStringLiteral("UPDATE invoices SET net = 9e999, discount = -9e999 WHERE id = 2"));
        db->exec(
            QStringLiteral("UPDATE sale_items SET qty = 9e999, unit_price = -9e999, unit_cost = 9e999 "
                           "WHERE id = 10"));
        db->exec(QStringLiteral("UPDATE items SET price = 9e999, cost = -9e999 WHERE id = 1"));
        const QString path = dir->file(QStringLiteral("infinite.nuvra-sales"));
        export_kitchen_sales(*db, FROM, TO, path, false, FakeClock(at_offset(3 * 3600)));
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
        const QJsonObject package = QJsonDocument::fromJson(file_bytes(path)).object();
        const QJsonObject invoice = package[QStringLiteral("invoices")].toArray().at(0).toObject();
        // The default of -1 is returned when the field is missing or isn't a number, so only a
        // real zero passes.
        QCOMPARE(invoice[QStringLiteral("net")].toDouble(-1), 0.0);
        QCOMPARE(invoice[QStringLiteral("discount")].toDouble(-1), 0.0);
        const QJsonObject line = invoice[QStringLiteral("items")].toArray().at(0).toObject();
        for (const char* key : {"qty", "unit_price", "unit_cost"}) {
            QCOMPARE(line[QString::fromUtf8(key)].toDouble(-1), 0.0);
        }
        const QJsonObject tea = package[QStringLiteral("catalog_items")].toArray().at(0).toObject();
        QCOMPARE(tea[QStringLiteral("price")].toDouble(-1), 0.0);
        QCOMPARE(tea[QStringLiteral("cost")].toDouble(-1), 0.0);
    }

    // The catalogue doesn't depend on the period: its 5 items appear although no invoice falls in
    // March.
    void a_period_without_invoices_still_has_the_catalogue() {
        const QJsonObject package = parsed(
            build_kitchen_sales_package(*db, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")));
        QCOMPARE(package[QStringLiteral("invoice_count")].toInt(), 0);
        QCOMPARE(package[QStringLiteral("invoices")].toArray().size(), 0);
        QCOMPARE(package[QStringLiteral("items")].toArray().size(), 0);
        QCOMPARE(package[QStringLiteral("unresolved_line_count")].toInt(), 0);
        QCOMPARE(package[QStringLiteral("catalog_count")].toInt(), 5);
        QCOMPARE(package[QStringLiteral("catalog_items")].toArray().size(), 5);
    }

    void a_file_without_items_has_an_empty_catalogue() {
        db->exec(QStringLiteral("DROP TABLE items"));
        const QJsonObject package = parsed(build_kitchen_sales_package(*db, FROM, TO));
        QCOMPARE(package[QStringLiteral("catalog_count")].toInt(), 0);
        QCOMPARE(package[QStringLiteral("catalog_items")].toArray().size(), 0);
        const QJsonArray invoices = package[QStringLiteral("invoices")].toArray();
        const QJsonObject sold =
            invoices.at(0).toObject()[QStringLiteral("items")].toArray().at(0).toObject();
        QCOMPARE(sold[QStringLiteral("match_status")].toString(), STABLE_ID);
        QCOMPARE(sold[QStringLiteral("category")].toString(), QString());
        // No item to match an older line against: every rebuilt line needs a manual link.
        for (const QJsonValue line : invoices.at(2).toObject()[QStringLiteral("items")].toArray()) {
            // Index 2 is invoice 4, as the ids start at 2.
            QCOMPARE(line.toObject()[QStringLiteral("match_status")].toString(), MANUAL_LINK_REQUIRED);
            QVERIFY(line.toObject()[QStringLiteral("cashier_item_id")].isNull());
        }
        // The usual 5 plus the two lines of invoice 4 that were matched by unique name, tea and
        // cake, which now have nothing to match.
        QCOMPARE(package[QStringLiteral("unresolved_line_count")].toInt(), 7);
    }
};

// Starts a core application without a GUI. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestKitchenPackage)
#include "test_kitchen_package.moc"
