/*
 * Relays the day that has ended when the date changes, and follows up on it at launch. A repeating
 * timer compares the clock's date with the shell's _last_date, and a difference leads through the
 * relay to a refresh and a notice. At launch a pending notice becomes a card on the launch screen,
 * whose edit button opens the correction dialog with the relayed figures.
 */
#include "ledger/relay/midnight_controller.h"

#include <QTimer>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "ledger/logic/relay_rules.h"
#include "ledger/logic/relay_store.h"
#include "ledger/relay/close_relay.h"
#include "ledger/relay/relay_edit_dialog.h"
#include "shell/api/pos.h"
#include "shell/shell.h"

namespace nuvra {

MidnightController::MidnightController(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().midnight, this) {
    setObjectName(QStringLiteral("midnight_relay"));
}

void MidnightController::_start_midnight_timer() {
    // A second call reuses the timer and its single connection; start() then just begins the 60000
    // ms wait again.
    if (_midnight_timer == nullptr) {
        _midnight_timer = new QTimer(this);
        _midnight_timer->setObjectName(QStringLiteral("_midnight_timer"));
        _midnight_timer->setInterval(CHECK_INTERVAL_MS);
        connect(_midnight_timer, &QTimer::timeout, this, guard(shell_, [this] {
                    if (shell_.db_open()) {
                        _check_midnight();
                    }
                }));
    }
    _midnight_timer->start();
}

void MidnightController::_check_midnight() {
    const QDate today = shell_.clock().today();
    if (const std::optional<QDate> ended = relay_date(shell_.fields()._last_date, today)) {
        _do_auto_relay(ended->toString(QStringLiteral("yyyy-MM-dd")));
        // Runs after the relay has returned: if the relay throws, _last_date still holds the old
        // day and a later check can try it again.
        shell_.fields()._last_date = today;
    }
}

void MidnightController::_do_auto_relay(const QString& date) {
    const CashierComponent* cashier = shell_.registry().cashier;
    if (cashier == nullptr || !cashier->page_built()) {
        return;
    }
    relay_day(shell_.db(), date, shell_.fields().margin_factor, shell_.clock().today());
    shell_._refresh_all();
    shell_.show_notif(QStringLiteral("تم الترحيل التلقائي ليوم %1 ").arg(ltr_isolated(date)),
                      QStringLiteral("info"), QString(), 7000);
}

void MidnightController::_relay_reminder_at_close() {
    offer_relay_at_close(shell_);
}

void MidnightController::_check_auto_relay_card() {
    if (!shell_.launch_screen_shown()) {
        return;
    }
    DB& db = shell_.db();
    const std::optional<RelayNotice> notice = pending_relay_notice(db);
    if (!notice) {
        return;
    }
    mark_relay_notified(db);
    // The edit callback runs long after this function has returned, so it captures its own copy of
    // the notice.
    const RelayNotice shown = *notice;
    relay_card = new RelayCard(shown, [this, shown] {
        guarded(shell_, [this, shown] {
            _open_edit_day_dialog(shown.date, shown.figures.sales, shown.figures.purchases,
                                  shown.figures.withdrawals, shown.figures.added_capital);
        });
    });
    shell_.place_on_launch_screen(relay_card);
    // relay_card is a QPointer, so it reads as null if the card was destroyed while being handed
    // over.
    if (relay_card) {
        relay_card->place();
    }
}

void MidnightController::_open_edit_day_dialog(const QString& date, double sv, double pv, double wv,
                                               double av) {
    // The braces fill RelayedFigures by position: sales, purchases, withdrawals, added capital.
    RelayEditDialog dialog(shell_, date, {sv, pv, wv, av}, shell_.window());
    dialog.exec();
}

}  // namespace nuvra
