// Reading a shop's history by date: opening the file (the DB constructor), one day's invoices (the history
// window and the daily report), the report dialog's date list and the item-sales report of one month, each
// on the five-year history next to the bare SQLite C API reading the same rows through the same indexes
// with statements prepared once; then the opening, the day's invoices and the month's item sales on one,
// two and five years, which should take the same time.
//
//   bench_history

#include <sqlite3.h>
#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/database.h"
#include "histories.h"
#include "pos/logic/sale_service.h"
#include "reporting/logic/report_data.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

// Repetitions behind each median, for the program and for the bare reading alike.
constexpr int RUNS = 30;

// Year-first dates sort as text in calendar order, which the BETWEEN below relies on. The day lies
// within the month.
const QString DAY = QStringLiteral("2026-06-15");
const QString MONTH_FIRST = QStringLiteral("2026-06-01");
const QString MONTH_LAST = QStringLiteral("2026-06-30");

const char* const DAY_SQL =
    "SELECT id, inv_time, items_txt, net, discount, items_json, returned FROM invoices WHERE inv_date = ? "
    "ORDER BY id";
// IS NOT 1 also keeps lines whose returned value is NULL, such as those the LEFT JOIN finds no
// invoice for; with <> 1 they would drop out.
const char* const MONTH_LINES_SQL =
    "SELECT s.item_name, s.qty, s.unit_price, s.unit_cost FROM sale_items s LEFT JOIN invoices i ON i.id = "
    "s.invoice_id WHERE s.sale_date BETWEEN ? AND ? AND i.returned IS NOT 1";
// The recursive queries jump from one distinct date to the next with an index lookup instead of
// reading every row. For rows dated 1, 1 and 3 June they yield 1 June, 3 June, then NULL, which
// stops the recursion and is filtered out at the end. The comparison with an empty text leaves out
// empty and NULL dates.
const char* const DATE_SQL[] = {
    "SELECT date AS d FROM daily_records",
    "WITH RECURSIVE dates(d) AS (SELECT MIN(inv_date) FROM invoices WHERE inv_date > '' UNION ALL SELECT "
    "(SELECT MIN(inv_date) FROM invoices WHERE inv_date > dates.d) FROM dates WHERE dates.d IS NOT NULL) "
    "SELECT d FROM dates WHERE d IS NOT NULL",
    "WITH RECURSIVE dates(d) AS (SELECT MIN(sale_date) FROM sale_items WHERE sale_date > '' UNION ALL SELECT "
    "(SELECT MIN(sale_date) FROM sale_items WHERE sale_date > dates.d) FROM dates WHERE dates.d IS NOT NULL) "
    "SELECT d FROM dates WHERE d IS NOT NULL",
};

// One reading done both ways. The goal appears twice, as the text that is printed and as the
// number that is compared, so the two must be changed together.
struct Work {
    const char* name;
    const char* goal;
    double goal_ms;
    std::function<void(DB&)> program;
    std::function<void(Prepared&)> bare;
};

Timings time_opening(const QString& path) {
    // The figure covers closing the file as well as opening it.
    return measure(RUNS, [&] { DB(path).close(); });
}

Timings time_bare_opening(const QString& path) {
    return measure(RUNS, [&] {
        sqlite3* handle = open_bare(path);
        // SQLite reads the file only when a first statement needs it, so this query makes the bare
        // opening load the schema too. The temporary Prepared is gone at the end of the line,
        // before sqlite3_close, which refuses to close a connection with unfinished statements.
        Prepared(handle).run("SELECT COUNT(*) FROM sqlite_master");
        sqlite3_close(handle);
    });
}

void print_against(const char* name, const Timings& program, const Timings& bare, const char* goal,
                   double goal_ms) {
    print_timings(name, program,
                  QStringLiteral("bare median %1 ms; goal %2: %3")
                      .arg(bare.median_ms, 0, 'f', 2)
                      .arg(QString::fromLatin1(goal))
                      .arg(program.median_ms < goal_ms ? QStringLiteral("met") : QStringLiteral("NOT met")));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // Shortest first: the last entry is taken as the five-year history, and the ratios further
    // down need the one-year figure before the others.
    const std::vector<History> histories = make_histories(folder, {1, 2, 5});
    const QString& five = histories.back().path;

    // The order matters, as the growth part below picks the day's invoices and the item sales by
    // their positions 0 and 2.
    const std::vector<Work> works = {
        {"one day's invoices", "< 5 ms", 5, [](DB& db) { invoices_of_day(db, DAY); },
         [](Prepared& bare) { bare.run(DAY_SQL, {DAY}); }},
        {"report dialog's date list", "< 100 ms", 100, [](DB& db) { report_dates(db); },
         [](Prepared& bare) {
             for (const char* sql : DATE_SQL) {
                 bare.run(sql);
             }
         }},
        {"item-sales report, one month", "< 100 ms", 100,
         [](DB& db) { item_sales_report(db, MONTH_FIRST, MONTH_LAST); },
         [](Prepared& bare) {
             bare.run(MONTH_LINES_SQL, {MONTH_FIRST, MONTH_LAST});
         }},
    };

    std::printf("five-year history, median of %d runs\n", RUNS);
    print_against("opening the file (DB constructor)", time_opening(five), time_bare_opening(five), "< 50 ms",
                  50);
    {
        DB db(five);
        sqlite3* handle = open_bare(five);
        {
            Prepared bare(handle);
            for (const Work& work : works) {
                const Timings program = measure(RUNS, [&] { work.program(db); });
                const Timings anchor = measure(RUNS, [&] { work.bare(bare); });
                print_against(work.name, program, anchor, work.goal, work.goal_ms);
            }
        }
        sqlite3_close(handle);
    }

    std::printf("by length of history (goal: flat, five years within 1.5x of one year)\n");
    std::vector<std::pair<QString, std::function<Timings(const QString&)>>> growing = {
        {QStringLiteral("opening"), time_opening},
        {QStringLiteral("one day's invoices"),
         [&](const QString& path) {
             // Opened outside the measured part, so only the reading is timed here; the opening
             // has its own entry.
             DB db(path);
             return measure(RUNS, [&] { works[0].program(db); });
         }},
        {QStringLiteral("item sales, one month"), [&](const QString& path) {
             DB db(path);
             return measure(RUNS, [&] { works[2].program(db); });
         }}};
    for (const auto& [name, time] : growing) {
        double one_year = 0;
        for (const History& history : histories) {
            const Timings figures = time(history.path);
            if (history.years == 1) {
                one_year = figures.median_ms;
            }
            // The one-year history comes first and compares with itself, giving 1.00. If it took
            // 2.0 ms and five years took 3.2 ms, the ratio of 1.60 would be marked as not flat.
            const double ratio = figures.median_ms / one_year;
            print_timings(qPrintable(QStringLiteral("%1, %2 year(s)").arg(name).arg(history.years)), figures,
                          QStringLiteral("%1x one year's%2")
                              .arg(ratio, 0, 'f', 2)
                              .arg(ratio > 1.5 ? QStringLiteral(": NOT flat") : QString()));
        }
    }
    std::printf("  peak memory %ld KiB\n", peak_kib());
    // A missed goal shows only in the printed text; the exit code is 0 either way.
    return 0;
}
