#pragma once

#include <QMargins>
#include <QString>

class QFont;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace nuvra {

class Card;

// Building blocks of the settings page's cards. Their looks come from the settings page's own style
// sheet, which every card on it inherits: buttons by their "look" property, boxes by their "box".
namespace card_colour {
inline const QString DARK = QStringLiteral("#1E3A5F");
inline const QString GREY = QStringLiteral("#64748B");
inline const QString FAINT = QStringLiteral("#94A3B8");
inline const QString BLUE = QStringLiteral("#2563EB");
}  // namespace card_colour

// An action button in the look "blue", "green" or "plain", 36 px high, never a default button.
QPushButton* action_button(const QString& text, const char* look);
QLineEdit* text_field(const char* name, const QString& placeholder, int height);
// A frame of the kind "info", "tile" or "warn" holding `inside`.
QFrame* styled_box(const char* kind, const QMargins& margins, QLayout* inside);
// A card with its section title.
Card* settings_card(const QString& title, int padding);
QHBoxLayout* row_layout(int spacing);

}  // namespace nuvra
