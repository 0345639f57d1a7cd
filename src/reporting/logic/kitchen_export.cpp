/*
 * Builds the kitchen sales package of a period: a JSON document with the device, the catalog, the
 * invoices with their lines and a summary per item, closed by a SHA-256 checksum and an export id.
 * There are two ways to it. build_kitchen_sales_package assembles the whole document in memory,
 * while write_kitchen_sales_package streams the invoices as bytes, hashing the canonical text
 * while it writes the file's text. Both must give the same bytes for the same data, so a change to
 * a member, its order or its default has to be made on both sides. export_kitchen_sales wraps the
 * streaming way in a file that is committed at the end.
 */
#include "reporting/logic/kitchen_export.h"

#include <QCryptographicHash>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/config.h"
#include "core/files.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "reporting/logic/ledger_export_file.h"
#include "reporting/logic/read_snapshot.h"
#include "reporting/logic/work_progress.h"

namespace nuvra::kitchen_export {

namespace {

// The checksum covers the package without these two members: they are added after it is taken, and
// canonical_text leaves them out by these names.
const QString CHECKSUM_KEY = QStringLiteral("checksum_sha256");
const QString EXPORT_ID_KEY = QStringLiteral("export_id");
const QString NO_ORDER_TYPE = QStringLiteral("غير محدد");

// A missing value is written as a JSON null, so the member itself is still there.
// append_optional_integer is the streaming counterpart.
Json optional_json(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json();
}

Json optional_json(const std::optional<QString>& value) {
    return value ? Json(*value) : Json();
}

// An identity text that is empty or NULL stands for none.
std::optional<QString> identity(const QVariant& value) {
    const QString text = value.isValid() ? value.toString() : QString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A figure as the package carries it: one that is not finite (an old line's infinity) counts as 0, as
// every other unreadable figure does.
double figure(double value) {
    // JSON has no way to write infinity or NaN, so neither may reach the text.
    return std::isfinite(value) ? value : 0.0;
}

// Comparing QStrings directly goes by UTF-16 units, where a character outside the basic plane
// starts with a surrogate (D800 to DBFF) and so sorts before U+FB50. By code point U+1F600 comes
// after U+FB50, which is the order wanted here.
bool code_point_less(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// Looks items up by name once per name within one package.
class ItemLookup {
public:
    // Whether the table exists is asked once, and the answer holds for the life of the lookup.
    explicit ItemLookup(Connection& conn)
        : conn_(conn), has_items_(conn.table_exists(QStringLiteral("items"))) {}

    bool has_items() const { return has_items_; }

    // The answer for a name is kept even when it is empty, so an unknown name costs one query too.
    // The reference points into the hash and may become invalid when another name is looked up, so
    // use it before the next call.
    const Rows& candidates(const QString& name) {
        auto found = by_name_.find(name);
        if (found == by_name_.end()) {
            found = by_name_.insert(name, has_items_ ? query(name) : Rows());
        }
        return found.value();
    }

    Rows query(const QString& name) {
        return conn_.query(QStringLiteral("SELECT id, name, category, item_uid FROM items WHERE name = ? "
                                          "ORDER BY id"),
                           {name});
    }

private:
    Connection& conn_;
    bool has_items_;
    QHash<QString, Rows> by_name_;
};

// The columns every sale line is read with; `category` comes from the line's item when `items` exists.
QString sale_line_sql(bool has_items, const QString& condition) {
    // The LEFT JOIN keeps a line whose item has since been deleted, with a NULL category. Without
    // the items table, NULL takes the column's place under the same alias, so sale_line reads both
    // forms alike. The three-argument arg() fills the places in one pass, so nothing inside
    // `condition` is taken for a place.
    return QStringLiteral(
               "SELECT s.id AS id, s.invoice_id AS invoice_id, s.item_id AS item_id, s.item_uid AS item_uid, "
               "s.item_name AS item_name, s.qty AS qty, s.unit_price AS unit_price, s.unit_cost AS "
               "unit_cost, "
               "%1 AS category FROM sale_items s %2 WHERE %3 ORDER BY s.id")
        .arg(has_items ? QStringLiteral("i.category") : QStringLiteral("NULL"),
             has_items ? QStringLiteral("LEFT JOIN items i ON i.id = s.item_id") : QString(), condition);
}

Line sale_line(const Row& row) {
    Line line;
    line.line_id = QString::number(row.integer(QStringLiteral("id")));
    // A NULL item id stays absent and does not turn into the id 0.
    if (!row.is_null(QStringLiteral("item_id"))) {
        line.cashier_item_id = row.integer(QStringLiteral("item_id"));
    }
    line.item_uid = identity(row[QStringLiteral("item_uid")]);
    line.name = row.text(QStringLiteral("item_name"));
    line.category = row.text(QStringLiteral("category"));
    line.qty = figure(row.real(QStringLiteral("qty")));
    line.unit_price = figure(row.real(QStringLiteral("unit_price")));
    line.unit_cost = figure(row.real(QStringLiteral("unit_cost")));
    // The uid alone decides: a line with a cashier item id but no uid still needs a manual link.
    line.match_status = line.item_uid ? STABLE_ID : MANUAL_LINK_REQUIRED;
    return line;
}

// A price or quantity member of an older cart line: a number, or a text that reads as one; anything
// else counts as 0.
double member_number(const QJsonValue& member) {
    if (member.isDouble()) {
        const double value = member.toDouble();
        return std::isfinite(value) ? value : 0.0;
    }
    if (member.isString()) {
        // A text that does not read as a number counts as 0, and the line itself is kept.
        return read_number(member.toString()).value_or(0.0);
    }
    return 0.0;
}

// A name stored as the number 5 comes out as the text "5", and a null as an empty text.
QString member_text(const QJsonValue& member) {
    return member.isString() ? member.toString() : member.toVariant().toString();
}

// Rebuilds the lines of an invoice that has none in sale_items from its stored cart, a JSON array
// whose elements are arrays starting with name, unit price and quantity. Only `id` and
// `items_json` are read from the row, which lets callers pass a small row made of those two.
std::vector<Line> legacy_lines(const Row& invoice, ItemLookup& lookup) {
    const QString stored = invoice.text(QStringLiteral("items_json"));
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(stored.isEmpty() ? QByteArrayLiteral("[]") : stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        // A cart that cannot be read gives no lines. The callers still write the invoice, with an
        // empty list of items.
        return {};
    }
    const QString invoice_id = QString::number(invoice.integer(QStringLiteral("id")));
    const QJsonArray elements = document.array();
    std::vector<Line> lines;
    for (qsizetype place = 0; place < elements.size(); ++place) {
        const QJsonValue element = elements.at(place);
        if (!element.isArray() || element.toArray().size() < 3) {
            // The skipped element still uses up its place. If the second of three elements of
            // invoice 7 is too short, the lines are "legacy:7:0" and "legacy:7:2", so an id points
            // to the same element whatever its neighbours hold.
            continue;
        }
        const QJsonArray members = element.toArray();
        // The cart elements are not read for a cost, so unit_cost keeps the default of Line.
        Line line;
        line.line_id = QStringLiteral("legacy:%1:%2").arg(invoice_id).arg(place);
        line.name = member_text(members.at(0));
        line.unit_price = member_number(members.at(1));
        line.qty = member_number(members.at(2));
        const Rows& candidates = lookup.candidates(line.name);
        // Only a name that belongs to exactly one item is matched. With no item or with two of
        // that name the line keeps no item id and no category and is left for a manual link.
        if (candidates.size() == 1) {
            const Row& item = candidates.front();
            line.cashier_item_id = item.integer(QStringLiteral("id"));
            line.item_uid = identity(item[QStringLiteral("item_uid")]);
            line.category = item.text(QStringLiteral("category"));
            // This status stands even when the matched item has no uid. The line then joins the
            // summary by its name, but is not counted as one to link.
            line.match_status = MATCHED_BY_UNIQUE_NAME;
        } else {
            line.match_status = MANUAL_LINK_REQUIRED;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Json catalog_item(const Row& row, bool include_images, int& image_count) {
    Json item = Json::object({
        {QStringLiteral("cashier_item_id"), row.integer(QStringLiteral("id"))},
        {QStringLiteral("item_uid"), optional_json(identity(row[QStringLiteral("item_uid")]))},
        {QStringLiteral("name"), row.text(QStringLiteral("name"))},
        {QStringLiteral("category"), row.text(QStringLiteral("category"))},
        {QStringLiteral("price"), figure(row.real(QStringLiteral("price")))},
        {QStringLiteral("cost"), figure(row.real(QStringLiteral("cost")))},
    });
    if (include_images) {
        // An item whose picture gives no data gets no image_data member at all, and image_count
        // rises only for pictures that are really in the package.
        if (const std::optional<QString> picture =
                _encoded_item_image(row.text(QStringLiteral("image_path")))) {
            item.add(QStringLiteral("image_data"), *picture);
            ++image_count;
        }
    }
    return item;
}

// The running totals of one item, beside the line merged last, which supplies the identity, name,
// category and status that are written.
struct SummaryItem {
    Line last;
    double sold_qty = 0;
    double returned_qty = 0;
    double net_qty = 0;
};

// The summary's items by net quantity, then by name, as the package holds them.
Json::Array summary_json(std::vector<SummaryItem> items) {
    // Larger net quantities come first. Items equal in both quantity and name keep the order in
    // which they were first met, because the sort is stable; the checksum depends on this order
    // being repeatable.
    std::stable_sort(items.begin(), items.end(), [](const SummaryItem& a, const SummaryItem& b) {
        if (a.net_qty != b.net_qty) {
            return a.net_qty > b.net_qty;
        }
        return code_point_less(a.last.name, b.last.name);
    });
    Json::Array out;
    out.reserve(items.size());
    for (const SummaryItem& item : items) {
        // The sums go through figure once more, since finite quantities can add up to infinity.
        out.push_back(Json::object({
            {QStringLiteral("cashier_item_id"), optional_json(item.last.cashier_item_id)},
            {QStringLiteral("item_uid"), optional_json(item.last.item_uid)},
            {QStringLiteral("name"), item.last.name},
            {QStringLiteral("category"), item.last.category},
            {QStringLiteral("sold_qty"), figure(item.sold_qty)},
            {QStringLiteral("returned_qty"), figure(item.returned_qty)},
            {QStringLiteral("net_qty"), figure(item.net_qty)},
            {QStringLiteral("match_status"), item.last.match_status},
        }));
    }
    return out;
}

// Collects the lines of all invoices into one entry per item for the in-memory package.
// ByteSummary follows the same rules for the streamed one, so the two must be changed together.
class Summary {
public:
    void merge(const Line& line, bool returned) {
        // Lines with a uid meet under it even when the item was renamed in between. Lines without
        // one meet by name, and the prefix sets those keys apart from the uids.
        const QString key = line.item_uid ? *line.item_uid : QStringLiteral("legacy:") + line.name;
        auto found = index_.find(key);
        if (found == index_.end()) {
            found = index_.insert(key, items_.size());
            SummaryItem first;
            first.last.match_status = MANUAL_LINK_REQUIRED;
            items_.push_back(first);
        }
        // index_ holds positions, not pointers, because items_ may move its elements when it
        // grows.
        SummaryItem& item = items_[found.value()];
        // The later line replaces the earlier one, and invoices come in id order, so the summary
        // shows the name and category of the latest sale.
        item.last = line;
        // Every line counts as sold, and then as either returned or net. Three sold on a kept
        // invoice and two on a returned one give sold 5, returned 2, net 3.
        item.sold_qty += line.qty;
        (returned ? item.returned_qty : item.net_qty) += line.qty;
    }

    // Moves the items out and leaves index_ behind, so it may be called once, after the last
    // merge.
    Json::Array sorted() { return summary_json(std::move(items_)); }

private:
    std::vector<SummaryItem> items_;
    QHash<QString, size_t> index_;
};

// The invoices of the period in id order, each with its lines, read a batch at a time: a file may lack
// the index on sale_items(invoice_id), and a query per invoice would then scan the table once per
// invoice.
void each_invoice(Connection& conn, const QString& date_from, const QString& date_to, ItemLookup& lookup,
                  const std::function<void(const Row&, const std::vector<Line>&, bool returned)>& take) {
    // The size bounds both the rows held in memory and the number of bound values in one query,
    // which SQLite limits.
    constexpr qsizetype BATCH = 500;
    // The period's ids are sorted once; each batch is then read by its ids.
    Cursor ids(conn, QStringLiteral("SELECT id FROM invoices WHERE inv_date BETWEEN ? AND ? ORDER BY id"),
               {date_from, date_to});
    Params batch_ids;
    const auto take_batch = [&] {
        // One question mark per id: three ids give "?,?,?".
        const QString marks = QStringList(batch_ids.size(), QStringLiteral("?")).join(QLatin1Char(','));
        const Rows batch = conn.query(
            QStringLiteral("SELECT id, inv_date, inv_time, net, discount, username, items_json, returned, "
                           "created_at, order_type FROM invoices WHERE id IN (%1) ORDER BY id")
                .arg(marks),
            batch_ids);
        QHash<qint64, std::vector<Line>> sale_lines;
        for (const Row& line :
             conn.query(sale_line_sql(lookup.has_items(), QStringLiteral("s.invoice_id IN (%1)").arg(marks)),
                        batch_ids)) {
            // The rows arrive ordered by line id, so each invoice's lines stay in that order.
            sale_lines[line.integer(QStringLiteral("invoice_id"))].push_back(sale_line(line));
        }
        for (const Row& row : batch) {
            // A single sale line is enough for the stored cart to be ignored; the two sources are
            // not mixed within an invoice.
            const auto sold = sale_lines.constFind(row.integer(QStringLiteral("id")));
            const std::vector<Line> lines =
                sold != sale_lines.cend() ? sold.value() : legacy_lines(row, lookup);
            take(row, lines, row.integer(QStringLiteral("returned")) != 0);
        }
        // The ids are captured by reference and shared with the loop below, so they must be
        // emptied before it collects the next batch.
        batch_ids.clear();
    };
    while (ids.next()) {
        batch_ids.push_back(ids.integer(0));
        if (batch_ids.size() == BATCH) {
            take_batch();
        }
    }
    // Reads the last, partly filled batch: 1200 ids are read as 500, 500 and 200. When the count
    // divides evenly nothing is left, and no query with an empty list is made.
    if (!batch_ids.isEmpty()) {
        take_batch();
    }
}

// One invoice as the package holds it; its lines join the summary and the count of lines to link.
Json invoice_json(const Row& row, const std::vector<Line>& lines, bool returned, const QString& device_id,
                  Summary& summary, qint64& unresolved) {
    const qint64 id = row.integer(QStringLiteral("id"));
    Json::Array line_items;
    line_items.reserve(lines.size());
    for (const Line& line : lines) {
        if (line.match_status == MANUAL_LINK_REQUIRED) {
            ++unresolved;
        }
        summary.merge(line, returned);
        line_items.push_back(line_json(line));
    }
    // An empty or NULL order type is written as NO_ORDER_TYPE. InvoiceWriter::end makes the same
    // choice for the streamed text.
    const QString order_type = row.text(QStringLiteral("order_type"));
    // Members are added by moving: an initializer list would copy the lines.
    Json invoice = Json::object({
        {QStringLiteral("record_id"), device_id + QLatin1Char(':') + QString::number(id)},
        {QStringLiteral("cashier_invoice_id"), id},
        {QStringLiteral("date"), row.text(QStringLiteral("inv_date"))},
        {QStringLiteral("time"), row.text(QStringLiteral("inv_time"))},
        {QStringLiteral("created_at"), row.text(QStringLiteral("created_at"))},
        {QStringLiteral("username"), row.text(QStringLiteral("username"))},
        {QStringLiteral("net"), figure(row.real(QStringLiteral("net")))},
        {QStringLiteral("discount"), figure(row.real(QStringLiteral("discount")))},
        {QStringLiteral("returned"), returned},
        {QStringLiteral("order_type"), order_type.isEmpty() ? NO_ORDER_TYPE : order_type},
    });
    invoice.add(QStringLiteral("items"), std::move(line_items));
    return invoice;
}

}  // namespace

// The members stand in the order the file shows them. InvoiceWriter::add_line writes the same
// members by hand, so a new one must be added there in both of its styles.
Json line_json(const Line& line) {
    return Json::object({
        {QStringLiteral("line_id"), line.line_id},
        {QStringLiteral("cashier_item_id"), optional_json(line.cashier_item_id)},
        {QStringLiteral("item_uid"), optional_json(line.item_uid)},
        {QStringLiteral("name"), line.name},
        {QStringLiteral("category"), line.category},
        {QStringLiteral("qty"), line.qty},
        {QStringLiteral("unit_price"), line.unit_price},
        {QStringLiteral("unit_cost"), line.unit_cost},
        {QStringLiteral("match_status"), line.match_status},
    });
}

// Returns the stored identity or makes and stores a new one, so the first call may write to the
// database. Later calls find the value and only read.
QString _device_id(Connection& conn) {
    const SettingKey key = settings_key::kitchen_device_id;
    const QString stored = read_setting(conn, key).value_or(QString()).trimmed();
    // A stored value of nothing but spaces counts as missing, because the text is trimmed first.
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The key may already exist with a blank value, so a plain INSERT could collide with it; the
    // conflict clause overwrites that value.
    conn.exec(QStringLiteral("INSERT INTO settings(key, value) VALUES(?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
              {key.text(), made});
    return made;
}

// Returns a copy because the rows belong to the local lookup, which ends with this call.
Rows _item_candidates(Connection& conn, const QString& name) {
    ItemLookup lookup(conn);
    return lookup.candidates(name);
}

std::vector<Line> _legacy_lines(Connection& conn, const Row& invoice) {
    ItemLookup lookup(conn);
    return legacy_lines(invoice, lookup);
}

// The rule each_invoice applies to a batch, for a single invoice: its sale_items rows if there are
// any, else its stored cart. The lookup lives for one call, so names are not remembered between
// invoices.
std::vector<Line> _invoice_lines(Connection& conn, const Row& invoice) {
    ItemLookup lookup(conn);
    const Rows rows = conn.query(sale_line_sql(lookup.has_items(), QStringLiteral("s.invoice_id = ?")),
                                 {invoice.integer(QStringLiteral("id"))});
    if (rows.empty()) {
        return legacy_lines(invoice, lookup);
    }
    std::vector<Line> lines;
    lines.reserve(rows.size());
    for (const Row& row : rows) {
        lines.push_back(sale_line(row));
    }
    return lines;
}

namespace {

// What a package holds besides its invoices and their summary.
struct PackageHead {
    QString device_id;
    Json source;
    Json::Array catalog;
    int image_count = 0;
};

PackageHead package_head(Connection& conn, ItemLookup& lookup, bool include_images) {
    PackageHead head;
    // The streaming way has stored the identity before its snapshot, so there this call only
    // reads. On the in-memory way it may be the call that writes it.
    head.device_id = _device_id(conn);
    const QString stored_name = read_setting(conn, settings_key::store_name).value_or(QString()).trimmed();
    // A store without a name is written under APP_WORD, so branch_name takes a blank stored name
    // for none.
    const QString branch_name = stored_name.isEmpty() ? APP_WORD : stored_name;

    head.source = Json::object({
        {QStringLiteral("app"), SOURCE_APP},
        {QStringLiteral("device_id"), head.device_id},
        {QStringLiteral("branch_name"), branch_name},
    });
    // The brand belongs to the exports with pictures. It carries the store's name even when there
    // is no logo to encode.
    if (include_images) {
        Json brand = Json::object({{QStringLiteral("store_name"), branch_name}});
        if (const std::optional<QString> logo =
                _encoded_item_image(read_setting(conn, settings_key::logo_path).value_or(QString()))) {
            brand.add(QStringLiteral("logo_data"), *logo);
        }
        head.source.add(QStringLiteral("brand"), std::move(brand));
    }

    if (lookup.has_items()) {
        const Rows items = conn.query(QStringLiteral(
            "SELECT id, item_uid, name, category, price, cost, image_path FROM items ORDER BY id"));
        for (const Row& row : items) {
            // Items with a blank name are left out before catalog_item runs, so neither
            // catalog_count nor image_count includes them.
            if (row.text(QStringLiteral("name")).trimmed().isEmpty()) {
                continue;
            }
            head.catalog.push_back(catalog_item(row, include_images, head.image_count));
        }
    }
    return head;
}

// Every member before the checksum, in the file's order.
Json package_members(const PackageHead& head, const QString& date_from, const QString& date_to,
                     bool include_images, const QString& generated_at, qint64 invoice_count,
                     qint64 unresolved, Json invoices, Json items) {
    // Both ways build the head of the package here. The order of the members is the file's order,
    // and the places of "invoices" and "items" at the end matter: the streamed file can write
    // everything before the invoices without yet knowing the summary.
    Json package = Json::object({
        {QStringLiteral("schema"), SCHEMA},
        {QStringLiteral("source"), head.source},
        {QStringLiteral("period"),
         Json::object({{QStringLiteral("from"), date_from}, {QStringLiteral("to"), date_to}})},
        {QStringLiteral("generated_at"), generated_at},
        {QStringLiteral("invoice_count"), invoice_count},
        {QStringLiteral("catalog_count"), static_cast<qint64>(head.catalog.size())},
        {QStringLiteral("images_included"), include_images},
        {QStringLiteral("image_count"), head.image_count},
        {QStringLiteral("unresolved_line_count"), unresolved},
    });
    package.add(QStringLiteral("catalog_items"), head.catalog);
    package.add(QStringLiteral("invoices"), std::move(invoices));
    package.add(QStringLiteral("items"), std::move(items));
    return package;
}

QString export_id(const QString& device_id, const QString& date_from, const QString& date_to,
                  const QString& checksum) {
    // The first 16 characters of the checksum make exports of the same period differ when their
    // content does. All four parts are filled in one pass, so a percent sign in the device id is
    // left alone.
    return QStringLiteral("%1:%2:%3:%4").arg(device_id, date_from, date_to, checksum.left(16));
}

// Stands for the invoices while the rest of the package is written around them.
const QString INVOICES_PLACE = QStringLiteral("\u0001invoices\u0001");

// The text of `package` in `style` cut where its invoices go: before and after the value of the
// member "invoices".
std::pair<QString, QString> around_invoices(const Json& package, const JsonStyle& style) {
    // Writes the package with the placeholder in it and cuts that out. From
    // {"a":1,"invoices":<place>,"items":[]} the halves are {"a":1,"invoices": and ,"items":[]}.
    const QString text = to_json(package, style);
    // Unique: a text value holds no unescaped quote, nor the control characters unescaped.
    const QString key = QStringLiteral("\"invoices\"") + style.key_separator;
    // The placeholder is searched for as to_json writes it, with its quotes and escapes, not as
    // the raw text.
    const QString place = to_json(Json(INVOICES_PLACE), style);
    const qsizetype at = text.indexOf(key + place);
    if (at < 0) {
        throw std::logic_error("the package has no place for its invoices");
    }
    // The first half keeps the key and its separator, so the caller goes on directly with the
    // value.
    const qsizetype value_at = at + key.size();
    return {text.left(value_at), text.mid(value_at + place.size())};
}

// Writes text as UTF-8; throws when the device takes less.
void put(QIODevice& out, const QString& text) {
    // The size is compared in bytes, since one character may take several in UTF-8.
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size()) {
        throw std::runtime_error(out.errorString().isEmpty() ? std::string("cannot write the package")
                                                             : out.errorString().toStdString());
    }
}

}  // namespace

namespace {

// ---- The package's invoices written straight to UTF-8 text, in the file's style and the canonical
// one, as they are read: byte for byte what to_json writes of the same values.

// True for UTF-8 that reads back as the same bytes: well formed, without a leading byte order mark, and
// without the rarer code points (those of three bytes from U+F000 and all of four bytes), which take the
// general way.
bool plain_utf8(QByteArrayView bytes) {
    // Unsigned bytes, because the comparisons below with values from 0x80 up would fail on a
    // signed char.
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at != end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 are left out, as they could only start an overlong form of an ASCII character.
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (end - at < 2 || (at[1] & 0xC0) != 0x80) {
                return false;
            }
            at += 2;
            continue;
        }
        if (lead >= 0xE0 && lead <= 0xEE) {
            // The length is tested first, so nothing is read past the end. After E0 a second byte
            // below A0 is an overlong form, and after ED one from A0 up is a surrogate; neither is
            // valid UTF-8.
            if (end - at < 3 || (at[1] & 0xC0) != 0x80 || (at[2] & 0xC0) != 0x80 ||
                (lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] >= 0xA0)) {
                return false;
            }
            at += 3;
            continue;
        }
        // Stray continuation bytes and the leads C0, C1 and EF to FF end here. EF also starts the
        // byte order mark, EF BB BF, so that needs no test of its own.
        return false;
    }
    return true;
}

// UTF-8 as the data store reads it: a leading byte order mark kept, anything malformed replaced.
QString text_of(QByteArrayView utf8) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder(utf8);
}

// A text column as the program reads it: SQLite's bytes when they are plain UTF-8, else the bytes of
// the text the data store makes of them.
class Text {
public:
    Text() = default;
    // The view may point into the text's own bytes.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // In the plain case nothing is copied: the view points at the cursor's current row and may be
    // used only until that cursor steps on.
    void read(const Cursor& cursor, int column) {
        const QByteArrayView raw = cursor.utf8(column);
        if (plain_utf8(raw)) {
            view_ = raw;
            return;
        }
        set(text_of(raw));
    }
    void set(const QString& text) {
        // The bytes are stored before the view is taken, since the view has to point at the new
        // ones.
        owned_ = text.toUtf8();
        view_ = owned_;
    }
    QByteArrayView view() const { return view_; }
    bool is_empty() const { return view_.isEmpty(); }

private:
    QByteArrayView view_;
    QByteArray owned_;
};

// Appends the text as a quoted JSON string. Runs of plain bytes are copied in one piece and only
// the bytes that need it are escaped.
void append_string(QByteArray& out, QByteArrayView utf8) {
    out += '"';
    qsizetype plain_from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        // Copies the run before the escaped byte and starts the next one behind it. For a"b this
        // appends a, then \", and the b follows with the rest after the loop.
        out += utf8.sliced(plain_from, i - plain_from);
        plain_from = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            }
        }
    }
    out += utf8.sliced(plain_from);
    out += '"';
}

// Appends the parts from left to right, which is what lets add_line and end spell out a whole
// element in one call.
template <typename... Parts>
void append_all(QByteArray& out, const Parts&... parts) {
    (out.append(parts), ...);
}

void append_integer(QByteArray& out, qint64 value) {
    // The longest qint64 has 20 characters with its sign, so to_chars cannot run out of room and
    // its error is not tested.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

// real_text's form: a whole number below 2^53 as its digits and ".0", a fraction from 0.001 below 10^15
// in its shortest fixed form (the same digits as the shortest scientific form), anything else by
// real_text itself.
void append_real(QByteArray& out, double value) {
    const double size = std::fabs(value);
    char digits[64];
    // 12 is written as "12.0". Minus zero is kept out because the cast to an integer would lose
    // its sign; it goes to real_text below.
    if (size < 9007199254740992.0 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(value));
        out.append(digits, result.ptr - digits);
        out += ".0";
        return;
    }
    // Whole numbers of this size were handled above, so only fractions arrive here and the fixed
    // form has a decimal point: 12.5 gives "12.5".
    if (size >= 0.001 && size < 1e15) {
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        out.append(digits, result.ptr - digits);
        return;
    }
    out += real_text(value).toLatin1();
}

void append_optional_integer(QByteArray& out, const std::optional<qint64>& value) {
    if (value) {
        append_integer(out, *value);
    } else {
        out += "null";
    }
}

QByteArray string_json(const QString& text) {
    QByteArray out;
    append_string(out, text.toUtf8());
    return out;
}

// One line of an invoice as it is written; its texts are valid until the next line is read.
struct LineText {
    // The id is kept as a number so that a sold line needs no text of its own.
    qint64 sold_id = 0;    // the sold line's id; its line_id when legacy_id is empty
    QByteArray legacy_id;  // "legacy:<invoice>:<place>" for a line rebuilt from the cart lines
    std::optional<qint64> cashier_item_id;
    bool has_uid = false;
    Text item_uid;
    Text name;
    Text category;
    double qty = 0;
    double unit_price = 0;
    double unit_cost = 0;
    // Points at one of the three status constants and is compared by address, so it must not point
    // at a copy of the text.
    const QString* match_status = &MANUAL_LINK_REQUIRED;
};

// Copies a line made by the general way into the form the writer takes. The texts go into the
// LineText's own bytes, so they do not depend on `line` or on a cursor.
void from_line(LineText& text, const Line& line) {
    text.legacy_id = line.line_id.toUtf8();
    text.cashier_item_id = line.cashier_item_id;
    text.has_uid = line.item_uid.has_value();
    text.item_uid.set(line.item_uid.value_or(QString()));
    text.name.set(line.name);
    text.category.set(line.category);
    text.qty = line.qty;
    text.unit_price = line.unit_price;
    text.unit_cost = line.unit_cost;
    // Turns the status from a text into the address of its constant, which status_json and the
    // counting of lines to link compare. An unknown text falls to MANUAL_LINK_REQUIRED.
    text.match_status = line.match_status == STABLE_ID                ? &STABLE_ID
                        : line.match_status == MATCHED_BY_UNIQUE_NAME ? &MATCHED_BY_UNIQUE_NAME
                                                                      : &MANUAL_LINK_REQUIRED;
}

// The summary of the sold quantities per item, kept as UTF-8.
class ByteSummary {
public:
    // Follows Summary::merge step by step, with the key as UTF-8 bytes: the uid, or "legacy:" and
    // the name.
    void merge(const LineText& line, bool returned) {
        key_.clear();
        if (line.has_uid) {
            key_ += line.item_uid.view();
        } else {
            key_ += "legacy:";
            key_ += line.name.view();
        }
        auto found = index_.find(key_);
        if (found == index_.end()) {
            // The hash holds its own share of the key's bytes, so clearing key_ for the next line
            // does not change the stored key.
            found = index_.insert(key_, items_.size());
            items_.emplace_back();
        }
        Item& item = items_[found.value()];
        item.cashier_item_id = line.cashier_item_id;
        item.has_uid = line.has_uid;
        // The views may point at the cursor's row and end with the next line, so the summary needs
        // copies of its own.
        keep(item.item_uid, line.item_uid.view());
        keep(item.name, line.name.view());
        keep(item.category, line.category.view());
        item.match_status = line.match_status;
        item.sold_qty += line.qty;
        (returned ? item.returned_qty : item.net_qty) += line.qty;
    }

