// Posting a 5-line sale through the sale service, next to the same statements run as one bare SQLite
// transaction through the C API on the same file. The goal: a median at most 1.2 times the bare one.

#include <sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "core/database.h"
#include "fixtures.h"
#include "pos/logic/catalogue_store.h"
#include "pos/logic/hall_tables.h"
#include "pos/logic/sale_service.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

// With 300 kept times the median is the mean of the 150th and 151st in order, and the 90th
// percentile is the one at index 270.
constexpr int RUNS = 300;
// Rounds 0 to 19 are run but not recorded, so first-use costs such as cold caches stay out of the
// figures.
constexpr int WARM_UP = 20;

// One statement, prepared, bound, stepped to its end and finalized, as a plain C program would.
class Bare {
public:
    // The handle is borrowed: main opens and closes it, and it has to outlive this object.
    explicit Bare(sqlite3* db) : db_(db) {}

    // Runs the statement with text and number parameters; returns the first row's columns as text.
    std::vector<QByteArray> run(const char* sql, std::initializer_list<QVariant> params) {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr));
        // SQLite numbers parameters from 1, while the columns read below count from 0.
        int index = 1;
        for (const QVariant& param : params) {
            if (!param.isValid()) {
                sqlite3_bind_null(stmt, index);
            } else if (param.typeId() == QMetaType::Int || param.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(stmt, index, param.toLongLong());
            } else if (param.typeId() == QMetaType::Double) {
                sqlite3_bind_double(stmt, index, param.toDouble());
            } else {
                const QByteArray text = param.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, since `text` is destroyed at
                // the end of this branch, before the statement is stepped.
                sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
            ++index;
        }
        std::vector<QByteArray> first;
        int rc = sqlite3_step(stmt);
        // The first row is kept before the next step, which invalidates the column texts. With no
        // row the result stays empty, and bare_sale tells a new date from a known one by that.
        if (rc == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                first.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            }
        }
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
        }
        // A failed step ends the whole run, so no figure is printed for a sale that was only
        // partly posted.
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "bare statement failed: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
        sqlite3_finalize(stmt);
        return first;
    }

    // The rowid is that of the connection's latest insert into any rowid table, so a caller reads
    // it before the next insert.
    qint64 last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
    }
    sqlite3* db_;
};

