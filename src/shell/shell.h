#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/records.h"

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

// The figures of the dashboard's last refresh, which the goal card and the full report read.
struct PeriodSummary {
    QString store;
    QString d1;
    QString d2;
    double sales = 0;
    double purchases = 0;
    double fixed = 0;
    double net = 0;
    double margin = 0;  // the window's margin factor after the refresh, a fraction
    double avg = 0;
    double wd = 0;
    double inv = 0;
    double gross_mg = 0;  // in percent
    int days_total = 0;
    int days_with_sales = 0;
    std::vector<DayRecord> recs;  // ascending by date
};

// Figures the window keeps for all its pages.
struct WindowFields {
    double margin_factor = 0;  // share of sales that is gross profit
    double prev_inv = 0;       // opening stock value
    int days_in_month = 30;    // of the month the window was built in
    bool ai_enabled = false;
    bool ai_data = false;
    QString ai_key;
    QDate _last_date;  // date of the last midnight check
    std::optional<PeriodSummary> _last_summary;
};

// The outcome of a save handler: saved (with the text of its success toast), nothing to save, or
// failed with a message.
struct SaveResult {
    enum class Kind { Saved, Nothing, Failed };
    Kind kind = Kind::Nothing;
    QString text;  // the success text when saved, the error when failed

    static SaveResult saved(const QString& done = QString()) { return {Kind::Saved, done}; }
    static SaveResult nothing() { return {Kind::Nothing, {}}; }
    static SaveResult failed(const QString& message) { return {Kind::Failed, message}; }
};

// What the window asks of the page in one stack slot.
class PageHook {
public:
    virtual ~PageHook() = default;
    // Navigation has just shown the page (also when it was on show already).
    virtual void on_shown() {}
    // Whether Ctrl+S saves this page.
    virtual bool has_quick_save() const { return false; }
    // The Ctrl+S save; the window shows the success text or the error.
    virtual SaveResult quick_save() { return SaveResult::nothing(); }
};

// The dashboard's period: the top bar's two lists of day-record dates, from and to. The user never
// sees them; the refresh hub fills them and the full report sets them.
class PeriodSelector {
public:
    struct State {
        QStringList from_items;
        int from_index = -1;
        QStringList to_items;
        int to_index = -1;
    };

    virtual ~PeriodSelector() = default;
    virtual State state() const = 0;
    // Replaces both lists and their selections without refreshing the dashboard.
    virtual void set_state(const State& state) = 0;
    // Selects each date where its list holds it, leaving the other list as it is; every changed
    // selection refreshes the dashboard, as a choice in the list does.
    virtual void select(const QString& from, const QString& to) = 0;

    QString from() const {
        const State s = state();
        return s.from_index >= 0 && s.from_index < s.from_items.size() ? s.from_items.at(s.from_index)
                                                                       : QString();
    }
    QString to() const {
        const State s = state();
        return s.to_index >= 0 && s.to_index < s.to_items.size() ? s.to_items.at(s.to_index) : QString();
    }
};

// The cards that other subsystems contribute to the settings page.
enum class SettingsCard { Finance, Advisor };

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
    virtual PeriodSelector& period() = 0;

    virtual QWidget* window() = 0;
    // Builds the page of a slot built on its first visit, when it is not built yet; navigation to
    // the slot does the same.
    virtual void build_page(int idx) = 0;
    virtual bool launch_screen_shown() const = 0;
    virtual void hide_launch_screen() = 0;
    // Hands `card` to the launch screen of the moment, which owns it from then on (a lock replaces the
    // screen and the card with it). Without a launch screen on show the card is deleted.
    virtual void place_on_launch_screen(QWidget* card) = 0;
    // Hands `banner` to the window, which owns it (one banner at a time: a new one replaces the one
    // before): the bar keeps its height and lies across the central area, 60 px from its top and 20 px
    // from its sides; while it shows, the window keeps the strip under the top bar down to the bar's
    // lower edge free, so that the page starts below it and the bar covers none of its controls.
    virtual void place_banner(QWidget* banner) = 0;

    // A card another subsystem contributes to the settings page, built into `parent`; null when no
    // subsystem contributes it.
    virtual QWidget* build_settings_card(SettingsCard card, QWidget* parent) = 0;

    // Closes the window for good: the close sequence once, then the database is closed.
    virtual void shutdown() = 0;

    // Closes the run's connection (every statement finalized) so that the file can be replaced.
    // Throws DbError when the connection refuses to close; it then stays open.
    virtual void release_database() = 0;
    // Opens the run's database again on the same file after a released one. Throws DbError.
    virtual void reopen_database() = 0;
};

// The one text of a failure caught at the edge of a handler.
inline QString failure_text(const std::exception& failure) {
    return QStringLiteral("خطأ: ") + QString::fromUtf8(failure.what());
}

// Runs `body` at the edge of a slot, timer or event handler: a failure that escapes it is shown as
// the error toast and goes no further.
template <typename Body>
void guarded(Shell& shell, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& failure) {
        shell.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
    } catch (...) {
        shell.show_notif(QStringLiteral("خطأ: فشل غير معروف"), QStringLiteral("error"), QString(), 4000);
    }
}

// A slot without arguments that runs `body` guarded. A slot that needs the signal's arguments calls
// guarded() itself.
template <typename Body>
auto guard(Shell& shell, Body body) {
    return [&shell, body = std::move(body)]() mutable { guarded(shell, body); };
}

}  // namespace nuvra
