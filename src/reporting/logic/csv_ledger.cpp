/*
 * Turns the ledger's day records into one CSV text and writes it to a file. ledger_csv builds the
 * text row by row in memory, and write_ledger_csv reads the days and hands the finished bytes to
 * write_export_file.
 */
#include "reporting/logic/csv_ledger.h"

#include <QStringList>

#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "reporting/logic/ledger_export_file.h"

namespace nuvra {

namespace {

// HEADER and COLUMNS run in parallel: the value of COLUMNS[i] stands under the title HEADER[i], so
// a column must be added, moved or removed in both.
const QStringList HEADER = {QStringLiteral("التاريخ"),          QStringLiteral("المبيعات"),
                            QStringLiteral("المشتريات"),        QStringLiteral("السحوبات"),
                            QStringLiteral("رأس المال المضاف"), QStringLiteral("ربح اليوم")};
const QStringList COLUMNS = {QStringLiteral("date"),          QStringLiteral("sales"),
                             QStringLiteral("purchases"),     QStringLiteral("withdrawals"),
                             QStringLiteral("added_capital"), QStringLiteral("day_profit")};

// An invalid value, such as a NULL, gives an empty field, not a 0.
QString stored_text(const QVariant& value) {
    if (!value.isValid()) {
        return {};
    }
    if (holds_integer(value)) {
        return QString::number(value.toLongLong());
    }
    if (holds_real(value)) {
        return real_text(value.toDouble());
    }
    return value.toString();
}

QString csv_field(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void append_row(QString& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += QLatin1Char(',');
        }
        out += csv_field(fields.at(i));
    }
    out += QStringLiteral("\r\n");
}

}  // namespace

QByteArray ledger_csv(const Rows& days) {
    QString text;
    append_row(text, HEADER);
    for (const Row& day : days) {
        QStringList fields;
        for (const QString& column : COLUMNS) {
            fields << stored_text(day[column]);
        }
        append_row(text, fields);
    }
    // The byte-order mark goes in front as raw bytes because toUtf8 does not write one.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void write_ledger_csv(DB& db, const QString& path) {
    write_export_file(path, ledger_csv(get_all_days(db)));
}

}  // namespace nuvra
