#include "ledger/logic/relay_store.h"

#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

namespace {

QString key(const char* name) {
    return QString::fromUtf8(name);
}

double stored_figure(DB& db, const char* name) {
    return read_number(db.get(key(name), QStringLiteral("0")), {.empty_is_zero = true}).value_or(0.0);
}

}  // namespace

RelayedFigures relay_day(DB& db, const QString& date, double margin_factor, QDate today) {
    Transaction transaction(db);
    RelayedFigures figures;
    if (const std::optional<DayRecord> record = find_day(db, date)) {
        figures = {record->sales, record->purchases, record->withdrawals, record->added_capital};
    }
    upsert_day_keeping_invoices(db, date, figures.sales, figures.purchases, figures.withdrawals,
                                figures.added_capital,
                                writer_day_profit(db, today, margin_factor, figures.sales, date));
    db.set(key(settings_key::auto_relayed_date), date);
    db.set(key(settings_key::auto_relayed_sales), figures.sales);
    db.set(key(settings_key::auto_relayed_purch), figures.purchases);
    db.set(key(settings_key::auto_relayed_wd), figures.withdrawals);
    db.set(key(settings_key::auto_relayed_add), figures.added_capital);
    db.set(key(settings_key::auto_relay_notified), QStringLiteral("0"));
    transaction.commit();
    return figures;
}

std::optional<RelayNotice> pending_relay_notice(DB& db) {
    const QString date = db.get(key(settings_key::auto_relayed_date), QString());
    if (db.get(key(settings_key::auto_relay_notified), QStringLiteral("1")) == QStringLiteral("1") ||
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
    db.set(key(settings_key::auto_relay_notified), QStringLiteral("1"));
}

RelayEditOutcome save_relay_edit(DB& db, const QString& date, double relayed_sales, double purchases,
                                 double withdrawals, double added_capital, double margin_factor,
                                 QDate today) {
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    Transaction transaction(db);
    if (get_archive(db, day.year(), day.month())) {
        return RelayEditOutcome::MonthArchived;
    }
    const std::optional<DayRecord> record = find_day(db, date);
    const double sales = record ? record->sales : relayed_sales;
    upsert_day_keeping_invoices(db, date, sales, purchases, withdrawals, added_capital,
                                writer_day_profit(db, today, margin_factor, sales, date));
    transaction.commit();
    return RelayEditOutcome::Saved;
}

}  // namespace nuvra
