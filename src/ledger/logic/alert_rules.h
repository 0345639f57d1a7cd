#pragma once

// The data-health alert after a refresh: days of missing sales entries, withdrawals that outrun the
// profit, or recent sales well above break-even; at most one, never for a cashier.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/records.h"

namespace nuvra {

class Connection;

struct HealthAlert {
    QString level;  // "warning", "danger" or "success"
    QString text;
    int duration_ms = 0;  // as requested; the toast clamps it

    bool operator==(const HealthAlert&) const = default;
};

struct HealthInputs {
    std::optional<QString> role;     // the signed-in user's role; none without a users row
    std::vector<DayRecord> records;  // every day record, ascending
    QString today;                   // 'YYYY-MM-DD'
    double margin_factor = 0;        // the window's factor
    double fcd = 0;                  // today's month's daily fixed cost
    double bep_daily = 0;            // today's month's daily break-even
};

// The three tests in order; the first that fires is the alert.
std::optional<HealthAlert> health_alert(const HealthInputs& in);

// The alert over the database for the signed-in user.
std::optional<HealthAlert> read_health_alert(Connection& db, QDate today, const QString& user,
                                             double margin_factor);

}  // namespace nuvra
