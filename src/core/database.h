#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "config.h"
#include "core/settings_keys.h"

struct sqlite3;

namespace nuvra {

struct StatementCache;

// A failure of the database, carrying SQLite's own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0);
    QString message() const { return message_; }
    // SQLite's primary result code; 0 for a failure found by the program itself.
    int code() const { return code_; }

private:
    QString message_;
    int code_;
};

// One result row, read by column name. NULL reads as an invalid QVariant.
class Row {
public:
    Row(std::shared_ptr<const QStringList> columns, QVariantList values);

    // Throws DbError for a column the row does not have.
    const QVariant& operator[](const QString& column) const;
    const QVariant& at(int index) const { return values_.at(index); }
    bool has(const QString& column) const { return columns_->contains(column); }
    const QStringList& columns() const { return *columns_; }
    int size() const { return static_cast<int>(values_.size()); }

    bool is_null(const QString& column) const { return !(*this)[column].isValid(); }
    QString text(const QString& column) const { return (*this)[column].toString(); }
    double real(const QString& column) const { return (*this)[column].toDouble(); }
    qint64 integer(const QString& column) const { return (*this)[column].toLongLong(); }
    std::optional<double> optional_real(const QString& column) const;

private:
    std::shared_ptr<const QStringList> columns_;
    QVariantList values_;
};

using Rows = std::vector<Row>;

// Parameters bound by type to "?" placeholders: invalid QVariant as NULL, integers and bools as
// INTEGER, reals as REAL, QString as TEXT, QByteArray as BLOB.
using Params = QVariantList;

// A plain SQLite connection: prepared statements with bound parameters, a wait for locks held by
// other connections (5 seconds unless told otherwise), autocommit unless a Transaction is open.
// Each SQL text is prepared once and its statement kept for the next call with the same text.
class Connection {
public:
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };
    static constexpr std::chrono::milliseconds DEFAULT_LOCK_WAIT{5000};

    explicit Connection(const QString& path, Mode mode = Mode::ReadWriteCreate,
                        std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    bool is_open() const { return handle_ != nullptr; }
    // Closes the connection; throws DbError when SQLite refuses. Closing twice does nothing.
    void close();

    // Runs one statement; returns the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs several statements without parameters.
    void exec_script(const QString& sql);
    Rows query(const QString& sql, const Params& params = {});
    std::optional<Row> query_one(const QString& sql, const Params& params = {});
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 last_insert_id() const;

    bool in_transaction() const;
    // Throws DbError when the file is open for reading only, as a file without write access opens.
    void require_writable() const;
    // Stops the statement running on this connection at its next step; the only call that is safe
    // from another thread.
    void interrupt() const;
    bool table_exists(const QString& table);
    // Column names of a table in file order; empty when the table does not exist.
    QStringList table_columns(const QString& table);

    sqlite3* handle() const { return handle_; }

private:
    friend class Cursor;
    QString path_;
    sqlite3* handle_ = nullptr;
    std::shared_ptr<StatementCache> statements_;
};

// A query read one row at a time, for results too large to hold as Rows. Columns are found by name
// once; a text is read as the UTF-8 bytes SQLite holds, valid until the next row.
class Cursor {
public:
    Cursor(Connection& connection, const QString& sql, const Params& params = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Steps to the next row; false after the last. Throws DbError.
    bool next();
    // The index of a result column; throws DbError for a name the query does not have.
    int column(const QString& name) const;
    bool is_null(int column) const;
    double real(int column) const;  // NULL reads as 0
    qint64 integer(int column) const;
    QByteArrayView utf8(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A unit of writes: BEGIN IMMEDIATE, or a savepoint when a transaction is already open, so that
// operations join the caller's transaction and a failing one still changes nothing. Rolls back in the
// destructor unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    QString savepoint_;
    bool done_ = false;
};

// The data store: the connection to the shop's database with the core schema, its migrations and
// the operations several subsystems share (settings, users, fixed costs). Each operation commits at
// once, or joins an open Transaction. The ledger's tables have their operations in the ledger's logic.
class DB : public Connection {
public:
    explicit DB(const QString& path = APP_DB(), std::chrono::milliseconds lock_wait = DEFAULT_LOCK_WAIT);

    // Settings. get() without a default tells a missing key (no value) from an empty one ("").
    std::optional<QString> get(SettingKey key);
    QString get(SettingKey key, const QString& fallback);
    void set(SettingKey key, const QString& value);
    void set(SettingKey key, const char* value) { set(key, QString::fromUtf8(value)); }
    void set(SettingKey key, double value);  // throws for a value that is not finite
    void set(SettingKey key, qint64 value);
    void set(SettingKey key, int value) { set(key, static_cast<qint64>(value)); }
    void set(SettingKey key, bool value) = delete;

    // Users.
    Rows get_users();
    int user_count();
    void upsert_user(const QString& username, const QString& display_name,
                     const std::optional<QString>& pin_hash = std::nullopt,
                     const std::optional<QString>& pwd_hash = std::nullopt,
                     const QString& role = QStringLiteral("admin"));
    void delete_user(qint64 uid);
    bool verify_pwd(const QString& username, const QString& pwd);

    // Fixed costs.
    Rows get_fc();
    void upsert_fc(const QString& label, double value);
    void delete_fc(const QString& label);

private:
    void run_opening_sequence();
};

// A setting read over any connection: no value for a missing key, "" for an empty one.
std::optional<QString> read_setting(Connection& connection, SettingKey key);

// True for a zero-padded YYYY-MM-DD text that names a real calendar date.
bool is_iso_date(const QString& text);

}  // namespace nuvra
