/*
 * Works out the geometry of a bar chart and a pie chart in free functions and paints it in two
 * widgets. BarChart stores no layout: painting and hit testing each call bar_layout() with the
 * current size and values, so the bar found under the mouse is the one on screen. PieChart filters
 * its slices when they are set, and pie_layout() returns parallel lists that the painting indexes
 * in step with those slices.
 */
#include "ui/charts.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/textforms.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

constexpr int PLOT_LEFT = 10;
constexpr int PLOT_RIGHT = 10;
constexpr int PLOT_TOP = 12;
constexpr int PLOT_BOTTOM = 26;

// NaN and infinity become 0 because converting them to int in bar_layout() would be undefined.
double magnitude(double value) {
    return std::isfinite(value) ? std::abs(value) : 0.0;
}

}  // namespace

// ---- bar chart geometry

BarLayout bar_layout(QSize size, const QList<double>& values) {
    BarLayout layout;
    const int cw = size.width() - PLOT_LEFT - PLOT_RIGHT;
    const int ch = size.height() - PLOT_TOP - PLOT_BOTTOM;
    layout.plot = QRect(PLOT_LEFT, PLOT_TOP, cw, ch);
    // Leaves before the division by the number of values.
    if (values.isEmpty()) {
        return layout;
    }
    // The scale starts at 1, so all-zero data divides by 1 and a largest value of 0.5 fills half
    // the height.
    for (double value : values) {
        layout.scale = std::max(layout.scale, magnitude(value));
    }
    // 300 px for 30 values give slots of 10 px: bars of 7 and gaps of 3. A slot of 3 px falls back
    // to the minimums, 4 and 1.
    const int slot = cw / static_cast<int>(values.size());
    layout.bar_width = std::max(4, slot - 3);
    layout.gap = std::max(1, slot - layout.bar_width);
    const int bottom = PLOT_TOP + ch;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // With a scale of 200 and a plot 100 px high, -50 gives 25 px. A value of 0 still gets 1
        // px.
        const int height = std::max(1, static_cast<int>(magnitude(values[i]) / layout.scale * ch));
        const int left = PLOT_LEFT + static_cast<int>(i) * (layout.bar_width + layout.gap);
        layout.bars << QRect(left, bottom - height, layout.bar_width, height);
    }
    return layout;
}

