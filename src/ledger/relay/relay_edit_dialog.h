#pragma once

#include <QDialog>
#include <QString>

#include "ledger/logic/relay_store.h"

class QLineEdit;

namespace nuvra {

class Shell;

// The correction of a relayed day: its purchases, withdrawals and added capital as stored (the relayed
// ones when the day has no record; the sales are not editable). "حفظ التعديلات" stores them and closes; a
// field that does not read keeps the dialog open and writes nothing; a day of an archived month is refused
// with a warning.
class RelayEditDialog : public QDialog {
    Q_OBJECT

public:
    RelayEditDialog(Shell& shell, const QString& date, const RelayedFigures& relayed, QWidget* parent);

    QLineEdit* txt_purchases = nullptr;
    QLineEdit* txt_withdrawals = nullptr;
    QLineEdit* txt_added = nullptr;

private:
    void save();

    Shell& shell_;
    QString date_;
    RelayEditFill fill_;
};

}  // namespace nuvra
