/*
 * Draws one month as a grid of seven columns whose cells are coloured by how the day's sales
 * compare with break-even. draw_month empties the grid, fills it with day cells and blank
 * placeholders, and then lets fit_rows lower the cells' minimum height to suit the owner. Each
 * cell takes its figures from the view when it is built, so changed figures need a redraw. On a
 * resize a cell decides for itself whether its captions still fit.
 */
#include "ledger/calendar.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/textforms.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The tallest minimum a cell is given; fit_rows goes below it when the owner is short.
constexpr int CELL_HEIGHT = 90;

struct ClassLook {
    QString background;
    QString text;
    QString border;
};

// Excellent leaves the switch for the final return, so there is no default case and a compiler can
// warn about a class left out. From BelowBep up, the blue only grows denser: 0.08, 0.16, 0.25.
ClassLook look_of(DayClass day_class) {
    switch (day_class) {
        case DayClass::Future:
            return {QStringLiteral("rgba(0,0,0,0.03)"), T["text3"], T["border"]};
        case DayClass::NoRecord:
            return {T["surface"], T["text3"], T["border"]};
        case DayClass::NoSales:
            return {QStringLiteral("rgba(220,38,38,0.08)"), QStringLiteral("#B91C1C"),
                    QStringLiteral("rgba(220,38,38,0.20)")};
        case DayClass::BelowBep:
            return {QStringLiteral("rgba(37,99,235,0.08)"), QStringLiteral("#3B82F6"),
                    QStringLiteral("rgba(37,99,235,0.22)")};
        case DayClass::BelowDoubleBep:
            return {QStringLiteral("rgba(37,99,235,0.16)"), QStringLiteral("#2563EB"),
                    QStringLiteral("rgba(37,99,235,0.38)")};
        case DayClass::Excellent:
            break;
    }
    return {QStringLiteral("rgba(37,99,235,0.25)"), QStringLiteral("#1D4ED8"),
            QStringLiteral("rgba(37,99,235,0.55)")};
}

// Zero, negative and NaN values all fail the comparison and show the dash. The test comes before
// rounding, so 12500 gives "12,500" but 0.4 gives "0".
QString figure_or_dash(double value) {
    return value > 0 ? fmt(value, 0) : NO_NUMBER;
}

// Fills the grid's places before the 1st and after the last day, with the same sizing as a day
// cell so that rows and columns stay even.
QWidget* placeholder(QWidget* parent) {
    auto* empty = new QWidget(parent);
    empty->setMinimumHeight(CELL_HEIGHT);
    empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    empty->setAttribute(Qt::WA_TranslucentBackground);
    return empty;
}

}  // namespace

DayCell::DayCell(const QString& date, const CalendarView& view, std::function<void(const QString&)> select,
                 QWidget* parent)
    : QFrame(parent), date_(date), select_(std::move(select)) {
    const auto known = view.figures.find(date);
    // A day without a record stays distinct from a day recorded with zero sales: the first passes
    // no sales at all to day_class, the second passes 0.
    const std::optional<CalendarFigures> figures =
        known != view.figures.end() ? std::optional(known->second) : std::nullopt;
    class_ =
        nuvra::day_class(date, view.today, figures ? std::optional(figures->sales) : std::nullopt, view.bep);
    const ClassLook look = look_of(class_);

    // The date makes the name unique, and the style rules below select by it, so they reach this
    // frame and not the labels in it.
    setObjectName(QStringLiteral("cal_day_") + date);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(CELL_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QString border = QStringLiteral("1px solid ") + look.border;
    // The selected day is tested first, so when today is selected it gets the brighter, thicker
    // border.
    if (date == view.selected) {
        border = QStringLiteral("2.5px solid ") + T["gold"];
    } else if (date == view.today) {
        border = QStringLiteral("2px solid ") + T["gold_dim"];
    }
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3; border-radius: 10px; }"
                                 "QFrame#%1:hover { border: 2px solid %4; }")
                      .arg(objectName(), look.background, border, T["gold"]));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    auto* number =
        new QLabel(QString::number(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).day()), this);
    number->setObjectName(QStringLiteral("cal_day_number"));
    number->setFont(theme_font(FONT_FAMILY, 13, QFont::Bold));
    number->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    number->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(look.text));
    column->addWidget(number);
    lines_.push_back(number);

    // A future day shows only its number, even if figures exist for it. Only the last branch fills
    // captions_, which is how fit_lines recognises a cell with figures.
    if (class_ == DayClass::Future) {
        column->addStretch();
    } else if (!figures) {
        column->addStretch();
        column->addWidget(plain_label(QStringLiteral("لا يوجد سجل"),
                                      theme_font(FONT_FAMILY, 8, QFont::Normal), T["text3"], this,
                                      Qt::AlignCenter));
        column->addStretch();
    } else {
        captions_ = {plain_label(QStringLiteral("المبيعات"), theme_font(FONT_FAMILY, 8, QFont::Normal),
                                 T["text3"], this, Qt::AlignCenter),
                     plain_label(QStringLiteral("المشتريات"), theme_font(FONT_FAMILY, 8, QFont::Normal),
                                 T["text3"], this, Qt::AlignCenter)};
        lines_.push_back(captions_[0]);
        lines_.push_back(plain_label(figure_or_dash(figures->sales), theme_font(FONT_FAMILY, 8, QFont::Bold),
                                     look.text, this, Qt::AlignCenter));
        lines_.push_back(captions_[1]);
        lines_.push_back(plain_label(figure_or_dash(figures->purchases),
                                     theme_font(FONT_FAMILY, 8, QFont::Bold), QStringLiteral("#6B7280"), this,
                                     Qt::AlignCenter));
        // Starts at 1 because the day number, lines_[0], is already in the layout.
        for (size_t line = 1; line < lines_.size(); ++line) {
            column->addWidget(lines_[line]);
        }
    }
}