    // The summary as the in-memory package has it: by net quantity, then by name.
    Json::Array sorted() const {
        // The entries are turned back into SummaryItems so that summary_json sorts and writes them
        // for both ways alike. Texts go through text_of, which decodes them as the data store
        // does.
        std::vector<SummaryItem> out;
        out.reserve(items_.size());
        for (const Item& item : items_) {
            SummaryItem summary;
            summary.last.cashier_item_id = item.cashier_item_id;
            if (item.has_uid) {
                summary.last.item_uid = text_of(item.item_uid);
            }
            summary.last.name = text_of(item.name);
            summary.last.category = text_of(item.category);
            summary.last.match_status = *item.match_status;
            summary.sold_qty = item.sold_qty;
            summary.returned_qty = item.returned_qty;
            summary.net_qty = item.net_qty;
            out.push_back(std::move(summary));
        }
        return summary_json(std::move(out));
    }

private:
    struct Item {
        std::optional<qint64> cashier_item_id;
        bool has_uid = false;
        QByteArray item_uid;
        QByteArray name;
        QByteArray category;
        const QString* match_status = &MANUAL_LINK_REQUIRED;
        double sold_qty = 0;
        double returned_qty = 0;
        double net_qty = 0;
    };

    static void keep(QByteArray& kept, QByteArrayView text) {
        // An item sold many times mostly repeats the same texts, and these are then not copied
        // again.
        if (kept != text) {
            kept = text.toByteArray();
        }
    }

