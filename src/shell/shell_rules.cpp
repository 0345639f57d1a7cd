/*
 * Maps stack slots to permission keys, judges a user's stored rights against a key, and builds the
 * clock and user texts. page_key supplies the key, read_rights fetches the row, and is_blocked
 * takes that result as it is, missing row included. Nothing is remembered between calls but the
 * constant weekday lists, so a change to the users table shows at the next read_rights.
 */
#include "shell/shell_rules.h"

#include <QStringList>

#include "core/config.h"
#include "core/database.h"
#include "core/textforms.h"
#include "shell/shell.h"

namespace nuvra {

QString page_key(int idx) {
    switch (idx) {
        case P_DASH:
            return QStringLiteral("dash");
        case P_ENTRY:
            return QStringLiteral("entry");
        case P_EMP:
            return QStringLiteral("emp");
        case P_INV:
            return QStringLiteral("inv");
        case P_NOTES:
            return QStringLiteral("notes");
        case P_ABOUT:
        case P_SETTINGS:
            return QStringLiteral("settings");
        case P_AI:
            return QStringLiteral("ai");
        case P_LAUNCH:
        case P_CASHIER:
            return QStringLiteral("pos");
        case P_ITEMS:
            return QStringLiteral("items");
        // Slots such as P_ANAL and P_CAL, and numbers outside the stack, end here. is_blocked has
        // no special case for the empty key, so the caller has to decide what it means.
        default:
            return QString();
    }
}

int shown_slot(int idx) {
    return idx == P_ABOUT ? int(P_SETTINGS) : idx;
}

std::optional<UserRights> read_rights(Connection& connection, const QString& username) {
    const std::optional<Row> row = connection.query_one(
        QStringLiteral("SELECT role, allowed_pages FROM users WHERE username = ?"), {username});
    if (!row) {
        return std::nullopt;
    }
    return UserRights{row->text(QStringLiteral("role")), row->text(QStringLiteral("allowed_pages"))};
}

bool is_blocked(const std::optional<UserRights>& rights, const QString& key) {
    if (!rights) {
        return true;
    }
    // An empty list means no restriction, not that nothing is allowed.
    if (rights->role == QStringLiteral("admin") || rights->allowed_pages.isEmpty()) {
        return false;
    }
    // Items are not trimmed: "dash, emp" holds "dash" and " emp", so the key "emp" is blocked.
    return !rights->allowed_pages.split(QLatin1Char(',')).contains(key);
}

QString clock_time_text(const QTime& time) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the suffix tells the halves of the day
    // apart.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("ص") : QStringLiteral("م"));
}

QString clock_date_text(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString topbar_weekday(const QDate& date) {
    static const QStringList names = {
        QStringLiteral("الإثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
        QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),   QStringLiteral("السبت"),
        QStringLiteral("الأحد"),
    };
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the list's order and the minus
    // one. The date must be valid: an invalid one gives 0, and so the index -1.
    return names.at(date.dayOfWeek() - 1);
}

QString launch_weekday(const QDate& date) {
    static const QStringList names = {
        QStringLiteral("الاثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
        QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),   QStringLiteral("السبت"),
        QStringLiteral("الأحد"),
    };
    return names.at(date.dayOfWeek() - 1);
}

QString launch_clock_text(const QDateTime& now) {
    return launch_weekday(now.date()) + QStringLiteral("  ") + clock_date_text(now.date()) +
           QLatin1Char('\n') + clock_time_text(now.time());
}

QString launch_user_line(const QString& display_name, const QString& login) {
    QString name = display_name;
    if (name.isEmpty()) {
        name = login;
    }
    if (name.isEmpty()) {
        name = QStringLiteral("المستخدم");
    }
    return name.trimmed() + QStringLiteral(" · ") + APP_NAME + QStringLiteral(" v") + APP_VERSION;
}

}  // namespace nuvra
