#pragma once

// What a user would call a broken layout, found in a shown widget tree: parts that a layout placed over
// each other or partly outside their parent, a part cut by an ancestor that cannot scroll it into view,
// text wider or taller than the part that shows it, a scroll area (or a table whose sideways bar is off)
// that has to scroll sideways, and a scroll area whose content reaches past its viewport where neither
// a shown scroll bar nor a finger drag can bring it into view (a mouse wheel is not there on a touch
// till). Header only: it needs Qt Widgets, the support library does not.
//
//     const QStringList faults = layout_faults(page);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
//
// An area made to be dragged both ways is named in `pans`: its sideways scrolling is then no fault,
// as long as a finger can do it.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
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

struct Audit {
    QStringList faults;
    QSet<QString> pans;
    QWidget* root = nullptr;
};

// Whether a finger drag on the area's viewport scrolls it: a scroller whose gesture was grabbed there
// (a grab registers a gesture of its own, numbered from Qt::CustomGesture; asking first whether there
// is a scroller keeps the question from making one).
inline bool drags(const QAbstractScrollArea* area) {
    return QScroller::hasScroller(area->viewport()) &&
           QScroller::grabbedGesture(area->viewport()) >= Qt::CustomGesture;
}

// Content that reaches past the viewport in a direction where no shown bar and no finger drag can
// bring it into view.
inline void audit_reach(const QAbstractScrollArea* area, Audit& audit) {
    const auto check = [&](const QScrollBar* bar, const char* direction) {
        const int past = bar->maximum() - bar->minimum();
        if (past > 0 && !bar->isVisible() && !drags(area)) {
            audit.faults << QStringLiteral("cannot be reached: %1, %2 px %3, no bar, no finger drag")
                                .arg(where(area))
                                .arg(past)
                                .arg(QString::fromLatin1(direction));
        }
    };
    check(area->verticalScrollBar(), "below");
    check(area->horizontalScrollBar(), "to the side");
}

// A table whose sideways bar is switched off shows all its columns.
inline void audit_columns(const QTableView* table, Audit& audit) {
    const QHeaderView* header = table->horizontalHeader();
    if (table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
        audit.pans.contains(table->objectName()) || header->length() <= table->viewport()->width() + 1) {
        return;
    }
    QStringList cut;
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(i);
        if (header->isSectionHidden(logical)) {
            continue;
        }
        // In viewport pixels, whichever the direction.
        const int start = header->sectionViewportPosition(logical);
        const int end = start + header->sectionSize(logical);
        if (start < -1 || end > table->viewport()->width() + 1) {
            cut << table->model()->headerData(logical, Qt::Horizontal).toString();
        }
    }
    audit.faults << QStringLiteral("columns cut at the side: %1 (%2 px of columns in %3; %4)")
                        .arg(where(table))
                        .arg(header->length())
                        .arg(table->viewport()->width())
                        .arg(cut.join(QStringLiteral(", ")));
}

// The nearest ancestor below the audited root that cuts off part of `widget`, other than a scroll
// area's viewport (its scrolling is judged by audit_reach) and the parent of a laid-out part (judged
// as "outside its parent"). Hand-placed parts that a window slides in or out are left to their owner.
inline void audit_cut_by_ancestor(QWidget* widget, bool laid_out, Audit& audit) {
    QRect rect = widget->rect();
    QWidget* child = widget;
    for (QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && !child->isWindow();
         ancestor = ancestor->parentWidget()) {
        rect.translate(child->pos());
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            area != nullptr && area->viewport() == ancestor) {
            return;
        }
        const bool judged = laid_out && ancestor == widget->parentWidget();
        if (!judged && !ancestor->rect().adjusted(-1, -1, 1, 1).contains(rect)) {
            const QRect shown = rect.intersected(ancestor->rect());
            audit.faults << QStringLiteral("cut: %1 by %2 (%3 of %4 px wide, %5 of %6 high shown)")
                                .arg(where(widget), describe(ancestor))
                                .arg(shown.width())
                                .arg(rect.width())
                                .arg(shown.height())
                                .arg(rect.height());
            return;
        }
        if (ancestor == audit.root) {
            return;
        }
        child = ancestor;
    }
}

inline bool laid_out_by_parent(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && laid_out_parts(parent).contains(const_cast<QWidget*>(widget));
}

inline void audit(QWidget* widget, Audit& state, bool parent_cut = false) {
    QStringList& faults = state.faults;
    if (!widget->isVisible()) {
        return;
    }
    if (const QString cut = cut_text(widget); !cut.isEmpty()) {
        faults << QStringLiteral("cut: %1 (%2)").arg(where(widget), cut);
    }
    const qsizetype before = faults.size();
    if (!parent_cut && widget != state.root && !widget->isWindow()) {
        audit_cut_by_ancestor(widget, laid_out_by_parent(widget), state);
    }
    const bool cut_here = parent_cut || faults.size() > before;
    if (const auto* scrolling = qobject_cast<const QAbstractScrollArea*>(widget)) {
        audit_reach(scrolling, state);
        if (const auto* table = qobject_cast<const QTableView*>(widget)) {
            audit_columns(table, state);
        }
    }
    if (has_inner_parts(widget)) {
        return;
    }
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        QWidget* content = area->widget();
        if (content != nullptr && content->width() > area->viewport()->width() &&
            !state.pans.contains(area->objectName())) {
            faults << QStringLiteral("%1: %2 (%3 px wide in %4)")
                          .arg(area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                   ? QStringLiteral("cut at the side")
                                   : QStringLiteral("scrolls sideways"),
                               where(area))
                          .arg(content->width())
                          .arg(area->viewport()->width());
        }
        if (content != nullptr) {
            audit(content, state);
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
            audit(part, state, cut_here);
        }
    }
}

}  // namespace layout_audit_detail

inline QStringList layout_faults(QWidget* root, const QStringList& pans = {}) {
    layout_audit_detail::Audit audit;
    audit.root = root;
    audit.pans = QSet<QString>(pans.begin(), pans.end());
    layout_audit_detail::audit(root, audit);
    return audit.faults;
}

}  // namespace nuvra::testing
