#pragma once

#include <QDialog>

namespace nuvra {

// The small modal dialog that tells a restricted user a page is outside their rights.
class BlockedPageDialog : public QDialog {
    Q_OBJECT

public:
    explicit BlockedPageDialog(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace nuvra
