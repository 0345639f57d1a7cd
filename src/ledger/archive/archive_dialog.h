#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "ledger/logic/archive_rules.h"

class QLineEdit;

namespace nuvra {

// The archive dialog of one month: the rent and salaries actually paid (preset to the stored ones)
// and the closing stock value. "أرشفة الشهر" runs `archive` with the fixed costs read from the fields
// and closes as accepted; "لاحقاً" runs `postpone` and closes as rejected; any other close runs
// neither. A failure of either is shown and the dialog stays open.
class ArchiveDialog : public QDialog {
    Q_OBJECT

public:
    ArchiveDialog(const YearMonth& month, const ArchivePresets& presets, std::function<void(double)> archive,
                  std::function<void()> postpone, QWidget* parent);

    QLineEdit* rent_field = nullptr;
    std::vector<QLineEdit*> salary_fields;

private:
    void archive_month();
    void postpone();

    double stored_rent_;
    std::function<void(double)> archive_;
    std::function<void()> postpone_;
};

}  // namespace nuvra
