#pragma once

#include <QString>
#include <exception>
#include <source_location>

namespace nuvra {

class Clock;

// The program's error log: one UTF-8 text file, appended to across runs, written from any thread.
// Each record is "YYYY-MM-DD HH:MM:SS ERROR message", then the trace lines when there is one; a
// record is written whole, never interleaved with another thread's.
namespace error_log {

// Opens the log file for appending. Returns false (and logs nothing from then on) when it cannot.
bool open(const QString& path);
void close();
bool is_open();
// The clock that stamps the records (the system clock by default).
void set_clock(const Clock* clock);

void error(const QString& message, const QString& trace = {});

// The trace of a failure: its kind, its text and where it was caught.
QString trace_of(const std::exception& failure, std::source_location where = std::source_location::current());

// A record whose trace is the failure's.
void error(const QString& message, const std::exception& failure,
           std::source_location where = std::source_location::current());

}  // namespace error_log
}  // namespace nuvra
