#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace nuvra {

class Shell;

// The printer settings: characters per line, copies, the delay between copies, the printer, and the
// switches for printing without asking, the beep and the cash drawer. "حفظ" stores all seven.
class PrinterSettingsDialog : public QDialog {
    Q_OBJECT

public:
    PrinterSettingsDialog(Shell& shell, std::function<void()> play_beep, QWidget* parent = nullptr);

private:
    void save();

    Shell& shell_;
    QLineEdit* text_w_;
    QLineEdit* copies_;
    QLineEdit* delay_;
    QComboBox* printer_;
    QCheckBox* auto_;
    QCheckBox* sound_;
    QCheckBox* drawer_;
};

}  // namespace nuvra
