#pragma once

#include <QMessageBox>
#include <QString>

namespace nuvra {

// A modal message box of the report centre over `parent`, its text shown as plain text; the button
// pressed.
QMessageBox::StandardButton report_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                       const QString& text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton default_button = QMessageBox::NoButton);

}  // namespace nuvra
