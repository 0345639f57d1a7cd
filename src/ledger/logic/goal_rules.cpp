#include "ledger/logic/goal_rules.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/textforms.h"

namespace nuvra {

namespace {

constexpr double GROWTH = 1.1;
constexpr int ARCHIVED_MONTHS = 6;

}  // namespace

std::optional<GoalProposal> smart_goal(const std::vector<double>& archived_sales_newest_first,
                                       const std::vector<double>& current_month_day_sales) {
    std::vector<double> totals;
    // Dropping a month without sales closes the gap it leaves: the weights below go by position
    // among the kept totals, not by calendar distance.
    for (double sales : archived_sales_newest_first) {
        if (sales > 0) {
            totals.push_back(sales);
        }
    }
    if (totals.empty()) {
        double sum = 0;
        int days = 0;
        for (double sales : current_month_day_sales) {
            if (sales > 0) {
                sum += sales;
                ++days;
            }
        }
        if (days > 0) {
            // Days without sales stay out of the mean: 100, 0 and 200 give 300 / 2 × 30 = 4,500.
            // The estimate counts as one total, so the proposal reports one month.
            totals.push_back(sum / days * 30);
        }
    }
    if (totals.empty()) {
        return std::nullopt;
    }
    const int n = static_cast<int>(totals.size());
    double mean = 0;
    if (n >= 3) {
        double weighted = 0;
        double weights = 0;
        // Index 0 is the newest month and weighs most. Totals of 600, 300 and 300 weigh 3, 2 and
        // 1: (1,800 + 600 + 300) / 6 = 450, and the goal becomes 495.
        for (int i = 0; i < n; ++i) {
            weighted += totals[i] * (n - i);
            weights += n - i;
        }
        mean = weighted / weights;
    } else {
        for (double total : totals) {
            mean += total;
        }
        mean /= n;
    }
    return GoalProposal{mean, std::trunc(mean * GROWTH), n};
}

QString goal_info_text(const GoalProposal& proposal) {
    return QStringLiteral("المعدل: %1  ×  10% نمو  =  %2  (من %3 شهر)")
        .arg(money_text(std::trunc(proposal.mean)), money_text(proposal.goal),
             QString::number(proposal.months));
}

std::optional<GoalProposal> read_smart_goal(Connection& db, QDate today) {
    std::vector<double> archived;
    // The limit applies before smart_goal drops months without sales, so an empty month among the
    // six is not replaced by an older one. The descending order is what gives the newest month its
    // highest weight.
    for (const Row& row : db.query(QStringLiteral("SELECT total_sales FROM month_archive "
                                                  "ORDER BY year DESC, month DESC LIMIT ?"),
                                   {ARCHIVED_MONTHS})) {
        archived.push_back(row.real(QStringLiteral("total_sales")));
    }
    // Read at every call, though smart_goal uses these days only when no archived month has sales
    // above 0.
    std::vector<double> days;
    for (const Row& row :
         db.query(QStringLiteral("SELECT sales FROM daily_records WHERE year = ? AND month = ? "
                                 "ORDER BY date"),
                  {today.year(), today.month()})) {
        days.push_back(row.real(QStringLiteral("sales")));
    }
    return smart_goal(archived, days);
}

std::optional<double> read_goal_text(const QString& text) {
    return read_number(text, NumberReading{.remove_commas = true, .empty_is_zero = true, .money = true});
}

std::optional<double> stored_goal(const std::optional<QString>& setting) {
    if (!setting) {
        return 0.0;
    }
    return read_number(*setting);
}

QString goal_value_at_build(double goal) {
    return money_text(std::trunc(goal));
}

QString goal_value_text(double goal) {
    return fmt(std::trunc(goal)) + QStringLiteral("  د.ع");
}

std::optional<QString> goal_typing_text(const QString& typed) {
    QString digits = typed;
    digits.remove(QLatin1Char(','));
    if (digits.isEmpty()) {
        return goal_value_text(0);
    }
    const bool only_digits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    if (!only_digits) {
        return std::nullopt;
    }
    const std::optional<double> value = read_number(digits, {.money = true});
    if (!value) {
        return std::nullopt;
    }
    return goal_value_text(*value);
}

QString whole_digits(double value) {
    return fmt(std::trunc(value)).remove(QLatin1Char(','));
}

GoalBar goal_progress(double sales, double goal, int track_width) {
    GoalBar bar;
    if (!(goal > 0)) {
        bar.pct_text = NO_NUMBER;
        bar.info = QStringLiteral("اضغط «حساب ذكي» أو أدخل هدفاً يدوياً");
        return bar;
    }
    const double fraction = std::min(sales / goal, 1.0);
    // Percentage and width are cut from (sales × n) ÷ goal rather than from the fraction × n, so that
    // 29 of 100 reads 29 %, not 28 % (0.29 × 100 is 28.999…).
    const double reached = std::min(sales, goal);
    const double percent = reached * 100 / goal;
    const int width = track_width > 0 ? track_width : 200;
    bar.fill_width = std::max(0, static_cast<int>(std::trunc(width * reached / goal)));
    if (fraction >= 1) {
        bar.fill_colour = QStringLiteral("#059669");
        bar.track_colour = QStringLiteral("#ECFDF5");
    } else if (fraction >= 0.7) {
        bar.fill_colour = QStringLiteral("#2563EB");
        bar.track_colour = QStringLiteral("#EFF6FF");
    } else {
        bar.fill_colour = QStringLiteral("#3B82F6");
        bar.track_colour = QStringLiteral("#EFF6FF");
    }
    bar.pct_text = fmt(std::trunc(percent)) + QStringLiteral("%");
    const double remaining = goal - sales;
    bar.info = remaining > 0
                   ? QStringLiteral("المتبقي: %1 للوصول للهدف").arg(money_text(std::trunc(remaining)))
                   : QStringLiteral("تم تحقيق الهدف!");
    return bar;
}

}  // namespace nuvra
