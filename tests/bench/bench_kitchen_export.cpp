// The kitchen sales package of one month and of one year taken from a shop's five-year history:
//
//   bench_kitchen_export [FILE] [--month YYYY-MM]
//
// On a copy of FILE, or on a five-year history made for the run (ending 2026-03-16) when no FILE is
// given, with a catalogue of the items it sold, prints first the package of the month and of the last
// whole year written to its file as the export writes it, with its goal, the peak memory so far and the
// bare SQLite reads of the same invoices and lines through the indexes; then the month's package built
// whole in memory and written, on the file with the index on sale_items(invoice_id) and on a copy
// without it; then the time per picture over 100 photos of 1600 x 1200, beside the bare decoding of
// the same files.

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

#include "core/database.h"
#include "fixtures.h"
#include "history.h"
#include "reporting/logic/kitchen_export.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

// The catalogue the history's sales came from: one item per sold name, with its price and cost.
void add_catalogue(const QString& file) {
    // A file that already has an items table keeps its own catalogue untouched; otherwise one is
    // derived from the names in sale_items.
    DB db(file);
    if (db.table_exists(QStringLiteral("items"))) {
        return;
    }
    // The table and its rows are committed together, so a half-filled catalogue can't make the
    // check above return early on a later opening.
    Transaction all(db);
    db.exec(QStringLiteral(
        "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, category TEXT DEFAULT "
        "'', "
        "price REAL DEFAULT 0, cost REAL DEFAULT 0, quantity REAL DEFAULT 0, description TEXT DEFAULT '', "
        "image_path TEXT DEFAULT '', item_uid TEXT DEFAULT '')"));
    // GROUP BY gives one item per distinct name, and MAX settles a name sold at several prices:
    // sold at 10 and later at 12, it is listed at 12. ORDER BY hands out the ids in name order.
    db.exec(QStringLiteral(
        "INSERT INTO items(name, category, price, cost) SELECT item_name, 'عام', "
        "MAX(unit_price), MAX(unit_cost) FROM sale_items GROUP BY item_name ORDER BY item_name"));
    all.commit();
}

