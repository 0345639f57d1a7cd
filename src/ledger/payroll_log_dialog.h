#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "ledger/logic/payroll_rules.h"

namespace nuvra {

// One employee's bonuses and penalties of a month, in the order of entry, with the base, the totals and
// the net salary under them; a line of its own when the month has none.
class PayrollLogDialog : public QDialog {
    Q_OBJECT

public:
    PayrollLogDialog(const QString& name, int year, int month, const std::vector<Adjustment>& entries,
                     const LogSummary& summary, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace nuvra
