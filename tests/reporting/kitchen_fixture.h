#pragma once

// A shop's catalogue and January's sales as the catalogue and the cashier write them, with every kind
// of line the kitchen package meets: sold lines with and without an identity, lines of older invoices
// rebuilt by name (one match, several, none), skipped and damaged elements, a returned invoice, and
// values left NULL.

#include <QProcess>
#include <QString>
#include <QStringList>

#include "core/database.h"
#include "core/settings_keys.h"

namespace nuvra::testing {

inline const QString ITEMS_TABLE = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "category TEXT DEFAULT '', price REAL DEFAULT 0, cost REAL DEFAULT 0, quantity REAL DEFAULT 0, "
    "description TEXT DEFAULT '', image_path TEXT DEFAULT '', item_uid TEXT DEFAULT '')");

inline void add_item(Connection& db, qint64 id, const QString& name, const QVariant& category, double price,
                     const QVariant& cost, const QString& uid, const QString& image_path = QString()) {
    db.exec(QStringLiteral("INSERT INTO items(id, name, category, price, cost, item_uid, image_path) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)"),
            {id, name, category, price, cost, uid, image_path});
}

inline void add_invoice(Connection& db, qint64 id, const QString& date, const QString& time,
                        const QVariant& net, const QVariant& discount, const QVariant& username,
                        const QString& items_json, const QVariant& returned, const QVariant& created_at,
                        const QVariant& order_type) {
    db.exec(
        QStringLiteral("INSERT INTO invoices(id, inv_date, inv_time, net, discount, username, items_json, "
                       "returned, created_at, order_type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, date, time, net, discount, username, items_json, returned, created_at, order_type});
}

inline void add_sale_line(Connection& db, qint64 id, qint64 invoice_id, const QString& name, double qty,
                          double price, const QVariant& cost, const QVariant& item_id, const QString& uid) {
    db.exec(QStringLiteral("INSERT INTO sale_items(id, invoice_id, item_name, qty, unit_price, unit_cost, "
                           "item_id, item_uid) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, invoice_id, name, qty, price, cost, item_id, uid});
}

// The shop "مقهى الندى" on the device "kitchen-pc", with January 2026's invoices 2 to 6 and one
// invoice on either side of the month.
inline void fill_kitchen_shop(DB& db) {
    db.set(settings_key::kitchen_device_id, QStringLiteral("  kitchen-pc  "));
    db.set(settings_key::store_name, QStringLiteral("  مقهى الندى  "));
    db.exec(ITEMS_TABLE);
    const QVariant null;
    add_item(db, 1, QStringLiteral("شاي"), QStringLiteral("مشروبات"), 500, 150.0, QStringLiteral("uid-tea"));
    add_item(db, 2, QStringLiteral("قهوة"), null, 1500, null, QStringLiteral("uid-coffee"));
    add_item(db, 3, QStringLiteral("   "), QStringLiteral("مشروبات"), 100, 10.0, QStringLiteral("uid-blank"));
    add_item(db, 4, QStringLiteral("كعك"), QStringLiteral("حلويات"), 2000, 800.0, QString());
    add_item(db, 5, QStringLiteral("عصير"), QStringLiteral("مشروبات"), 1000, 300.0,
             QStringLiteral("uid-juice-a"));
    add_item(db, 6, QStringLiteral("عصير"), QStringLiteral("مشروبات"), 1200, 350.0,
             QStringLiteral("uid-juice-b"));

    const QString hall = QStringLiteral("صالة");
    add_invoice(db, 1, QStringLiteral("2025-12-31"), QStringLiteral("23:59:59"), 500.0, 0.0,
                QStringLiteral("sara"), QStringLiteral("[]"), 0, QStringLiteral("2025-12-31 23:59:59"), hall);
    add_sale_line(db, 1, 1, QStringLiteral("شاي"), 1, 500, 150.0, 1, QStringLiteral("uid-tea"));

    add_invoice(db, 2, QStringLiteral("2026-01-01"), QStringLiteral("10:15:00"), 2500.0, 0.0,
                QStringLiteral("sara"), QStringLiteral("[[\"شاي\", 500.0, 2], [\"قهوة\", 1500.0, 1]]"), 0,
                QStringLiteral("2026-01-01 10:15:00"), hall);
    add_sale_line(db, 10, 2, QStringLiteral("شاي"), 2, 500, 150.0, 1, QStringLiteral("uid-tea"));
    add_sale_line(db, 11, 2, QStringLiteral("قهوة"), 1, 1500, null, 2, QStringLiteral("uid-coffee"));

    // Returned; the juice's name is shared by two items, so the sale tied it to neither.
    add_invoice(db, 3, QStringLiteral("2026-01-10"), QStringLiteral("12:00:00"), 1000.0, 0.0,
                QStringLiteral("omar"), QStringLiteral("[[\"عصير\", 1000.0, 1]]"), 1,
                QStringLiteral("2026-01-10 12:00:00"), QStringLiteral("سفري"));
    add_sale_line(db, 12, 3, QStringLiteral("عصير"), 1, 1000, 300.0, null, QString());

    // An older invoice without sale lines: places 2 and 5 are no cart lines, place 3's price is a
    // text, place 6's price and quantity are neither numbers nor number texts.
    add_invoice(
        db, 4, QStringLiteral("2026-01-15"), QStringLiteral("09:30:00"), null, null, null,
        QStringLiteral("[[\"شاي\", 500.0, 3], [\"عصير\", 1000, 1], \"garbage\", [\"كعك\", \"2000\", 2], "
                       "[\"مجهول\", 250.5, 1], [\"x\", 1], [\"مجهول\", \"abc\", {\"q\": 1}]]"),
        null, null, null);

    // Sale lines inserted out of id order; a tea sold without identity; items deleted since.
    add_invoice(db, 5, QStringLiteral("2026-01-20"), QStringLiteral("18:00:00"), 1e16, 0.25,
                QStringLiteral("sara"), QStringLiteral("[]"), 0, QStringLiteral("2026-01-20 18:00:00"),
                QString());
    add_sale_line(db, 22, 5, QStringLiteral("ليمون"), 4, 250, 100.0, 77, QStringLiteral("uid-lemon"));
    add_sale_line(db, 20, 5, QStringLiteral("قهوة"), 0.5, 1500, 400.0, 2, QStringLiteral("uid-coffee"));
    add_sale_line(db, 21, 5, QStringLiteral("شاي"), 1, 500, 150.0, 1, QString());
    add_sale_line(db, 23, 5, QStringLiteral("شاي"), 1, 500, 150.0, 88, QStringLiteral("uid-tea-old"));

    // The month's last day, with cart lines that are no JSON.
    add_invoice(db, 6, QStringLiteral("2026-01-31"), QStringLiteral("23:00:00"), 0.0, 2.5e-07,
                QStringLiteral("omar"), QStringLiteral("not json"), 0, QStringLiteral("2026-01-31 23:00:00"),
                hall);

    add_invoice(db, 7, QStringLiteral("2026-02-01"), QStringLiteral("00:00:01"), 4500.0, 0.0,
                QStringLiteral("sara"), QStringLiteral("[[\"شاي\", 500.0, 9]]"), 0,
                QStringLiteral("2026-02-01 00:00:01"), hall);
}

// February 2026: `count` invoices from id 100 on, more than one batch of the export's reads, of every kind
// January has: sold lines with and without an identity, older invoices rebuilt from their cart lines,
// returned ones, figures with fractions, and invoices without lines.
inline void fill_busy_february(DB& db, int count) {
    const QStringList names = {QStringLiteral("شاي"),
                               QStringLiteral("قهوة"),
                               QStringLiteral("عصير"),
                               QStringLiteral("كعك"),
                               QStringLiteral("ليمون \"الحامض\""),
                               QStringLiteral("🍰 cake")};
    const QStringList kinds = {QStringLiteral("صالة"), QStringLiteral("سفري"), QString()};
    Transaction all(db);
    qint64 line_id = 1000;
    for (int n = 0; n < count; ++n) {
        const qint64 id = 100 + n;
        const QString date = QStringLiteral("2026-02-%1").arg(1 + n * 28 / count, 2, 10, QLatin1Char('0'));
        const QString time = QStringLiteral("%1:%2:00")
                                 .arg(8 + n % 14, 2, 10, QLatin1Char('0'))
                                 .arg(n % 60, 2, 10, QLatin1Char('0'));
        const QString name = names.at(n % names.size());
        const bool legacy = n % 7 == 3;
        const QString cart = legacy
                                 ? QStringLiteral("[[\"%1\", %2, %3], [\"شاي\", \"500\", 1]]")
                                       .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\\\"")))
                                       .arg(250.5 * (n % 5))
                                       .arg(n % 3 + 1)
                                 : QStringLiteral("[]");
        add_invoice(db, id, date, time, 1000.0 + n * 0.1, n % 9 == 0 ? 12.75 : 0.0,
                    n % 2 ? QStringLiteral("sara") : QStringLiteral("omar"), cart, n % 11 == 0 ? 1 : 0,
                    QStringLiteral("%1 %2").arg(date, time), kinds.at(n % kinds.size()));
        if (legacy || n % 13 == 5) {
            continue;
        }
        for (int k = 0; k <= n % 3; ++k) {
            const int item = (n + k) % 6 + 1;
            add_sale_line(db, line_id++, id, names.at((n + k) % names.size()), 0.5 * (k + 1) + n % 4,
                          500.0 + 0.3 * n, k == 1 ? QVariant() : QVariant(100.0 * k + 0.01 * n),
                          item == 3 ? QVariant() : QVariant(item),
                          (n + k) % 5 == 0 ? QString() : QStringLiteral("uid-%1").arg((n + k) % 17));
        }
    }
    all.commit();
}

// Reads a package file with Debian's python3 and checks it as the kitchen application would: the keys
// of every object in the format's order, and the checksum of the canonical text of everything before
// it. Returns "ok" or what failed.
inline QString python_package_check(const QString& path) {
    static const char* const SCRIPT = R"(
import hashlib, json, sys
from collections import OrderedDict
doc = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'), object_pairs_hook=OrderedDict)
def order(obj, expected, where):
    if list(obj.keys()) != expected:
        sys.exit('%s keys: %s' % (where, list(obj.keys())))
order(doc, ['schema', 'source', 'period', 'generated_at', 'invoice_count', 'catalog_count',
            'images_included', 'image_count', 'unresolved_line_count', 'catalog_items', 'invoices',
            'items', 'checksum_sha256', 'export_id'], 'top')
source = ['app', 'device_id', 'branch_name'] + (['brand'] if doc['images_included'] else [])
order(doc['source'], source, 'source')
if doc['images_included']:
    order(doc['source']['brand'], ['store_name'] + (['logo_data'] if 'logo_data' in doc['source']['brand'] else []), 'brand')
order(doc['period'], ['from', 'to'], 'period')
for item in doc['catalog_items']:
    order(item, ['cashier_item_id', 'item_uid', 'name', 'category', 'price', 'cost'] +
          (['image_data'] if 'image_data' in item else []), 'catalogue item')
for invoice in doc['invoices']:
    order(invoice, ['record_id', 'cashier_invoice_id', 'date', 'time', 'created_at', 'username', 'net',
                    'discount', 'returned', 'order_type', 'items'], 'invoice')
    for line in invoice['items']:
        order(line, ['line_id', 'cashier_item_id', 'item_uid', 'name', 'category', 'qty', 'unit_price',
                     'unit_cost', 'match_status'], 'line')
for item in doc['items']:
    order(item, ['cashier_item_id', 'item_uid', 'name', 'category', 'sold_qty', 'returned_qty', 'net_qty',
                 'match_status'], 'summary item')
export_id = doc.pop('export_id')
checksum = doc.pop('checksum_sha256')
canonical = json.dumps(doc, sort_keys=True, separators=(',', ':'), ensure_ascii=False)
if hashlib.sha256(canonical.encode('utf-8')).hexdigest() != checksum:
    sys.exit('checksum differs')
period = doc['period']
if export_id != '%s:%s:%s:%s' % (doc['source']['device_id'], period['from'], period['to'], checksum[:16]):
    sys.exit('export_id: ' + export_id)
print('ok')
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(SCRIPT), path});
    if (!python.waitForFinished(60000)) {
        return QStringLiteral("python3 did not finish");
    }
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

}  // namespace nuvra::testing