bool copy_file(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite, so an older target has to go first. The two paths must
    // differ, since the target is removed before the source is read.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// A photo-like picture: smooth colour fields with fine grain, different for every `n`.
QImage photo(int n) {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    // The generator is seeded from `n` alone, so a given number gives the same picture in every
    // run. The unsigned arithmetic here and in the loop wraps at 32 bits, which is well defined.
    quint32 grain = 2166136261U * quint32(n + 1);
    for (int y = 0; y < picture.height(); ++y) {
        // Format_RGB32 stores a pixel in 32 bits, which is what lets the scan line be addressed as
        // QRgb.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            grain = grain * 1664525U + 1013904223U;
            // The top four bits give 0 to 15, so the grain lies between -8 and 7.
            const int noise = int(grain >> 28) - 8;
            const int r = int(128 + 100 * std::sin((x + n * 37) / 180.0)) + noise;
            const int g = int(128 + 90 * std::cos((y + n * 23) / 140.0)) + noise;
            const int b = int(128 + 80 * std::sin((x + y) / 260.0 + n)) + noise;
            // Red swings between 28 and 228 before the grain, hence 20 to 235 with it, and the
            // other two swing less. The clamp starts to matter when an amplitude above is raised.
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file;
    QString month = QStringLiteral("2026-02");
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A trailing --month without a value fails this test and is skipped by the next one, as
        // are unknown options, so the default month stands. Of several file names the last one
        // wins.
        if (args.at(i) == QStringLiteral("--month") && i + 1 < args.size()) {
            month = args.at(++i);
        } else if (!args.at(i).startsWith(QStringLiteral("--"))) {
            file = args.at(i);
        }
    }
    // Completing the month to a full ISO date leaves the checking to QDate: "2026-13" becomes an
    // invalid date and ends in the usage message with status 2.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid() || (!file.isEmpty() && !QFileInfo(file).isFile())) {
        std::fprintf(stderr, "usage: bench_kitchen_export [FILE] [--month YYYY-MM]\n");
        return 2;
    }
    const QString from = first.toString(Qt::ISODate);
    // For 2026-02, 28 days less one are added to the 1st, giving 2026-02-28. Both ends belong to
    // the period, as in SQL's BETWEEN, and ISO dates sort as text in date order.
    const QString to = first.addDays(first.daysInMonth() - 1).toString(Qt::ISODate);

    // Declared ahead of the databases opened on its files, so it is destroyed after them and takes
    // the copies, packages and photos with it.
    QTemporaryDir work;
    const QString indexed = work.filePath(QStringLiteral("indexed.db"));
    if (file.isEmpty()) {
        history::Options options;
        options.end = QDate(2026, 3, 16);
        QElapsedTimer timer;
        timer.start();
        const history::Counts counts = history::make_history(indexed, options);
        std::printf("history made: %lld days, %lld invoices, %lld sold lines in %.2f s\n", counts.days,
                    counts.invoices, counts.sale_items, timer.elapsed() / 1000.0);
    } else if (!copy_file(file, indexed)) {
        std::fprintf(stderr, "bench_kitchen_export: cannot copy %s\n", qPrintable(file));
        return 1;
    }
    add_catalogue(indexed);
    DB(indexed).close();  // the opening after the catalogue exists makes the item indexes
    const QString unindexed = work.filePath(QStringLiteral("unindexed.db"));
    // Taken once the catalogue and the indexes exist and no connection to the file is open, so
    // that the copy starts with the same content and loses one index below.
    copy_file(indexed, unindexed);
    {
        Connection copy(unindexed);
        copy.exec(QStringLiteral("DROP INDEX IF EXISTS idx_sale_items_invoice_id"));
    }

    {
        // The counts show how much work stands behind the month's timings. The block closes this
        // connection before the measuring starts.
        DB db(indexed);
        std::printf(
            "month %s to %s: %lld invoices, %lld sold lines (of %lld in the file)\n", qPrintable(from),
            qPrintable(to),
            db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM invoices WHERE inv_date BETWEEN ? AND ?"),
                      {from, to})
                .toLongLong(),
            db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM sale_items WHERE invoice_id IN (SELECT id "
                                     "FROM invoices WHERE inv_date BETWEEN ? AND ?)"),
                      {from, to})
                .toLongLong(),
            db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM sale_items")).toLongLong());
    }

    // A standing clock at noon, 10800 seconds ahead of UTC, is handed to the package calls in
    // place of the system's time.
    const testing::FakeClock clock(QDateTime(QDate(2026, 3, 16), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600));
    constexpr int RUNS = 10;

    {
        // The date ranges below are meant to be read through this index, so it is added where the
        // file lacks it.
        Connection copy(indexed);
        copy.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_invoices_inv_date ON invoices(inv_date)"));
    }
    // The year before that of the newest invoice, since the newest year may have just begun: a
    // last invoice on 2026-03-16 gives 2025. It does not depend on --month.
    const int year =
        QDate::fromString(
            DB(indexed).scalar(QStringLiteral("SELECT MAX(inv_date) AS d FROM invoices")).toString(),
            Qt::ISODate)
            .year() -
        1;
    // The process peak can rise but not fall, so this part comes before the packages built whole
    // in memory, and the month before the year; otherwise the larger job would hide the smaller
    // one's peak.
    std::printf("the package as the export writes it (file with its indexes):\n");
    sqlite3* bare = nullptr;
    sqlite3_open_v2(indexed.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    // Both tuples must deduce to the same type for the list to compile. The goal is text for the
    // printout and is not compared with the figures. The year is repeated 3 times instead of 10.
    for (const auto& [name, goal, period_from, period_to, runs] :
         {std::tuple{"month", "< 0.2 s", from, to, RUNS},
          std::tuple{"year", "< 3 s", QStringLiteral("%1-01-01").arg(year),
                     QStringLiteral("%1-12-31").arg(year), 3}}) {
        // Converted outside the measured body, so the anchor's time holds no text conversion.
        const QByteArray from_bytes = period_from.toUtf8();
        const QByteArray to_bytes = period_to.toUtf8();
        print_timings(
            qPrintable(QStringLiteral("anchor: bare read of the %1's invoices and lines")
                           .arg(QString::fromLatin1(name))),
            measure(runs, [&] {
                bare_read(bare,
                          "SELECT id, inv_date, inv_time, net, discount, username, items_json, returned, "
                          "created_at, order_type FROM invoices WHERE inv_date BETWEEN ? AND ? ORDER BY id",
                          {from_bytes, to_bytes});
                // The LEFT JOIN keeps sold lines whose item is not in the catalogue, with a null
                // category. Sorting by invoice first keeps an invoice's lines together.
                bare_read(bare,
                          "SELECT s.id, s.invoice_id, s.item_id, s.item_uid, s.item_name, s.qty, "
                          "s.unit_price, s.unit_cost, i.category FROM sale_items s LEFT JOIN items i ON "
                          "i.id = s.item_id WHERE s.invoice_id IN (SELECT id FROM invoices WHERE inv_date "
                          "BETWEEN ? AND ?) ORDER BY s.invoice_id, s.id",
                          {from_bytes, to_bytes});
            }));
        DB db(indexed);
        const QString out = work.filePath(QStringLiteral("streamed.nuvra-sales"));
        kitchen_export::PackageCounts counts;
        // Measured in a statement of its own because the note below reads the counts and the file
        // size these runs leave behind; C++ does not fix the order in which a call's arguments are
        // evaluated.
        const Timings figures = measure(runs, [&] {
            counts = kitchen_export::export_kitchen_sales(db, period_from, period_to, out, false, clock);
        });
        print_timings(qPrintable(QStringLiteral("package of the %1 written").arg(QString::fromLatin1(name))),
                      figures,
                      QStringLiteral("%1 invoices, %2 MiB; goal %3; peak %4 MiB (goal < 300 MiB)")
                          .arg(counts.invoice_count)
                          .arg(QFileInfo(out).size() / 1048576.0, 0, 'f', 1)
                          .arg(QString::fromLatin1(goal))
                          .arg(peak_kib() / 1024.0, 0, 'f', 1));
    }
    sqlite3_close(bare);

    for (const auto& [name, path] : {std::pair{"with the invoice_id index", indexed},
                                     std::pair{"without the invoice_id index", unindexed}}) {
        std::printf("%s:\n", name);
        const QByteArray from_bytes = from.toUtf8();
        const QByteArray to_bytes = to.toUtf8();
        // A separate read-only handle for this file; the one used in the first part is already
        // closed.
        sqlite3* bare = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
        print_timings(
            "anchor: bare read of the month's invoices", measure(RUNS, [&] {
                bare_read(bare,
                          "SELECT id, inv_date, inv_time, net, discount, username, items_json, returned, "
                          "created_at, order_type FROM invoices WHERE inv_date BETWEEN ? AND ? ORDER BY id",
                          {from_bytes, to_bytes});
            }));
        // Timed apart from the invoices here, and sorted by line id alone, unlike the combined
        // read in the first part.
        print_timings(
            "anchor: bare read of the month's sold lines", measure(RUNS, [&] {
                bare_read(
                    bare,
                    "SELECT s.id, s.invoice_id, s.item_id, s.item_uid, s.item_name, s.qty, s.unit_price, "
                    "s.unit_cost, i.category FROM sale_items s LEFT JOIN items i ON i.id = s.item_id "
                    "WHERE s.invoice_id IN (SELECT id FROM invoices WHERE inv_date BETWEEN ? AND ?) "
                    "ORDER BY s.id",
                    {from_bytes, to_bytes});
            }));
        sqlite3_close(bare);

        DB db(path);
        qint64 bytes = 0;
        print_timings("package built, without pictures", measure(RUNS, [&] {
                          // The timing covers building the package, turning it into text and
                          // encoding that as UTF-8, but no disk write.
                          const Json package =
                              kitchen_export::build_kitchen_sales_package(db, from, to, false, clock);
                          bytes = kitchen_export::file_text(package).toUtf8().size();
                      }));
        const QString out = work.filePath(QStringLiteral("month.nuvra-sales"));
        print_timings("package built and written to its file", measure(RUNS, [&] {
                          kitchen_export::export_kitchen_sales(db, from, to, out, false, clock);
                      }));
        // The size is that of the text encoded in memory above, not read from the file on disk.
        std::printf("  (file of %.1f MiB)\n", bytes / 1048576.0);
    }

    std::printf("pictures (100 photos of 1600 x 1200):\n");
    const QString pictures = work.filePath(QStringLiteral("pictures"));
    // QImage::save does not create missing folders.
    QDir().mkpath(pictures);
    std::vector<QString> paths;
    for (int n = 0; n < 100; ++n) {
        paths.push_back(QDir(pictures).filePath(QStringLiteral("photo_%1.jpg").arg(n)));
        photo(n).save(paths.back(), "JPEG", 90);
    }
    size_t next = 0;
    qint64 pixels = 0;
    // The index moves on with each run and wraps at the end of the list, so 100 runs go through
    // the 100 photos.
    print_timings("anchor: bare decoding of one photo", measure(100, [&] {
                      const QImage decoded(paths[next++ % paths.size()]);
                      // A photo that fails to load is a null image of 0 x 0 and would pull the
                      // printed average below 1.9 megapixels.
                      pixels += qint64(decoded.width()) * decoded.height();
                  }));
    qint64 encoded = 0;
    // Back to the first photo, so that both measurements take the files in the same order.
    next = 0;
    print_timings(
        "one photo to its data URL (640 x 480 WebP)", measure(100, [&] {
            // A photo without a result counts as length 0 and lowers the average.
            encoded +=
                kitchen_export::_encoded_item_image(paths[next++ % paths.size()]).value_or(QString()).size();
        }));
    // Both sums are divided by the 100 runs, so these divisors must change with the run counts
    // above. 1600 x 1200 is 1,920,000 pixels, printed as 1.9. A data URL is plain ASCII, so its
    // length in characters is also its size in bytes.
    std::printf("  (%.1f megapixels decoded per photo; data URLs of %.1f KiB on average)\n",
                pixels / 100.0 / 1e6, encoded / 100.0 / 1024.0);
    // A missed goal does not change the exit status; the printed figures have to be read.
    return 0;
}
