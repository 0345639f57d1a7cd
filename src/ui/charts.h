#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace nuvra {

// ---- Bar chart geometry. Bars run left to right in data order whatever the layout direction;
// values that are not finite count as 0 and negative values are drawn by their magnitude.

struct BarLayout {
    QRect plot;        // the plot area
    double scale = 1;  // the largest magnitude, at least 1
    int bar_width = 0;
    int gap = 0;
    QList<QRect> bars;  // one per value, standing on the bottom of the plot area
};

BarLayout bar_layout(QSize size, const QList<double>& values);

// The hovered bar: the first whose range from its left edge to its left edge + width + 4 holds x.
std::optional<int> bar_at(const BarLayout& layout, int x);

// The text under a bar: a label longer than 4 characters shows its last 2 (a date shows its day).
QString bar_label(const QString& label);

// The break-even line's y, only for a ratio strictly between 0 and 1.
std::optional<int> bep_line_y(const BarLayout& layout, std::optional<double> ratio);

// The break-even badge's text and its box, given the size of the text with two blanks on each side.
QString bep_badge_text(double ratio);
QRect bep_badge_rect(QSize widget, int line_y, QSize padded_text);

// Daily bars with an optional break-even line; follows the mouse to highlight the bar under it.
class BarChart : public QWidget {
    Q_OBJECT

public:
    explicit BarChart(QWidget* parent = nullptr);

    // Replaces labels and values; a given colour becomes the colour of every bar from now on.
    void set_data(const QStringList& labels, const QList<double>& values,
                  std::optional<QColor> color = std::nullopt);
    // The break-even line's height as a fraction of the tallest bar; no value hides it.
    void set_bep(std::optional<double> bep_ratio);

    std::optional<int> hovered() const { return hover_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void set_hover(std::optional<int> index);

    QStringList labels_;
    QList<double> values_;
    QColor color_;
    std::optional<int> hover_;
    std::optional<double> bep_;
};

// ---- Pie chart geometry.

struct PieSlice {
    QString label;
    double value = 0;
    QColor color;
};

// The slices a pie shows: those with a finite value above 0, in order.
QList<PieSlice> shown_slices(const QList<PieSlice>& slices);

struct PieLayout {
    QRectF square;            // empty when nothing is drawn
    QList<int> start_angles;  // in sixteenths of a degree, counter-clockwise from 3 o'clock
    QList<int> span_angles;
    QList<QRectF> swatches;  // the legend's colour squares
    QList<QRectF> texts;     // the legend's text boxes, text right-aligned in each
    QStringList legend;      // label, two blanks, percentage and "%"
};

// Slices from 12 o'clock counter-clockwise and the legend at the right; nothing for no slices or a
// diameter of 0 or less. `slices` are those shown_slices() keeps.
PieLayout pie_layout(QSize size, const QList<PieSlice>& slices);

// Shares of a whole with a legend.
class PieChart : public QWidget {
    Q_OBJECT

public:
    explicit PieChart(QWidget* parent = nullptr);

    // Keeps the slices with a value above 0, in the order given.
    void set_data(const QList<PieSlice>& slices);
    const QList<PieSlice>& slices() const { return slices_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PieSlice> slices_;
};

}  // namespace nuvra
