/*
 * Shows an employee's salary adjustments for a month as a table with a summary line below it.
 * Everything is laid out once in the constructor from the values handed in; nothing is read from
 * the database or changed, and the widgets are the only copy kept. The constructor ends early with
 * a single message when there are no entries; otherwise entries_table makes the rows and add_pair
 * places the four figures. Showing the dialog then settles its smallest size.
 */
#include "ledger/payroll_log_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/textforms.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// Makes one read-only cell. The item has no owner until setItem hands it to the table, which
// deletes it from then on.
QTableWidgetItem* log_cell(const QString& text, const QString& colour, bool bold, bool centred) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setForeground(QColor::fromString(colour));
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    if (centred) {
        item->setTextAlignment(Qt::AlignCenter);
    }
    return item;
}

QTableWidget* entries_table(const std::vector<Adjustment>& entries, QWidget* parent) {
    // The row count is fixed here from the entries, so the loop below fills rows that already
    // exist and adds none.
    auto* table = new QTableWidget(static_cast<int>(entries.size()), 3, parent);
    table->setObjectName(QStringLiteral("salary_log_table"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("النوع"), QStringLiteral("المبلغ"), QStringLiteral("السبب")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above: the form without a column sets all of them and would undo this
    // stretch. The reason column takes the width the other two leave.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    int row = 0;
    for (const Adjustment& entry : entries) {
        // Bonuses are green; an entry of any other type counts as a deduction and is red.
        const QString colour = entry.type == BONUS_TYPE ? T["green_light"] : T["red_light"];
        table->setRowHeight(row, 38);
        table->setItem(row, 0, log_cell(adjustment_kind(entry.type), colour, true, false));
        table->setItem(row, 1, log_cell(money_text(entry.amount), colour, false, true));
        // An empty reason shows the same placeholder that stands for a missing number, so the cell
        // does not look unfilled.
        table->setItem(row, 2,
                       log_cell(entry.reason.isEmpty() ? NO_NUMBER : entry.reason, T["text2"], false, false));
        ++row;
    }
    return table;
}

// One caption and its value on the summary line.
void add_pair(QHBoxLayout* line, const QString& caption, const QString& value, const QString& colour,
              const QString& name, QWidget* parent) {
    line->addWidget(plain_label(caption, FSM(), T["text2"], parent));
    // The value comes already formatted, with its sign where it has one, and gets the currency
    // suffix here. The object name goes on the figure and not on the caption, so a lookup by name
    // finds the amount.
    QLabel* figure =
        plain_label(value + MONEY_SUFFIX, theme_font(FONT_FAMILY_NUM, 11, QFont::Bold), colour, parent);
    figure->setObjectName(name);
    line->addWidget(figure);
    // The extra gap keeps each figure nearer to its own caption than to the next pair.
    line->addSpacing(10);
}

}  // namespace

PayrollLogDialog::PayrollLogDialog(const QString& name, int year, int month,
                                   const std::vector<Adjustment>& entries, const LogSummary& summary,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("salary_log"));
    setWindowTitle(log_title(name, year, month));
    setMinimumSize(520, 350);
    // The children inherit this direction, so the table's first column and the first summary pair
    // stand at the right.
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QStringLiteral("QDialog#salary_log { background: #FFFFFF; }"));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(18, 16, 18, 16);
    box->setSpacing(12);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("SalaryLogBand"));
    band->setStyleSheet(
        QStringLiteral("QFrame#SalaryLogBand { background: rgba(5,150,105,30);"
                       " border: 1px solid rgba(5,150,105,70); border-radius: 12px; }"));
    auto* band_row = new QHBoxLayout(band);
    band_row->setContentsMargins(14, 10, 14, 10);
    QLabel* heading = plain_label(QStringLiteral("سجل القيود — ") + name,
                                  theme_font(FONT_FAMILY, 14, QFont::Bold), QStringLiteral("#065F46"), band);
    heading->setObjectName(QStringLiteral("salary_log_header"));
    band_row->addWidget(heading);
    band_row->addStretch();
    box->addWidget(band);

    if (entries.empty()) {
        QLabel* none = plain_label(QStringLiteral("لا توجد قيود مسجلة لهذا الشهر"), FB(), T["text3"], this);
        none->setObjectName(QStringLiteral("salary_log_empty"));
        none->setAlignment(Qt::AlignCenter);
        box->addWidget(none, 1);
        // Leaves out the summary line too, so without entries not even the base salary is shown.
        // The layout is already installed by now, and showEvent relies on that.
        return;
    }
    box->addWidget(entries_table(entries, this), 1);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    add_pair(line, QStringLiteral("الراتب الأساسي:"), fmt(summary.base), T["text"],
             QStringLiteral("log_base"), this);
    // The signs on this line and the next are plain text put before the totals, so both are
    // expected as amounts not below 0: penalties of 200 show as -200.
    add_pair(line, QStringLiteral("المكافآت:"), QStringLiteral("+") + fmt(summary.bonuses), T["green_light"],
             QStringLiteral("log_bonuses"), this);
    add_pair(line, QStringLiteral("الخصومات:"), QStringLiteral("-") + fmt(summary.penalties), T["red_light"],
             QStringLiteral("log_penalties"), this);
    add_pair(line, QStringLiteral("الصافي:"), fmt(summary.net), T["gold"], QStringLiteral("log_net"), this);
    line->addStretch();
    box->addLayout(line);
}

// expandedTo takes the larger value for each side separately: a layout that needs 600 × 300 gives
// a minimum of 600 × 350. The base handler runs last, with the new minimum already in force.
void PayrollLogDialog::showEvent(QShowEvent* event) {
    // At least 520 × 350, and as wide as the summary line is in the fonts the dialog shows (known once it
    // is polished), so that no figure of it is cut.
    setMinimumSize(layout()->minimumSize().expandedTo(QSize(520, 350)));
    QDialog::showEvent(event);
}

}  // namespace nuvra
