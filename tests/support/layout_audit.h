#pragma once

// What a user would call a broken layout, found in a shown widget tree: parts that a layout placed over
// each other or partly outside their parent, text wider or taller than the part that shows it, and a
// scroll area that has to scroll sideways. Header only: it needs Qt Widgets, the support library does not.
//
//     const QStringList faults = layout_faults(page);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QWidget>
#include <functional>

namespace nuvra::testing {

namespace layout_audit_detail {

inline QString describe(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    text = text.simplified().left(40);
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    if (!text.isEmpty()) {
        name += QStringLiteral(" \"") + text + QLatin1Char('"');
    }
    return name;
}

inline QString where(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return describe(widget) + (parent ? QStringLiteral(" in ") + describe(parent) : QString());
}

// Widgets whose own children are their inner workings (a table's viewport, a combo's field), not parts.
inline bool has_inner_parts(const QWidget* widget) {
    if (qobject_cast<const QScrollArea*>(widget)) {
        return false;
    }
    return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QScrollBar*>(widget);
}

inline void add_laid_out(const QLayout* layout, QList<QWidget*>& parts) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            parts << widget;
        } else if (const QLayout* inner = item->layout()) {
            add_laid_out(inner, parts);
        }
    }
}

// The visible children that `parent`'s layouts place; children placed by hand (overlays, a toast, a
// badge over a picture) are left out, they overlap on purpose.
inline QList<QWidget*> laid_out_parts(const QWidget* parent) {
    QList<QWidget*> parts;
    if (parent->layout() != nullptr) {
        add_laid_out(parent->layout(), parts);
    }
    QList<QWidget*> shown;
    for (QWidget* part : parts) {
        if (part->isVisible() && !part->isWindow() && part->parentWidget() == parent) {
            shown << part;
        }
    }
    return shown;
}

inline QString button_text(const QAbstractButton* button) {
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The text a label shows, without its mark-up.
inline QString shown_text(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// Whether the ink of one line of `text`, placed in `room` as `alignment` asks, leaves the widget's
// rectangle `bounds`. The font's line box is taller than the ink of most text (room for marks above
// and below), so a part a few pixels lower than the line box can still show its text whole.
inline bool ink_leaves(const QFontMetrics& metrics, const QString& text, const QRect& room,
                       Qt::Alignment alignment, const QRect& bounds) {
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    int top = room.top() + (room.height() - metrics.height()) / 2;
    if (vertical == Qt::AlignTop) {
        top = room.top();
    } else if (vertical == Qt::AlignBottom) {
        top = room.bottom() + 1 - metrics.height();
    }
    const QRect ink = metrics.tightBoundingRect(text).translated(0, top + metrics.ascent());
    return ink.top() < bounds.top() - 1 || ink.bottom() > bounds.bottom() + 1;
}

// The text of a part that does not fit the room the part has; empty when it fits.
inline QString cut_text(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = shown_text(label);
        if (text.trimmed().isEmpty() || label->hasScaledContents()) {
            return {};
        }
        const QFontMetrics metrics = label->fontMetrics();
        const QRect room = label->contentsRect();
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (label->wordWrap() || lines.size() > 1) {
            const int need =
                label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            const int slack = metrics.height() - metrics.tightBoundingRect(text).height();
            if (label->height() + slack < need) {
                return QStringLiteral("%1 px high of %2").arg(label->height()).arg(need);
            }
            if (!label->wordWrap() && label->width() + 1 < label->sizeHint().width()) {
                return QStringLiteral("%1 px wide of %2").arg(label->width()).arg(label->sizeHint().width());
            }
            return {};
        }
        const int need = metrics.horizontalAdvance(text);
        if (room.width() + 2 < need) {
            return QStringLiteral("text %1 px wide in %2").arg(need).arg(room.width());
        }
        if (ink_leaves(metrics, text, room, label->alignment(), label->rect())) {
            return QStringLiteral("text of %1 px in %2 px").arg(metrics.height()).arg(label->height());
        }
        return {};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        const QString text = button_text(button);
        if (text.isEmpty()) {
            return {};
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The label is drawn clipped to the room inside the padding: its ink must fit there.
        int need = button->fontMetrics().tightBoundingRect(text).width();
        if (!button->icon().isNull()) {
            need += button->iconSize().width() + 4;
        }
        // A pixel or so of anti-aliased edge on each side goes unseen.
        if (need > contents.width() + 3) {
            return QStringLiteral("text %1 px wide in %2").arg(need).arg(contents.width());
        }
        if (ink_leaves(button->fontMetrics(), text, button->rect(), Qt::AlignVCenter, button->rect())) {
            return QStringLiteral("text of %1 px in %2 px")
                .arg(button->fontMetrics().height())
                .arg(button->height());
        }
        return {};
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(widget)) {
        if (!check->text().isEmpty() && check->width() + 1 < check->sizeHint().width()) {
            return QStringLiteral("%1 px wide of %2").arg(check->width()).arg(check->sizeHint().width());
        }
        return {};
    }
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget)) {
        const QFontMetrics metrics = widget->fontMetrics();
        if (ink_leaves(metrics, QStringLiteral("0123456789أبجدية"), widget->rect(), Qt::AlignVCenter,
                       widget->rect())) {
            return QStringLiteral("text of %1 px in %2 px").arg(metrics.height()).arg(widget->height());
        }
    }
    return {};
}

inline void audit(QWidget* widget, QStringList& faults) {
    if (!widget->isVisible()) {
        return;
    }
    if (const QString cut = cut_text(widget); !cut.isEmpty()) {
        faults << QStringLiteral("cut: %1 (%2)").arg(where(widget), cut);
    }
    if (has_inner_parts(widget)) {
        return;
    }
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        QWidget* content = area->widget();
        if (content != nullptr && content->width() > area->viewport()->width()) {
            faults << QStringLiteral("%1: %2 (%3 px wide in %4)")
                          .arg(area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                   ? QStringLiteral("cut at the side")
                                   : QStringLiteral("scrolls sideways"),
                               where(area))
                          .arg(content->width())
                          .arg(area->viewport()->width());
        }
        if (content != nullptr) {
            audit(content, faults);
        }
        return;
    }
    const QList<QWidget*> parts = laid_out_parts(widget);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect place = parts[i]->geometry();
        if (!widget->rect().contains(place)) {
            faults << QStringLiteral("outside its parent: %1").arg(where(parts[i]));
        }
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            if (place.intersects(parts[j]->geometry())) {
                faults << QStringLiteral("overlap: %1 over %2").arg(where(parts[i]), describe(parts[j]));
            }
        }
    }
    for (QObject* child : widget->children()) {
        auto* part = qobject_cast<QWidget*>(child);
        if (part != nullptr && !part->isWindow()) {
            audit(part, faults);
        }
    }
}

}  // namespace layout_audit_detail

inline QStringList layout_faults(QWidget* root) {
    QStringList faults;
    layout_audit_detail::audit(root, faults);
    return faults;
}

}  // namespace nuvra::testing
