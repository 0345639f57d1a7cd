// The reports over a shop's five-year history:
//
//   bench_reports [FILE]
//
// Runs the report centre's gathering and writing on FILE, or on a five-year history made for the run
// (ending 2026-03-16) when no FILE is given, and prints the median and the worst of several runs of: the
// period dialog's date list, the item sales and the employees over the whole history, the full report's
// HTML from a five-year summary, and one month's cash-closing report as HTML and as PDF; beside the bare
// SQLite reads of the same rows.

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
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

}  // namespace

int main(int argc, char** argv) {
    // Text layout for the HTML and the PDF needs the fonts of a GUI application.
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file = args.value(0);
    if (!file.isEmpty() && !QFileInfo(file).isFile()) {
        std::fprintf(stderr, "usage: bench_reports [FILE]\n");
        return 2;
    }
    QTemporaryDir made;
    if (file.isEmpty()) {
        file = made.filePath(QStringLiteral("nuvra_admin.db"));
        history::Options options;
        options.end = QDate(2026, 3, 16);
        QElapsedTimer timer;
        timer.start();
        const history::Counts counts = history::make_history(file, options);
        std::printf("history made: %lld days, %lld invoices, %lld sold lines in %.2f s\n", counts.days,
                    counts.invoices, counts.sale_items, timer.elapsed() / 1000.0);
    }

    DB db(file);
    const QString first = db.scalar(QStringLiteral("SELECT MIN(date) AS d FROM daily_records")).toString();
    const QString last = db.scalar(QStringLiteral("SELECT MAX(date) AS d FROM daily_records")).toString();
    std::printf("file: %s, %s to %s; %lld employees\n", qPrintable(file), qPrintable(first), qPrintable(last),
                db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM fixed_costs WHERE label <> 'الإيجار'"))
                    .toLongLong());

    std::printf("anchor (bare SQLite, same file):\n");
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    print_timings("distinct sale dates",
                  measure(5, [bare] { bare_read(bare, "SELECT DISTINCT sale_date FROM sale_items"); }));
    print_timings("every sold line's name and qty",
                  measure(5, [bare] { bare_read(bare, "SELECT item_name, qty FROM sale_items"); }));
    print_timings("sold lines summed per name", measure(5, [bare] {
                      bare_read(bare, "SELECT item_name, SUM(qty) FROM sale_items GROUP BY item_name");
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
    const QString issued = QStringLiteral("2026/03/16 12:00");
    qsizetype full_size = 0;
    run(
        "full report HTML (5-year summary)", 5,
        [&] { full_size = full_report_html(figures, notes, std::nullopt, issued, false).size(); },
        [&] { return QStringLiteral("%1 days, %2 KiB").arg(figures.recs.size()).arg(full_size * 2 / 1024); });
    run("full report PDF document", 5, [&] { full_report_html(figures, notes, std::nullopt, issued, true); });

    // The last whole month of the history.
    const QDate month_start = QDate::fromString(last, Qt::ISODate).addMonths(-1);
    const QString month_first = QDate(month_start.year(), month_start.month(), 1).toString(Qt::ISODate);
    const QString month_last =
        QDate(month_start.year(), month_start.month(), month_start.daysInMonth()).toString(Qt::ISODate);
    TabularReport month;
    run(
        "cash closing, one month: gather", 5,
        [&] { month = cash_closing_report(db, month_first, month_last); },
        [&] {
            return QStringLiteral("%1 invoices, %2 to %3")
                .arg(month.rows.size())
                .arg(month_first, month_last);
        });
    const ReportHeading heading{figures.store, std::nullopt, month_first, month_last, issued};
    run("cash closing, one month: HTML", 5, [&] { tabular_report_html(month, heading, false); });
    QByteArray pdf;
    run(
        "cash closing, one month: PDF", 3,
        [&] { pdf = render_report_pdf(tabular_report_html(month, heading, true), ReportPaper::Landscape); },
        [&] { return QStringLiteral("%1 KiB").arg(pdf.size() / 1024); });
    std::printf("peak memory: %.1f MiB\n", peak_kib() / 1024.0);
    return 0;
}
