// Runs the program's exports on a database file, as the program opens it:
//   nuvra_export kitchen DB FROM TO OUT [--images] [--now YYYY-MM-DDTHH:MM:SS±HH:MM]
//   nuvra_export csv DB OUT
//   nuvra_export xlsx DB OUT
// Prints the counts of what it wrote, or the error; exits non-zero on failure.

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/clock.h"
#include "core/database.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/logic/csv_ledger.h"
#include "reporting/logic/kitchen_export.h"
#include "reporting/logic/xlsx_ledger.h"

using namespace nuvra;

namespace {

// Stands at the one moment given at construction, so the kitchen export reads the --now time
// instead of the real one.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime now() const override { return now_; }

private:
    QDateTime now_;
};

const char* const USAGE =
    "usage: nuvra_export kitchen DB FROM TO OUT [--images] [--now YYYY-MM-DDTHH:MM:SS+HH:MM]\n"
    "       nuvra_export csv DB OUT\n"
    "       nuvra_export xlsx DB OUT\n";

// Reaches the user through the catch in main, as the text followed by the usage lines. Being
// [[noreturn]], it can end a function that returns a value, as it does at the end of run.
[[noreturn]] void usage_error(const QString& text) {
    throw std::invalid_argument((text + QLatin1Char('\n') + QString::fromUtf8(USAGE)).toStdString());
}

// Both tests are needed. The pattern alone would let 2026-02-30T10:00:00+03:00 through, which is
// no real date; the parser alone would take 2026-03-16T10:00:00, which has no offset and would be
// read as local time.
QDateTime offset_time(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2}$"));
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!form.match(text).hasMatch() || !time.isValid()) {
        usage_error(QStringLiteral("--now wants YYYY-MM-DDTHH:MM:SS+HH:MM, not ") + text);
    }
    return time;
}

// Opening a DB on a path that does not exist creates a database there, so a mistyped path has to
// be stopped before the constructor runs.
std::unique_ptr<DB> open_database(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        throw std::runtime_error(QStringLiteral("no database file: %1").arg(path).toStdString());
    }
    return std::make_unique<DB>(path);
}

// Takes the arguments without the program name. It returns 0 or throws; main turns the exception
// into exit status 1.
int run(const QStringList& args, QTextStream& out) {
    if (args.isEmpty()) {
        usage_error(QStringLiteral("no command"));
    }
    const QString command = args.at(0);
    if (command == QLatin1String("kitchen")) {
        // The command and its four values fill indexes 0 to 4, so options start at index 5.
        if (args.size() < 5) {
            usage_error(QStringLiteral("kitchen wants DB FROM TO OUT"));
        }
        bool images = false;
        std::unique_ptr<Clock> fixed;
        for (qsizetype i = 5; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--images")) {
                images = true;
            } else if (args.at(i) == QLatin1String("--now") && i + 1 < args.size()) {
                // The increment steps over the option's value. A --now in last place has no value
                // and falls through to the unknown option error; if the option is repeated, the
                // last one wins.
                fixed = std::make_unique<FixedClock>(offset_time(args.at(++i)));
            } else {
                usage_error(QStringLiteral("unknown option ") + args.at(i));
            }
        }
        const QString from = args.at(2);
        const QString to = args.at(3);
        // With both texts in YYYY-MM-DD form, comparing them as strings orders them by date. Equal
        // dates pass and give a one-day export.
        if (!is_iso_date(from) || !is_iso_date(to) || from > to) {
            usage_error(QStringLiteral("FROM and TO want two dates YYYY-MM-DD, FROM not after TO"));
        }
        auto db = open_database(args.at(1));
        const kitchen_export::PackageCounts package = kitchen_export::export_kitchen_sales(
            *db, from, to, args.at(4), images, fixed ? *fixed : system_clock());
        out << "invoices: " << package.invoice_count << "\ncatalog items: " << package.catalog_count
            << "\nimages: " << package.image_count << "\nunresolved lines: " << package.unresolved_line_count
            << '\n';
        return 0;
    }
    if (command == QLatin1String("csv") || command == QLatin1String("xlsx")) {
        if (args.size() != 3) {
            usage_error(command + QStringLiteral(" wants DB OUT"));
        }
        auto db = open_database(args.at(1));
        // The counts come from the ledger itself, not from the written file, and are printed after
        // the writer returns, so a failed write prints none.
        const qsizetype days = get_all_days(*db).size();
        if (command == QLatin1String("csv")) {
            write_ledger_csv(*db, args.at(2));
            out << "days: " << days << '\n';
        } else {
            const qsizetype stock = get_inv(*db).size();
            write_ledger_workbook(*db, args.at(2));
            out << "days: " << days << "\nstock items: " << stock << '\n';
        }
        return 0;
    }
    usage_error(QStringLiteral("unknown command ") + command);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        return run(app.arguments().mid(1), out);
    } catch (const std::exception& failure) {
        out.flush();
        std::fprintf(stderr, "error: %s\n", failure.what());
        return 1;
    }
}
