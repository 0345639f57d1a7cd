#include "ui/touch.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>

#include "ui/theme.h"

namespace nuvra {

namespace {

// Qt's scroll areas take a drag's content position as the sideways bar's value, which a right-to-left
// area counts from its right edge: a finger moving left would move the content right. This filter
// gives the scroller the position counted from the left and turns it back into the bar's value.
class RightToLeftDrag final : public QObject {
public:
    explicit RightToLeftDrag(QAbstractScrollArea* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject* /*viewport*/, QEvent* event) override {
        if (!area_->isRightToLeft()) {
            return false;
        }
        QScrollBar* across = area_->horizontalScrollBar();
        QScrollBar* down = area_->verticalScrollBar();
        if (event->type() == QEvent::ScrollPrepare) {
            auto* prepare = static_cast<QScrollPrepareEvent*>(event);
            // As Qt's own handling: a drag that starts on a slider moves the slider.
            if (qobject_cast<QAbstractSlider*>(area_->viewport()->childAt(prepare->startPos().toPoint()))) {
                return false;
            }
            prepare->setViewportSize(QSizeF(area_->viewport()->size()));
            prepare->setContentPosRange(QRectF(0, down->minimum(), across->maximum() - across->minimum(),
                                               down->maximum() - down->minimum()));
            prepare->setContentPos(QPointF(across->maximum() - across->value(), down->value()));
            prepare->accept();
            return true;
        }
        if (event->type() == QEvent::Scroll) {
            auto* scroll = static_cast<QScrollEvent*>(event);
            across->setValue(across->maximum() - qRound(scroll->contentPos().x()));
            down->setValue(qRound(scroll->contentPos().y()));
            // The stretch past an edge moves the viewport, as Qt's own handling does.
            const QPoint overshoot = scroll->overshootDistance().toPoint();
            const QPoint delta = overshoot_ - overshoot;
            if (!delta.isNull()) {
                area_->viewport()->move(area_->viewport()->pos() + delta);
            }
            overshoot_ = overshoot;
            return true;
        }
        return false;
    }

private:
    QAbstractScrollArea* area_;
    QPoint overshoot_;
};

}  // namespace

void _enable_touch_scroll_all(QWidget* widget) {
    for (QScrollArea* area : widget->findChildren<QScrollArea*>()) {
        if (area->property(TOUCH_ENABLED_MARK).toBool()) {
            continue;
        }
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
        QScroller* scroller = QScroller::scroller(area->viewport());
        QScrollerProperties metrics = scroller->scrollerProperties();
        metrics.setScrollMetric(QScrollerProperties::DragStartDistance, 0.004);
        metrics.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
        metrics.setScrollMetric(QScrollerProperties::SnapPositionRatio, 0.2);
        scroller->setScrollerProperties(metrics);
        area->viewport()->installEventFilter(new RightToLeftDrag(area));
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
