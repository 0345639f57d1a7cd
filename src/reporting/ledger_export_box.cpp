/*
 * Gives a message box the exports' shared look through one style sheet filled with theme colours;
 * show_export_error applies it before running its box.
 */
#include "reporting/ledger_export_box.h"

#include <QMessageBox>

#include "ui/theme.h"

namespace nuvra {

void give_export_box_look(QMessageBox& box) {
    box.setLayoutDirection(Qt::RightToLeft);
    // Plain text keeps Qt from rendering a path or error text that holds markup as rich text.
    box.setTextFormat(Qt::PlainText);
    // %2 and %4 occur twice, and one argument fills both places.
    box.setStyleSheet(QStringLiteral("QMessageBox { background: %1; }"
                                     " QLabel, QCheckBox { color: %2; background: transparent; }"
                                     " QPushButton { background: %3; color: %2; border: 1px solid %4;"
                                     " border-radius: 6px; padding: 6px 14px; min-width: 92px; }"
                                     " QPushButton:hover { background: %4; }"
                                     " QPushButton:default { border: 1px solid %5; }")
                          .arg(T["white"], T["text"], T["bg2"], T["border2"], T["blue"]));
}

}  // namespace nuvra
