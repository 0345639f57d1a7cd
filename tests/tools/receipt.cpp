// Runs the program's receipt and daily-report print path on a JSON file, up to the bytes the printer
// would receive, and writes what was asked for:
//   nuvra_receipt receipt SALE.json [--tspl OUT.prn] [--png OUT.png] [--grey GREY.png]
//   nuvra_receipt report REPORT.json [--tspl OUT.prn] [--png OUT.png]
// Prints "rows=<bitmap rows> mm=<label length> bytes=<job bytes>"; exit 2 for bad arguments or input.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "pos/logic/print_report.h"
#include "pos/logic/receipt_layout.h"
#include "pos/logic/tspl_job.h"

using namespace nuvra;

namespace {

// Marks a fault in the command's input, which main turns into exit status 2. Other exceptions,
// such as a file that cannot be written, stay plain runtime errors and end with status 1.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the checks below use the value right after the test without an else
// branch.
[[noreturn]] void bad(const QString& message) {
    throw BadInput(message.toStdString());
}

// Keys outside the known set are an error, so a misspelt optional key such as "discuont" stops the
// run instead of being dropped and printing a receipt without its discount.
QJsonObject read_object(const QString& path, const QSet<QString>& known) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bad(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Both tests are needed: a file holding just [1, 2] parses without error but is an array.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        bad(QStringLiteral("%1 is not one JSON object: %2").arg(path, error.errorString()));
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) {
            bad(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }
    return object;
}

// Checks presence only. A key holding null passes here and is refused by the type check of
// number(), whole() or text() that the callers wrap around it.
QJsonValue required(const QJsonObject& object, const QString& key) {
    if (!object.contains(key)) {
        bad(QStringLiteral("\"%1\" is required").arg(key));
    }
    return object.value(key);
}

double number(const QJsonValue& value, const QString& what) {
    if (!value.isDouble()) {
        bad(QStringLiteral("%1 must be a number").arg(what));
    }
    return value.toDouble();
}

// JSON numbers arrive as doubles, so 3.0 gives 3 while 2.5 is refused. The bound of 1e9 lies
// inside the range of a 32-bit int, which keeps the cast defined; negative whole numbers down to
// -1e9 pass.
int whole(const QJsonValue& value, const QString& what) {
    const double n = number(value, what);
    if (n != std::trunc(n) || std::abs(n) > 1e9) {
        bad(QStringLiteral("%1 must be a whole number").arg(what));
    }
    return static_cast<int>(n);
}

// With null_allowed, a JSON null gives a null QString; without it, null is an error like any other
// wrong type. An empty string is accepted in both cases.
QString text(const QJsonValue& value, const QString& what, bool null_allowed = false) {
    if (null_allowed && value.isNull()) {
        return {};
    }
    if (!value.isString()) {
        bad(QStringLiteral("%1 must be a text").arg(what));
    }
    return value.toString();
}

// A missing key gives a null QString, but a key that is present must still hold the right type.
QString optional_text(const QJsonObject& object, const QString& key, bool null_allowed = false) {
    return object.contains(key) ? text(object.value(key), QStringLiteral("\"%1\"").arg(key), null_allowed)
                                : QString();
}

// Fills the sheet key by key and stops at the first fault. When "discount" or "returned" is
// missing, the field is not touched and keeps the value ReceiptSheet starts with.
ReceiptSheet read_sale(const QString& path) {
    const QJsonObject sale =
        read_object(path, {"items", "total", "discount", "inv_num", "date", "time", "returned", "order_type",
                           "table_name", "notes", "store_name", "store_phone", "logo_path", "cashier"});
    ReceiptSheet sheet;
    const QJsonValue items = required(sale, QStringLiteral("items"));
    if (!items.isArray()) {
        bad(QStringLiteral("\"items\" must be an array"));
    }
    for (const QJsonValue& item : items.toArray()) {
        // Converting before the check does no harm: toArray() gives an empty array for a value of
        // another type, and the test below refuses it.
        const QJsonArray line = item.toArray();
        if (!item.isArray() || line.size() != 3) {
            bad(QStringLiteral("every item is [name, unit price, quantity]"));
        }
        // Braced values are evaluated from left to right, so the first wrong element is the one
        // reported. An item such as ["Tea", 12.5, 2] passes; a quantity of 1.5 does not.
        sheet.items.push_back({text(line.at(0), QStringLiteral("an item's name")),
                               number(line.at(1), QStringLiteral("an item's unit price")),
                               whole(line.at(2), QStringLiteral("an item's quantity"))});
    }
    sheet.total = number(required(sale, QStringLiteral("total")), QStringLiteral("\"total\""));
    if (sale.contains(QStringLiteral("discount"))) {
        sheet.discount = number(sale.value(QStringLiteral("discount")), QStringLiteral("\"discount\""));
    }
    sheet.inv_num = whole(required(sale, QStringLiteral("inv_num")), QStringLiteral("\"inv_num\""));
    sheet.date_str = text(required(sale, QStringLiteral("date")), QStringLiteral("\"date\""));
    sheet.time_str = text(required(sale, QStringLiteral("time")), QStringLiteral("\"time\""));
    if (sale.contains(QStringLiteral("returned"))) {
        const QJsonValue returned = sale.value(QStringLiteral("returned"));
        if (!returned.isBool()) {
            bad(QStringLiteral("\"returned\" must be true or false"));
        }
        sheet.returned = returned.toBool();
    }
    // These two keys may be null as well as missing; the other text keys refuse null.
    sheet.order_type = optional_text(sale, QStringLiteral("order_type"), true);
    sheet.table_name = optional_text(sale, QStringLiteral("table_name"), true);
    if (sale.contains(QStringLiteral("notes"))) {
        const QJsonValue notes = sale.value(QStringLiteral("notes"));
        if (!notes.isObject()) {
            bad(QStringLiteral("\"notes\" must map item names to notes"));
        }
        const QJsonObject map = notes.toObject();
        // QJsonObject iterates in key order, so the notes reach the sheet sorted by item name, not
        // in the order of the file.
        for (auto it = map.begin(); it != map.end(); ++it) {
            sheet.notes.emplace_back(it.key(), text(it.value(), QStringLiteral("a note")));
        }
    }
    sheet.store_name = optional_text(sale, QStringLiteral("store_name"));
    sheet.store_phone = optional_text(sale, QStringLiteral("store_phone"));
    sheet.cashier = optional_text(sale, QStringLiteral("cashier"));
    const QString logo = optional_text(sale, QStringLiteral("logo_path"));
    if (!logo.isEmpty()) {
        // A relative logo is looked up beside the JSON file and not in the working directory:
        // "logo.png" in data/sale.json becomes data/logo.png.
        sheet.logo_path = QFileInfo(logo).isAbsolute() ? logo : QFileInfo(path).dir().filePath(logo);
    }
    return sheet;
}

QString read_report(const QString& path) {
    return text(required(read_object(path, {"text"}), QStringLiteral("text")), QStringLiteral("\"text\""));
}

// Replaces an existing file. A write that takes fewer bytes than given counts as a failure, like a
// file that does not open.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    }
}

