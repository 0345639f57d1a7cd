#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace nuvra {

// A shared-look button (Btn) of a fixed height: the look's own minimum height and vertical padding
// would make it taller.
QPushButton* fixed_height_button(const QString& text, const QString& style, int height, QWidget* parent);

}  // namespace nuvra
