// The checkout's database work: the invoice number (the day's invoice count) and the posting of a 5-line
// sale through the sale service, on a copy of a shop's history, next to the same statements prepared once
// and run as one bare SQLite transaction through the C API on the same file, in turns. Goals: a median at
// most 1.2 times the bare one with synchronous FULL (as the program runs), 1.5 times with synchronous OFF
// (which leaves the statements' own cost); and the same time on one, two and five years of history.
//
//   bench_sale

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <vector>

#include "core/database.h"
#include "histories.h"
#include "pos/logic/catalogue_store.h"
#include "pos/logic/hall_tables.h"
#include "pos/logic/sale_service.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

constexpr int RUNS = 200;
// Rounds 0 to 19 are run but not recorded, so first-use costs such as cold caches stay out of the
// figures.
constexpr int WARM_UP = 20;

// The invoice number and the sale's statements, as a plain SQLite program writes them: the day's record
// in one statement.
void bare_checkout(Prepared& bare, const Sale& sale, const QString& items_txt, const QString& items_json) {
    const QString date = sale_date_text(sale.at);
    bare.run("SELECT COUNT(*) AS n FROM invoices WHERE inv_date = ?", {date});
    bare.run("BEGIN IMMEDIATE");
    const QDate day = sale.at.date();
    bare.run(
        "INSERT INTO daily_records(date, year, month, day, sales, purchases, withdrawals, added_capital) "
        "VALUES(?, ?, ?, ?, ?, 0, 0, 0) ON CONFLICT(date) DO UPDATE SET sales = sales + excluded.sales",
        {date, day.year(), day.month(), day.day(), sale.net});
    bare.run(
        "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, username, items_json, "
        "order_type) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
        {date, sale_time_text(sale.at), items_txt, sale.net, sale.discount, sale.username, items_json,
         sale.order_type});
    const qint64 invoice = bare.last_insert_id();
    for (const CartLine& line : sale.lines) {
        bare.run("UPDATE items SET quantity = MAX(0, quantity - ?) WHERE name = ?", {line.qty, line.name});
        const auto item =
            bare.run("SELECT id, item_uid, cost FROM items WHERE name = ? ORDER BY id LIMIT 2", {line.name});
        bare.run(
            "INSERT INTO sale_items(item_name, qty, unit_price, unit_cost, sale_date, invoice_id, item_id, "
            "item_uid) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
            {line.name, line.qty, line.price, item.at(2).toDouble(), date, invoice, item.at(0).toLongLong(),
             QString::fromUtf8(item.at(1))});
    }
    bare.run("COMMIT");
}

void program_checkout(DB& db, const Sale& sale) {
    invoice_count_on(db, sale_date_text(sale.at));
    post_sale(db, sale);
}

// A catalogue of five items on the file and the sale of all five.
Sale prepare_sale(const QString& path) {
    Sale sale;
    DB db(path);
    prepare_catalogue(db);
    create_pos_tables(db);
    const char* names[] = {"شاي بالنعناع", "قهوة تركية", "كيك الشوكولاتة", "عصير برتقال", "سندويش دجاج"};
    for (int i = 0; i < 5; ++i) {
        NewItem item;
        item.name = QString::fromUtf8(names[i]);
        item.category = QStringLiteral("عام");
        item.price = 1000 + 250 * i;
        item.cost = 400 + 100 * i;
        item.quantity = 1e9;
        add_item(db, item);
        sale.lines.push_back({item.name, item.price, 1 + i % 3});
        sale.net += item.price * sale.lines.back().qty;
    }
    sale.username = QStringLiteral("سارة");
    sale.order_type = QStringLiteral("صالة");
    // The last day of the history, which already holds its invoices.
    sale.at = QDateTime(HISTORY_END, QTime(14, 5, 9));
    return sale;
}

struct Pair {
    Timings program;
    Timings bare;
};

// Program and bare checkouts in turns, so that both meet the same file and the same disk.
Pair measure_pair(const QString& path, const Sale& sale, const char* synchronous) {
    const QString items_txt = items_text(sale.lines);
    const QString items_json = cart_json(sale.lines);
    DB db(path);
    sqlite3* handle = open_bare(path);
    Pair pair;
    {
        Prepared bare(handle);
        const QString pragma = QStringLiteral("PRAGMA synchronous = ") + QString::fromLatin1(synchronous);
        db.exec(pragma);
        bare.run(pragma.toUtf8().constData());
        std::vector<double> program_ms;
        std::vector<double> bare_ms;
        for (int i = 0; i < WARM_UP + RUNS; ++i) {
            const double ours = elapsed_ms([&] { program_checkout(db, sale); });
            const double theirs = elapsed_ms([&] { bare_checkout(bare, sale, items_txt, items_json); });
            if (i >= WARM_UP) {
                program_ms.push_back(ours);
                bare_ms.push_back(theirs);
            }
        }
        pair = {timings(program_ms), timings(bare_ms)};
    }
    sqlite3_close(handle);
    return pair;
}

QString ratio_note(const Pair& pair, const char* goal) {
    return QStringLiteral("bare median %1 ms; ratio %2x (goal <= %3)")
        .arg(pair.bare.median_ms, 0, 'f', 3)
        .arg(pair.program.median_ms / pair.bare.median_ms, 0, 'f', 2)
        .arg(QString::fromLatin1(goal));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const std::vector<History> histories = make_histories(folder, {1, 2, 5});
    std::vector<QString> copies;
    std::vector<Sale> sales;
    for (const History& history : histories) {
        const QString copy = history.path + QStringLiteral(".sale.db");
        QFile::copy(history.path, copy);
        copies.push_back(copy);
        sales.push_back(prepare_sale(copy));
    }

    const QString& five = copies.back();
    std::printf("checkout: invoice number and 5-line sale, %d runs each, in turns, five-year history\n",
                RUNS);
    const Pair full = measure_pair(five, sales.back(), "FULL");
    print_timings("synchronous FULL: program", full.program, ratio_note(full, "1.2x"));
    const Pair off = measure_pair(five, sales.back(), "OFF");
    print_timings("synchronous OFF: program", off.program, ratio_note(off, "1.5x"));

    std::printf("checkout by length of history, synchronous OFF (goal: flat)\n");
    double one_year = 0;
    for (size_t i = 0; i < histories.size(); ++i) {
        const Pair pair = measure_pair(copies[i], sales[i], "OFF");
        if (i == 0) {
            one_year = pair.program.median_ms;
        }
        const QString name = QStringLiteral("%1 year(s): program").arg(histories[i].years);
        print_timings(qPrintable(name), pair.program,
                      QStringLiteral("%1x one year's; bare median %2 ms")
                          .arg(pair.program.median_ms / one_year, 0, 'f', 2)
                          .arg(pair.bare.median_ms, 0, 'f', 3));
    }
    std::printf("  peak memory %ld KiB\n", peak_kib());
    return 0;
}