void write_png(const QString& path, const QImage& picture) {
    // The format is named outright, so the file is a PNG whatever its extension.
    if (!picture.save(path, "PNG")) {
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    }
}

int usage() {
    std::fputs(
        "usage: nuvra_receipt receipt SALE.json [--tspl OUT.prn] [--png OUT.png] [--grey GREY.png]\n"
        "       nuvra_receipt report REPORT.json [--tspl OUT.prn] [--png OUT.png]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is built, so it has to be set before
    // that. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Qt has already removed the options it handles itself, such as -platform, so those do not
    // upset the pairs counted below.
    QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() < 2 ||
        (args.at(0) != QStringLiteral("receipt") && args.at(0) != QStringLiteral("report"))) {
        return usage();
    }
    const bool receipt = args.at(0) == QStringLiteral("receipt");
    const QString input = args.at(1);
    std::map<QString, QString> outputs;
    // Options come in pairs from index 2. An option without a value, one given twice, and --grey
    // with a report all end in the usage text, before any input is read or output written.
    for (qsizetype i = 2; i < args.size(); i += 2) {
        const QString option = args.at(i);
        const bool known = option == QStringLiteral("--tspl") || option == QStringLiteral("--png") ||
                           (receipt && option == QStringLiteral("--grey"));
        if (!known || i + 1 >= args.size() || outputs.count(option) != 0) {
            return usage();
        }
        outputs[option] = args.at(i + 1);
    }
    try {
        // The page is complete before the first output is opened, so bad input leaves existing
        // output files as they were.
        const PrintedPage page =
            receipt ? render_receipt(read_sale(input)) : render_daily_report(read_report(input));
        // Presence is tested with count() because operator[] would insert an empty path for an
        // option that was not given.
        if (outputs.count(QStringLiteral("--tspl")) != 0) {
            write_file(outputs[QStringLiteral("--tspl")], page.job);
        }
        if (outputs.count(QStringLiteral("--png")) != 0) {
            write_png(outputs[QStringLiteral("--png")], page.bitmap);
        }
        if (outputs.count(QStringLiteral("--grey")) != 0) {
            write_png(outputs[QStringLiteral("--grey")], page.grey);
        }
        // Reached only after the requested files were written, so this line on stdout also signals
        // success.
        std::printf("rows=%d mm=%d bytes=%lld\n", page.bitmap.height(), label_length_mm(page.bitmap.height()),
                    static_cast<long long>(page.job.size()));
        return 0;
    } catch (const BadInput& failure) {
        // This handler has to stand before the one for std::exception, which would also catch
        // BadInput and return 1.
        std::fprintf(stderr, "nuvra_receipt: %s\n", failure.what());
        return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "nuvra_receipt: %s\n", failure.what());
        return 1;
    }
}
