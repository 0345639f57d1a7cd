#pragma once

#include <QString>

class QColor;
class QFrame;
class QLineEdit;
class QPushButton;

namespace nuvra {

// Looks shared by the items page and its dialogs.

// A colour as rgba() with the alpha a fraction of full opacity; `colour` is '#RRGGBB'.
QString rgba_text(const QString& colour, double opacity);
// The colour at that opacity over white, as an opaque '#RRGGBB' (for borders, which Qt draws badly
// when they are translucent and rounded).
QString over_white(const QString& colour, double opacity);

// A card's opening band, 44 high, tinted with the accent: a 5x24 accent bar and the title.
QFrame* panel_title(const QString& text, const QString& accent);

// A button of one of the shared looks that Enter never presses.
QPushButton* plain_button(const QString& text, const QString& style, int height);

// A one-line field of a fixed height.
QLineEdit* line_field(const QString& placeholder, int height);

}  // namespace nuvra