    std::vector<Item> items_;
    QHash<QByteArray, size_t> index_;
    QByteArray key_;
};

const QByteArray STABLE_ID_JSON = string_json(STABLE_ID);
const QByteArray MATCHED_JSON = string_json(MATCHED_BY_UNIQUE_NAME);
const QByteArray MANUAL_JSON = string_json(MANUAL_LINK_REQUIRED);

// Finds the ready-made JSON text by the address of the status, not by comparing characters.
const QByteArray& status_json(const QString* status) {
    return status == &STABLE_ID                ? STABLE_ID_JSON
           : status == &MATCHED_BY_UNIQUE_NAME ? MATCHED_JSON
                                               : MANUAL_JSON;
}

// Every column whose value the data store gives as it is: texts as texts, figures as numbers, flags
// and identities as integers. A row with anything else is read through a Row, as the package always
// read it.
const char* const INVOICE_COLUMNS =
    "id, inv_date, inv_time, net, discount, username, items_json, returned, created_at, order_type, "
    "typeof(inv_date) IN ('text', 'null') AND typeof(inv_time) IN ('text', 'null') AND typeof(username) "
    "IN ('text', 'null') AND typeof(items_json) IN ('text', 'null') AND typeof(created_at) IN ('text', "
    "'null') AND typeof(order_type) IN ('text', 'null') AND typeof(net) IN ('integer', 'real', 'null') AND "
    "typeof(discount) IN ('integer', 'real', 'null') AND typeof(returned) IN ('integer', 'null') AS plain";

// The order by invoice, then by line, matches the id order of the invoices, which PeriodReader
// relies on to step both reads together. It reads the columns by number, so a new column must not
// shift those before it; `plain` is number 9.
QString period_lines_sql(bool has_items) {
    return QStringLiteral(
               "SELECT s.id, s.invoice_id, s.item_id, s.item_uid, s.item_name, s.qty, s.unit_price, "
               "s.unit_cost, %1, typeof(s.item_id) IN ('integer', 'null') AND typeof(s.item_uid) IN ('text', "
               "'null') AND typeof(s.item_name) IN ('text', 'null') AND typeof(%1) IN ('text', 'null') AND "
               "typeof(s.qty) IN ('integer', 'real', 'null') AND typeof(s.unit_price) IN ('integer', 'real', "
               "'null') AND typeof(s.unit_cost) IN ('integer', 'real', 'null') AS plain FROM sale_items s %2 "
               "WHERE s.invoice_id IN (SELECT id FROM invoices WHERE inv_date BETWEEN ? AND ?) ORDER BY "
               "s.invoice_id, s.id")
        .arg(has_items ? QStringLiteral("i.category") : QStringLiteral("NULL"),
             has_items ? QStringLiteral("LEFT JOIN items i ON i.id = s.item_id") : QString());
}

// One invoice's own members as they are written.
struct InvoiceText {
    qint64 id = 0;
    Text date;
    Text time;
    Text created_at;
    Text username;
    Text order_type;
    // For a plain row this is read only when the invoice has no sold lines. Otherwise it can still
    // hold the text of an earlier invoice, so nothing outside PeriodReader::next should use it.
    Text items_json;
    double net = 0;
    double discount = 0;
    bool returned = false;
};

// The invoices of the period in id order, each with its lines, each read once: the invoices and the
// lines of the period are two reads stepped together.
class PeriodReader {
public:
    PeriodReader(Connection& conn, const QString& date_from, const QString& date_to, ItemLookup& lookup)
        : conn_(conn),
          lookup_(lookup),
          invoices_(conn,
                    QStringLiteral("SELECT %1 FROM invoices WHERE inv_date BETWEEN ? AND ? ORDER BY id")
                        .arg(QString::fromLatin1(INVOICE_COLUMNS)),
                    {date_from, date_to}),
          lines_(conn, period_lines_sql(lookup.has_items()), {date_from, date_to}) {
        // Steps to the first line ahead of time, so that has_line_ tells from the start whether
        // lines_ stands on a row.
        has_line_ = lines_.next();
    }

