/*
 * Checks the CSV and xlsx writers on files alone, with no window. Each test starts from a new
 * folder and a database holding the same three days and four stock items, picked to strain number
 * formatting, sorting and a missing profit. CSV text is compared byte for byte or parsed back,
 * while a workbook is read by openpyxl in a separate Python process that returns its cells as
 * JSON. Other tests cover quoting, an empty ledger and the leftovers of an interrupted save.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <cstdlib>

#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/logic/csv_ledger.h"
#include "reporting/logic/xlsx_ledger.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A file that cannot be opened reads as empty, so a missing export shows up as a mismatch with the
// expected bytes.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every sheet of a workbook as Debian's python3-openpyxl reads it: the sheets in order, each row's
// cells as [value, type, bold], and whether each sheet reads right to left.
QJsonObject read_workbook(const QString& path) {
    // The workbook's path is passed as sys.argv[1] and not pasted into the script, so it needs no
    // escaping. With ensure_ascii=False the Arabic text comes back as plain UTF-8.
    static const char* const SCRIPT = R"(
import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {'sheets': book.sheetnames, 'rows': {}, 'right_to_left': {}}
for sheet in book.worksheets:
    out['right_to_left'][sheet.title] = bool(sheet.sheet_view.rightToLeft)
    out['rows'][sheet.title] = [[[cell.value, cell.data_type, bool(cell.font.b)] for cell in row]
                                for row in sheet.iter_rows()]
print(json.dumps(out, ensure_ascii=False))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(SCRIPT), path});
    python.waitForFinished(60000);
    const QByteArray output = python.readAllStandardOutput();
    if (python.exitCode() != 0) {
        qWarning("openpyxl: %s", python.readAllStandardError().constData());
    }
    // Output that is not JSON, such as that of a reader that failed, becomes an empty object, so
    // the caller's check of the sheet names fails.
    return QJsonDocument::fromJson(output).object();
}

// The reader gives whole numbers as integers: numbers are compared as numbers.
void same_cells(const QJsonArray& read, const QJsonArray& expected) {
    // A failed QCOMPARE leaves this function at once, so equal sizes are settled before rows and
    // cells are fetched by index.
    QCOMPARE(read.size(), expected.size());
    for (qsizetype r = 0; r < read.size(); ++r) {
        const QJsonArray row = read.at(r).toArray();
        const QJsonArray wanted = expected.at(r).toArray();
        QCOMPARE(row.size(), wanted.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QJsonArray cell = row.at(c).toArray();
            const QJsonArray want = wanted.at(c).toArray();
            QCOMPARE(cell.at(1), want.at(1));
            QCOMPARE(cell.at(2), want.at(2));
            // The expected cell decides how values are compared. The type and the bold flag have
            // already matched by then, so a number stored as text fails above.
            if (want.at(0).isDouble()) {
                QCOMPARE(cell.at(0).toDouble(), want.at(0).toDouble());
            } else {
                QCOMPARE(cell.at(0).toString(), want.at(0).toString());
            }
        }
    }
}

void fill_ledger(DB& db) {
    // Written out of date order; one day has no profit value.
    upsert_day(db, QStringLiteral("2026-01-03"), 0.1 + 0.2, 1e16, 0, 2.5e-07, 0, std::nullopt);
    // The third number of a day, 12 here and 7 on the next, appears in neither export.
    upsert_day(db, QStringLiteral("2026-01-01"), 150000, 20000, 12, 5000, 0, 45000.5);
    upsert_day(db, QStringLiteral("2026-01-02"), 98000.25, 0, 7, 0, 100000, -1250.75);
    // Latin and Arabic names are stored out of order, so that the workbook test can see them
    // sorted.
    upsert_inv(db, QStringLiteral("قهوة"), 12000, 3);
    upsert_inv(db, QStringLiteral("السكر"), 1500, 10);
    upsert_inv(db, QStringLiteral("Cups"), 25, 400);
    upsert_inv(db, QStringLiteral("حليب"), 0.5, 2.5);
}

}  // namespace

class TestLedgerFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    // Declared after dir and therefore destroyed before it: the connection must close before its
    // folder is removed. cleanup keeps the same order.
    std::unique_ptr<DB> db;

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempProgramDir>();
        db = dir->open_db();
        fill_ledger(*db);
    }
    void cleanup() {
        db.reset();
        dir.reset();
    }

    void the_csv_bytes() {
        const QString path = dir->file(QStringLiteral("ledger.csv"));
        write_ledger_csv(*db, path);
        // The days come out in date order although they were stored otherwise. Whole numbers carry
        // .0, and 0.1 + 0.2 keeps all the digits of its double. A day without a profit ends in an
        // empty field, so its line closes with a bare comma. Lines end in CRLF.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "التاريخ,المبيعات,المشتريات,السحوبات,رأس المال المضاف,ربح اليوم\r\n"
            "2026-01-01,150000.0,20000.0,5000.0,0.0,45000.5\r\n"
            "2026-01-02,98000.25,0.0,0.0,100000.0,-1250.75\r\n"
            "2026-01-03,0.30000000000000004,1e+16,2.5e-07,0.0,\r\n";
        QCOMPARE(file_bytes(path), expected);
    }

    void csv_numbers_read_back_exactly() {
        const QList<QByteArray> lines = ledger_csv(get_all_days(*db)).split('\n');
        const Rows days = get_all_days(*db);
        const QStringList columns = {QStringLiteral("sales"), QStringLiteral("purchases"),
                                     QStringLiteral("withdrawals"), QStringLiteral("added_capital")};
        for (size_t i = 0; i < days.size(); ++i) {
            const QList<QByteArray> fields = lines.at(qsizetype(i) + 1).trimmed().split(',');
            for (qsizetype c = 0; c < columns.size(); ++c) {
                QCOMPARE(std::strtod(fields.at(c + 1).constData(), nullptr), days[i].real(columns.at(c)));
            }
        }
    }

    void csv_fields_are_quoted_when_they_must_be() {
        // A day written by hand into the file, its texts holding what CSV must quote.
        db->exec(
            QStringLiteral("INSERT INTO daily_records(date, sales, purchases, withdrawals, added_capital, "
                           "day_profit) VALUES(?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("2026-01-04"), QStringLiteral("1,500"), QStringLiteral("say \"no\""),
             QStringLiteral("two\r\nlines"), QStringLiteral("plain"), qint64(7)});
        const QByteArray text = ledger_csv(get_all_days(*db));
        // A comma, a quote or a line break puts a field in quotes, and quotes inside it are
        // doubled: say "no" becomes "say ""no""". The word plain stays bare and the integer 7 is
        // written as 7.0. This day has the latest date, so its line must end the text.
        QVERIFY(text.endsWith("2026-01-04,\"1,500\",\"say \"\"no\"\"\",\"two\r\nlines\",plain,7.0\r\n"));
    }

    void an_empty_ledger_has_its_header() {
        db->exec(QStringLiteral("DELETE FROM daily_records"));
        QCOMPARE(ledger_csv(get_all_days(*db)),
                 QByteArray("\xEF\xBB\xBF"
                            "التاريخ,المبيعات,المشتريات,السحوبات,رأس المال المضاف,ربح اليوم\r\n"));
    }

    // A save killed midway leaves its hidden temporary in the owner's folder; the next save of that
    // file removes it, and only it.
    void the_next_save_removes_its_stale_temporary_data() {
        QTest::addColumn<QString>("name");
        // The name of the other export, whose temporary has to survive the save.
        QTest::addColumn<QString>("other");
        QTest::newRow("csv") << "ledger.csv"
                             << "ledger.xlsx";
        QTest::newRow("workbook") << "ledger.xlsx"
                                  << "ledger.csv";
    }
    void the_next_save_removes_its_stale_temporary() {
        QFETCH(QString, name);
        QFETCH(QString, other);
        const QString folder = dir->file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
        // A temporary is named by a dot, the target's name, 32 hex digits and .tmp. Both leftovers
        // use the same digits, so the target's name is all that tells them apart.
        const QString stale = QStringLiteral(".%1.%2.tmp").arg(name, hex);
        const QString foreign = QStringLiteral(".%1.%2.tmp").arg(other, hex);
        for (const QString& left : {stale, foreign}) {
            QFile file(QDir(folder).filePath(left));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'p'));
        }
        const QString path = QDir(folder).filePath(name);
        if (name.endsWith(QStringLiteral(".csv"))) {
            write_ledger_csv(*db, path);
        } else {
            write_ledger_workbook(*db, path);
        }
        QStringList expected = {name, foreign};
        expected.sort();
        // The leading dot hides the temporaries on Unix. Without QDir::Hidden one that was wrongly
        // kept, or wrongly removed, would go unseen.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void the_workbook_read_back() {
        const QString path = dir->file(QStringLiteral("ledger.xlsx"));
        write_ledger_workbook(*db, path);
        const QJsonObject book = read_workbook(path);
        QCOMPARE(book[QStringLiteral("sheets")].toArray(),
                 QJsonArray({QStringLiteral("السجل اليومي"), QStringLiteral("المخزون")}));

        // Builds a row of headings: text cells, all bold, in the [value, type, bold] form that the
        // reader returns.
        const auto header = [](std::initializer_list<const char*> names) {
            QJsonArray row;
            for (const char* name : names) {
                row.append(QJsonArray({QString::fromUtf8(name), QStringLiteral("s"), true}));
            }
            return row;
        };
        // Builds a data row: one text cell for the date or the item, then numeric cells, none of
        // them bold.
        const auto cells = [](const QString& text, std::initializer_list<double> numbers) {
            QJsonArray row{QJsonArray({text, QStringLiteral("s"), false})};
            for (double number : numbers) {
                row.append(QJsonArray({number, QStringLiteral("n"), false}));
            }
            return row;
        };
        const QJsonArray ledger{
            header({"التاريخ", "المبيعات", "المشتريات", "السحوبات", "رأس المال المضاف", "ربح اليوم"}),
            cells(QStringLiteral("2026-01-01"), {150000, 20000, 5000, 0, 45000.5}),
            cells(QStringLiteral("2026-01-02"), {98000.25, 0, 0, 100000, -1250.75}),
            // The workbook writer keeps 16 significant digits, as many as the spreadsheet shows.
            cells(QStringLiteral("2026-01-03"), {0.3, 1e16, 2.5e-07, 0, 0}),
        };
        // Items are sorted by name, with the Latin one first. The last column is price times
        // quantity, so 0.5 × 2.5 gives 1.25.
        const QJsonArray stock{
            header({"الصنف", "سعر الوحدة", "الكمية", "القيمة الإجمالية"}),
            cells(QStringLiteral("Cups"), {25, 400, 10000}),
            cells(QStringLiteral("السكر"), {1500, 10, 15000}),
            cells(QStringLiteral("حليب"), {0.5, 2.5, 1.25}),
            cells(QStringLiteral("قهوة"), {12000, 3, 36000}),
        };
        const QJsonObject rows = book[QStringLiteral("rows")].toObject();
        same_cells(rows[QStringLiteral("السجل اليومي")].toArray(), ledger);
        same_cells(rows[QStringLiteral("المخزون")].toArray(), stock);

        // Both sheets open with their first column on the right, as the Arabic headings read.
        const QJsonObject right_to_left = book[QStringLiteral("right_to_left")].toObject();
        QCOMPARE(right_to_left[QStringLiteral("السجل اليومي")], QJsonValue(true));
        QCOMPARE(right_to_left[QStringLiteral("المخزون")], QJsonValue(true));
    }
};

// Nothing here uses widgets, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestLedgerFiles)
#include "test_ledger_files.moc"
