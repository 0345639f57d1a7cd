/*
 * Offers, while the program closes, to relay today's cashier sales, and relays them on a yes.
 * Control passes a row of early returns, and each of them lets the closing go on without a relay.
 * Standard exceptions from reading the record and from the relay are caught here, so neither
 * failure interrupts the closing.
 */
#include "ledger/relay/close_relay.h"

#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "core/clock.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "ledger/logic/relay_rules.h"
#include "shell/api/ledger.h"
#include "shell/api/pos.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "ui/theme.h"

namespace nuvra {

void offer_relay_at_close(Shell& shell) {
    CashierComponent* cashier = shell.registry().cashier;
    if (cashier == nullptr || !cashier->page_built()) {
        return;
    }
    // Date and time come from one reading of the clock, so midnight cannot fall between them.
    const QDateTime now = shell.clock().now();
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Stays empty when today has no record, which the rule can tell apart from a record with sales
    // of 0.
    std::optional<double> recorded;
    try {
        const std::optional<Row> row =
            shell.db().query_one(QStringLiteral("SELECT sales FROM daily_records WHERE date = ?"), {today});
        if (row) {
            recorded = row->real(QStringLiteral("sales"));
        }
    } catch (const std::exception&) {
        // Without this reading it is unknown whether the sales are already recorded, so no
        // question is asked.
        return;
    }
    // Sales of 250 with no record bring up the question at 18:00 but not at 17:59.
    if (!needs_relay_reminder(cashier->today_sales(), recorded, now.time())) {
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("تذكير بالترحيل"),
                    QStringLiteral("لم تقم بترحيل بيانات اليوم بعد!\nهل تريد الترحيل قبل الإغلاق؟"),
                    QMessageBox::NoButton, shell.window());
    box.setObjectName(QStringLiteral("relay_reminder"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setStyleSheet(QStringLiteral("QMessageBox { background: %1; } QLabel { color: %2; }"
                                     " QPushButton { min-width: 80px; min-height: 30px; }")
                          .arg(T["surface"], T["text"]));
    QPushButton* relay = box.addButton(QStringLiteral("نعم، أرحّل الآن"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("لا، أغلق"), QMessageBox::NoRole);
    box.setDefaultButton(relay);
    box.exec();
    // Only the yes button counts; leaving the box in another way is taken as a no.
    if (box.clickedButton() != relay || shell.registry().midnight == nullptr) {
        return;
    }
    try {
        // Uses the date taken before the question, so an answer given after midnight still relays
        // the day that was asked about.
        shell.registry().midnight->_do_auto_relay(today);
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Relay error: %1").arg(QString::fromUtf8(failure.what())));
        error_log::error(QStringLiteral("error"), failure);
    }
}

}  // namespace nuvra
