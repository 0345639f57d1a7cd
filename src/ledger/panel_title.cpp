/*
 * Builds one title strip for a panel from a text and an accent colour. The same accent is used at
 * three strengths: faint for the background, stronger for the border and full for the bar. The
 * caller gets a finished frame and only has to place it.
 */
#include "ledger/panel_title.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "ui/theme.h"

namespace nuvra {

namespace {

// '#2563EB' with alpha 38 gives "rgba(37,99,235,38)". Alpha runs from 0 to 255, so 38 is about 15
// % and 75 about 29 %.
QString tint(const QString& accent, int alpha) {
    const QColor colour(accent);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha);
}

}  // namespace

QFrame* _entry_panel_title(const QString& text, const QString& accent, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("EntryPanelTitle"));
    frame->setFixedHeight(48);
    // Bound to the object name, so the bar and the label, both QFrames, do not inherit the border.
    frame->setStyleSheet(QStringLiteral("QFrame#EntryPanelTitle { background: %1; border: 1px solid %2;"
                                        " border-radius: 11px; }")
                             .arg(tint(accent, 38), tint(accent, 75)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);

    auto* bar = new QFrame(frame);
    bar->setFixedSize(5, 28);
    bar->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 2px;").arg(accent));
    row->addWidget(bar);

    auto* label = new QLabel(text, frame);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme_font(FONT_FAMILY, 15, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(T["text"]));
    row->addWidget(label);
    row->addStretch();
    return frame;
}

}  // namespace nuvra
