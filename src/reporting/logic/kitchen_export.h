#pragma once

// The kitchen sales package: a period's catalogue, invoices and per-item summary as one JSON file
// for the kitchen application, closed by a SHA-256 checksum over its canonical text.

#include <QString>

class QIODevice;
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/database.h"
#include "core/json.h"

namespace nuvra {
class WorkProgress;
}

namespace nuvra::kitchen_export {

inline const QString SCHEMA = QStringLiteral("nuvra.kitchen.sales.v1");
inline const QString SOURCE_APP = QStringLiteral("Nuvra Cashier");
inline const QString FILE_EXTENSION = QStringLiteral(".nuvra-sales");

inline const QString STABLE_ID = QStringLiteral("stable_id");
inline const QString MATCHED_BY_UNIQUE_NAME = QStringLiteral("matched_by_unique_name");
inline const QString MANUAL_LINK_REQUIRED = QStringLiteral("manual_link_required");

// One line of an invoice, read from sale_items or rebuilt from an older invoice's items_json.
struct Line {
    QString line_id;
    std::optional<qint64> cashier_item_id;
    std::optional<QString> item_uid;
    QString name;
    QString category;
    double qty = 0;
    double unit_price = 0;
    double unit_cost = 0;
    QString match_status;
};

Json line_json(const Line& line);

// A settings value as text; `fallback` when the key has no row or a NULL value.
QString _setting(Connection& conn, const QString& key, const QString& fallback);

// The device identity, created (a version-4 UUID) and stored on first use.
QString _device_id(Connection& conn);

// The picture fitted into 640 x 640 as a lossy WebP data URL; no value when the file is missing or
// cannot be read or encoded.
std::optional<QString> _encoded_item_image(const QString& path);

// The items (id, name, category, item_uid) of exactly that name, in id order; none without `items`.
Rows _item_candidates(Connection& conn, const QString& name);

// The lines of an invoice without sale_items rows, rebuilt from its items_json.
std::vector<Line> _legacy_lines(Connection& conn, const Row& invoice);

// An invoice's lines: its sale_items rows, or the rebuilt ones when it has none.
std::vector<Line> _invoice_lines(Connection& conn, const Row& invoice);

// The package of the period (dates YYYY-MM-DD, both included), checksum and export identity filled
// in. May store the device identity.
Json build_kitchen_sales_package(Connection& conn, const QString& date_from, const QString& date_to,
                                 bool include_images = false, const Clock& clock = system_clock());

// The top-level counts and the checksum of a written package.
struct PackageCounts {
    qint64 invoice_count = 0;
    qint64 catalog_count = 0;
    qint64 image_count = 0;
    qint64 unresolved_line_count = 0;
    QString checksum;
};

// Writes the package of the period into `out`, the same bytes as file_text(build_kitchen_sales_package)
// without holding it: the invoices and their lines are read a batch at a time, once for the checksum
// (whose canonical text puts the invoices before the summary and the count of lines to link) and once
// for the file, both within one read of the database. `progress`, when given, counts the invoices
// written and is checked for a request to stop (WorkCancelled). May store the device identity.
PackageCounts write_kitchen_sales_package(Connection& conn, const QString& date_from, const QString& date_to,
                                          QIODevice& out, bool include_images = false,
                                          const Clock& clock = system_clock(),
                                          WorkProgress* progress = nullptr);

// Writes the package to `output_path` (its folder made when missing), replacing a file of that name
// only once the whole text is written. Throws on failure, leaving an earlier file as it was and no
// temporary file behind.
PackageCounts export_kitchen_sales(Connection& conn, const QString& date_from, const QString& date_to,
                                   const QString& output_path, bool include_images = false,
                                   const Clock& clock = system_clock(), WorkProgress* progress = nullptr);

// The package's text as the file holds it, and the canonical text its checksum covers.
QString file_text(const Json& package);
QString canonical_text(const Json& package);

// A top-level count of a built package (invoice_count, catalog_count, image_count,
// unresolved_line_count); 0 when missing.
qint64 package_count(const Json& package, const QString& key);

}  // namespace nuvra::kitchen_export
