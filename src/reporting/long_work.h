#pragma once

// Work too long for the GUI thread (a report's file, the kitchen package): it runs on a worker thread
// with a connection of its own to the shop's database while the window goes on repainting. Work that
// ends within half a second shows nothing; longer work shows a progress dialog with how much is done
// and "إلغاء", which asks the work to stop.

#include <QString>
#include <functional>

class QWidget;

namespace nuvra {

class Connection;
class WorkProgress;

enum class WorkEnd { Done, Cancelled, Failed };

struct WorkResult {
    WorkEnd end = WorkEnd::Done;
    QString failure;  // the error's text when Failed
};

// What the progress dialog says: its title, its line, and the word for the units done ("صفحة").
struct WorkText {
    QString title;
    QString label;
    QString unit;
};

using Work = std::function<void(Connection& db, WorkProgress& progress)>;

// Runs `work` on a worker thread with its own connection to `db_path` and waits for its end; user input
// waits until the dialog shows, and the dialog is modal. The work stops on a request by throwing
// WorkCancelled (WorkProgress::check); any other exception ends it as Failed.
WorkResult run_long_work(QWidget* parent, const QString& db_path, const WorkText& text, const Work& work);

// How long work runs before its progress dialog shows; tests shorten it.
inline int long_work_dialog_delay_ms = 500;

}  // namespace nuvra
