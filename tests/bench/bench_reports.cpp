// The reports over a shop's five-year history:
//
//   bench_reports [FILE]
//
// Runs the report centre's gathering and writing on a copy of FILE, or on a five-year history made for
// the run (ending 2026-03-16) when no FILE is given, and prints the median and the worst of several runs
// of: the period dialog's date list, the item sales and the employees over the whole history, the full
// report's HTML and PDF from a five-year summary, the cash-closing report's PDF of the busiest month and
// of the last whole year as the report centre writes them (totals and rows read, rows spooled, pages
// drawn into the file), and its browser preview over the whole history; each beside its goal, the bare
// SQLite read of the same rows through the index on invoices(inv_date), and the peak memory so far.

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/database.h"
#include "history.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/logic/report_data.h"
#include "reporting/logic/report_files.h"
#include "reporting/logic/report_html.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

// Measures, then prints with the note that the runs left behind.
void run(const char* name, int runs, const std::function<void()>& body,
         const std::function<QString()>& note = nullptr) {
    const Timings figures = measure(runs, body);
    print_timings(name, figures, note ? note() : QString());
}

QString peak_note() {
    return QStringLiteral("peak %1 MiB").arg(peak_kib() / 1024.0, 0, 'f', 1);
}

const char* const CASH_SQL =
    "SELECT id, inv_date, inv_time, net, discount, username, returned FROM invoices "
    "WHERE inv_date BETWEEN ? AND ? ORDER BY inv_date, inv_time, id";

}  // namespace