// The statements of post_sale with the texts worked out beforehand.
void bare_sale(Bare& bare, const Sale& sale, const QString& items_txt, const QString& items_json) {
    const QString date = sale_date_text(sale.at);
    // IMMEDIATE takes the write lock at the start, so the lock is already held when the day's
    // total is read and then rewritten.
    bare.run("BEGIN IMMEDIATE", {});
    const auto day = bare.run("SELECT sales FROM daily_records WHERE date = ?", {date});
    // The first sale on a date inserts the day's row; later ones add to it. A total of 13750 and a
    // net of 13750 give 27500.
    if (!day.empty()) {
        bare.run("UPDATE daily_records SET sales = ? WHERE date = ?",
                 {day.front().toDouble() + sale.net, date});
    } else {
        // The year, month and day are written out here and have to agree with the date that main
        // puts in `sale.at`.
        bare.run(
            "INSERT INTO daily_records(date, year, month, day, sales, purchases, withdrawals, added_capital) "
            "VALUES(?, ?, ?, ?, ?, 0, 0, 0)",
            {date, 2026, 3, 16, sale.net});
    }
    bare.run(
        "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, username, items_json, "
        "order_type) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
        {date, sale_time_text(sale.at), items_txt, sale.net, sale.discount, sale.username, items_json,
         sale.order_type});
    // Taken before the loop, because each insert into sale_items moves the connection's last
    // rowid.
    const qint64 invoice = bare.last_insert_id();
    // Each line lowers the stock, reads the item's id, uid and cost, then inserts the sold line
    // with them: three statements a line, fifteen for the five-line sale.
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
    bare.run("COMMIT", {});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::TempProgramDir dir;
    Sale sale;
    {
        auto db = dir.open_db();
        prepare_catalogue(*db);
        create_pos_tables(*db);
        const char* names[] = {"شاي بالنعناع", "قهوة تركية", "كيك الشوكولاتة", "عصير برتقال", "سندويش دجاج"};
        for (int i = 0; i < 5; ++i) {
            NewItem item;
            item.name = QString::fromUtf8(names[i]);
            item.category = QStringLiteral("عام");
            // For i = 0 to 4 the prices are 1000, 1250, 1500, 1750 and 2000 and the quantities 1,
            // 2, 3, 1 and 2, so the net comes to 13750.
            item.price = 1000 + 250 * i;
            item.cost = 400 + 100 * i;
            // Large enough that the stock never reaches the floor of 0: a round sells at most 6 of
            // an item, and both settings together make 640 rounds.
            item.quantity = 1e9;
            add_item(*db, item);
            sale.lines.push_back({item.name, item.price, 1 + i % 3});
            sale.net += item.price * sale.lines.back().qty;
        }
    }
    sale.username = QStringLiteral("سارة");
    sale.order_type = QStringLiteral("صالة");
    sale.at = QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9));
    // Both texts are built once, outside the timed loop, so the bare side is charged for its
    // statements alone.
    const QString items_txt = items_text(sale.lines);
    const QString items_json = cart_json(sale.lines);

    DB db(dir.db_path());
    sqlite3* bare_handle = nullptr;
    if (sqlite3_open_v2(dir.db_path().toUtf8().constData(), &bare_handle, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "cannot open the file\n");
        return 1;
    }
    // Two connections write to one file, so a lock still held by the other is waited for up to 5
    // seconds instead of failing at once.
    sqlite3_busy_timeout(bare_handle, 5000);
    Bare bare(bare_handle);

    // Once as the program runs, waiting for the disk at each commit; once without waiting, which leaves
    // the statements' own cost.
    for (const char* synchronous : {"FULL", "OFF"}) {
        // The setting belongs to a connection, not to the file, so both connections are given it.
        const QString pragma = QStringLiteral("PRAGMA synchronous = ") + QString::fromLatin1(synchronous);
        db.exec(pragma);
        bare.run(pragma.toUtf8().constData(), {});
        std::vector<double> service;
        std::vector<double> anchor;
        QElapsedTimer timer;
        // Taken in turns, so that both meet the same file and the same disk.
        for (int i = 0; i < WARM_UP + RUNS; ++i) {
            timer.start();
            post_sale(db, sale);
            const double service_ms = timer.nsecsElapsed() / 1e6;
            timer.restart();
            bare_sale(bare, sale, items_txt, items_json);
            const double anchor_ms = timer.nsecsElapsed() / 1e6;
            if (i >= WARM_UP) {
                service.push_back(service_ms);
                anchor.push_back(anchor_ms);
            }
        }
        const Timings ours = timings(service);
        const Timings bare_figures = timings(anchor);
        std::printf("5-line sale, %d runs each, in turns on one file, synchronous %s\n", RUNS, synchronous);
        std::printf("  sale service:         median %.3f ms, p90 %.3f ms\n", ours.median_ms, ours.p90_ms);
        std::printf("  bare SQLite C API:    median %.3f ms, p90 %.3f ms\n", bare_figures.median_ms,
                    bare_figures.p90_ms);
        // Each ratio divides one side's figure by the other's, not the times of paired rounds:
        // medians of 0.60 and 0.50 ms give 1.20x, just on the goal.
        std::printf("  ratio: median %.2fx, p90 %.2fx (goal <= 1.2x)\n",
                    ours.median_ms / bare_figures.median_ms, ours.p90_ms / bare_figures.p90_ms);
    }
    // Every statement was finalized in run(), which sqlite3_close needs in order to release the
    // connection.
    sqlite3_close(bare_handle);
    return 0;
}
