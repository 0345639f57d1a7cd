/*
 * Creates the settings cards' widgets and layouts without a parent; the caller must place each one
 * in a layout or widget, which then owns it.
 */
#include "ui/card_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace nuvra {

QPushButton* action_button(const QString& text, const char* look) {
    auto* button = new QPushButton(text);
    button->setProperty("look", QString::fromLatin1(look));
    button->setFixedHeight(36);
    // Inside a dialog a push button is auto-default, so Enter in a text field could press it; this
    // prevents that.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit* text_field(const char* name, const QString& placeholder, int height) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(height);
    return field;
}

// The new frame takes ownership of the layout, which must not already belong to another widget.
QFrame* styled_box(const char* kind, const QMargins& margins, QLayout* inside) {
    auto* box = new QFrame;
    box->setProperty("box", QString::fromLatin1(kind));
    inside->setContentsMargins(margins);
    box->setLayout(inside);
    return box;
}

Card* settings_card(const QString& title, int padding) {
    auto* card = new Card(nullptr, padding);
    card->layout()->setSpacing(4);
    // The title goes in first, so content added later stands below it.
    card->layout()->addWidget(new STtl(title, QString()));
    return card;
}

QHBoxLayout* row_layout(int spacing) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    return row;
}

}  // namespace nuvra
