/*
 * Asks read_health_alert for at most one finding, from today's date, the current user and the
 * margin factor, and shows it with the text, level and duration it carries; without a finding
 * nothing is shown.
 */
#include "ledger/alert_check.h"

#include "core/clock.h"
#include "core/database.h"
#include "ledger/logic/alert_rules.h"
#include "shell/shell.h"

namespace nuvra {

AlertCheck::AlertCheck(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().alerts, this) {
    setObjectName(QStringLiteral("alert_check"));
}

void AlertCheck::_check_notifications() {
    const std::optional<HealthAlert> alert = read_health_alert(
        shell_.db(), shell_.clock().today(), shell_.current_user(), shell_.fields().margin_factor);
    if (alert) {
        shell_.show_notif(alert->text, alert->level, QString(), alert->duration_ms);
    }
}

}  // namespace nuvra