std::optional<int> bar_at(const BarLayout& layout, int x) {
    // Ranges overlap when the gap is under 5 px, and the leftmost bar wins: with bars 7 px wide at
    // 10 and 20, x = 21 still gives bar 0.
    for (qsizetype i = 0; i < layout.bars.size(); ++i) {
        const int left = layout.bars[i].left();
        if (left <= x && x <= left + layout.bar_width + 4) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

QString bar_label(const QString& label) {
    return label.size() > 4 ? label.right(2) : label;
}

std::optional<int> bep_line_y(const BarLayout& layout, std::optional<double> ratio) {
    // The negated range also turns away NaN, for which both comparisons are false.
    if (!ratio || !(*ratio > 0.0 && *ratio < 1.0)) {
        return std::nullopt;
    }
    // Measured down from the top: in a plot at y = 12 that is 100 px high, a ratio of 0.25 lies at
    // 87.
    return static_cast<int>(layout.plot.top() + layout.plot.height() * (1.0 - *ratio));
}

QString bep_badge_text(double ratio) {
    // The percentage is cut, not rounded: 0.456 shows 45. No digit follows the last %, so arg()
    // leaves it in the text.
    return QStringLiteral("نقطة التعادل %1%").arg(static_cast<int>(ratio * 100));
}

QRect bep_badge_rect(QSize widget, int line_y, QSize padded_text) {
    const int width = padded_text.width() + 4;
    const int height = padded_text.height() + 4;
    return QRect(widget.width() - 14 - width, line_y - 2 - height, width, height);
}

// ---- BarChart

BarChart::BarChart(QWidget* parent) : QWidget(parent), color_(QColor::fromString(T["blue_light"])) {
    setMinimumHeight(150);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(true);
}

void BarChart::set_data(const QStringList& labels, const QList<double>& values, std::optional<QColor> color) {
    labels_ = labels;
    values_ = values;
    for (double& value : values_) {
        if (!std::isfinite(value)) {
            value = 0.0;
        }
    }
    if (color) {
        color_ = *color;
    }
    update();
}

void BarChart::set_bep(std::optional<double> bep_ratio) {
    bep_ = bep_ratio;
    update();
}

void BarChart::paintEvent(QPaintEvent* /*event*/) {
    if (values_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BarLayout layout = bar_layout(size(), values_);
    const QColor gold = QColor::fromString(T["gold"]);
    const QColor text3 = QColor::fromString(T["text3"]);

    for (qsizetype i = 0; i < layout.bars.size(); ++i) {
        const QRect& bar = layout.bars[i];
        const bool hot = hover_ == i;
        QColor bottom = color_;
        bottom.setAlphaF(0.3f);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, hot ? color_.lighter(140) : color_);
        fill.setColorAt(1, bottom);
        painter.setPen(hot ? QPen(gold, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        painter.drawRect(bar);
    }

    painter.setFont(theme_font(FONT_FAMILY, 7));
    // Labels and values may differ in number; the shorter list ends the loop.
    for (qsizetype i = 0; i < std::min(labels_.size(), layout.bars.size()); ++i) {
        if (labels_[i].isEmpty()) {
            continue;
        }
        painter.setPen(hover_ == i ? gold : text3);
        painter.drawText(QPoint(layout.bars[i].left(), height() - 2), bar_label(labels_[i]));
    }

    // A line position also proves that bep_ holds a value, which the badge text below relies on.
    const std::optional<int> line_y = bep_line_y(layout, bep_);
    if (!line_y) {
        return;
    }
    const QRect& plot = layout.plot;
    // top() + height() is the edge just below the plot; QRect::bottom() would be one pixel less.
    painter.fillRect(QRect(plot.left(), *line_y, plot.width(), plot.top() + plot.height() - *line_y),
                     QColor(220, 38, 38, 18));
    QPen dashes(QColor::fromString(QStringLiteral("#EF4444")), 1.5);
    // Dash lengths count in pen widths: at 1.5 px, dashes of 9 px and gaps of 6.
    dashes.setDashPattern({6, 4});
    painter.setPen(dashes);
    painter.drawLine(QPointF(plot.left(), *line_y), QPointF(plot.left() + plot.width(), *line_y));

    const QFont badge_font = theme_font(FONT_FAMILY, 8, QFont::Bold);
    const QFontMetrics metrics(badge_font);
    const QString text = bep_badge_text(*bep_);
    // The blanks are only measured. The text is drawn centred without them, so they become padding
    // at its sides.
    const QSize padded(metrics.horizontalAdvance(QStringLiteral("  ") + text + QStringLiteral("  ")),
                       metrics.height());
    const QRect badge = bep_badge_rect(size(), *line_y, padded);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 38, 38, 160));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(badge_font);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void BarChart::mouseMoveEvent(QMouseEvent* event) {
    set_hover(bar_at(bar_layout(size(), values_), event->position().toPoint().x()));
    QWidget::mouseMoveEvent(event);
}

void BarChart::leaveEvent(QEvent* event) {
    set_hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void BarChart::set_hover(std::optional<int> index) {
    // Mouse moves within one bar cause no repaint.
    if (index != hover_) {
        hover_ = index;
        update();
    }
}

// ---- pie chart geometry

QList<PieSlice> shown_slices(const QList<PieSlice>& slices) {
    QList<PieSlice> shown;
    for (const PieSlice& slice : slices) {
        if (std::isfinite(slice.value) && slice.value > 0) {
            shown << slice;
        }
    }
    return shown;
}

PieLayout pie_layout(QSize size, const QList<PieSlice>& slices) {
    PieLayout layout;
    // The result is indexed by the filtered list, so a caller can pair it with its own list only
    // if that was filtered before, as PieChart::set_data() does.
    const QList<PieSlice> shown = shown_slices(slices);
    const double width = size.width();
    const double height = size.height();
    const double diameter = std::min(0.42 * width, height - 30);
    if (shown.isEmpty() || diameter <= 0) {
        return layout;
    }
    const double cx = 0.28 * width;
    const double cy = height / 2;
    // A widget of 300 x 140 has a diameter of min(126, 110) = 110, so a radius of 55 around (84,
    // 70).
    const int radius = static_cast<int>(diameter / 2);
    layout.square = QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius);

    double total = 0;
    for (const PieSlice& slice : shown) {
        total += slice.value;
    }
    int start = 90 * 16;
    const double first_row_top = cy - 16.0 * shown.size();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const double share = shown[i].value / total;
        // Values 1 and 3 span 1440 and 4320 of the circle's 5760 units. Fractions are dropped, so
        // the spans can add up to slightly less than a full circle.
        const int span = static_cast<int>(share * 360 * 16);
        layout.start_angles << start;
        layout.span_angles << span;
        start += span;

        const double row_top = first_row_top + 26.0 * i;
        const double swatch_left = width - 14 - 12;
        layout.swatches << QRectF(swatch_left, row_top + 3, 12, 12);
        layout.texts << QRectF(0, row_top, swatch_left - 8, 18);
        layout.legend << shown[i].label + QStringLiteral("  ") + fmt(share * 100) + QLatin1Char('%');
    }
    return layout;
}

// ---- PieChart

PieChart::PieChart(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(140);
}

void PieChart::set_data(const QList<PieSlice>& slices) {
    slices_ = shown_slices(slices);
    update();
}

void PieChart::paintEvent(QPaintEvent* /*event*/) {
    const PieLayout layout = pie_layout(size(), slices_);
    // Must come before the loops: a widget too small for a pie has empty lists although slices_ is
    // not empty.
    if (layout.legend.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromString(T["bg"])));
    for (qsizetype i = 0; i < slices_.size(); ++i) {
        painter.setBrush(slices_[i].color);
        painter.drawPie(layout.square, layout.start_angles[i], layout.span_angles[i]);
    }
    painter.setFont(theme_font(FONT_FAMILY, 11, QFont::Bold));
    for (qsizetype i = 0; i < slices_.size(); ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(slices_[i].color);
        painter.drawRoundedRect(layout.swatches[i], 3, 3);
        painter.setPen(QColor::fromString(T["text2"]));
        // AlignAbsolute keeps the text at the right, next to its swatch, where a right-to-left
        // layout would otherwise mirror it.
        painter.drawText(layout.texts[i], Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                         layout.legend[i]);
    }
}

}  // namespace nuvra