    // Reads the next invoice; false after the last.
    bool next(InvoiceText& invoice) {
        if (!invoices_.next()) {
            return false;
        }
        // The numbers follow the order of INVOICE_COLUMNS, with `plain` as number 10.
        invoice.id = invoices_.integer(0);
        legacy_.clear();
        legacy_place_ = 0;
        const bool plain = invoices_.integer(10) != 0;
        if (plain) {
            // These views point into the current row of invoices_. They stay valid while the lines
            // are read, because that steps lines_, and end with the next call of next().
            invoice.date.read(invoices_, 1);
            invoice.time.read(invoices_, 2);
            invoice.net = figure(invoices_.real(3));
            invoice.discount = figure(invoices_.real(4));
            invoice.username.read(invoices_, 5);
            invoice.returned = invoices_.integer(7) != 0;
            invoice.created_at.read(invoices_, 8);
            invoice.order_type.read(invoices_, 9);
        } else {
            // The row holds a value of an unexpected type, so it is read again as a Row, whose
            // conversions the in-memory way uses too. The result is used without a test, which
            // relies on the id just read still being there.
            const Row row =
                *conn_.query_one(QStringLiteral("SELECT id, inv_date, inv_time, net, discount, username, "
                                                "items_json, returned, created_at, order_type FROM invoices "
                                                "WHERE id = ?"),
                                 {invoice.id});
            invoice.date.set(row.text(QStringLiteral("inv_date")));
            invoice.time.set(row.text(QStringLiteral("inv_time")));
            invoice.net = figure(row.real(QStringLiteral("net")));
            invoice.discount = figure(row.real(QStringLiteral("discount")));
            invoice.username.set(row.text(QStringLiteral("username")));
            invoice.items_json.set(row.text(QStringLiteral("items_json")));
            invoice.returned = row.integer(QStringLiteral("returned")) != 0;
            invoice.created_at.set(row.text(QStringLiteral("created_at")));
            invoice.order_type.set(row.text(QStringLiteral("order_type")));
        }
        // Passes over lines of an earlier invoice that the caller did not read to the end.
        while (has_line_ && lines_.integer(1) < invoice.id) {
            has_line_ = lines_.next();
        }
        sold_ = has_line_ && lines_.integer(1) == invoice.id;
        if (!sold_) {
            if (plain) {
                invoice.items_json.read(invoices_, 6);
            }
            // A row with just the two columns that legacy_lines reads.
            const Row cart(std::make_shared<const QStringList>(
                               QStringList{QStringLiteral("id"), QStringLiteral("items_json")}),
                           {invoice.id, text_of(invoice.items_json.view())});
            legacy_ = legacy_lines(cart, lookup_);
        }
        // lines_ already stands on the invoice's first line, so the first next_line must use that
        // row and not step past it.
        first_line_ = true;
        return true;
    }

