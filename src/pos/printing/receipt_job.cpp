/*
 * Draws and prints receipts on detached threads, one for each job, so that the till need not wait
 * for the printer. The drawings under way are counted in a state shared by the threads and
 * ReceiptJobs, and the destructor waits for that count, not for the printing. Failures are logged
 * where they are caught and then passed to the caller's callback.
 */
#include "pos/printing/receipt_job.h"

#include <exception>
#include <stdexcept>
#include <thread>

#include "core/errorlog.h"
#include "platform/platform.h"
#include "pos/logic/tspl_job.h"

namespace nuvra {

void sleep_seconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void log_print_failure(const std::exception& failure) {
    error_log::error(QStringLiteral("Print error: ") + QString::fromUtf8(failure.what()));
    error_log::error(QStringLiteral("error"), error_log::trace_of(failure));
}

bool run_receipt_job(const ReceiptJob& job, platform::RawPrinter& printer, const Sleeper& sleep,
                     const ReceiptRenderer& render, const std::function<void()>& drawn) noexcept {
    // Makes the end of the drawing count once. If the printer throws after a finished drawing, the
    // catch calls drawing_over again, and without the flag the running count would drop twice.
    bool drawing = true;
    const auto drawing_over = [&] {
        if (drawing) {
            drawing = false;
            if (drawn) {
                drawn();
            }
        }
    };
    try {
        const PrintedPage page = render(job.sheet);
        drawing_over();
        // The page is drawn once and sent for each copy, with waits only in between: 3 copies with
        // a delay of 2 are print, wait, print, wait, print.
        for (int copy = 0; copy < job.settings.copies; ++copy) {
            if (copy > 0 && job.settings.delay > 0) {
                sleep(job.settings.delay);
            }
            printer.print_raw(job.settings.printer, RECEIPT_DOCUMENT, page.job);
        }
    } catch (const std::exception& failure) {
        drawing_over();
        log_print_failure(failure);
        return false;
    } catch (...) {
        drawing_over();
        log_print_failure(std::runtime_error("unknown failure"));
        return false;
    }
    // Comes after the last copy, so a receipt that failed leaves the drawer shut. A failed pulse
    // does not make a printed receipt count as failed.
    if (job.settings.drawer) {
        try {
            printer.print_raw(job.settings.printer, DRAWER_DOCUMENT, DRAWER_PULSE);
        } catch (...) {
            // The drawer is opened by hand when its pulse fails.
        }
    }
    return true;
}

ReceiptJobs::ReceiptJobs(Sleeper sleep, ReceiptRenderer render, std::chrono::milliseconds drawing_wait)
    : sleep_(std::move(sleep)), render_(std::move(render)), drawing_wait_(drawing_wait) {}

// Returns as soon as no drawing runs, or after drawing_wait_ at the latest. A thread still drawing
// then keeps the shared state alive and can count itself down later.
ReceiptJobs::~ReceiptJobs() {
    std::unique_lock lock(drawing_->mutex);
    drawing_->done.wait_for(lock, drawing_wait_, [this] { return drawing_->running == 0; });
}

void ReceiptJobs::start(ReceiptJob job, platform::RawPrinter& printer,
                        const std::function<void()>& failed) noexcept {
    const auto report = [&failed] {
        if (failed) {
            try {
                failed();
            } catch (...) {
                // The failure is logged already.
            }
        }
    };
    try {
        {
            // Counted before the thread exists; otherwise a destructor running right after start()
            // could see 0 and not wait.
            std::lock_guard lock(drawing_->mutex);
            ++drawing_->running;
        }
        const auto drawn = [drawing = drawing_] {
            std::lock_guard lock(drawing->mutex);
            --drawing->running;
            drawing->done.notify_all();
        };
        try {
            // The thread owns the job and its own copies of the functions, so it needs nothing of
            // this object. The printer is held by reference and must outlive the thread.
            std::thread([job = std::move(job), &printer, sleep = sleep_, render = render_, drawn, failed] {
                if (!run_receipt_job(job, printer, sleep, render, drawn) && failed) {
                    try {
                        failed();
                    } catch (...) {
                        // The failure is logged already.
                    }
                }
            }).detach();
        } catch (...) {
            // No thread is there to count itself down, so the count is taken back here; otherwise
            // the destructor would wait its full time for nothing.
            drawn();
            throw;
        }
    } catch (const std::exception& failure) {
        log_print_failure(failure);
        report();
    } catch (...) {
        log_print_failure(std::runtime_error("the print job could not start"));
        report();
    }
}

}  // namespace nuvra
