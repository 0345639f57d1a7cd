#include "reporting/logic/kitchen_export.h"

#include <QCryptographicHash>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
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

const QString CHECKSUM_KEY = QStringLiteral("checksum_sha256");
const QString EXPORT_ID_KEY = QStringLiteral("export_id");
const QString NO_ORDER_TYPE = QStringLiteral("غير محدد");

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
    return std::isfinite(value) ? value : 0.0;
}

bool code_point_less(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// Looks items up by name once per name within one package.
class ItemLookup {
public:
    explicit ItemLookup(Connection& conn)
        : conn_(conn), has_items_(conn.table_exists(QStringLiteral("items"))) {}

    bool has_items() const { return has_items_; }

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
    if (!row.is_null(QStringLiteral("item_id"))) {
        line.cashier_item_id = row.integer(QStringLiteral("item_id"));
    }
    line.item_uid = identity(row[QStringLiteral("item_uid")]);
    line.name = row.text(QStringLiteral("item_name"));
    line.category = row.text(QStringLiteral("category"));
    line.qty = figure(row.real(QStringLiteral("qty")));
    line.unit_price = figure(row.real(QStringLiteral("unit_price")));
    line.unit_cost = figure(row.real(QStringLiteral("unit_cost")));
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
        return read_number(member.toString()).value_or(0.0);
    }
    return 0.0;
}

QString member_text(const QJsonValue& member) {
    return member.isString() ? member.toString() : member.toVariant().toString();
}

