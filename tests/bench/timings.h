#pragma once

// What every benchmark measures with: runs timed one by one, their median, 90th percentile and worst,
// a line of figures, and the bare SQLite read that a figure is set against.

#include <sqlite3.h>
#include <sys/resource.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace nuvra::bench {

struct Timings {
    double median_ms = 0;
    double p90_ms = 0;
    double worst_ms = 0;
};

// The figures of a set of run times in milliseconds (at least one); an even count's median is the mean
// of its two middle times.
inline Timings timings(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    const double median = times.size() % 2 == 0 ? (times[middle - 1] + times[middle]) / 2 : times[middle];
    return {median, times[times.size() * 9 / 10], times.back()};
}

inline double elapsed_ms(const std::function<void()>& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Times `body` `runs` times; `before_run`, when given, runs untimed before each run with its number.
inline Timings measure(int runs, const std::function<void()>& body,
                       const std::function<void(int)>& before_run = {}) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (before_run) {
            before_run(run);
        }
        times.push_back(elapsed_ms(body));
    }
    return timings(std::move(times));
}

inline void print_timings(const char* name, const Timings& figures, const QString& note = QString()) {
    std::printf("  %-44s median %9.2f ms   worst %9.2f ms  %s\n", name, figures.median_ms, figures.worst_ms,
                qPrintable(note));
}

// A statement with text parameters stepped to its end through the C API, every column of every row read
// as text: the work no wrapper can save.
inline void bare_read(sqlite3* db, const char* sql, std::initializer_list<QByteArray> params = {}) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int index = 1;
    for (const QByteArray& param : params) {
        sqlite3_bind_text(stmt, index++, param.constData(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            sqlite3_column_text(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
}

// The process's peak resident memory so far, in KiB.
inline long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace nuvra::bench
