/*
 * Prepares the widgets below a given root for touch use, in two independent passes: one for scroll
 * areas, one for combo boxes. Each pass sets a dynamic property on what it has handled and skips
 * it next time. Widgets created after a pass are reached only by running it again on a root above
 * them.
 */
#include "ui/touch.h"

#include <QComboBox>
#include <QListView>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>

#include "ui/theme.h"

namespace nuvra {

void _enable_touch_scroll_all(QWidget* widget) {
    // findChildren searches all levels below `widget` but leaves out `widget` itself.
    for (QScrollArea* area : widget->findChildren<QScrollArea*>()) {
        if (area->property(TOUCH_ENABLED_MARK).toBool()) {
            continue;
        }
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
        QScroller* scroller = QScroller::scroller(area->viewport());
        // This is a copy, so the changed metrics take effect only through setScrollerProperties
        // below. The drag start distance is in metres: 0.004 is 4 mm.
        QScrollerProperties metrics = scroller->scrollerProperties();
        metrics.setScrollMetric(QScrollerProperties::DragStartDistance, 0.004);
        metrics.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
        metrics.setScrollMetric(QScrollerProperties::SnapPositionRatio, 0.2);
        scroller->setScrollerProperties(metrics);
        area->setProperty(TOUCH_ENABLED_MARK, true);
    }
}

void _fix_combobox_popups(QWidget* widget) {
    const QString sheet =
        QStringLiteral(
            "QListView { background: %1; border: 1px solid %2; color: %3; padding: 4px; outline: none; }"
            "QListView::item { padding: 4px 8px; color: %3; }"
            "QListView::item:selected { background: %4; color: %5; }")
            .arg(T["surface"], T["border2"], T["text"], T["blue"], T["white"]);
    for (QComboBox* combo : widget->findChildren<QComboBox*>()) {
        if (combo->property(COMBO_FIXED_MARK).toBool()) {
            continue;
        }
        auto* popup = new QListView(combo);
        popup->setStyleSheet(sheet);
        combo->setView(popup);
        combo->setProperty(COMBO_FIXED_MARK, true);
    }
}

}  // namespace nuvra
