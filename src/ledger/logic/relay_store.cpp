/*
 * Carries a day's four figures between its day record and the settings, so that a relay made
 * without the user can be announced and corrected later. relay_day writes the record and a
 * remembered copy of the figures and leaves the notice pending; pending_relay_notice reads that
 * copy back until mark_relay_notified ends it. A correction takes two calls in order:
 * read_relay_edit makes a snapshot for the dialog, and save_relay_edit needs that same snapshot to
 * tell which figures were edited.
 */
#include "ledger/logic/relay_store.h"

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

namespace {

double stored_figure(DB& db, SettingKey key) {
    return read_number(db.get(key, QStringLiteral("0")), {.empty_is_zero = true}).value_or(0.0);
}

}  // namespace

RelayedFigures relay_day(DB& db, const QString& date, double margin_factor, QDate today) {
    Transaction transaction(db);
    RelayedFigures figures;
    if (const std::optional<DayRecord> record = find_day(db, date)) {
        figures = {record->sales, record->purchases, record->withdrawals, record->added_capital};
    }
    // A day without a record gets one here with four zeros, and its profit is worked out from
    // sales of 0.
    upsert_day_keeping_invoices(db, date, figures.sales, figures.purchases, figures.withdrawals,
                                figures.added_capital,
                                writer_day_profit(db, today, margin_factor, figures.sales, date));
    db.set(settings_key::auto_relayed_date, date);
    db.set(settings_key::auto_relayed_sales, figures.sales);
    db.set(settings_key::auto_relayed_purch, figures.purchases);
    db.set(settings_key::auto_relayed_wd, figures.withdrawals);
    db.set(settings_key::auto_relayed_add, figures.added_capital);
    // Set on each relay, so relaying the same day again makes its notice pending again. There is
    // one set of keys: a later relay replaces an earlier one even if that was not shown.
    db.set(settings_key::auto_relay_notified, QStringLiteral("0"));
    transaction.commit();
    return figures;
}

std::optional<RelayNotice> pending_relay_notice(DB& db) {
    const QString date = db.get(settings_key::auto_relayed_date, QString());
    // A missing flag reads as '1', so a database that has relayed nothing yet has no notice.
    if (db.get(settings_key::auto_relay_notified, QStringLiteral("1")) == QStringLiteral("1") ||
        date.isEmpty()) {
        return std::nullopt;
    }
    return RelayNotice{date,
                       {stored_figure(db, settings_key::auto_relayed_sales),
                        stored_figure(db, settings_key::auto_relayed_purch),
                        stored_figure(db, settings_key::auto_relayed_wd),
                        stored_figure(db, settings_key::auto_relayed_add)}};
}

void mark_relay_notified(DB& db) {
    db.set(settings_key::auto_relay_notified, QStringLiteral("1"));
}

RelayEditFill read_relay_edit(DB& db, const QString& date, const RelayedFigures& relayed) {
    const std::optional<DayRecord> record = find_day(db, date);
    const DayRecordFigures stored = day_record_figures(record);
    // Without a record the two halves differ: relayed sales of 500 give stored 0 and shown 500.
    return {stored, record ? stored
                           : DayRecordFigures{relayed.sales, relayed.purchases, relayed.withdrawals,
                                              relayed.added_capital}};
}

RelayEditOutcome save_relay_edit(DB& db, const QString& date, const RelayEditFill& fill, double purchases,
                                 double withdrawals, double added_capital, double margin_factor,
                                 QDate today) {
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    Transaction transaction(db);
    // Checked before the first write, so this return leaves nothing to commit.
    if (get_archive(db, day.year(), day.month())) {
        return RelayEditOutcome::MonthArchived;
    }
    // The sales go in as they were shown, which marks them as not edited. The profit is taken from
    // the figures really written: filled with sales of 500 that another writer has since made 700,
    // it follows 700.
    write_day_edit(db, date,
                   {fill.stored, fill.shown, {fill.shown.sales, purchases, withdrawals, added_capital}},
                   [&](const DayRecordFigures& written, const std::optional<DayRecord>&) {
                       return writer_day_profit(db, today, margin_factor, written.sales, date);
                   });
    transaction.commit();
    return RelayEditOutcome::Saved;
}

}  // namespace nuvra
