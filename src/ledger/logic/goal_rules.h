#pragma once

// The monthly sales goal: its proposal from past months, its stored form, the texts of the goal card
// and its progress bar.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace nuvra {

class Connection;

// A proposed goal: the mean monthly sales it rests on, the goal (the mean plus 10 %, fractions
// dropped) and how many monthly totals the mean covers.
struct GoalProposal {
    double mean = 0;
    double goal = 0;
    int months = 0;
};

// The proposal from the newest archived months' sales (newest first; those not above 0 dropped) or,
// without one, from today's month's daily sales above 0 (their mean × 30). Three totals or more
// weigh n, n−1, …, 1 from the newest; one or two take the plain mean. None without any sales.
std::optional<GoalProposal> smart_goal(const std::vector<double>& archived_sales_newest_first,
                                       const std::vector<double>& current_month_day_sales);
// "المعدل: … د.ع  ×  10% نمو  =  … د.ع  (من n شهر)".
QString goal_info_text(const GoalProposal& proposal);
// The proposal over the database: the newest six archive rows, else today's month's records.
std::optional<GoalProposal> read_smart_goal(Connection& db, QDate today);

// The goal field's text read for saving: commas removed, empty as 0; none when it does not read.
std::optional<double> read_goal_text(const QString& text);
// The goal setting read; 0 when missing, none when it does not read.
std::optional<double> stored_goal(const std::optional<QString>& setting);

// The goal figure as the card shows it at its build: whole, with separators, one blank and "د.ع".
QString goal_value_at_build(double goal);
// The goal figure after a save or while typing: whole, with separators, two blanks and "د.ع".
QString goal_value_text(double goal);
// What the goal figure shows while the user types `typed`: the typed whole number when the field is
// empty or holds only digits once commas are removed; none (the figure stays) for any other text.
std::optional<QString> goal_typing_text(const QString& typed);
// A whole number's digits, fraction cut off, without separators.
QString whole_digits(double value);

// The progress bar for a period's sales against the goal.
struct GoalBar {
    int fill_width = 0;
    QString pct_text;
    std::optional<QString> fill_colour;  // none without a goal: the colours stay as they are
    std::optional<QString> track_colour;
    QString info;
};
// `track_width` is the track's width now (200 is used when it reports 0).
GoalBar goal_progress(double sales, double goal, int track_width);

}  // namespace nuvra
