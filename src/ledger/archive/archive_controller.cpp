/*
 * Runs the month archive from the window's side, from the offer at start to the figures left after
 * archiving. _check_auto_archive leads to the modal dialog, whose two callbacks either archive
 * through _do_archive or store the month as pending. The reminder bar opens that same dialog
 * again. After an archive the closing stock is carried into the window's fields before everything
 * is refreshed, and a timer then narrows the period.
 */
#include "ledger/archive/archive_controller.h"

#include <QMessageBox>
#include <QTimer>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/archive/archive_dialog.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "shell/shell.h"

namespace nuvra {

namespace {}  // namespace

ArchiveController::ArchiveController(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().archive, this) {
    setObjectName(QStringLiteral("month_archive"));
}

void ArchiveController::_check_auto_archive() {
    const QDate today = shell_.clock().today();
    const YearMonth previous = month_before(today);
    ArchiveStart start;
    {
        DB& db = shell_.db();
        start = archive_start(today, !get_month_days(db, previous.year, previous.month).empty(),
                              get_archive(db, previous.year, previous.month).has_value());
    }
    if (start.offer) {
        _show_archive_dialog(start.offer->year, start.offer->month);
    }
    // Read only after the dialog has closed, because exec() blocks: a month postponed in it a
    // moment ago is already stored and gets its reminder now.
    if (const std::optional<YearMonth> pending =
            read_archive_pending(shell_.db().get(settings_key::archive_pending, QString()))) {
        _show_archive_reminder(pending->year, pending->month);
    }
    if (start.filter_this_month) {
        filter_this_month_in(START_FILTER_MS);
    }
}

void ArchiveController::_show_archive_dialog(int year, int month) {
    const YearMonth shown{year, month};
    // The dialog lives on the stack and its callbacks run inside exec(), so capturing this is
    // enough; the month is captured by value.
    ArchiveDialog dialog(
        shown, read_archive_presets(shell_.db()),
        [this, shown](double actual_fc) { _do_archive(shown.year, shown.month, actual_fc); },
        [this, shown] { shell_.db().set(settings_key::archive_pending, archive_pending_text(shown)); },
        shell_.window());
    dialog.exec();
}

void ArchiveController::_show_archive_reminder(int year, int month) {
    // The card is built once and reused; the QPointer turns null if the card is destroyed, and the
    // next call then builds a new one.
    if (_archive_reminder_card.isNull()) {
        reminder_month_ = {year, month};
        _archive_reminder_card = new ArchiveReminder(
            [this] {
                guarded(shell_,
                        [this] { _show_archive_dialog(reminder_month_.year, reminder_month_.month); });
            },
            [this] {
                guarded(shell_, [this] { shell_.db().set(settings_key::archive_pending, QString()); });
            });
        shell_.place_banner(_archive_reminder_card);
    }
    _archive_reminder_card->show_for(year, month);
}

bool ArchiveController::_do_archive(int year, int month, std::optional<double> actual_fc) {
    WindowFields& fields = shell_.fields();
    const std::optional<MonthFigures> row = archive_month_now(
        shell_.db(), {year, month}, actual_fc, fields.margin_factor, fields.prev_inv, shell_.clock().today());
    if (!row) {
        return false;
    }
    // The closing stock becomes the opening stock of what follows. It must be set before
    // show_opening_stock and _refresh_all so that both run with the new value.
    fields.prev_inv = row->inventory_close;
    if (!_archive_reminder_card.isNull()) {
        _archive_reminder_card->hide();
    }
    if (StockComponent* stock = shell_.registry().stock) {
        stock->show_opening_stock();
    }
    // This box is modal, so the refresh and the timer below wait until it is closed.
    QMessageBox::information(shell_.window(), QStringLiteral(" تم الأرشفة"),
                             QStringLiteral("تم أرشفة %1 %2").arg(MONTHS_AR.value(month)).arg(year));
    shell_._refresh_all();
    filter_this_month_in(ARCHIVE_FILTER_MS);
    return true;
}

void ArchiveController::filter_this_month_in(int ms) {
    // With this as context, the timer is dropped if the controller dies first. The database and
    // the refresh component are checked when it fires, since either may have gone during the
    // delay.
    QTimer::singleShot(ms, this, [this] {
        guarded(shell_, [this] {
            if (!shell_.db_open()) {
                return;
            }
            if (RefreshComponent* refresh = shell_.registry().refresh) {
                refresh->_filter_this_month();
            }
        });
    });
}

}  // namespace nuvra
