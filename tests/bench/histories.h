#pragma once

// The shop histories that the database benchmarks run on: one, two and five years of trade ending on
// 2026-12-31, made for the run (the five-year one the same file as `nuvra_make_history FILE --years 5
// --end 2026-12-31`), each opened once by the program so that its opening's one-time work is done; and
// statements prepared once through the C API, as a plain SQLite program keeps them.

#include <sqlite3.h>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/database.h"
#include "history.h"

namespace nuvra::bench {

inline const QDate HISTORY_END(2026, 12, 31);

struct History {
    int years = 0;
    QString path;
    history::Counts counts;
};

// Makes the histories of the given lengths in `folder`.
inline std::vector<History> make_histories(const QTemporaryDir& folder, std::initializer_list<int> lengths) {
    std::vector<History> made;
    for (const int years : lengths) {
        History entry;
        entry.years = years;
        entry.path = QDir(folder.path()).filePath(QStringLiteral("history_%1y.db").arg(years));
        history::Options options;
        options.years = years;
        options.end = HISTORY_END;
        entry.counts = history::make_history(entry.path, options);
        DB(entry.path).close();
        std::printf("history of %d year(s): %lld invoices, %lld sold lines\n", years,
                    static_cast<long long>(entry.counts.invoices),
                    static_cast<long long>(entry.counts.sale_items));
        made.push_back(entry);
    }
    std::fflush(stdout);
    return made;
}

// Statements prepared at their first use and then reset and rebound, parameters bound by their type.
class Prepared {
public:
    explicit Prepared(sqlite3* db) : db_(db) {}
    ~Prepared() {
        for (auto& [sql, stmt] : statements_) {
            sqlite3_finalize(stmt);
        }
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Runs the statement to its end, reading every column of every row by its type (numbers as numbers,
    // texts as UTF-8); returns the first row as text.
    std::vector<QByteArray> run(const char* sql, std::initializer_list<QVariant> params = {}) {
        sqlite3_stmt* stmt = statement(sql);
        int index = 1;
        for (const QVariant& param : params) {
            bind(stmt, index++, param);
        }
        std::vector<QByteArray> first;
        int rc = sqlite3_step(stmt);
        bool first_row = true;
        while (rc == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (first_row) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    first.emplace_back(text != nullptr ? text : "");
                    continue;
                }
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        read_ += static_cast<double>(sqlite3_column_int64(stmt, c));
                        break;
                    case SQLITE_FLOAT:
                        read_ += sqlite3_column_double(stmt, c);
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        read_ += sqlite3_column_text(stmt, c) != nullptr ? sqlite3_column_bytes(stmt, c) : 0;
                }
            }
            first_row = false;
            rc = sqlite3_step(stmt);
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "bare statement failed: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
        sqlite3_reset(stmt);
        return first;
    }

    qint64 last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

private:
    sqlite3_stmt* statement(const char* sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
        statements_.emplace(sql, stmt);
        return stmt;
    }

    static void bind(sqlite3_stmt* stmt, int index, const QVariant& param) {
        if (!param.isValid()) {
            sqlite3_bind_null(stmt, index);
        } else if (param.typeId() == QMetaType::Int || param.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, index, param.toLongLong());
        } else if (param.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, index, param.toDouble());
        } else {
            const QByteArray text = param.toString().toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> statements_;
    // What was read, kept so that the reads are not optimized away.
    double read_ = 0;
};

inline sqlite3* open_bare(const QString& path) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    sqlite3_busy_timeout(handle, 5000);
    return handle;
}

}  // namespace nuvra::bench
