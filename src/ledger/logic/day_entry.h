#pragma once

// The day entry page's rules: its five fields read and shown, and the save of one day.

#include <QDate>
#include <QString>
#include <optional>

namespace nuvra {

class Connection;

// The five figures of the day panel.
struct DayFigures {
    double sales = 0;
    double purchases = 0;
    double withdrawals = 0;
    double added_capital = 0;
    double variable = 0;  // the day's total of variable expenses
};

// The five field texts read as numbers, an empty field counting as 0 and no thousands separators;
// none when any of them does not read.
std::optional<DayFigures> read_day_fields(const QString& sales, const QString& purchases,
                                          const QString& withdrawals, const QString& added_capital,
                                          const QString& variable);

// A stored figure as its field shows it, without loss: "1500" for a whole number, else the shortest
// text that reads back as the same number ("1500.7").
QString figure_field_text(double value);

// The figures the panel shows for a day: the record's, the day's total of variable expenses, and
// whether the day has a record at all.
struct DayPanel {
    bool has_record = false;
    DayFigures figures;
};
DayPanel read_day_panel(Connection& db, const QString& date);

// Saves one day as one unit from the panel filled as `filled` (read when the day was chosen) and now
// holding `figures`: its record (the stored invoice count kept, the day profit by the writer rule) and
// the manual variable-expense row, which holds only what the day's other variable rows do not cover
// (deleted at 0 or below). A figure left as filled keeps what a sale, a return or a relay stored since;
// a variable total left as filled leaves the rows alone. Returns the figures the day holds after it.
DayFigures save_day(Connection& db, const QString& date, const DayPanel& filled, const DayFigures& figures,
                    double margin_factor, QDate today);

}  // namespace nuvra
