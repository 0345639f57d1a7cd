/*
 * Builds a shared-look button at an exact pixel height by overriding the look's own size rules.
 */
#include "ledger/archive/archive_looks.h"

#include "ui/widgets.h"

namespace nuvra {

QPushButton* fixed_height_button(const QString& text, const QString& style, int height, QWidget* parent) {
    auto* button = new Btn(text, style, parent);
    // Appended last, since among equally specific style rules the later one wins.
    button->setStyleSheet(button->styleSheet() +
                          QStringLiteral("QPushButton { min-height: %1px; max-height: %1px; padding-top: 0;"
                                         " padding-bottom: 0; }")
                              .arg(height));
    button->setFixedHeight(height);
    return button;
}

}  // namespace nuvra
