#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "ledger/logic/calendar_rules.h"

class QGridLayout;
class QLabel;

namespace nuvra {

// What one redraw of the month calendar shows.
struct CalendarView {
    int year = 0;
    int month = 0;
    QString today;     // 'YYYY-MM-DD'
    QString selected;  // empty when no day is selected
    double bep = 0;    // the current month's break-even, for every month shown
    std::map<QString, CalendarFigures> figures;
};

// One day of the calendar (object name cal_day_YYYY-MM-DD): coloured by its class, bordered for the
// selected day and today, gold under the pointer. A press selects it unless it lies in the future.
class DayCell : public QFrame {
    Q_OBJECT

public:
    DayCell(const QString& date, const CalendarView& view, std::function<void(const QString&)> select,
            QWidget* parent = nullptr);

    DayClass day_class() const { return class_; }
    bool selectable() const { return class_ != DayClass::Future; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_lines();

    QString date_;
    DayClass class_;
    std::function<void(const QString&)> select_;
    std::vector<QLabel*> lines_;     // the day number and the figures with their captions, top to bottom
    std::vector<QLabel*> captions_;  // "المبيعات" and "المشتريات"
};

// Replaces the grid's cells with the month's: placeholders before the 1st and after the last day,
// every row and column stretched alike. Old cells are deleted once control returns to the event loop.
void draw_month(QGridLayout* grid, QWidget* owner, const CalendarView& view,
                const std::function<void(const QString&)>& select);

// The cells' minimum height: 90, or less where the grid widget is too short for its rows, so that a
// short window squeezes the cells instead of laying one row over the next.
void fit_rows(QGridLayout* grid, const QWidget* owner);

}  // namespace nuvra
