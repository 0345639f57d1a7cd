#pragma once

// What the reports' tests share: rows written as the point of sale and the ledger write them, the
// catalogue table, PDFs read back with poppler, a limit on the size of written files, and a stand-in for
// the dashboard's refresh.

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include "core/database.h"
#include "reporting/logic/report_html.h"

namespace nuvra::testing {

// An item-sales report of `count` rows: "Item-1" sold "1,001" and so on.
inline TabularReport many_rows(int count) {
    TabularReport report;
    report.title = QStringLiteral("تقرير مبيعات المواد");
    report.headers = {QStringLiteral("المادة"), QStringLiteral("الكمية")};
    for (int i = 1; i <= count; ++i) {
        report.rows.push_back(
            {QStringLiteral("Item-%1").arg(i), QStringLiteral("1,%1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    report.summary = {{QStringLiteral("عدد المواد"), QString::number(count)}};
    return report;
}

// The catalogue's table, as the items page creates it.
inline void create_items_table(Connection& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
        " category TEXT DEFAULT '', price REAL DEFAULT 0, cost REAL DEFAULT 0, quantity REAL DEFAULT 0,"
        " description TEXT DEFAULT '', image_path TEXT DEFAULT '', item_uid TEXT DEFAULT '')"));
}

inline void add_item(Connection& db, const QString& name, double price, double cost) {
    create_items_table(db);
    db.exec(QStringLiteral("INSERT INTO items(name, price, cost) VALUES(?, ?, ?)"), {name, price, cost});
}

inline qint64 add_invoice(Connection& db, const QString& date, const QString& time, const QVariant& net,
                          const QVariant& discount = 0, const QString& user = QStringLiteral("admin"),
                          int returned = 0) {
    db.exec(QStringLiteral(
                "INSERT INTO invoices(inv_date, inv_time, items_txt, net, discount, username, returned)"
                " VALUES(?, ?, '', ?, ?, ?, ?)"),
            {date, time, net, discount, user, returned});
    return db.last_insert_id();
}

inline void add_line(Connection& db, const QString& name, double qty, double price, double cost,
                     const QString& date, const QVariant& invoice_id = QVariant()) {
    db.exec(
        QStringLiteral("INSERT INTO sale_items(item_name, qty, unit_price, unit_cost, sale_date, invoice_id)"
                       " VALUES(?, ?, ?, ?, ?, ?)"),
        {name, qty, price, cost, date, invoice_id});
}

// The output of a poppler tool run on a file; empty when it fails.
inline QString poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfPages {
    int count = 0;
    QStringList sizes;  // "W x H" in points, one per page
};

inline PdfPages pdf_pages(const QString& path) {
    PdfPages pages;
    const QString info = poppler(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1000"), path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            pages.count = line.mid(6).trimmed().toInt();
        } else if (line.startsWith(QStringLiteral("Page")) && line.contains(QStringLiteral("size:"))) {
            // "Page    1 size: 841.89 x 595.28 pts (A4)"
            const QString size = line.section(QStringLiteral("size:"), 1).trimmed();
            pages.sizes << size.section(QStringLiteral(" pts"), 0, 0);
        }
    }
    return pages;
}

inline QString pdf_text(const QString& path) {
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The texts of every table cell of an HTML document as Qt's rich text reads it, table by table, row by
// row.
inline std::vector<std::vector<QStringList>> html_tables(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    std::vector<std::vector<QStringList>> tables;
    const std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                std::vector<QStringList> rows;
                for (int r = 0; r < table->rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        QTextCursor cursor = cell.firstCursorPosition();
                        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                        cells << cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
                    }
                    rows.push_back(cells);
                }
                tables.push_back(rows);
            }
            walk(child);
        }
    };
    walk(document.rootFrame());
    return tables;
}

// The rows of the first table whose header row is `headers`; empty when there is none.
inline std::vector<QStringList> html_table_with(const QString& html, const QStringList& headers) {
    for (const auto& table : html_tables(html)) {
        if (!table.empty() && table.front() == headers) {
            return std::vector<QStringList>(table.begin() + 1, table.end());
        }
    }
    return {};
}

// Limits the size of every file this process writes, for as long as the object lives; a write past
// the limit fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

}  // namespace nuvra::testing
