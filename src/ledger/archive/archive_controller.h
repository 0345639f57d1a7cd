#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "ledger/archive/archive_reminder.h"
#include "ledger/logic/archive_rules.h"
#include "shell/api/ledger.h"
#include "shell/registry.h"

namespace nuvra {

class Shell;

// The month archive (registry().archive): the offer at start, the archive dialog, the archive itself
// and the reminder bar of a postponed month.
class ArchiveController : public QObject, public ArchiveComponent {
    Q_OBJECT

public:
    // How long after the start, and after an archive, the period is set to the current month.
    static constexpr int START_FILTER_MS = 500;
    static constexpr int ARCHIVE_FILTER_MS = 200;

    ArchiveController(Shell& shell, QObject* parent);

    // Offers the month before today's on the 1st to 3rd, shows the reminder of a postponed month, and
    // sets the period to this month a moment later where the start calls for it.
    void _check_auto_archive() override;
    void _show_archive_dialog(int year, int month);
    // Shows the reminder bar; its buttons act on the month of the first call in the run.
    void _show_archive_reminder(int year, int month);
    // Archives one month; without `actual_fc` the month's fixed-cost total is taken. False when the
    // month has no day records (nothing is written or said then).
    bool _do_archive(int year, int month, std::optional<double> actual_fc = std::nullopt);

    QPointer<ArchiveReminder> _archive_reminder_card;

private:
    void filter_this_month_in(int ms);

    Shell& shell_;
    Registration<ArchiveComponent> registration_;
    YearMonth reminder_month_;
};

}  // namespace nuvra