    // Reads the current invoice's next line; false after its last.
    bool next_line(qint64 invoice_id, LineText& line) {
        if (!sold_) {
            if (legacy_place_ >= legacy_.size()) {
                return false;
            }
            from_line(line, legacy_[legacy_place_++]);
            return true;
        }
        // Say the lines belong to invoices 4, 4 and 6. For 4, the first call uses the current row,
        // the second steps to the other line, and the third steps to the line of 6 and returns
        // false. That line stays current, so invoice 5 finds no sold lines and invoice 6 finds its
        // first one.
        if (!first_line_) {
            has_line_ = lines_.next();
        }
        first_line_ = false;
        if (!has_line_ || lines_.integer(1) != invoice_id) {
            return false;
        }
        // The caller passes the same LineText again and again; an id left over from a cart line
        // would be written in place of sold_id.
        line.legacy_id.clear();
        line.sold_id = lines_.integer(0);
        if (lines_.integer(9) != 0) {
            line.cashier_item_id =
                lines_.is_null(2) ? std::nullopt : std::optional<qint64>(lines_.integer(2));
            line.has_uid = false;
            if (!lines_.is_null(3)) {
                line.item_uid.read(lines_, 3);
                // An empty uid counts as none, the same rule as in identity().
                line.has_uid = !line.item_uid.is_empty();
            }
            line.name.read(lines_, 4);
            line.qty = figure(lines_.real(5));
            line.unit_price = figure(lines_.real(6));
            line.unit_cost = figure(lines_.real(7));
            line.category.read(lines_, 8);
            line.match_status = line.has_uid ? &STABLE_ID : &MANUAL_LINK_REQUIRED;
        } else {
            // One value of the line has an unexpected type, so the whole line is read again by its
            // id and converted by sale_line, as on the in-memory way.
            const Row row = *conn_.query_one(sale_line_sql(lookup_.has_items(), QStringLiteral("s.id = ?")),
                                             {line.sold_id});
            from_line(line, sale_line(row));
            // from_line has put the line's id here as text; an empty legacy_id is what marks a
            // sold line.
            line.legacy_id.clear();
        }
        return true;
    }

private:
    Connection& conn_;
    ItemLookup& lookup_;
    Cursor invoices_;
    Cursor lines_;
    bool has_line_ = false;
    bool sold_ = false;
    bool first_line_ = true;
    std::vector<Line> legacy_;
    size_t legacy_place_ = 0;
};

// The lines of the period that need a manual link, read with no more than that takes.
qint64 lines_to_link(Connection& conn, const QString& date_from, const QString& date_to, ItemLookup& lookup,
                     WorkProgress* progress) {
    // Steps through two reads as PeriodReader does, but fetches only what decides a line's status.
    // It must agree with PeriodReader on each line, because write_kitchen_sales_package compares
    // the two counts and fails when they differ.
    Cursor invoices(
        conn,
        QStringLiteral("SELECT id, items_json, typeof(items_json) IN ('text', 'null') FROM invoices "
                       "WHERE inv_date BETWEEN ? AND ? ORDER BY id"),
        {date_from, date_to});
    Cursor lines(
        conn,
        QStringLiteral("SELECT s.invoice_id, s.id, s.item_uid, typeof(s.item_uid) FROM sale_items s "
                       "WHERE s.invoice_id IN (SELECT id FROM invoices WHERE inv_date BETWEEN ? AND ?) "
                       "ORDER BY s.invoice_id, s.id"),
        {date_from, date_to});
    bool has_line = lines.next();
    Text text;
    qint64 count = 0;
    while (invoices.next()) {
        const qint64 id = invoices.integer(0);
        while (has_line && lines.integer(0) < id) {
            has_line = lines.next();
        }
        if (has_line && lines.integer(0) == id) {
            for (; has_line && lines.integer(0) == id; has_line = lines.next()) {
                const QByteArrayView type = lines.utf8(3);
                bool identified = false;
                // A text uid is judged straight from the row. A value of another type is read
                // again through the data store, so an integer 5 becomes "5" and counts as an
                // identity; a NULL stays unidentified.
                if (type == "text") {
                    text.read(lines, 2);
                    identified = !text.is_empty();
                } else if (type != "null") {
                    identified =
                        identity(conn.scalar(QStringLiteral("SELECT item_uid FROM sale_items WHERE id = ?"),
                                             {lines.integer(1)}))
                            .has_value();
                }
                count += identified ? 0 : 1;
            }
        } else {
            // No sold lines, so the stored cart decides, through the same legacy_lines that will
            // later supply the lines to be written.
            QString cart;
            if (invoices.integer(2) != 0) {
                text.read(invoices, 1);
                cart = text_of(text.view());
            } else {
                cart = conn.scalar(QStringLiteral("SELECT items_json FROM invoices WHERE id = ?"), {id})
                           .toString();
            }
            const Row invoice(std::make_shared<const QStringList>(
                                  QStringList{QStringLiteral("id"), QStringLiteral("items_json")}),
                              {id, cart});
            for (const Line& line : legacy_lines(invoice, lookup)) {
                count += line.match_status == MANUAL_LINK_REQUIRED ? 1 : 0;
            }
        }
        if (progress != nullptr) {
            // Called for each invoice, so that a long count can also be cancelled before anything
            // is written.
            progress->check();
        }
    }
    return count;
}

// Takes the hash of pieces of text on a thread of its own while the next pieces are made; a few pieces
// wait at most.
class BackgroundHash {
public:
    // The thread starts at once and uses the hash from then on, so the owner must leave the hash
    // alone until finish() has returned.
    explicit BackgroundHash(QCryptographicHash& hash) : hash_(hash), thread_([this] { run(); }) {}
    // Also joins when the writing ends in an exception; a thread still joinable at its destruction
    // would end the program.
    ~BackgroundHash() { finish(); }
    BackgroundHash(const BackgroundHash&) = delete;
    BackgroundHash& operator=(const BackgroundHash&) = delete;

