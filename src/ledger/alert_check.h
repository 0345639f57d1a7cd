#pragma once

#include <QObject>

#include "shell/api/ledger.h"
#include "shell/registry.h"

namespace nuvra {

class Shell;

// The data-health alert (registry().alerts), the refresh hub's last step: at most one toast about
// missing sales entries, withdrawals beyond the profit or sales well above break-even; none for a
// cashier.
class AlertCheck : public QObject, public AlertComponent {
    Q_OBJECT

public:
    AlertCheck(Shell& shell, QObject* parent);

    void _check_notifications() override;

private:
    Shell& shell_;
    Registration<AlertComponent> registration_;
};

}  // namespace nuvra