std::vector<Line> legacy_lines(const Row& invoice, ItemLookup& lookup) {
    const QString stored = invoice.text(QStringLiteral("items_json"));
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(stored.isEmpty() ? QByteArrayLiteral("[]") : stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return {};
    }
    const QString invoice_id = QString::number(invoice.integer(QStringLiteral("id")));
    const QJsonArray elements = document.array();
    std::vector<Line> lines;
    for (qsizetype place = 0; place < elements.size(); ++place) {
        const QJsonValue element = elements.at(place);
        if (!element.isArray() || element.toArray().size() < 3) {
            continue;
        }
        const QJsonArray members = element.toArray();
        Line line;
        line.line_id = QStringLiteral("legacy:%1:%2").arg(invoice_id).arg(place);
        line.name = member_text(members.at(0));
        line.unit_price = member_number(members.at(1));
        line.qty = member_number(members.at(2));
        const Rows& candidates = lookup.candidates(line.name);
        if (candidates.size() == 1) {
            const Row& item = candidates.front();
            line.cashier_item_id = item.integer(QStringLiteral("id"));
            line.item_uid = identity(item[QStringLiteral("item_uid")]);
            line.category = item.text(QStringLiteral("category"));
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
        if (const std::optional<QString> picture =
                _encoded_item_image(row.text(QStringLiteral("image_path")))) {
            item.add(QStringLiteral("image_data"), *picture);
            ++image_count;
        }
    }
    return item;
}

struct SummaryItem {
    Line last;
    double sold_qty = 0;
    double returned_qty = 0;
    double net_qty = 0;
};

class Summary {
public:
    void merge(const Line& line, bool returned) {
        const QString key = line.item_uid ? *line.item_uid : QStringLiteral("legacy:") + line.name;
        auto found = index_.find(key);
        if (found == index_.end()) {
            found = index_.insert(key, items_.size());
            SummaryItem first;
            first.last.match_status = MANUAL_LINK_REQUIRED;
            items_.push_back(first);
        }
        SummaryItem& item = items_[found.value()];
        item.last = line;
        item.sold_qty += line.qty;
        (returned ? item.returned_qty : item.net_qty) += line.qty;
    }

    Json::Array sorted() {
        std::stable_sort(items_.begin(), items_.end(), [](const SummaryItem& a, const SummaryItem& b) {
            if (a.net_qty != b.net_qty) {
                return a.net_qty > b.net_qty;
            }
            return code_point_less(a.last.name, b.last.name);
        });
        Json::Array out;
        out.reserve(items_.size());
        for (const SummaryItem& item : items_) {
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

private:
    std::vector<SummaryItem> items_;
    QHash<QString, size_t> index_;
};

// The invoices of the period in id order, each with its lines, read a batch at a time: a file may lack
// the index on sale_items(invoice_id), and a query per invoice would then scan the table once per
// invoice.
void each_invoice(Connection& conn, const QString& date_from, const QString& date_to, ItemLookup& lookup,
                  const std::function<void(const Row&, const std::vector<Line>&, bool returned)>& take) {
    constexpr qsizetype BATCH = 500;
    // The period's ids are sorted once; each batch is then read by its ids.
    Cursor ids(conn, QStringLiteral("SELECT id FROM invoices WHERE inv_date BETWEEN ? AND ? ORDER BY id"),
               {date_from, date_to});
    Params batch_ids;
    const auto take_batch = [&] {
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
            sale_lines[line.integer(QStringLiteral("invoice_id"))].push_back(sale_line(line));
        }
        for (const Row& row : batch) {
            const auto sold = sale_lines.constFind(row.integer(QStringLiteral("id")));
            const std::vector<Line> lines =
                sold != sale_lines.cend() ? sold.value() : legacy_lines(row, lookup);
            take(row, lines, row.integer(QStringLiteral("returned")) != 0);
        }
        batch_ids.clear();
    };
    while (ids.next()) {
        batch_ids.push_back(ids.integer(0));
        if (batch_ids.size() == BATCH) {
            take_batch();
        }
    }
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

QString _device_id(Connection& conn) {
    const SettingKey key = settings_key::kitchen_device_id;
    const QString stored = read_setting(conn, key).value_or(QString()).trimmed();
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    conn.exec(QStringLiteral("INSERT INTO settings(key, value) VALUES(?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
              {key.text(), made});
    return made;
}

Rows _item_candidates(Connection& conn, const QString& name) {
    ItemLookup lookup(conn);
    return lookup.candidates(name);
}

std::vector<Line> _legacy_lines(Connection& conn, const Row& invoice) {
    ItemLookup lookup(conn);
    return legacy_lines(invoice, lookup);
}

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
    head.device_id = _device_id(conn);
    const QString stored_name = read_setting(conn, settings_key::store_name).value_or(QString()).trimmed();
    const QString branch_name = stored_name.isEmpty() ? APP_WORD : stored_name;

    head.source = Json::object({
        {QStringLiteral("app"), SOURCE_APP},
        {QStringLiteral("device_id"), head.device_id},
        {QStringLiteral("branch_name"), branch_name},
    });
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
    return QStringLiteral("%1:%2:%3:%4").arg(device_id, date_from, date_to, checksum.left(16));
}

// Stands for the invoices while the rest of the package is written around them.
const QString INVOICES_PLACE = QStringLiteral("\u0001invoices\u0001");

// The text of `package` in `style` cut where its invoices go: before and after the value of the
// member "invoices".
std::pair<QString, QString> around_invoices(const Json& package, const JsonStyle& style) {
    const QString text = to_json(package, style);
    // Unique: a text value holds no unescaped quote, nor the control characters unescaped.
    const QString key = QStringLiteral("\"invoices\"") + style.key_separator;
    const QString place = to_json(Json(INVOICES_PLACE), style);
    const qsizetype at = text.indexOf(key + place);
    if (at < 0) {
        throw std::logic_error("the package has no place for its invoices");
    }
    const qsizetype value_at = at + key.size();
    return {text.left(value_at), text.mid(value_at + place.size())};
}

// Writes text as UTF-8; throws when the device takes less.
void put(QIODevice& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size()) {
        throw std::runtime_error(out.errorString().isEmpty() ? std::string("cannot write the package")
                                                             : out.errorString().toStdString());
    }
}

}  // namespace

Json build_kitchen_sales_package(Connection& conn, const QString& date_from, const QString& date_to,
                                 bool include_images, const Clock& clock) {
    ItemLookup lookup(conn);
    const PackageHead head = package_head(conn, lookup, include_images);
    Json::Array invoices;
    Summary summary;
    qint64 unresolved = 0;
    each_invoice(
        conn, date_from, date_to, lookup, [&](const Row& row, const std::vector<Line>& lines, bool returned) {
            invoices.push_back(invoice_json(row, lines, returned, head.device_id, summary, unresolved));
        });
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
    ReadSnapshot read(conn);
    ItemLookup lookup(conn);
    const PackageHead head = package_head(conn, lookup, include_images);
    const QString generated_at = offset_time_text(clock.now());
    const qint64 invoice_count =
        conn.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM invoices WHERE inv_date BETWEEN ? AND ?"),
                    {date_from, date_to})
            .toLongLong();
    if (progress != nullptr) {
        progress->set_total(invoice_count);
    }

    // The file names the lines to link before its invoices: they are counted first, without the text.
    qint64 unresolved = 0;
    {
        Summary unused;
        each_invoice(conn, date_from, date_to, lookup, [&](const Row&, const std::vector<Line>& lines, bool) {
            unresolved += std::count_if(lines.begin(), lines.end(), [](const Line& line) {
                return line.match_status == MANUAL_LINK_REQUIRED;
            });
            if (progress != nullptr) {
                progress->check();
            }
        });
    }

    // Then the file and the checksum together, the invoices written as they are read. The canonical
    // text's members are in key order: the invoices' count and everything before them are known
    // first, the summary and the count of lines to link come after them. The file's checksum and
    // export identity come last.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const JsonStyle& canonical = json_style::canonical();
    const JsonStyle& file = json_style::file();
    const auto members = [&](const Json& items) {
        return package_members(head, date_from, date_to, include_images, generated_at, invoice_count,
                               unresolved, INVOICES_PLACE, items);
    };
    hash.addData(around_invoices(members(Json::Array()), canonical).first.toUtf8());
    hash.addData(QByteArrayView("["));
    put(out, around_invoices(members(Json::Array()), file).first);
    // An element of the list sits two levels in: every line of it is indented by as much again.
    const QString element_line = file.line_end + QString(2 * file.indent, QLatin1Char(' '));
    Summary summary;
    qint64 counted = 0;
    qint64 written = 0;
    each_invoice(
        conn, date_from, date_to, lookup, [&](const Row& row, const std::vector<Line>& lines, bool returned) {
            const Json invoice = invoice_json(row, lines, returned, head.device_id, summary, counted);
            if (written > 0) {
                hash.addData(QByteArrayView(","));
            }
            hash.addData(to_json(invoice, canonical).toUtf8());
            QString element = to_json(invoice, file);
            element.replace(file.line_end, element_line);
            put(out, (written++ > 0 ? QStringLiteral(",") : QStringLiteral("[")) + element_line + element);
            if (progress != nullptr) {
                progress->add_done();
                if (written % 256 == 0) {
                    progress->check();
                }
            }
        });
    if (written != invoice_count || counted != unresolved) {
        throw std::runtime_error("the invoices changed while the package was written");
    }
    const Json items = summary.sorted();
    hash.addData(QByteArrayView("]"));
    hash.addData(around_invoices(members(items), canonical).second.toUtf8());
    const QString checksum = QString::fromLatin1(hash.result().toHex());
    Json whole = members(items);
    whole.add(CHECKSUM_KEY, checksum);
    whole.add(EXPORT_ID_KEY, export_id(head.device_id, date_from, date_to, checksum));
    put(out, (written > 0 ? file.line_end + QString(file.indent, QLatin1Char(' ')) + QStringLiteral("]")
                          : QStringLiteral("[]")) +
                 around_invoices(whole, file).second);
    return {invoice_count, static_cast<qint64>(head.catalog.size()), head.image_count, unresolved, checksum};
}

PackageCounts export_kitchen_sales(Connection& conn, const QString& date_from, const QString& date_to,
                                   const QString& output_path, bool include_images, const Clock& clock,
                                   WorkProgress* progress) {
    _device_id(conn);
    make_parent_folder(output_path);
    try {
        // A new file's permissions, as any program's (less the umask).
        WholeFileWriter file(output_path, 0666);
        const PackageCounts counts =
            write_kitchen_sales_package(conn, date_from, date_to, file, include_images, clock, progress);
        file.commit();
        return counts;
    } catch (const WorkCancelled&) {
        throw;
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& failure) {
        throw std::runtime_error(
            QStringLiteral("تعذّرت كتابة الملف: %1 (%2)")
                .arg(isolated_path(output_path), ltr_isolated(QString::fromUtf8(failure.what())))
                .toStdString());
    }
}

QString file_text(const Json& package) {
    return to_json(package, json_style::file());
}

QString canonical_text(const Json& package) {
    Json::Object covered;
    for (const Json::Member& member : std::get<Json::Object>(package.value())) {
        if (member.first != CHECKSUM_KEY && member.first != EXPORT_ID_KEY) {
            covered.push_back(member);
        }
    }
    return to_json(Json(std::move(covered)), json_style::canonical());
}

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
