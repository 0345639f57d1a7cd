/*
 * Decides at the start of a month whether the previous one is offered for archiving, and turns a
 * month's day records into its archive row. month_archive_row is arithmetic on ArchiveInputs
 * alone; archive_month_now gathers those inputs, stores the row and carries the closing stock
 * forward. The pending month travels between runs as a short text, written and read by a matching
 * pair of functions.
 */
#include "ledger/logic/archive_rules.h"

#include <QRegularExpression>
#include <cmath>

#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

// Steps back one day from the first of the month, which also crosses the year: 2024-01-15 gives
// 2023-12-31 and so December 2023.
YearMonth month_before(QDate today) {
    const QDate last_day = QDate(today.year(), today.month(), 1).addDays(-1);
    return {last_day.year(), last_day.month()};
}

ArchiveStart archive_start(QDate today, bool month_has_records, bool month_archived) {
    ArchiveStart start;
    // On days 1 to 3 an unarchived month with records is offered, and an archived one switches the
    // filter to this month. With neither records nor an archive, both fields keep their defaults.
    if (today.day() <= 3) {
        if (month_has_records && !month_archived) {
            start.offer = month_before(today);
        } else if (month_archived) {
            start.filter_this_month = true;
        }
    } else {
        start.filter_this_month = true;
    }
    return start;
}

// The month is not padded, so March 2024 becomes 2024-3; read_archive_pending accepts one or two
// digits for that reason.
QString archive_pending_text(const YearMonth& month) {
    return QStringLiteral("%1-%2").arg(month.year).arg(month.month);
}

std::optional<YearMonth> read_archive_pending(const QString& stored) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(stored);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int month = match.captured(2).toInt();
    // The pattern also lets through months such as 00 or 13, which would make an invalid date
    // later.
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    return YearMonth{match.captured(1).toInt(), month};
}

QString archive_note(const QString& note) {
    qsizetype end = 0;
    for (int kept = 0; kept < ARCHIVE_NOTE_LENGTH && end < note.size(); ++kept) {
        // A surrogate pair counts as one character and is kept whole, so the cut never leaves half
        // of one at the end.
        const bool pair =
            note.at(end).isHighSurrogate() && end + 1 < note.size() && note.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return note.left(end);
}

// Cuts towards zero before formatting, so 1234.9 gives 1234 and not 1235; the thousands commas are
// then taken out.
QString whole_part_text(double value) {
    // Adding 0.0 turns a negative zero into 0.
    return fmt(std::trunc(value) + 0.0).remove(QLatin1Char(','));
}

MonthFigures month_archive_row(const ArchiveInputs& inputs) {
    MonthFigures row;
    for (const DayRecord& record : inputs.records) {
        row.total_sales += record.sales;
        row.total_purchases += record.purchases;
        row.total_withdrawals += record.withdrawals;
        row.total_added_capital += record.added_capital;
        if (record.sales > 0) {
            ++row.days_recorded;
        }
    }
    row.total_invoices = 0;
    // A given actual cost wins even when it is 0; the computed month cost serves only when none
    // was given.
    row.total_fixed_costs = inputs.actual_fc.value_or(inputs.month_fixed_costs);
    row.net_profit = row.total_sales * inputs.margin_factor - row.total_fixed_costs;
    // Divides by the days with sales, not by all records: sales of 300, 0 and 600 average 900 / 2
    // = 450. The test avoids dividing by zero in a month without sales.
    row.avg_daily_sales = row.days_recorded > 0 ? row.total_sales / row.days_recorded : 0.0;
    row.days_in_month = QDate(inputs.year, inputs.month, 1).daysInMonth();
    row.inventory_open = inputs.inventory_open;
    row.inventory_close = inputs.inventory_close;
    row.inventory_diff = inputs.inventory_close - inputs.inventory_open;
    row.margin_factor = inputs.margin_factor;
    row.notes = archive_note(inputs.note);
    return row;
}

double dialog_fixed_costs(const QString& rent_text, double stored_rent, const QStringList& salary_texts) {
    const NumberReading typed{.remove_commas = true, .empty_is_zero = true, .money = true};
    // A rent that does not read falls back to the stored rent, while a salary that does not read
    // counts as 0. An emptied rent field is read as 0 and does not bring the stored rent back.
    double total = read_number(rent_text, typed).value_or(stored_rent);
    for (const QString& text : salary_texts) {
        total += read_number(text, typed).value_or(0.0);
    }
    return total;
}

ArchivePresets read_archive_presets(DB& db) {
    ArchivePresets presets;
    for (const FixedCost& cost : read_fixed_costs(db)) {
        if (cost.label == RENT_LABEL) {
            // Several entries with the rent label are added together; the other costs stay
            // separate entries.
            presets.rent += cost.value;
        } else {
            presets.salaries.push_back(cost);
        }
    }
    presets.stock_value = inv_total(db);
    return presets;
}

std::optional<MonthFigures> archive_month_now(DB& db, const YearMonth& month, std::optional<double> actual_fc,
                                              double margin_factor, double inventory_open, QDate today) {
    // Opened before the first read, so the figures and the writes that depend on them belong to
    // one unit, and the commit comes only after the last write.
    Transaction transaction(db);
    ArchiveInputs inputs;
    inputs.year = month.year;
    inputs.month = month.month;
    for (const Row& row : get_month_days(db, month.year, month.month)) {
        inputs.records.push_back(day_record(row));
    }
    if (inputs.records.empty()) {
        return std::nullopt;
    }
    inputs.actual_fc = actual_fc;
    if (!actual_fc) {
        const QDate first(month.year, month.month, 1);
        // Spreads the daily cost over the whole calendar month: 100 a day makes 3000 for a month
        // of 30 days, however many days have records.
        inputs.month_fixed_costs =
            _fcd(db, today, first.toString(QStringLiteral("yyyy-MM-dd"))) * first.daysInMonth();
    }
    inputs.margin_factor = margin_factor;
    inputs.inventory_open = inventory_open;
    inputs.inventory_close = inv_total(db);
    inputs.note = get_notes(db);
    const MonthFigures row = month_archive_row(inputs);
    archive_month(db, month.year, month.month, row);
    // The closing stock of the archived month becomes the opening stock for the next one.
    db.set(settings_key::prev_inventory, row.inventory_close);
    db.set(settings_key::archive_pending, QString());
    transaction.commit();
    return row;
}

}  // namespace nuvra
