// The refresh hub over a shop's five-year history:
//
//   bench_refresh [FILE...] [--now YYYY-MM-DDTHH:MM:SS]
//
// Opens the real window (program_components(), a clock standing at --now) on a copy of each FILE, or,
// when no FILE is given, on two five-year histories made for the run (ending on --now's date,
// 2026-03-16 by default): one with every month before the last archived and one without any archive.
// For each it prints the median and the worst of 20 runs of the hub and of each of its steps (the employees
// page's refill and the stock page's among them), the hub and the dashboard while the margin factor moves at
// every run (so that the day profits of every unarchived month are rewritten each time), the entry page's
// calendar redraw, the rewrite of the unarchived day profits alone, beside the bare SQLite reads of the same
// rows; then the peak memory.

#include <sqlite3.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/program_components.h"
#include "core/config.h"
#include "core/database.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "history.h"
#include "ledger/logic/day_records.h"
#include "ledger/refresh_hub.h"
#include "shell/api/ledger.h"
#include "shell/main_window.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

constexpr int RUNS = 20;

}  // namespace

// Measures the window on one history file.
int measure_file(const QString& file, const QDateTime& now) {
    set_program_dir(QFileInfo(file).absolutePath());

    QString user = history::ADMIN_USER;
    qint64 unarchived_days = 0;
    {
        DB db(file);
        const Rows admins =
            db.query(QStringLiteral("SELECT username FROM users WHERE role = 'admin' ORDER BY id"));
        if (!admins.empty()) {
            user = admins.front().text(QStringLiteral("username"));
        }
        unarchived_days =
            db.scalar(
                  QStringLiteral("SELECT COUNT(*) AS n FROM daily_records d WHERE NOT EXISTS (SELECT 1 FROM "
                                 "month_archive a WHERE a.year = d.year AND a.month = d.month)"))
                .toLongLong();
        std::printf("file: %s, %lld day records (%lld in unarchived months), %lld archived months, now %s\n",
                    qPrintable(file),
                    db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM daily_records")).toLongLong(),
                    unarchived_days,
                    db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM month_archive")).toLongLong(),
                    qPrintable(now.toString(Qt::ISODate)));
    }

    testing::FakeClock clock(now);
    testing::FakePlatform platform;
    // A dialog of the start (the archive offer of an unarchived month on the 1st to 3rd) is closed
    // unanswered, so that the run goes on; the build time then includes it.
    QTimer dialog_closer;
    QObject::connect(&dialog_closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            std::printf("(closed the start's dialog \"%s\")\n", qPrintable(dialog->windowTitle()));
            dialog->reject();
        }
    });
    dialog_closer.start(50);
    QElapsedTimer build;
    build.start();
    auto window =
        std::make_unique<MainWindow>(std::make_unique<DB>(file), user, platform, clock, program_components());
    const double build_ms = build.nsecsElapsed() / 1e6;
    window->resize(1400, 900);
    window->show();
    QApplication::processEvents();
    std::printf("window built (with its first hub run) in %.1f ms; period %s to %s\n", build_ms,
                qPrintable(window->period().from()), qPrintable(window->period().to()));

    Registry& registry = window->registry();
    auto* hub = dynamic_cast<RefreshHub*>(registry.refresh);
    if (hub == nullptr) {
        std::fprintf(stderr, "bench_refresh: no refresh hub registered\n");
        return 1;
    }

    std::printf("anchor (bare SQLite, same file):\n");
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    print_timings("every day-record date",
                  measure(RUNS, [bare] { bare_read(bare, "SELECT date FROM daily_records ORDER BY date"); }));
    print_timings(
        "every day record", measure(RUNS, [bare] {
            bare_read(
                bare,
                "SELECT date, year, month, day, sales, purchases, invoices, withdrawals, added_capital, "
                "day_profit FROM daily_records ORDER BY date");
        }));
    // The employees step's heaviest read: every record's sales grouped by month.
    print_timings("monthly sales totals", measure(RUNS, [bare] {
                      bare_read(
                          bare,
                          "SELECT substr(date, 1, 4) AS y, substr(date, 6, 2) AS m, SUM(sales) AS total FROM "
                          "daily_records WHERE length(date) >= 7 GROUP BY y, m ORDER BY y DESC, m DESC");
                  }));
    print_timings(
        "every stock row", measure(RUNS, [bare] {
            bare_read(bare, "SELECT name, unit_price, quantity, total_value FROM inventory ORDER BY name");
        }));
    sqlite3_close(bare);

    std::printf("refresh hub, margin factor steady (%d runs each):\n", RUNS);
    print_timings("_refresh_all", measure(RUNS, [hub] { hub->_refresh_all(); }));
    const bool built[] = {true,
                          registry.dashboard != nullptr,
                          registry.employees != nullptr,
                          registry.stock != nullptr,
                          registry.advisor != nullptr,
                          registry.alerts != nullptr};
    int index = 0;
    for (const QString& step : RefreshHub::step_names()) {
        print_timings(qPrintable(step), measure(RUNS, [hub, step] { hub->run_step(step); }),
                      built[index++] ? QString() : QStringLiteral("(not built yet: skipped)"));
    }

    // The factor moves at every run: the opening stock is set (outside the timing) so that the period's
    // live margin is 0.40 and 0.41 in turn, and each refresh of the dashboard stores its estimate and
    // rewrites the day profits of every unarchived month.
    const std::optional<PeriodSummary>& summary = window->fields()._last_summary;
    if (summary && summary->sales > 0) {
        const double sales = summary->sales;
        const double purchases = summary->purchases;
        const double stock = summary->inv;
        WindowFields& fields = window->fields();
        const auto move_factor = [&fields, sales, purchases, stock](int run) {
            const double margin = run % 2 == 0 ? 0.40 : 0.41;
            fields.prev_inv = stock - purchases + sales * (1 - margin);
        };
        std::printf("refresh hub, margin factor moving (%lld day profits rewritten per run):\n",
                    unarchived_days);
        print_timings("_refresh_dashboard", measure(
                                                RUNS, [hub] { hub->_refresh_dashboard(); }, move_factor));
        print_timings("_refresh_all", measure(
                                          RUNS, [hub] { hub->_refresh_all(); }, move_factor));
        std::printf("  (stored factor after the runs: %s)\n",
                    qPrintable(window->db().get(SettingKey("margin_factor")).value_or(QString())));
    }

    print_timings("_get_filtered (period)", measure(RUNS, [hub] { hub->_get_filtered(); }));
    hub->_reset_filters();
    print_timings("_get_filtered (all)", measure(RUNS, [hub] { hub->_get_filtered(); }));
    print_timings("_refresh_dashboard (all)", measure(RUNS, [hub] { hub->_refresh_dashboard(); }));
    if (registry.entry != nullptr) {
        print_timings("_refresh_calendar (entry)", measure(RUNS, [&registry] {
                          registry.entry->_refresh_calendar();
                          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                      }));
    }
    // The rewrite of every unarchived day profit alone, inside a transaction of the benchmark's own that
    // is rolled back.
    bool odd = false;
    int rewritten = 0;
    print_timings("_recalc_day_profits", measure(RUNS, [&window, &clock, &odd, &rewritten] {
                      DB& db = window->db();
                      Transaction untouched(db);
                      odd = !odd;
                      rewritten = _recalc_day_profits(db, clock.today(), odd ? 0.351 : 0.349);
                  }));
    std::printf("  (%d day profits rewritten per run)\n", rewritten);
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QStringList files;
    QDateTime now(QDate(2026, 3, 16), QTime(12, 0));
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--now") && i + 1 < args.size()) {
            now = QDateTime::fromString(args.at(++i), Qt::ISODate);
        } else if (!args.at(i).startsWith(QStringLiteral("--"))) {
            files << args.at(i);
        }
    }
    bool usable = now.isValid();
    for (const QString& file : files) {
        usable = usable && QFileInfo(file).isFile();
    }
    if (!usable) {
        std::fprintf(stderr, "usage: bench_refresh [FILE...] [--now YYYY-MM-DDTHH:MM:SS]\n");
        return 2;
    }

    // Every run works on copies, since the moving factor rewrites day profits and the stored factor.
    QTemporaryDir work;
    QStringList copies;
    int made = 0;
    for (const QString& file : files) {
        const QString copy = work.filePath(QStringLiteral("copy%1/nuvra_admin.db").arg(made++));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(file, copy);
        copies << copy;
    }
    if (files.isEmpty()) {
        for (const bool archived : {true, false}) {
            const QString file = work.filePath(QStringLiteral("made%1/nuvra_admin.db").arg(made++));
            QDir().mkpath(QFileInfo(file).absolutePath());
            history::Options options;
            options.end = now.date();
            options.archived = archived;
            QElapsedTimer timer;
            timer.start();
            const history::Counts counts = history::make_history(file, options);
            std::printf("history made (%s): %lld days, %lld invoices, %lld sold lines in %.2f s\n",
                        archived ? "archived" : "unarchived", counts.days, counts.invoices, counts.sale_items,
                        timer.elapsed() / 1000.0);
            copies << file;
        }
    }
    int status = 0;
    for (const QString& file : copies) {
        std::printf("\n");
        status = std::max(status, measure_file(file, now));
    }
    std::printf("\npeak memory: %.1f MiB\n", peak_kib() / 1024.0);
    return status;
}
