#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "ledger/relay/relay_card.h"
#include "shell/api/ledger.h"
#include "shell/registry.h"

class QTimer;

namespace nuvra {

class Shell;

// The midnight relay (registry().midnight): a check every minute that relays the day just ended, the
// card that reports a relay at the next start, the correction of the relayed day, and the close-time
// offer to relay today.
class MidnightController : public QObject, public MidnightComponent {
    Q_OBJECT

public:
    static constexpr int CHECK_INTERVAL_MS = 60000;

    MidnightController(Shell& shell, QObject* parent);

    void _start_midnight_timer() override;
    void _check_auto_relay_card() override;
    void _do_auto_relay(const QString& date) override;
    void _relay_reminder_at_close() override;

    // When the date moved (either way) since the last check: relays the day last seen, then today
    // becomes the day last seen.
    void _check_midnight();
    void _open_edit_day_dialog(const QString& date, double sv, double pv, double wv, double av);

    QTimer* _midnight_timer = nullptr;
    QPointer<RelayCard> relay_card;

private:
    Shell& shell_;
    Registration<MidnightComponent> registration_;
};

}  // namespace nuvra
