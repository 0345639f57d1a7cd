/*
 * Runs SQLite's quick check on a worker thread and brings the verdict back to the object's own
 * thread, where a bad one is logged and shown. Both sides share one small block, through which the
 * destructor can interrupt a running query before it joins the thread.
 */
#include "shell/integrity_check.h"

#include <QPointer>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "core/database.h"
#include "core/errorlog.h"
#include "shell/startup.h"

namespace nuvra {

// Owned jointly by the object and the worker. lock guards connection, which is null outside the
// worker's query.
struct IntegrityCheck::Shared {
    std::mutex lock;
    Connection* connection = nullptr;
    std::atomic<bool> stopped{false};
};

IntegrityCheck::IntegrityCheck(const QString& db_path, QWidget* window)
    : QObject(window), db_path_(db_path), window_(window), shared_(std::make_shared<Shared>()) {}

IntegrityCheck::~IntegrityCheck() {
    if (thread_ == nullptr) {
        return;
    }
    shared_->stopped = true;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        if (shared_->connection != nullptr) {
            shared_->connection->interrupt();
        }
    }
    thread_->wait();
    delete thread_;
}

void IntegrityCheck::start() {
    // thread_ stays set after the check ends, so one object runs one check.
    if (thread_ != nullptr) {
        return;
    }
    const QString path = db_path_;
    std::shared_ptr<Shared> shared = shared_;
    QPointer<IntegrityCheck> self(this);
    thread_ = QThread::create([path, shared, self] {
        QString verdict;
        try {
            Connection connection(path, Connection::Mode::ReadOnly);
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                shared->connection = &connection;
            }
            try {
                verdict = connection.scalar(QStringLiteral("PRAGMA quick_check")).toString();
            } catch (const DbError& failure) {
                verdict = failure.message();
            }
            std::lock_guard<std::mutex> guard(shared->lock);
            // Cleared under the lock before the connection is destroyed, so the destructor cannot
            // interrupt a connection that is gone.
            shared->connection = nullptr;
        } catch (const DbError& failure) {
            verdict = failure.message();
        }
        if (shared->stopped) {
            return;
        }
        // report opens a dialog, so it is queued to this object's thread; a direct call would run
        // it on the worker.
        QMetaObject::invokeMethod(
            self.data(),
            [self, verdict] {
                if (self) {
                    self->report(verdict);
                }
            },
            Qt::QueuedConnection);
    });
    thread_->start();
}

void IntegrityCheck::report(const QString& verdict) {
    done_ = true;
    verdict_ = verdict;
    if (verdict == QStringLiteral("ok")) {
        return;
    }
    error_log::error(QStringLiteral("Database check failed: %1").arg(verdict));
    show_database_error(window_, verdict);
}

}  // namespace nuvra