int main(int argc, char** argv) {
    // Text layout for the HTML and the PDF needs the fonts of a GUI application.
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString given = args.value(0);
    if (!given.isEmpty() && !QFileInfo(given).isFile()) {
        std::fprintf(stderr, "usage: bench_reports [FILE]\n");
        return 2;
    }
    QTemporaryDir made;
    const QString file = made.filePath(QStringLiteral("nuvra_admin.db"));
    if (given.isEmpty()) {
        history::Options options;
        options.end = QDate(2026, 3, 16);
        QElapsedTimer timer;
        timer.start();
        const history::Counts counts = history::make_history(file, options);
        std::printf("history made: %lld days, %lld invoices, %lld sold lines in %.2f s\n", counts.days,
                    counts.invoices, counts.sale_items, timer.elapsed() / 1000.0);
    } else if (!QFile::copy(given, file)) {
        std::fprintf(stderr, "bench_reports: cannot copy %s\n", qPrintable(given));
        return 1;
    }
    {
        // The indexes the opening makes on newer files; made here for older ones.
        Connection copy(file);
        copy.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_invoices_inv_date ON invoices(inv_date)"));
        copy.exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sale_items_sale_date ON sale_items(sale_date)"));
    }

    DB db(file);
    const QString first = db.scalar(QStringLiteral("SELECT MIN(date) AS d FROM daily_records")).toString();
    const QString last = db.scalar(QStringLiteral("SELECT MAX(date) AS d FROM daily_records")).toString();
    std::printf("file: %s, %s to %s; %lld employees\n", qPrintable(given.isEmpty() ? file : given),
                qPrintable(first), qPrintable(last),
                db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM fixed_costs WHERE label <> 'الإيجار'"))
                    .toLongLong());

    // The busiest whole month and the last whole year of the history.
    const QString month = db.scalar(QStringLiteral("SELECT substr(inv_date, 1, 7) AS m FROM invoices "
                                                   "WHERE inv_date < substr(?, 1, 7) GROUP BY m "
                                                   "ORDER BY COUNT(*) DESC LIMIT 1"),
                                    {last})
                              .toString();
    const QDate month_start = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    const QString month_first = month_start.toString(Qt::ISODate);
    const QString month_last = month_start.addDays(month_start.daysInMonth() - 1).toString(Qt::ISODate);
    const int year = QDate::fromString(last, Qt::ISODate).year() - 1;
    const QString year_first = QStringLiteral("%1-01-01").arg(year);
    const QString year_last = QStringLiteral("%1-12-31").arg(year);

    std::printf("anchor (bare SQLite through the indexes, same file):\n");
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    print_timings("distinct sale dates",
                  measure(5, [bare] { bare_read(bare, "SELECT DISTINCT sale_date FROM sale_items"); }));
    print_timings("every sold line's name and qty",
                  measure(5, [bare] { bare_read(bare, "SELECT item_name, qty FROM sale_items"); }));
    print_timings("sold lines summed per name", measure(5, [bare] {
                      bare_read(bare, "SELECT item_name, SUM(qty) FROM sale_items GROUP BY item_name");
                  }));
    print_timings("cash closing rows, one month", measure(5, [&] {
                      bare_read(bare, CASH_SQL, {month_first.toUtf8(), month_last.toUtf8()});
                  }));
    print_timings("cash closing rows, one year", measure(3, [&] {
                      bare_read(bare, CASH_SQL, {year_first.toUtf8(), year_last.toUtf8()});
                  }));
    print_timings("cash closing rows, five years", measure(3, [&] {
                      bare_read(bare, CASH_SQL, {first.toUtf8(), last.toUtf8()});
                  }));
    sqlite3_close(bare);

    std::printf("reports:\n");
    int dates = 0;
    run(
        "dialog's date list (5 years)", 5, [&] { dates = int(report_dates(db).size()); },
        [&] { return QStringLiteral("%1 dates").arg(dates); });
    size_t item_rows = 0;
    run(
        "item sales (5 years)", 5, [&] { item_rows = item_sales_report(db, first, last).rows.size(); },
        [&] { return QStringLiteral("%1 rows").arg(item_rows); });
    size_t employee_rows = 0;
    run(
        "employees (5 years)", 5, [&] { employee_rows = employees_report(db, first, last).rows.size(); },
        [&] { return QStringLiteral("%1 rows").arg(employee_rows); });

    const QString issued = QStringLiteral("2026/03/16 12:00");
    const ReportHeading heading{QStringLiteral("مقهى نوفرا"), std::nullopt, month_first, month_last, issued};
    const QString out = made.filePath(QStringLiteral("report.pdf"));
    WrittenReport written;
    const auto cash_file = [&](const QString& from, const QString& to, bool preview) {
        return [&, from, to, preview] {
            written = write_tabular_report_file(
                db, [&](Connection& connection) { return cash_closing_rows(connection, from, to); },
                ReportHeading{heading.shop, std::nullopt, from, to, issued}, out, preview);
        };
    };
    const auto cash_note = [&](const char* goal) {
        return [&, goal] {
            return QStringLiteral("%1 invoices, %2 KiB; goal %3; %4")
                .arg(written.rows)
                .arg(QFileInfo(out).size() / 1024)
                .arg(QString::fromLatin1(goal), peak_note());
        };
    };
    run("cash closing PDF, busiest month", 3, cash_file(month_first, month_last, false), cash_note("< 1 s"));
    run("cash closing PDF, last whole year", 1, cash_file(year_first, year_last, false),
        cash_note("< 10 s, peak < 300 MiB"));
    run("cash closing preview HTML, five years", 1, cash_file(first, last, true),
        cash_note("written as made, peak < 300 MiB"));

    // The summary the dashboard would keep for the whole history.
    FullReportFigures figures;
    figures.store = QStringLiteral("مقهى نوفرا");
    figures.d1 = first;
    figures.d2 = last;
    for (const Row& row : get_all_days(db)) {
        figures.recs.push_back(day_record(row));
        figures.sales += figures.recs.back().sales;
        figures.purchases += figures.recs.back().purchases;
        figures.wd += figures.recs.back().withdrawals;
        figures.days_with_sales += figures.recs.back().sales > 0 ? 1 : 0;
    }
    const QString notes = get_notes(db).trimmed();
    qsizetype full_size = 0;
    run(
        "full report HTML (5-year summary)", 5,
        [&] { full_size = full_report_html(figures, notes, std::nullopt, issued, false).size(); },
        [&] { return QStringLiteral("%1 days, %2 KiB").arg(figures.recs.size()).arg(full_size * 2 / 1024); });
    QByteArray pdf;
    run(
        "full report PDF (5-year summary)", 3,
        [&] {
            pdf = render_report_pdf(full_report_html(figures, notes, std::nullopt, issued, true),
                                    ReportPaper::Portrait);
        },
        [&] { return QStringLiteral("%1 KiB; %2").arg(pdf.size() / 1024).arg(peak_note()); });
    std::printf("peak memory: %.1f MiB (goal < 300 MiB)\n", peak_kib() / 1024.0);
    return 0;
}
