/*
 * Runs the work on a worker thread while the calling thread waits in a local event loop, first
 * without a dialog and then, if the work lasts, behind a modal one. The two sides share only the
 * atomics of WorkProgress, the ended flag and the result, which the caller reads after joining the
 * thread.
 */
#include "reporting/long_work.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "core/database.h"
#include "reporting/logic/work_progress.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

constexpr int POLL_MS = 50;
constexpr int DIALOG_WIDTH = 360;

// With 3 of 12 done the second line reads "3 من 12" and the unit; while the total is 0 it shows
// just the 3 and the unit.
QString done_text(const WorkText& text, const WorkProgress& progress) {
    const qint64 total = progress.total();
    return total > 0 ? QStringLiteral("%1\n%2 من %3 %4")
                           .arg(text.label)
                           .arg(progress.done())
                           .arg(total)
                           .arg(text.unit)
                     : QStringLiteral("%1\n%2 %3").arg(text.label).arg(progress.done()).arg(text.unit);
}

}  // namespace

// The worker's lambda holds references to these locals, so no path may leave before
// thread->wait().
WorkResult run_long_work(QWidget* parent, const QString& db_path, const WorkText& text, const Work& work) {
    WorkProgress progress;
    WorkResult result;
    std::atomic<bool> ended{false};
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            Connection db(db_path, Connection::Mode::ReadWrite);
            // A normal return keeps the default Done, even if a stop was requested too late to be
            // noticed.
            work(db, progress);
        } catch (const WorkCancelled&) {
            result.end = WorkEnd::Cancelled;
        } catch (const std::exception& failure) {
            // An error that follows a stop request counts as Cancelled, since the stop may surface
            // as another exception. WorkCancelled is itself a std::exception, so its handler has
            // to come first.
            result.end = progress.cancelled() ? WorkEnd::Cancelled : WorkEnd::Failed;
            result.failure = QString::fromUtf8(failure.what());
        } catch (...) {
            result.end = WorkEnd::Failed;
            result.failure = QStringLiteral("unknown error");
        }
        // Set after the try block, when the connection is already closed. The quit is queued
        // because the loop belongs to the waiting thread.
        ended.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    thread->start();

    // Until the dialog shows, the window repaints but keeps the user's input for later. The poll ends a
    // wait whose end was told before the wait began.
    QElapsedTimer since;
    since.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended.load() || since.elapsed() >= long_work_dialog_delay_ms) {
            loop.quit();
        }
    });
    poll.start(POLL_MS);
    if (!ended.load()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    poll.stop();
    if (!ended.load()) {
        QProgressDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("long_work_progress"));
        dialog.setWindowTitle(text.title);
        dialog.setLayoutDirection(Qt::RightToLeft);
        dialog.setWindowModality(Qt::ApplicationModal);
        // Without these two, reaching the maximum would reset and hide the dialog while the worker
        // is still finishing.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        dialog.setCancelButton(new Btn(QStringLiteral("إلغاء"), QStringLiteral("ghost")));
        dialog.setMinimumWidth(DIALOG_WIDTH);
        // An empty range shows a busy bar until a total is known.
        dialog.setRange(0, 0);
        dialog.setLabelText(done_text(text, progress));
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            progress.cancel();
            dialog.setLabelText(QStringLiteral("جارٍ الإيقاف…"));
        });
        QTimer update;
        QObject::connect(&update, &QTimer::timeout, &dialog, [&] {
            if (ended.load()) {
                loop.quit();
                return;
            }
            // A stop request does not end the wait: the loop runs on until the worker has ended,
            // with the counts no longer updated.
            if (progress.cancelled()) {
                return;
            }
            const qint64 total = progress.total();
            // The bar takes int values, so a larger total leaves it busy; a count of 12 against a
            // total of 10 is shown as 10.
            if (total > 0 && total <= INT_MAX) {
                dialog.setMaximum(int(total));
                dialog.setValue(int(std::min(progress.done(), total)));
            }
            dialog.setLabelText(done_text(text, progress));
        });
        update.start(POLL_MS);
        dialog.show();
        if (!ended.load()) {
            loop.exec();
        }
        update.stop();
    }
    // Joining makes the worker's writes to result visible here and keeps loop alive until the quit
    // has been posted.
    thread->wait();
    return result;
}

}  // namespace nuvra
