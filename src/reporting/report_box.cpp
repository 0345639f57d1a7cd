/*
 * Shows a modal message box, blocks until it is closed and returns the button chosen.
 */
#include "reporting/report_box.h"

namespace nuvra {

QMessageBox::StandardButton report_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                       const QString& text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, title, text, buttons, parent);
    // Qt's default, AutoText, would render a text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    if (default_button != QMessageBox::NoButton) {
        box.setDefaultButton(default_button);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace nuvra
