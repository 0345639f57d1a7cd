// Makes the five-year history file that the benchmarks read:
//
//   nuvra_make_history FILE --years 5 --end YYYY-MM-DD [--unarchived]
//
// FILE must not exist yet. The same options always give the same file.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "history.h"

// Exits with 0 once the file is made, 2 for a bad command line and 1 when make_history throws.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    nuvra::history::Options options;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // An option that comes last without its value fails this test and falls through to the
        // final else, which leads to the usage text.
        if (arg == QStringLiteral("--years") && i + 1 < args.size()) {
            options.years = args.at(++i).toInt();
        } else if (arg == QStringLiteral("--end") && i + 1 < args.size()) {
            options.end = QDate::fromString(args.at(++i), QStringLiteral("yyyy-MM-dd"));
        } else if (arg == QStringLiteral("--unarchived")) {
            options.archived = false;
        } else if (file.isEmpty() && !arg.startsWith(QStringLiteral("--"))) {
            file = arg;
        } else {
            // An empty file name marks the command line as bad. Stopping here matters, since a
            // later plain word would otherwise fill it again.
            file.clear();
            break;
        }
    }
    // Also catches unreadable values: toInt turns "five" into 0, and a missing or malformed --end
    // leaves an invalid date.
    if (file.isEmpty() || !options.end.isValid() || options.years < 1) {
        std::fprintf(stderr, "usage: nuvra_make_history FILE --years N --end YYYY-MM-DD [--unarchived]\n");
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        const nuvra::history::Counts counts = nuvra::history::make_history(file, options);
        // Elapsed milliseconds are divided as a double, so 2500 prints as 2.5 s.
        std::printf(
            "%s: %lld days, %lld invoices, %lld sold lines, %lld expenses, %lld archived months in %.1f s\n",
            file.toUtf8().constData(), counts.days, counts.invoices, counts.sale_items, counts.expenses,
            counts.archived_months, timer.elapsed() / 1000.0);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "nuvra_make_history: %s\n", failure.what());
        return 1;
    }
    return 0;
}