    void add(QByteArray piece) {
        std::unique_lock lock(mutex_);
        // With four pieces waiting the caller is held up until one is taken, which bounds the
        // memory when the hashing is slower than the reading.
        room_.wait(lock, [this] { return waiting_.size() < 4; });
        waiting_.push_back(std::move(piece));
        ready_.notify_one();
    }

    // Returns once every piece added is in the hash.
    void finish() {
        // A second call finds the thread already joined and returns, so the explicit finish() and
        // the one in the destructor do not get in each other's way.
        if (!thread_.joinable()) {
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex, as otherwise the thread could test the condition just before
            // the change, miss the notice and wait for good.
            done_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }

private:
    void run() {
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return done_ || !waiting_.empty(); });
                // The wait ends with an empty queue only when done_ is set, so pieces added before
                // finish() are all hashed before the thread leaves.
                if (waiting_.empty()) {
                    return;
                }
                piece = std::move(waiting_.front());
                waiting_.pop_front();
                room_.notify_one();
            }
            // Runs outside the lock, so that add() can queue further pieces in the meantime. One
            // thread takes the pieces from the front, so they enter the hash in the order they
            // were added.
            hash_.addData(piece);
        }
    }

    QCryptographicHash& hash_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<QByteArray> waiting_;
    bool done_ = false;
    // Declared last, so that the mutex, the conditions and the queue exist before the thread that
    // uses them starts.
    std::thread thread_;
};

