#pragma once

#include <QDate>
#include <QString>

class QComboBox;
class QStackedWidget;
class QWidget;

namespace nuvra {

class BackupManager;
class Clock;
class DB;
struct Registry;
namespace platform {
class Platform;
}

// The sixteen slots of the page stack.
enum Page : int {
    P_DASH = 0,
    P_ENTRY = 1,
    P_EMP = 2,
    P_ANAL = 3,
    P_INV = 4,
    P_ARC = 5,
    P_HEALTH = 6,
    P_NOTES = 7,
    P_ABOUT = 8,
    P_SETTINGS = 9,
    P_AI = 10,
    P_WEEK = 11,
    P_CAL = 12,
    P_LAUNCH = 13,
    P_CASHIER = 14,
    P_ITEMS = 15,
};
inline constexpr int PAGE_COUNT = 16;

// Figures the window keeps for all its pages.
struct WindowFields {
    double margin_factor = 0;  // share of sales that is gross profit
    double prev_inv = 0;       // opening stock value
    int days_in_month = 30;    // of the month the window was built in
    bool ai_enabled = false;
    bool ai_data = false;
    QString ai_key;
    QDate _last_date;  // date of the last midnight check
    QString _last_summary;
};

// The outcome of a page's save handler: saved, nothing to save, or failed with a message.
struct SaveResult {
    enum class Kind { Saved, Nothing, Failed };
    Kind kind = Kind::Nothing;
    QString error;

    static SaveResult saved() { return {Kind::Saved, {}}; }
    static SaveResult nothing() { return {Kind::Nothing, {}}; }
    static SaveResult failed(const QString& message) { return {Kind::Failed, message}; }
};

// What every page and controller may ask of the main window. Components reach the database only
// through db() within one handler, never keeping it: a restore closes it.
class Shell {
public:
    virtual ~Shell() = default;

    // The run's data store. Throws DbError once the database has been closed.
    virtual DB& db() = 0;
    virtual bool db_open() const = 0;
    virtual QString current_user() const = 0;
    virtual WindowFields& fields() = 0;

    // The toast: level info, warning, danger, success or error; duration clamped to 1.8-5.5 s.
    virtual void show_notif(const QString& txt, const QString& level = QStringLiteral("info"),
                            const QString& icon = QString(), int duration = 3500) = 0;

    virtual void _nav(int idx) = 0;
    virtual void _refresh_all() = 0;
    virtual void _lock() = 0;

    // The page permission rule for the signed-in user, read anew at every call.
    virtual bool page_allowed(const QString& key) = 0;
    // The rule, with the blocked-page dialog when the key is blocked.
    virtual bool check_page(const QString& key) = 0;

    virtual platform::Platform& platform() = 0;
    virtual const Clock& clock() const = 0;
    virtual BackupManager& backup_manager() = 0;
    virtual Registry& registry() = 0;

    virtual QWidget* window() = 0;
    virtual QStackedWidget* stack() = 0;
    virtual QComboBox* cmb_from() = 0;
    virtual QComboBox* cmb_to() = 0;

    // Closes the window for good: the close sequence once, then the database is closed.
    virtual void shutdown() = 0;

    // Closes the run's connection (every statement finalized) so that the file can be replaced.
    // Throws DbError when the connection refuses to close; it then stays open.
    virtual void release_database() = 0;
    // Opens the run's database again on the same file after a released one. Throws DbError.
    virtual void reopen_database() = 0;
};

}  // namespace nuvra