void DayCell::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fit_lines();
}

// The lines share the cell's height alike, each centred in its share. When a share is too low for the
// ink of a line (a short window, the fonts at hand), the two captions give way and the figures, in their
// colours under the day number, keep room enough not to lie over each other.
void DayCell::fit_lines() {
    // Cells of future days and days without a record have no captions to give up.
    if (captions_.empty()) {
        return;
    }
    const QMargins margins = layout()->contentsMargins();
    const int room = height() - margins.top() - margins.bottom();
    int share_needed = 0;
    for (const QLabel* line : lines_) {
        const QFontMetrics metrics = line->fontMetrics();
        const QRect ink = metrics.tightBoundingRect(line->text());
        const int centre = metrics.height() / 2;
        // Ink positions are relative to the baseline, and the doubled larger side is the height a
        // centred line needs, plus 2 px. With ascent 10, height 14 and ink from -8 to 2, the
        // centre is 7, both sides are 5 and the share is 12.
        const int above = centre - (metrics.ascent() + ink.top());
        const int below = metrics.ascent() + ink.bottom() - centre;
        share_needed = std::max(share_needed, 2 * std::max(above, below) + 2);
    }
    // Captions count in the measure even while hidden, so the outcome doesn't depend on what is
    // showing now. If the share is 12, five lines need 60: a 90 px cell with 5 px margins has 80
    // and keeps the captions, a 60 px cell has 50 and hides them.
    const bool all = room >= share_needed * static_cast<int>(lines_.size());
    for (QLabel* caption : captions_) {
        caption->setVisible(all);
    }
}

void DayCell::mousePressEvent(QMouseEvent* event) {
    // Accepted even when the day can't be selected, so the press doesn't travel on to the parent.
    event->accept();
    if (selectable() && select_) {
        select_(date_);
    }
}

void draw_month(QGridLayout* grid, QWidget* owner, const CalendarView& view,
                const std::function<void(const QString&)>& select) {
    while (QLayoutItem* item = grid->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            // Deferred, because the redraw may have been set off by a press on this very cell,
            // whose handler is still running. Until then the old cell is a child of its parent,
            // hence the hide() first.
            old->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting it doesn't delete the widget.
        delete item;
    }
    const MonthGrid layout = month_grid(view.year, view.month);
    int row = 0;
    int column = 0;
    // With first_column 3 and 31 days, three placeholders come first, the last day lands in row 4,
    // column 5, and one placeholder completes the row.
    for (; column < layout.first_column; ++column) {
        grid->addWidget(placeholder(owner), row, column);
    }
    for (int day = 1; day <= layout.days; ++day) {
        const QString date = QDate(view.year, view.month, day).toString(QStringLiteral("yyyy-MM-dd"));
        grid->addWidget(new DayCell(date, view, select, owner), row, column);
        if (++column == 7) {
            column = 0;
            ++row;
        }
    }
    // Column 0 here means the last day ended its week exactly, so no row of blanks is added.
    if (column > 0) {
        for (; column < 7; ++column) {
            grid->addWidget(placeholder(owner), row, column);
        }
    }
    // A QGridLayout never drops rows it once had, so those left from a longer month get no stretch
    // and take no share of the height.
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setRowStretch(r, r < layout.rows ? 1 : 0);
    }
    for (int c = 0; c < 7; ++c) {
        grid->setColumnStretch(c, 1);
    }
    fit_rows(grid, owner);
}

void fit_rows(QGridLayout* grid, const QWidget* owner) {
    int rows = 0;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0;
        int column = 0;
        int row_span = 0;
        int column_span = 0;
        grid->getItemPosition(i, &row, &column, &row_span, &column_span);
        // Counted from the items present, since rowCount() would include rows left over from a
        // longer month.
        rows = std::max(rows, row + 1);
    }
    if (rows == 0) {
        return;
    }
    const QMargins margins = grid->contentsMargins();
    const int room =
        (owner->height() - margins.top() - margins.bottom() - grid->verticalSpacing() * (rows - 1)) / rows;
    // While the owner isn't visible its height may not be settled, so the full minimum is used.
    // Otherwise, with five rows, 4 px spacing and no margins, a 400 px owner gives (400 - 16) / 5
    // = 76, a 500 px one gives 96, cut to 90, and a negative room becomes 0.
    const int height = owner->isVisible() ? std::clamp(room, 0, CELL_HEIGHT) : CELL_HEIGHT;
    for (int i = 0; i < grid->count(); ++i) {
        if (QWidget* cell = grid->itemAt(i)->widget(); cell != nullptr && cell->minimumHeight() != height) {
            cell->setMinimumHeight(height);
        }
    }
}

}  // namespace nuvra
