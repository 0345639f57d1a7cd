/*
 * Builds the colours, bands, buttons and fields the items page and its dialogs have in common. The
 * widgets are returned without a parent, so the caller has to put them into a layout; callers may
 * append rules to a button's style sheet but must not replace it.
 */
#include "pos/catalogue/items_looks.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/card_parts.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

// For example "#2563EB" at 0.07 gives "rgba(37, 99, 235, 0.07)".
QString rgba_text(const QString& colour, double opacity) {
    const QColor tint = QColor::fromString(colour);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue())
        .arg(opacity);
}

QString over_white(const QString& colour, double opacity) {
    const QColor tint = QColor::fromString(colour);
    // Mixes one channel with white; the added 0.5 rounds, since the cast cuts off. "#2563EB" at
    // 0.18 gives 216, 227 and 251, so "#D8E3FB". The opacity must lie between 0 and 1 to keep
    // channels within 0 to 255.
    const auto blend = [opacity](int part) {
        return static_cast<int>(part * opacity + 255 * (1 - opacity) + 0.5);
    };
    return QColor(blend(tint.red()), blend(tint.green()), blend(tint.blue())).name(QColor::HexRgb).toUpper();
}

QFrame* panel_title(const QString& text, const QString& accent) {
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("panel_title"));
    band->setFixedHeight(44);
    // The selector names the band so that its border and tint don't spread to the frame and label
    // inside it.
    band->setStyleSheet(QStringLiteral("QFrame#panel_title { background: %1; border: none;"
                                       " border-top-left-radius: 14px; border-top-right-radius: 14px;"
                                       " border-bottom: 1px solid %2; }")
                            .arg(rgba_text(accent, 0.07), rgba_text(accent, 0.18)));
    // build_table_card() casts this layout back to QHBoxLayout to append the search field, so its
    // type must stay.
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    auto* bar = new QFrame(band);
    bar->setFixedSize(5, 24);
    bar->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 2px;").arg(accent));
    row->addWidget(bar);
    QLabel* title = plain_label(text, theme_font(FONT_FAMILY, 14, QFont::Bold), QStringLiteral("#1E3A5F"));
    title->setObjectName(QStringLiteral("panel_title_text"));
    row->addWidget(title, 1);
    return band;
}

QPushButton* plain_button(const QString& text, const QString& style, int height) {
    auto* button = new Btn(text, style);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter would then
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The shared looks carry a minimum height of their own; a fixed height overrides it.
    button->setStyleSheet(button->styleSheet() +
                          QStringLiteral("QPushButton { min-height: %1px; max-height: %1px; padding-top: 0;"
                                         " padding-bottom: 0; }")
                              .arg(height));
    button->setFixedHeight(height);
    return button;
}

QLineEdit* line_field(const QString& placeholder, int height) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(height);
    // The shared vertical padding leaves a fixed-height field too little room for the text.
    field->setStyleSheet(QStringLiteral("QLineEdit { padding-top: 0; padding-bottom: 0; }"));
    return field;
}

}  // namespace nuvra
