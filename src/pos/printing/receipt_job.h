#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "pos/logic/print_settings.h"
#include "pos/logic/receipt_layout.h"

namespace nuvra {

namespace platform {
class RawPrinter;
}

// Waits between copies; the real one sleeps the job's own thread.
using Sleeper = std::function<void(double seconds)>;
void sleep_seconds(double seconds);

// Turns a receipt into its page; the real one is render_receipt.
using ReceiptRenderer = std::function<PrintedPage(const ReceiptSheet&)>;

// One receipt as its background job holds it: copies of everything it prints.
struct ReceiptJob {
    ReceiptSheet sheet;
    PrintSettings settings;
};

inline const QString RECEIPT_DOCUMENT = QStringLiteral("Nuvra Receipt");
inline const QString REPORT_DOCUMENT = QStringLiteral("Nuvra Report");
inline const QString DRAWER_DOCUMENT = QStringLiteral("Cash Drawer");

// The two records of a failed print: "Print error: {e}", then "error" with the trace.
void log_print_failure(const std::exception& failure);

// The job on whatever thread calls it: the drawing (through `render`), after which `drawn` runs, then
// the copies with the delay before each one after the first, then the drawer pulse when it is switched
// on. A failure of the drawing or of a copy ends the job and is logged; a failed pulse is ignored.
// False when the receipt did not reach the printer. Never throws.
bool run_receipt_job(const ReceiptJob& job, platform::RawPrinter& printer, const Sleeper& sleep,
                     const ReceiptRenderer& render, const std::function<void()>& drawn = {}) noexcept;

// Runs every receipt on a thread of its own that does not hold up the exit. The destructor waits
// for jobs still drawing (which need the application's fonts), at most `drawing_wait`, and never for
// a job that is sending or waiting between copies.
class ReceiptJobs {
public:
    ReceiptJobs(Sleeper sleep, ReceiptRenderer render, std::chrono::milliseconds drawing_wait);
    ~ReceiptJobs();
    ReceiptJobs(const ReceiptJobs&) = delete;
    ReceiptJobs& operator=(const ReceiptJobs&) = delete;

    // Never throws: a thread that cannot start is logged as a failed print. `failed` runs on the job's
    // thread (or this one, when the thread cannot start) when the receipt did not reach the printer.
    void start(ReceiptJob job, platform::RawPrinter& printer,
               const std::function<void()>& failed = {}) noexcept;

private:
    struct Drawing {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
    };

    Sleeper sleep_;
    ReceiptRenderer render_;
    std::chrono::milliseconds drawing_wait_;
    std::shared_ptr<Drawing> drawing_ = std::make_shared<Drawing>();
};

}  // namespace nuvra