// Writes the invoices in the file's style, each element two levels in, and in the canonical style,
// the way to_json writes the same values.
class InvoiceWriter {
public:
    explicit InvoiceWriter(const QString& device_id) {
        // The record's identity is the device's and the invoice's, with the closing quote after the id.
        append_string(record_prefix_, (device_id + QLatin1Char(':')).toUtf8());
        // The device "abc" gives "abc:" in quotes; without the closing quote it is a prefix, and
        // end() adds the id and the quote, as in "abc:42".
        record_prefix_.chop(1);
        no_order_type_ = string_json(NO_ORDER_TYPE);
    }

    // Drops the lines of the previous invoice; without this call they would be written into the
    // next one as well.
    void begin() {
        lines_canonical_.clear();
        lines_file_.clear();
        line_count_ = 0;
    }

    void add_line(const LineText& line) {
        line_id_.clear();
        if (line.legacy_id.isEmpty()) {
            // A sold line's id is a text in the package, so its digits are put in quotes.
            line_id_ += '"';
            append_integer(line_id_, line.sold_id);
            line_id_ += '"';
        } else {
            append_string(line_id_, line.legacy_id);
        }
        value(cashier_item_id_, line.cashier_item_id);
        uid_.clear();
        if (line.has_uid) {
            append_string(uid_, line.item_uid.view());
        } else {
            uid_ += "null";
        }
        string_value(name_, line.name.view());
        string_value(category_, line.category.view());
        real_value(qty_, line.qty);
        real_value(unit_price_, line.unit_price);
        real_value(unit_cost_, line.unit_cost);
        const QByteArray& status = status_json(line.match_status);

        // The canonical members stand in the order of their keys, without spaces. The checksum is
        // taken over exactly this text, so a member out of place would give another checksum than
        // canonical_text does.
        QByteArray& c = lines_canonical_;
        if (line_count_ > 0) {
            c += ',';
        }
        append_all(c, "{\"cashier_item_id\":", cashier_item_id_, ",\"category\":", category_,
                   ",\"item_uid\":", uid_, ",\"line_id\":", line_id_, ",\"match_status\":", status,
                   ",\"name\":", name_, ",\"qty\":", qty_, ",\"unit_cost\":", unit_cost_,
                   ",\"unit_price\":", unit_price_, '}');

        QByteArray& f = lines_file_;
        // The comma belongs to the element after it, so the first line has none and no comma is
        // left over at the end.
        f += line_count_ > 0 ? ",\r\n        {" : "\r\n        {";
        append_all(f, "\r\n          \"line_id\": ", line_id_,
                   ",\r\n          \"cashier_item_id\": ", cashier_item_id_,
                   ",\r\n          \"item_uid\": ", uid_, ",\r\n          \"name\": ", name_,
                   ",\r\n          \"category\": ", category_, ",\r\n          \"qty\": ", qty_,
                   ",\r\n          \"unit_price\": ", unit_price_,
                   ",\r\n          \"unit_cost\": ", unit_cost_, ",\r\n          \"match_status\": ", status,
                   "\r\n        }");
        ++line_count_;
    }

    // The invoice's texts, once its lines are added: the canonical one and the file's element.
    void end(const InvoiceText& invoice, QByteArray& canonical, QByteArray& file) {
        // Appends to both texts without clearing them, because the caller gathers several invoices
        // before it writes them out. The comma or bracket between invoices is the caller's work.
        record_.clear();
        record_ += record_prefix_;
        append_integer(record_, invoice.id);
        record_ += '"';
        id_.clear();
        append_integer(id_, invoice.id);
        string_value(date_, invoice.date.view());
        string_value(time_, invoice.time.view());
        string_value(created_at_, invoice.created_at.view());
        string_value(username_, invoice.username.view());
        real_value(net_, invoice.net);
        real_value(discount_, invoice.discount);
        const char* returned = invoice.returned ? "true" : "false";
        if (invoice.order_type.is_empty()) {
            // Takes the ready JSON text, quotes included, so it is not passed through string_value
            // again.
            order_type_ = no_order_type_;
        } else {
            string_value(order_type_, invoice.order_type.view());
        }

        append_all(canonical, "{\"cashier_invoice_id\":", id_, ",\"created_at\":", created_at_,
                   ",\"date\":", date_, ",\"discount\":", discount_, ",\"items\":[");
        canonical += lines_canonical_;
        append_all(canonical, "],\"net\":", net_, ",\"order_type\":", order_type_, ",\"record_id\":", record_,
                   ",\"returned\":", returned, ",\"time\":", time_, ",\"username\":", username_, '}');

        append_all(file, "\r\n    {\r\n      \"record_id\": ", record_,
                   ",\r\n      \"cashier_invoice_id\": ", id_, ",\r\n      \"date\": ", date_,
                   ",\r\n      \"time\": ", time_, ",\r\n      \"created_at\": ", created_at_,
                   ",\r\n      \"username\": ", username_, ",\r\n      \"net\": ", net_,
                   ",\r\n      \"discount\": ", discount_, ",\r\n      \"returned\": ", returned,
                   ",\r\n      \"order_type\": ", order_type_, ",\r\n      \"items\": ");
        // An invoice without lines gets "[]" on the same line, while a filled list closes its
        // bracket on a line of its own.
        if (line_count_ == 0) {
            file += "[]";
        } else {
            file += '[';
            file += lines_file_;
            file += "\r\n      ]";
        }
        file += "\r\n    }";
    }

private:
    static void value(QByteArray& out, const std::optional<qint64>& number) {
        out.clear();
        append_optional_integer(out, number);
    }
    static void string_value(QByteArray& out, QByteArrayView text) {
        out.clear();
        append_string(out, text);
    }
    static void real_value(QByteArray& out, double number) {
        out.clear();
        append_real(out, number);
    }

    // The values below are kept as finished JSON text, since each one is written twice, once per
    // style. As members they are reused from line to line.
    QByteArray record_prefix_;
    QByteArray no_order_type_;
    QByteArray lines_canonical_, lines_file_;
    qint64 line_count_ = 0;
    QByteArray line_id_, cashier_item_id_, uid_, name_, category_, qty_, unit_price_, unit_cost_;
    QByteArray record_, id_, date_, time_, created_at_, username_, net_, discount_, order_type_;
};

}  // namespace

Json build_kitchen_sales_package(Connection& conn, const QString& date_from, const QString& date_to,
                                 bool include_images, const Clock& clock) {
    // One lookup serves the whole package, so a name that appears in many carts is queried once.
    ItemLookup lookup(conn);
    const PackageHead head = package_head(conn, lookup, include_images);
    Json::Array invoices;
    Summary summary;
    qint64 unresolved = 0;
    each_invoice(
        conn, date_from, date_to, lookup, [&](const Row& row, const std::vector<Line>& lines, bool returned) {
            invoices.push_back(invoice_json(row, lines, returned, head.device_id, summary, unresolved));
        });
    // Taken before the list is moved into the package, when its size is still the number of
    // invoices.
    const auto invoice_count = static_cast<qint64>(invoices.size());
    Json package = package_members(head, date_from, date_to, include_images, offset_time_text(clock.now()),
                                   invoice_count, unresolved, std::move(invoices), summary.sorted());
    // Everything so far, that is everything before the checksum.
    const QString checksum = sha256(to_json(package, json_style::canonical()));
    package.add(CHECKSUM_KEY, checksum);
    package.add(EXPORT_ID_KEY, export_id(head.device_id, date_from, date_to, checksum));
    return package;
}

