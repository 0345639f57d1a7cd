#pragma once

// How far long work on a worker thread has come, and the request to stop it, shared with the thread
// that waits for it.

#include <QtGlobal>
#include <atomic>
#include <exception>

namespace nuvra {

// Thrown by the work when it stops on request.
struct WorkCancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

class WorkProgress {
public:
    // The units done (pages, invoices) and their total; a total of 0 is not known.
    void set_total(qint64 total) { total_.store(total); }
    void add_done(qint64 units = 1) { done_.fetch_add(units); }
    qint64 done() const { return done_.load(); }
    qint64 total() const { return total_.load(); }

    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }
    // Throws WorkCancelled once cancel() was called.
    void check() const {
        if (cancelled()) {
            throw WorkCancelled();
        }
    }

private:
    std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace nuvra
