#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace nuvra {

class Shell;

// The day summary for reading and copying: the text in a fixed-width font, "نسخ" and "إغلاق".
class DaySummaryDialog : public QDialog {
    Q_OBJECT

public:
    DaySummaryDialog(Shell& shell, const QString& date, const QString& text, QWidget* parent);

    // Puts the whole text on the clipboard and says so.
    void copy_text();

private:
    Shell& shell_;
    QString text_;
    QPlainTextEdit* box_ = nullptr;
};

}  // namespace nuvra