PackageCounts write_kitchen_sales_package(Connection& conn, const QString& date_from, const QString& date_to,
                                          QIODevice& out, bool include_images, const Clock& clock,
                                          WorkProgress* progress) {
    // The identity may be stored: before the read that holds no write lock.
    _device_id(conn);
    // The count of invoices and of lines to link go into the file before the invoices themselves,
    // so all of them are read inside this one snapshot.
    ReadSnapshot read(conn);
    ItemLookup lookup(conn);
    const PackageHead head = package_head(conn, lookup, include_images);
    // Taken once, because the members are built several times below and the hashed text and the
    // file must carry the same time.
    const QString generated_at = offset_time_text(clock.now());
    const qint64 invoice_count =
        conn.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM invoices WHERE inv_date BETWEEN ? AND ?"),
                    {date_from, date_to})
            .toLongLong();
    if (progress != nullptr) {
        progress->set_total(invoice_count);
    }

    // The file names the lines to link before its invoices: they are counted first, without the text.
    const qint64 unresolved = lines_to_link(conn, date_from, date_to, lookup, progress);

    // Then the file and the checksum together, the invoices written as they are read. The canonical
    // text's members are in key order: the invoices' count and everything before them are known
    // first, the summary and the count of lines to link come after them. The file's checksum and
    // export identity come last.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const JsonStyle& canonical = json_style::canonical();
    const JsonStyle& file = json_style::file();
    // The package with the placeholder for its invoices. Everything but the summary is known by
    // now, so this is called first with an empty list and later with the real one.
    const auto members = [&](const Json& items) {
        return package_members(head, date_from, date_to, include_images, generated_at, invoice_count,
                               unresolved, INVOICES_PLACE, items);
    };
    // An empty summary is enough here: "items" comes after "invoices" in both styles, so it does
    // not touch the first half.
    hash.addData(around_invoices(members(Json::Array()), canonical).first.toUtf8());
    // The canonical list is opened now, whatever follows. The file's bracket waits for the first
    // invoice, because a list without invoices is written as "[]".
    hash.addData(QByteArrayView("["));
    put(out, around_invoices(members(Json::Array()), file).first);
    ByteSummary summary;
    qint64 counted = 0;
    qint64 written = 0;
    {
        // The reader, the buffers and the hashing thread live in this inner block, so they are
        // gone before the hash and the file are finished below.
        PeriodReader reader(conn, date_from, date_to, lookup);
        InvoiceWriter writer(head.device_id);
        InvoiceText invoice;
        LineText line;
        QByteArray canonical_text;
        QByteArray file_text;
        // The file is written in pieces of about this size.
        constexpr qsizetype PIECE = 256 * 1024;
        BackgroundHash hasher(hash);
        const auto flush = [&] {
            // Hands the gathered text over to the hashing thread and leaves an empty buffer
            // behind, so the two threads share no buffer that is still being filled.
            hasher.add(std::exchange(canonical_text, QByteArray()));
            if (out.write(file_text) != file_text.size()) {
                throw std::runtime_error(out.errorString().isEmpty() ? std::string("cannot write the package")
                                                                     : out.errorString().toStdString());
            }
            file_text.clear();
        };
        while (reader.next(invoice)) {
            writer.begin();
            while (reader.next_line(invoice.id, line)) {
                // Counted by the same address test as the writer's statuses, to be compared with
                // the number already written in the file.
                counted += line.match_status == &MANUAL_LINK_REQUIRED ? 1 : 0;
                summary.merge(line, invoice.returned);
                writer.add_line(line);
            }
            // `written` still holds the number of invoices before this one, and the next line
            // raises it, so the order of the two lines matters. The first invoice gets no comma
            // here and a "[" in the file; later ones get a comma in both.
            canonical_text += written > 0 ? "," : "";
            file_text += written++ > 0 ? "," : "[";
            writer.end(invoice, canonical_text, file_text);
            // The file's text sets the pace for both buffers, which are emptied together.
            if (file_text.size() >= PIECE) {
                flush();
            }
            if (progress != nullptr) {
                progress->add_done();
                if (written % 256 == 0) {
                    progress->check();
                }
            }
        }
        // Writes what is left below the piece size.
        flush();
        // The hash goes on being used below, so the thread must be done with it first.
        hasher.finish();
    }
    // Both numbers already stand in the file and cannot be corrected any more, so a difference
    // ends the export with a failure.
    if (written != invoice_count || counted != unresolved) {
        throw std::runtime_error("the invoices changed while the package was written");
    }
    const Json items = summary.sorted();
    // Closes the list opened before the loop. The pieces must enter the hash in the order of the
    // canonical text: first half, "[", invoices, "]", second half.
    hash.addData(QByteArrayView("]"));
    hash.addData(around_invoices(members(items), canonical).second.toUtf8());
    const QString checksum = QString::fromLatin1(hash.result().toHex());
    // The checksum and the export id are added after the hash is complete, so they appear in the
    // file but not in the text that was hashed.
    Json whole = members(items);
    whole.add(CHECKSUM_KEY, checksum);
    whole.add(EXPORT_ID_KEY, export_id(head.device_id, date_from, date_to, checksum));
    // With invoices, the list's bracket closes on a new line, indented one level. Without any, no
    // "[" was written, so the whole "[]" goes here.
    put(out, (written > 0 ? file.line_end + QString(file.indent, QLatin1Char(' ')) + QStringLiteral("]")
                          : QStringLiteral("[]")) +
                 around_invoices(whole, file).second);
    return {invoice_count, static_cast<qint64>(head.catalog.size()), head.image_count, unresolved, checksum};
}

PackageCounts export_kitchen_sales(Connection& conn, const QString& date_from, const QString& date_to,
                                   const QString& output_path, bool include_images, const Clock& clock,
                                   WorkProgress* progress) {
    // Called outside the try block, so a failure to store the identity keeps its own exception and
    // is not reported as a file that could not be written. The later calls during the export then
    // find the value stored.
    _device_id(conn);
    make_parent_folder(output_path);
    try {
        // A new file's permissions, as any program's (less the umask).
        WholeFileWriter file(output_path, 0666);
        const PackageCounts counts =
            write_kitchen_sales_package(conn, date_from, date_to, file, include_images, clock, progress);
        // Reached only when the whole package was written and its counts agreed; a failure or a
        // cancel leaves the block before the commit.
        file.commit();
        return counts;
    } catch (const WorkCancelled&) {
        // Passed on unchanged, so that a cancel does not turn into a failure message about the
        // file.
        throw;
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& failure) {
        // Any other failure gets the path and its cause in one message that can be shown to the
        // user.
        throw std::runtime_error(
            QStringLiteral("تعذّرت كتابة الملف: %1 (%2)")
                .arg(isolated_path(output_path), ltr_isolated(QString::fromUtf8(failure.what())))
                .toStdString());
    }
}

QString file_text(const Json& package) {
    return to_json(package, json_style::file());
}

// The text that the checksum stands for: taking the SHA-256 of it gives the value under
// CHECKSUM_KEY. The package must be a JSON object, else std::get throws.
QString canonical_text(const Json& package) {
    Json::Object covered;
    for (const Json::Member& member : std::get<Json::Object>(package.value())) {
        if (member.first != CHECKSUM_KEY && member.first != EXPORT_ID_KEY) {
            covered.push_back(member);
        }
    }
    return to_json(Json(std::move(covered)), json_style::canonical());
}

// Gives 0 when the package is not an object, has no such member or holds something other than an
// integer there, so 0 does not prove that the member exists.
qint64 package_count(const Json& package, const QString& key) {
    if (!package.is_object()) {
        return 0;
    }
    for (const Json::Member& member : std::get<Json::Object>(package.value())) {
        if (member.first == key) {
            const auto* count = std::get_if<qint64>(&member.second.value());
            return count != nullptr ? *count : 0;
        }
    }
    return 0;
}

}  // namespace nuvra::kitchen_export
