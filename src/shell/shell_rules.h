#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace nuvra {

class Connection;

// The page key that the permission rule checks for a stack slot; empty for a slot without one.
QString page_key(int idx);
// The slot whose page navigation to a slot shows: the settings page for the about slot, else the
// slot itself.
int shown_slot(int idx);

// The rights columns of a users row.
struct UserRights {
    QString role;
    QString allowed_pages;
};

// The signed-in user's rights; no value when the user has no row.
std::optional<UserRights> read_rights(Connection& connection, const QString& username);

// A key is blocked for a user who has no row, and for a non-administrator whose non-empty list,
// split at commas with items kept exactly as written, does not hold it.
bool is_blocked(const std::optional<UserRights>& rights, const QString& key);

// The clock texts: "12:05 ص", "2026/03/07", and the weekday names of the top bar (Monday with
// hamza) and of the launch screen (without).
QString clock_time_text(const QTime& time);
QString clock_date_text(const QDate& date);
QString topbar_weekday(const QDate& date);
QString launch_weekday(const QDate& date);
// Weekday, two blanks and the date, then the time on a second line.
QString launch_clock_text(const QDateTime& now);

// "name · APP_NAME vVERSION": the display name, else the login name, else "المستخدم".
QString launch_user_line(const QString& display_name, const QString& login);

}  // namespace nuvra
