/*
 * Runs the day-record functions against real databases and checks the rows they leave behind. Each
 * storing test opens its own database through a fresh TempProgramDir, puts in a starting state,
 * calls the function once or twice, then reads the tables back. Data slots supply the rows that
 * their matching test slot fetches by column name, so the two must agree on names and types. The
 * helpers at the top turn stored rows into comparable values. Dates are judged against a fixed day
 * instead of the clock, and the last tests cover only conversion between figures and field text.
 */
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <limits>

#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/day_entry.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Passed in as the current day, so results don't depend on when the tests run. March has 31 days,
// which makes a monthly cost of 310000 exactly 10000 a day.
const QDate TODAY(2026, 3, 16);
const QString CASHIER_NOTE = QStringLiteral("مصاريف الكاشير");

// The day's 'variable' rows as "note|amount", in id order.
QStringList variable_rows(DB& db, const QString& date) {
    QStringList rows;
    // Ordering by id shows insertion order, so a row that was deleted and added again would move
    // in the list and be noticed.
    for (const Row& row : db.query(QStringLiteral("SELECT note, amount FROM expenses WHERE date = ? AND "
                                                  "type = 'variable' ORDER BY id"),
                                   {date})) {
        // real_text keeps a decimal on whole amounts, so 4000 reads "4000.0". Comparing text is
        // also stricter than QCOMPARE on two doubles, which tolerates tiny differences.
        rows << row.text(QStringLiteral("note")) + QLatin1Char('|') +
                    real_text(row.real(QStringLiteral("amount")));
    }
    return rows;
}

// Writes the row with plain SQL, so the starting state doesn't depend on save_day, which is under
// test.
void add_variable(DB& db, const QString& date, const QString& note, double amount) {
    db.exec(QStringLiteral("INSERT INTO expenses(date, type, amount, note) VALUES(?, 'variable', ?, ?)"),
            {date, amount, note});
}

// The date must already have a record: the query's result is dereferenced without a check. Callers
// save or insert the day first.
Row day_row(DB& db, const QString& date) {
    return *db.query_one(
        QStringLiteral("SELECT sales, purchases, invoices, withdrawals, added_capital, day_profit, "
                       "updated_at FROM daily_records WHERE date = ?"),
        {date});
}

}  // namespace

class TestDayRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_keeps_the_invoice_count_data() {
        QTest::addColumn<double>("stored_invoices");  // negative: no record yet
        QTest::addColumn<double>("invoices");
        // The figures given to save_day hold no invoice count, so a stored 57 has to survive the
        // save, while a new record starts at 0.
        QTest::newRow("the cashier's count kept") << 57.0 << 57.0;
        QTest::newRow("a new day counts 0") << -1.0 << 0.0;
    }
    void save_keeps_the_invoice_count() {
        QFETCH(double, stored_invoices);
        QFETCH(double, invoices);
        // dir is declared before db, so it is destroyed after it and the database object is gone
        // before its directory object is.
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 310000);
        if (stored_invoices >= 0) {
            upsert_day(*db, QStringLiteral("2026-03-10"), 90000, 1000, stored_invoices, 0, 0, 1.0);
        }
        // The braces hold sales, purchases, withdrawals, added capital and the typed variable
        // expenses, in that order; 0.5 is the share of sales counted as profit. The negative
        // withdrawal must be stored with its sign.
        save_day(*db, QStringLiteral("2026-03-10"), {1500.5, 200, -300, 50, 0}, 0.5, TODAY);
        const Row row = day_row(*db, QStringLiteral("2026-03-10"));
        QCOMPARE(row.real(QStringLiteral("invoices")), invoices);
        QCOMPARE(row.real(QStringLiteral("sales")), 1500.5);
        QCOMPARE(row.real(QStringLiteral("purchases")), 200.0);
        QCOMPARE(row.real(QStringLiteral("withdrawals")), -300.0);
        QCOMPARE(row.real(QStringLiteral("added_capital")), 50.0);
        // 1500.5 * 0.5 - 310000 / 31 = 750.25 - 10000 = -9249.75. Purchases and withdrawals don't
        // enter the profit, and the 1.0 stored earlier is replaced.
        QCOMPARE(row.real(QStringLiteral("day_profit")), 1500.5 * 0.5 - 10000);
    }

    void save_day_profit_by_the_writer_rule_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("sales");
        QTest::addColumn<bool>("has_profit");
        // A current day with no sales yet has NULL as its profit, not a loss of 10000; an earlier
        // day with no sales does get -10000.
        QTest::newRow("today without sales: none") << "2026-03-16" << 0.0 << false;
        QTest::newRow("earlier day without sales: minus the daily cost") << "2026-03-02" << 0.0 << true;
        // 20000 * 0.5 - 10000 is exactly 0, which must still be stored as a value and not as NULL.
        QTest::newRow("today with sales") << "2026-03-16" << 20000.0 << true;
    }
    void save_day_profit_by_the_writer_rule() {
        QFETCH(QString, date);
        QFETCH(double, sales);
        QFETCH(bool, has_profit);
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 310000);
        save_day(*db, date, {sales, 0, 0, 0, 0}, 0.5, TODAY);
        const Row row = day_row(*db, date);
        // Checked apart from the amount, because a NULL and a profit of 0 mean different things
        // here.
        QCOMPARE(!row.is_null(QStringLiteral("day_profit")), has_profit);
        if (has_profit) {
            QCOMPARE(row.real(QStringLiteral("day_profit")), sales * 0.5 - 10000);
        }
    }

    // The typed figure is the day's whole variable total. The manual row holds what remains after
    // the other rows: 5000 typed beside a cashier row of 2000 leaves 3000. When nothing remains,
    // the manual row goes, and the cashier's rows are never changed.
    void manual_variable_row_data() {
        QTest::addColumn<QStringList>("before");  // "note|amount"; "m" is the manual note, "c" the cashier's
        QTest::addColumn<double>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("nothing typed, nothing stored") << QStringList() << 0.0 << QStringList();
        QTest::newRow("a first manual row") << QStringList() << 4000.0 << QStringList{"m|4000.0"};
        QTest::newRow("beside a cashier row: only what it does not cover")
            << QStringList{"c|2000"} << 5000.0 << QStringList{"c|2000.0", "m|3000.0"};
        QTest::newRow("the cashier's rows alone, unchanged")
            << QStringList{"c|2000"} << 2000.0 << QStringList{"c|2000.0"};
        QTest::newRow("unchanged total")
            << QStringList{"c|2000", "m|3000"} << 5000.0 << QStringList{"c|2000.0", "m|3000.0"};
        // 0.2 + 0.1 is 0.30000000000000004 in doubles, and taking 0.2 off again gives
        // 0.10000000000000003. An unchanged total must therefore leave the stored 0.1 alone
        // instead of working it out anew.
        QTest::newRow("unchanged fractional total")
            << QStringList{"c|0.2", "m|0.1"} << 0.2 + 0.1 << QStringList{"c|0.2", "m|0.1"};
        QTest::newRow("raised") << QStringList{"c|2000", "m|3000"} << 6000.0
                                << QStringList{"c|2000.0", "m|4000.0"};
        QTest::newRow("0 deletes the manual row only")
            << QStringList{"m|3000", "c|2000"} << 0.0 << QStringList{"c|2000.0"};
        // 1500 is less than the cashier's 2000, so the manual row is deleted; no negative row is
        // written to make up the difference.
        QTest::newRow("below the cashier's rows")
            << QStringList{"c|2000", "m|3000"} << 1500.0 << QStringList{"c|2000.0"};
    }
    void manual_variable_row() {
        QFETCH(QStringList, before);
        QFETCH(double, typed);
        QFETCH(QStringList, after);
        TempProgramDir dir;
        auto db = dir.open_db();
        const QString date = QStringLiteral("2026-03-10");
        for (const QString& entry : before) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            add_variable(*db, date, parts.at(0) == QStringLiteral("m") ? MANUAL_EXPENSE_NOTE : CASHIER_NOTE,
                         parts.at(1).toDouble());
        }
        // A manual row on the day before, which must still be 700 after the save: the note alone
        // doesn't select the row, the date has to match too.
        add_variable(*db, QStringLiteral("2026-03-09"), MANUAL_EXPENSE_NOTE, 700);
        save_day(*db, date, {0, 0, 0, 0, typed}, 0.5, TODAY);
        QStringList expected;
        for (QString entry : after) {
            // Replaces the short marks with the real notes. entry is a copy because replace
            // changes the string in place, and the anchor limits the match to the mark at the
            // start.
            expected << entry
                            .replace(QRegularExpression(QStringLiteral("^m\\|")),
                                     MANUAL_EXPENSE_NOTE + QLatin1Char('|'))
                            .replace(QRegularExpression(QStringLiteral("^c\\|")),
                                     CASHIER_NOTE + QLatin1Char('|'));
        }
        QCOMPARE(variable_rows(*db, date), expected);
        QCOMPARE(variable_rows(*db, QStringLiteral("2026-03-09")),
                 QStringList{MANUAL_EXPENSE_NOTE + "|700.0"});
        // The panel must show the same total that the stored rows add up to, so that saving it
        // again unchanged alters nothing.
        QCOMPARE(read_day_panel(*db, date).figures.variable, variable_expenses(*db, date).total);
    }

    void save_is_one_unit() {
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, QStringLiteral("2026-03-10"), 100, 0, 12, 0, 0, std::nullopt);
        // Makes any insert into expenses fail. The typed 500 needs a new manual row, so the save
        // breaks off there with a DbError.
        db->exec_script(
            QStringLiteral("CREATE TRIGGER no_expenses BEFORE INSERT ON expenses "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, save_day(*db, QStringLiteral("2026-03-10"), {900, 0, 0, 0, 500}, 0.5, TODAY));
        // Sales are still 100 and not 900, so the day's record and its expenses are written
        // together or not at all. The failed save must also leave no transaction open, or later
        // writes would join it.
        QCOMPARE(day_row(*db, QStringLiteral("2026-03-10")).real(QStringLiteral("sales")), 100.0);
        QVERIFY(!db->in_transaction());
    }

    void a_sale_raises_only_its_days_sales_data() {
        QTest::addColumn<QString>("stored");  // the record before the sale, as an INSERT's values
        QTest::addColumn<QString>("after");
        QTest::newRow("no record yet") << ""
                                       << "2026|3|10|1500.5|0.0|0.0|0.0|0.0|-";
        QTest::newRow("a record") << "1000, 300, 4, 50, 20, 125.5"
                                  << "2026|3|10|2500.5|300.0|4.0|50.0|20.0|125.5";
        // Sales that are NULL or text count as 0, so the sale's 1500.5 becomes the whole figure. A
        // missing profit stays missing.
        QTest::newRow("sales of no value") << "NULL, 300, 4, 50, 20, NULL"
                                           << "2026|3|10|1500.5|300.0|4.0|50.0|20.0|-";
        QTest::newRow("sales that are text") << "'x', 300, 4, 50, 20, NULL"
                                             << "2026|3|10|1500.5|300.0|4.0|50.0|20.0|-";
    }
    void a_sale_raises_only_its_days_sales() {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        TempProgramDir dir;
        auto db = dir.open_db();
        if (!stored.isEmpty()) {
            // Plain SQL lets the row hold NULL or text as sales. The values run sales, purchases,
            // invoices, withdrawals, added capital, day profit; 'earlier' marks updated_at so that
            // a change to it would show.
            db->exec(QStringLiteral(
                         "INSERT INTO daily_records(date, year, month, day, sales, purchases, invoices, "
                         "withdrawals, added_capital, day_profit, updated_at) VALUES('2026-03-10', "
                         "2026, 3, 10, %1, 'earlier')")
                         .arg(stored));
        }
        add_sale_to_day(*db, QDate(2026, 3, 10), 1500.5);
        const Row row = *db->query_one(QStringLiteral(
            "SELECT year, month, day, sales, purchases, invoices, withdrawals, added_capital, day_profit, "
            "updated_at FROM daily_records WHERE date = '2026-03-10'"));
        QStringList cells;
        // Covers the first nine columns: the three date parts as whole numbers, the figures
        // through real_text, and "-" for NULL. updated_at is the tenth and is checked separately,
        // only where a record existed before.
        for (int i = 0; i < 9; ++i) {
            const QVariant& cell = row.at(i);
            cells << (!cell.isValid() ? QStringLiteral("-")
                      : i < 3         ? cell.toString()
                                      : real_text(cell.toDouble()));
        }
        QCOMPARE(cells.join(QLatin1Char('|')), after);
        if (!stored.isEmpty()) {
            QCOMPARE(row.text(QStringLiteral("updated_at")), QStringLiteral("earlier"));
        }
    }

    void a_return_lowers_the_days_sales_never_below_zero() {
        TempProgramDir dir;
        auto db = dir.open_db();
        upsert_day(*db, QStringLiteral("2026-03-10"), 2000, 300, 4, 50, 20, std::nullopt);
        // The sign of the amount doesn't matter: -1500 lowers 2000 to 500, just as 1500 would.
        take_return_off_day(*db, QStringLiteral("2026-03-10"), -1500);
        QCOMPARE(find_day(*db, QStringLiteral("2026-03-10"))->sales, 500.0);
        // The day was stored without a profit, yet reads back as 0.0 and not as an empty optional.
        QCOMPARE(find_day(*db, QStringLiteral("2026-03-10"))->day_profit, std::optional<double>(0.0));
        // 3000 is more than the 500 left, so sales stop at 0. The other figures keep their sum of
        // 300 + 4 + 50 + 20 = 374.
        take_return_off_day(*db, QStringLiteral("2026-03-10"), 3000);
        const DayRecord day = *find_day(*db, QStringLiteral("2026-03-10"));
        QCOMPARE(day.sales, 0.0);
        QCOMPARE(day.purchases + day.invoices + day.withdrawals + day.added_capital, 374.0);
        // A return on a day without a record creates one with sales of 0, not -700.
        take_return_off_day(*db, QStringLiteral("2026-03-11"), 700);
        QCOMPARE(find_day(*db, QStringLiteral("2026-03-11"))->sales, 0.0);
    }

    // NaN would be stored as no value and an infinity as it is: the day stays as it was.
    void a_figure_that_is_not_finite_is_refused_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("position");
        QTest::newRow("nan sales") << std::nan("") << 0;
        QTest::newRow("infinite purchases") << std::numeric_limits<double>::infinity() << 1;
        QTest::newRow("minus infinite withdrawals") << -std::numeric_limits<double>::infinity() << 2;
        QTest::newRow("nan added capital") << std::nan("") << 3;
        QTest::newRow("infinite day profit") << std::numeric_limits<double>::infinity() << 4;
    }
    void a_figure_that_is_not_finite_is_refused() {
        QFETCH(double, value);
        QFETCH(int, position);
        TempProgramDir dir;
        auto db = dir.open_db();
        const QString date = QStringLiteral("2026-03-10");
        upsert_day_keeping_invoices(*db, date, 100, 20, 5, 1, 42.5);
        // Holds the column names only; the values are collected in stored, so the comparison
        // covers the whole row, updated_at included.
        const QStringList before = day_row(*db, date).columns();
        QVariantList stored;
        for (const QString& column : before) {
            stored << day_row(*db, date)[column];
        }
        // Four valid figures surround the bad one, each different from what is stored, so a
        // partial write would show. The positions are sales, purchases, withdrawals, added capital
        // and day profit.
        double figures[5] = {1, 2, 3, 4, 5};
        figures[position] = value;
        QVERIFY_THROWS_EXCEPTION(DbError, upsert_day_keeping_invoices(*db, date, figures[0], figures[1],
                                                                      figures[2], figures[3], figures[4]));
        // The same figures on a day with no record must not create one.
        QVERIFY_THROWS_EXCEPTION(
            DbError, upsert_day_keeping_invoices(*db, QStringLiteral("2026-03-11"), figures[0], figures[1],
                                                 figures[2], figures[3], figures[4]));
        QVariantList after;
        for (const QString& column : before) {
            after << day_row(*db, date)[column];
        }
        QCOMPARE(after, stored);
        QVERIFY(!find_day(*db, QStringLiteral("2026-03-11")));
    }

    void recalc_rewrites_unarchived_profits_only() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 280000);  // February: 10,000 a day; March: 280000 / 31
        archive_month(*db, 2026, 1, MonthFigures{});
        const struct {
            const char* date;
            double sales;
            double invoices;
        } days[] = {
            {"2026-01-20", 50000, 80}, {"2026-02-10", 40000, 70}, {"2026-02-11", 0, 0},
            {"2026-03-15", 30000, 60}, {"2026-03-16", 0, 5},      {"2026-03-17", 0, 0},
            {"2026-03-18", 9000, 3},
        };
        for (const auto& day : days) {
            upsert_day(*db, QString::fromUtf8(day.date), day.sales, 0, day.invoices, 0, 0, 123.0);
        }
        // Today and the following day have no sales, so NULL is already their right profit and
        // they don't count as rewritten.
        db->exec(QStringLiteral(
            "UPDATE daily_records SET day_profit = NULL WHERE date IN ('2026-03-16', '2026-03-17')"));
        // The date lacks its leading zeros. The recalculation passes over such a row, so its
        // profit stays 1.
        db->exec(
            QStringLiteral("INSERT INTO daily_records(date, year, month, day, sales, day_profit) "
                           "VALUES('2026-3-5', 2026, 3, 5, 700, 1)"));
        // Has to come after all other setup, since it marks every row; the check below then proves
        // that a recalculation leaves updated_at alone.
        db->exec(QStringLiteral("UPDATE daily_records SET updated_at = 'earlier'"));

        // The result counts changed rows: 10 and 11 February, 15 and 18 March. January is archived
        // and keeps 123. A later day with sales is worked out like any other: 9000 * 0.5 - 280000
        // / 31 is about -4532.26.
        QCOMPARE(_recalc_day_profits(*db, TODAY, 0.5), 4);
        const double march = 280000.0 / 31;
        const struct {
            const char* date;
            std::optional<double> profit;
            double invoices;
        } expected[] = {
            {"2026-01-20", 123.0, 80},         {"2026-02-10", 20000.0 - 10000, 70},
            {"2026-02-11", -10000.0, 0},       {"2026-03-15", 15000.0 - march, 60},
            {"2026-03-16", std::nullopt, 5},   {"2026-03-17", std::nullopt, 0},
            {"2026-03-18", 4500.0 - march, 3}, {"2026-3-5", 1.0, 0},
        };
        for (const auto& day : expected) {
            const Row row = day_row(*db, QString::fromUtf8(day.date));
            QCOMPARE(row.optional_real(QStringLiteral("day_profit")), day.profit);
            QCOMPARE(row.real(QStringLiteral("invoices")), day.invoices);
            QCOMPARE(row.text(QStringLiteral("updated_at")), QStringLiteral("earlier"));
        }
        // Nothing is left to change, so a second run reports 0.
        QCOMPARE(_recalc_day_profits(*db, TODAY, 0.5), 0);
    }

    // Fields show whole numbers without a decimal and without an exponent, and other values with
    // as many digits as it takes to read back the same double.
    void field_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500.0 << "1500";
        QTest::newRow("fraction") << 1500.7 << "1500.7";
        QTest::newRow("shortest exact") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -250.5 << "-250.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large whole") << 12500000.0 << "12500000";
    }
    void field_text() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(figure_field_text(value), text);
        QCOMPARE(read_number(text), std::optional(value));
    }

    // The texts stand for sales, purchases, withdrawals, added capital and variable expenses. One
    // unreadable field makes the whole result empty. Surrounding spaces and Arabic-Indic digits
    // are accepted, a thousands separator is not.
    void fields_read_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("read");
        QTest::newRow("figures") << QStringList{"1500.5", "0", "-20", " 7 ", "١٠٠"} << true;
        QTest::newRow("empty fields count as 0") << QStringList{"", "", "", "", ""} << true;
        QTest::newRow("letters") << QStringList{"12a", "0", "0", "0", "0"} << false;
        QTest::newRow("thousands separator") << QStringList{"0", "0", "0", "0", "1,000"} << false;
        QTest::newRow("the largest amount")
            << QStringList{"999999999999", "-999999999999", "0", "0", "0"} << true;
        // One more than the largest accepted amount, 999999999999. The next row shows that being
        // finite isn't enough: 1e308 is a valid double but is refused too.
        QTest::newRow("sales beyond any amount") << QStringList{"1000000000000", "0", "0", "0", "0"} << false;
        QTest::newRow("a variable expense of 1e308") << QStringList{"0", "0", "0", "0", "1e308"} << false;
    }
    void fields_read() {
        QFETCH(QStringList, texts);
        QFETCH(bool, read);
        QCOMPARE(read_day_fields(texts[0], texts[1], texts[2], texts[3], texts[4]).has_value(), read);
    }
};

// Runs the slots without a GUI application. The moc include below it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDayRecords)
#include "test_day_records.moc"
