/*
 * Wraps SQLite in rows, cursors, cached prepared statements and nested transactions, and builds on
 * them the program's own database with its settings, users and fixed costs. SQL text goes from a
 * Connection or Cursor into a Statement, which borrows a prepared statement from the connection's
 * StatementCache, binds the values, steps through the result and gives the statement back when
 * destroyed. A failing prepare, bind or step throws DbError with SQLite's primary result code, and
 * callers branch on that code. Constructing a DB opens the file and then brings its schema up to
 * date; those steps depend on their order, because later ones use tables and columns that earlier
 * ones add.
 */
#include "database.h"

#include <sqlite3.h>
#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <cmath>
#include <unordered_map>

#include "settings_keys.h"
#include "textforms.h"

namespace nuvra {

// The base class gets the text as UTF-8 for what(), while message_ keeps the QString so that no
// conversion is needed to show or compare it.
DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), message_(message), code_(code) {}

// The column names are shared between the rows of one result, so a row carries only its own
// values; both lists must have the same length and order.
Row::Row(std::shared_ptr<const QStringList> columns, QVariantList values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

// Matches the name exactly, case included, by a linear search; when two result columns share a
// name, the first one wins. The reference lives only as long as the row.
const QVariant& Row::operator[](const QString& column) const {
    const qsizetype index = columns_->indexOf(column);
    if (index < 0) {
        throw DbError(QStringLiteral("no such column in the row: %1").arg(column));
    }
    return values_.at(index);
}

std::optional<double> Row::optional_real(const QString& column) const {
    const QVariant& value = (*this)[column];
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toDouble();
}

// The prepared statements of one connection by SQL text.
struct StatementCache : std::enable_shared_from_this<StatementCache> {
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool in_use = false;
        // The value of the uses counter when the statement was last taken; the smallest one marks
        // the statement idle for longest.
        quint64 last_use = 0;
    };
    // Enough for every text a page runs over and over; texts built with changing names fall out.
    static constexpr size_t LIMIT = 128;

    // Statements hold pointers to these entries while they run. An unordered_map keeps its
    // elements in place when it grows, so the pointers survive insertions, but an entry in use
    // must not be erased.
    std::unordered_map<QString, Entry> entries;
    quint64 uses = 0;
    // Set when the connection is closed: statements still running are finalized when done.
    bool closed = false;

    // Finalizes every statement not running.
    void finalize_idle() {
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.in_use) {
                ++it;
            } else {
                sqlite3_finalize(it->second.stmt);
                it = entries.erase(it);
            }
        }
    }

    // Drops the least recently used idle statement when the cache is full.
    void make_room() {
        if (entries.size() < LIMIT) {
            return;
        }
        // With last_use values 4 (in use), 6 and 9, the entry with 6 is dropped: the running one
        // is passed over although it is older.
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!it->second.in_use &&
                (oldest == entries.end() || it->second.last_use < oldest->second.last_use)) {
                oldest = it;
            }
        }
        // When every cached statement is running there is nothing to drop, and the cache grows
        // past LIMIT for a while rather than finalizing a statement under its user.
        if (oldest != entries.end()) {
            sqlite3_finalize(oldest->second.stmt);
            entries.erase(oldest);
        }
    }
};

namespace {

// UTF-8 from SQLite as it is: QString::fromUtf8 would drop a leading U+FEFF as a byte order mark.
QString text_from_sqlite(const char* text, qsizetype size = -1) {
    // SQLite hands out a null pointer for a NULL value or when memory runs out; both become a null
    // QString. A size of -1 means the text ends at its first zero byte, while a given size keeps
    // zero bytes inside the text.
    if (text == nullptr) {
        return {};
    }
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder(size < 0 ? QByteArrayView(text, qstrlen(text)) : QByteArrayView(text, size));
}

// Without a handle, as when SQLite couldn't even allocate one, only the general text for the code
// is available. With a handle, the text describes its most recent failure, so it has to be read
// before another call on that handle.
QString error_text(sqlite3* handle, int rc) {
    return text_from_sqlite(handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
}

[[noreturn]] void fail(sqlite3* handle, int rc) {
    const QString message = error_text(handle, rc);
    // The low byte of an extended code is its primary code: 2067 (SQLITE_CONSTRAINT_UNIQUE) & 0xff
    // gives 19 (SQLITE_CONSTRAINT). Callers can therefore compare code() with the primary
    // constants.
    throw DbError(message, rc & 0xff);
}

const QString NOT_FINITE_MESSAGE = QStringLiteral("رقم غير محدود لا يمكن حفظه");

// The handle is null after close(), so a later use ends in a DbError here instead of passing a
// null handle to SQLite.
sqlite3* require_open(sqlite3* handle) {
    if (handle == nullptr) {
        throw DbError(QStringLiteral("Cannot operate on a closed database."), SQLITE_MISUSE);
    }
    return handle;
}

// A prepared statement taken from its connection's cache: reset and rebound when it is taken again,
// so that each SQL text is prepared once. A text whose cached statement is still running (a cursor
// over it, or a query nested inside one) gets a statement of its own, finalized after use.
class Statement {
public:
    // The open check runs in the first initializer, before the cache is touched. The constructor
    // marks an entry as in use only after preparing has succeeded, so a syntax error leaves the
    // cache as it was.
    Statement(StatementCache& cache, sqlite3* handle, const QString& sql)
        : handle_(require_open(handle)), cache_(cache.shared_from_this()) {
        const auto found = cache_->entries.find(sql);
        if (found != cache_->entries.end() && !found->second.in_use) {
            entry_ = &found->second;
        } else {
            sqlite3_stmt* prepared = prepare(sql);
            // The cached statement for this text is running, so the new one stays outside the
            // cache: entry_ remains null, and the destructor takes that as the sign to finalize
            // it.
            if (found != cache_->entries.end()) {
                stmt_ = prepared;
                return;
            }
            // Room is made before the insertion, so the new entry, not yet marked as in use, can't
            // be the one thrown out.
            cache_->make_room();
            entry_ = &cache_->entries.emplace(sql, StatementCache::Entry{prepared}).first->second;
        }
        entry_->in_use = true;
        entry_->last_use = ++cache_->uses;
        stmt_ = entry_->stmt;
    }
    ~Statement() {
        // A private statement, or one whose connection is already gone, has nobody left to reuse
        // it and is finalized here. For a closed connection this also lets SQLite finish the
        // delayed close once the last statement is gone.
        if (entry_ == nullptr || cache_->closed) {
            sqlite3_finalize(stmt_);
            if (entry_ != nullptr) {
                entry_->stmt = nullptr;
                entry_->in_use = false;
            }
            return;
        }
        // The reset comes at release, not at the next use, because an unfinished SELECT would
        // otherwise keep its read lock on the file, and because SQLite refuses to bind values to a
        // statement that is still running. Clearing the bindings frees the copies of texts and
        // blobs held for it.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        entry_->in_use = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Requires exactly as many values as the statement has parameters. SQLite itself would
    // silently treat a missing one as NULL.
    void bind(const Params& params) {
        const int expected = sqlite3_bind_parameter_count(stmt_);
        if (expected != params.size()) {
            throw DbError(QStringLiteral("Incorrect number of bindings supplied. The statement uses %1, and "
                                         "there are %2 supplied.")
                              .arg(expected)
                              .arg(params.size()),
                          SQLITE_MISUSE);
        }
        for (int i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, the list from 0.
            bind_one(i + 1, params.at(i));
        }
    }

    // True while there is a row to read.
    bool step() {
        // May wait up to the connection's lock_wait while another program holds the file, after
        // which it ends in SQLITE_BUSY and throws.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        fail(handle_, rc);
    }

    Row row() {
        // Names are read at the first row and shared by those that follow, so a result of 1000
        // rows holds one list of names.
        if (!columns_) {
            QStringList names;
            const int count = sqlite3_column_count(stmt_);
            for (int i = 0; i < count; ++i) {
                names << text_from_sqlite(sqlite3_column_name(stmt_, i));
            }
            columns_ = std::make_shared<const QStringList>(std::move(names));
        }
        QVariantList values;
        values.reserve(columns_->size());
        for (int i = 0; i < columns_->size(); ++i) {
            values << column(i);
        }
        return Row(columns_, std::move(values));
    }

private:
    void bind_one(int index, const QVariant& value) {
        int rc = SQLITE_OK;
        // Only an invalid variant or a nullptr becomes NULL. A null QString is a valid variant of
        // another type, so it isn't stored as NULL by this branch.
        if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (holds_integer(value)) {
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        } else if (holds_real(value)) {
            // SQLite would keep NaN as NULL and an infinity as it is, neither of them a figure.
            const double real = value.toDouble();
            if (!std::isfinite(real)) {
                throw DbError(NOT_FINITE_MESSAGE);
            }
            rc = sqlite3_bind_double(stmt_, index, real);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because the
            // local array is destroyed when this block ends, before the statement is stepped.
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) {
            fail(handle_, rc);
        }
    }

    // Goes by the type of the stored value, not the declared type of the column, as SQLite may
    // hold different types in one column.
    QVariant column(int i) {
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, i)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(stmt_, i));
            case SQLITE_TEXT: {
                // The text is fetched before its length: fetching may convert the value to UTF-8,
                // and the byte count is right only after that.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
                return QVariant(text_from_sqlite(text, sqlite3_column_bytes(stmt_, i)));
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
                // An empty blob comes as a null pointer with length 0 and gives an empty array in
                // a valid variant, so it stays distinct from NULL.
                return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, i)));
            }
            default:
                // NULL becomes an invalid variant, which bind_one turns back into NULL, so a value
                // read from one row can be bound again unchanged.
                return QVariant();
        }
    }

    sqlite3_stmt* prepare(const QString& sql) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        sqlite3_stmt* stmt = nullptr;
        // The persistent flag tells SQLite that the statement will be kept for long, so it avoids
        // using its small lookaside memory for it.
        const int rc = sqlite3_prepare_v3(handle_, text.constData(), static_cast<int>(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
        if (rc != SQLITE_OK) {
            fail(handle_, rc);
        }
        // SQLite compiles only the first statement and points tail at the rest. "SELECT 1;" leaves
        // nothing and passes; "SELECT 1; SELECT 2" leaves " SELECT 2" and is refused, since the
        // second part would otherwise be ignored silently. The first statement is compiled by then
        // and must be finalized before the throw.
        if (tail != nullptr && !QByteArray(tail).trimmed().isEmpty()) {
            sqlite3_finalize(stmt);
            throw DbError(QStringLiteral("You can only execute one statement at a time."), SQLITE_MISUSE);
        }
        return stmt;
    }

public:
    sqlite3_stmt* raw() const { return stmt_; }

private:
    sqlite3* handle_;
    // Kept alive by the statement, so that a cursor may outlive its connection.
    std::shared_ptr<StatementCache> cache_;
    // Null for a statement of its own; otherwise the cache entry to give back.
    StatementCache::Entry* entry_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<const QStringList> columns_;
};

}  // namespace

// Holds the Statement out of the header, so code that uses cursors needs neither sqlite3.h nor the
// cache.
struct Cursor::Impl {
    Impl(StatementCache& cache, sqlite3* handle, const QString& sql) : statement(cache, handle, sql) {}
    Statement statement;
};

// If binding throws, impl_ is already built and its destructor puts the statement back in the
// cache.
Cursor::Cursor(Connection& connection, const QString& sql, const Params& params)
    : impl_(std::make_unique<Impl>(*connection.statements_, connection.handle(), sql)) {
    impl_->statement.bind(params);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Cursor::~Cursor() = default;

// Must have returned true before a column is read. After it has returned false, another call makes
// SQLite run the query again from its start.
bool Cursor::next() {
    return impl_->statement.step();
}

// Works before the first next(), since the names belong to the statement and not to a row. It
// compares the names one by one, so look a column up once before the loop and use the number
// inside it. Numbers start at 0, and the first of two equal names wins.
int Cursor::column(const QString& name) const {
    sqlite3_stmt* stmt = impl_->statement.raw();
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        if (text_from_sqlite(sqlite3_column_name(stmt, i)) == name) {
            return i;
        }
    }
    throw DbError(QStringLiteral("no such column in the result: %1").arg(name));
}

// Ask this before reading the value in another form: SQLite leaves the reported type undefined
// once a value has been converted.
bool Cursor::is_null(int column) const {
    return sqlite3_column_type(impl_->statement.raw(), column) == SQLITE_NULL;
}

// NULL reads as 0.0 here, so where the difference matters is_null() has to be asked first.
double Cursor::real(int column) const {
    return sqlite3_column_double(impl_->statement.raw(), column);
}

qint64 Cursor::integer(int column) const {
    return sqlite3_column_int64(impl_->statement.raw(), column);
}

// Gives a view into SQLite's own memory without copying. It holds only until the next next(), a
// conversion of the same column or the end of the cursor; copy the bytes to keep them longer. NULL
// gives an empty view over "", not a null pointer.
QByteArrayView Cursor::utf8(int column) const {
    sqlite3_stmt* stmt = impl_->statement.raw();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QByteArrayView(text != nullptr ? text : "", sqlite3_column_bytes(stmt, column));
}

// ---- Connection ----

Connection::Connection(const QString& path, Mode mode, std::chrono::milliseconds lock_wait)
    : path_(path), statements_(std::make_shared<StatementCache>()) {
    int flags = 0;
    switch (mode) {
        case Mode::ReadWriteCreate:
            flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::ReadWrite:
            flags = SQLITE_OPEN_READWRITE;
            break;
        case Mode::ReadOnly:
            flags = SQLITE_OPEN_READONLY;
            break;
    }
    const QByteArray file = path.toUtf8();
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the handle is closed. SQLite
        // usually returns a handle even when opening fails, and it has to be closed in that case
        // too.
        const QString message = error_text(handle, rc);
        sqlite3_close(handle);
        throw DbError(message, rc & 0xff);
    }
    // Makes locked calls retry for up to this time before they fail with SQLITE_BUSY; zero or less
    // turns the waiting off.
    sqlite3_busy_timeout(handle, static_cast<int>(lock_wait.count()));
    handle_ = handle;
}

Connection::~Connection() {
    statements_->finalize_idle();
    // Cursors still open share the cache object and read this flag when they end, so that they
    // finalize their statements instead of leaving them in a cache nobody uses.
    statements_->closed = true;
    if (handle_ != nullptr) {
        // Waits, as a zombie, for the statements of cursors still open.
        sqlite3_close_v2(handle_);
    }
}

// Unlike the destructor, reports a failure. A second call does nothing.
void Connection::close() {
    if (handle_ == nullptr) {
        return;
    }
    if (in_transaction()) {
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    statements_->finalize_idle();
    // SQLite refuses to close with SQLITE_BUSY while a statement exists, which is why the idle
    // ones are finalized first. If a cursor is still open this throws and handle_ stays set, so
    // the connection remains open and close() can be called again after the cursor ends.
    const int rc = sqlite3_close(handle_);
    if (rc != SQLITE_OK) {
        fail(handle_, rc);
    }
    handle_ = nullptr;
}

int Connection::exec(const QString& sql, const Params& params) {
    Statement statement(*statements_, handle_, sql);
    statement.bind(params);
    // Rows are read and dropped, because a statement that returns some takes effect in full only
    // when stepped to its end.
    while (statement.step()) {
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE: an UPDATE that matches 3 rows gives
    // 3. Other statements, such as CREATE TABLE, don't reset it, so the result means something
    // only after one of those three.
    return sqlite3_changes(handle_);
}

// Runs several statements separated by semicolons, without parameters and without the cache. It
// stops at the first failure and leaves a transaction begun by the script open, so the caller has
// to roll it back.
void Connection::exec_script(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(require_open(handle_), text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // SQLite allocated this text, so it is copied first, then freed, and only then is the
        // exception thrown.
        const QString message = text_from_sqlite(error != nullptr ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError(message, rc & 0xff);
    }
}

// Reads the whole result into memory before returning, so the statement is free again and the
// caller may write to the same tables while going through the rows.
Rows Connection::query(const QString& sql, const Params& params) {
    Statement statement(*statements_, handle_, sql);
    statement.bind(params);
    Rows rows;
    while (statement.step()) {
        rows.push_back(statement.row());
    }
    return rows;
}

std::optional<Row> Connection::query_one(const QString& sql, const Params& params) {
    Statement statement(*statements_, handle_, sql);
    statement.bind(params);
    if (statement.step()) {
        return statement.row();
    }
    return std::nullopt;
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    const std::optional<Row> row = query_one(sql, params);
    // No row and a NULL in the first column both give an invalid variant; use query_one() to tell
    // them apart.
    return row && row->size() > 0 ? row->at(0) : QVariant();
}

qint64 Connection::last_insert_id() const {
    return sqlite3_last_insert_rowid(require_open(handle_));
}

// May be called from another thread while a query runs; that query then fails with
// SQLITE_INTERRUPT and its step() throws. The connection must not be closed at the same time.
void Connection::interrupt() const {
    if (handle_ != nullptr) {
        sqlite3_interrupt(handle_);
    }
}

void Connection::require_writable() const {
    // Looks at the opened file rather than the requested mode, because SQLite opens a
    // write-protected file read-only even when asked for read and write. This lets a caller stop
    // before starting work that can't be saved.
    if (sqlite3_db_readonly(require_open(handle_), "main") == 1) {
        throw DbError(text_from_sqlite(sqlite3_errstr(SQLITE_READONLY)), SQLITE_READONLY);
    }
}

bool Connection::in_transaction() const {
    // SQLite switches autocommit off from BEGIN or an outer SAVEPOINT until the transaction ends,
    // including an end that SQLite forces itself after some errors.
    return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

bool Connection::table_exists(const QString& table) {
    return query_one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .has_value();
}

QStringList Connection::table_columns(const QString& table) {
    QStringList names;
    for (const Row& row : query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        names << row.text(QStringLiteral("name"));
    }
    return names;
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // SQLite has no nested BEGIN, so an inner Transaction becomes a savepoint. It can be undone
    // alone, but what it commits lasts only if the outermost one commits too.
    if (connection_.in_transaction()) {
        static int counter = 0;
        savepoint_ = QStringLiteral("nuvra_sp_%1").arg(++counter);
        connection_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        // IMMEDIATE takes the write lock at the start, so a busy file is reported here, before any
        // work, and not at the first write halfway through.
        connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

Transaction::~Transaction() {
    // SQLite may already have rolled back by itself, for example on a full disk; another ROLLBACK
    // would then fail.
    if (done_ || !connection_.is_open() || !connection_.in_transaction()) {
        return;
    }
    try {
        if (savepoint_.isEmpty()) {
            connection_.exec(QStringLiteral("ROLLBACK"));
        } else {
            connection_.exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
            // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it has to be
            // released as well.
            connection_.exec(QStringLiteral("RELEASE ") + savepoint_);
        }
    } catch (const DbError&) {
        // Nothing more can be done from a destructor; the caller already has the first failure.
    }
}

void Transaction::commit() {
    connection_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT")
                                          : QStringLiteral("RELEASE ") + savepoint_);
    // Set only after the statement succeeds: if COMMIT throws, the destructor still rolls back and
    // doesn't leave the transaction open.
    done_ = true;
}

// ---- DB: schema and opening sequence ----

namespace {

// IF NOT EXISTS leaves an existing table untouched, so a column added to this text alone never
// reaches older files; it needs a line in ADDED_COLUMNS too. Columns listed only there, such as
// order_type of invoices, are added to new files by the same path.
const char* const CORE_SCHEMA = R"SQL(
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT
);
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT UNIQUE NOT NULL,
    display_name TEXT,
    pin_hash TEXT,
    password_hash TEXT,
    role TEXT DEFAULT 'admin',
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS daily_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT UNIQUE,
    year INT,
    month INT,
    day INT,
    sales REAL DEFAULT 0,
    purchases REAL DEFAULT 0,
    invoices REAL DEFAULT 0,
    withdrawals REAL DEFAULT 0,
    added_capital REAL DEFAULT 0,
    day_profit REAL,
    updated_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS month_archive (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    year INT,
    month INT,
    month_name TEXT,
    total_sales REAL DEFAULT 0,
    total_purchases REAL DEFAULT 0,
    total_invoices REAL DEFAULT 0,
    total_fixed_costs REAL DEFAULT 0,
    total_withdrawals REAL DEFAULT 0,
    total_added_capital REAL DEFAULT 0,
    net_profit REAL DEFAULT 0,
    avg_daily_sales REAL DEFAULT 0,
    days_recorded INT DEFAULT 0,
    days_in_month INT DEFAULT 0,
    inventory_open REAL DEFAULT 0,
    inventory_close REAL DEFAULT 0,
    inventory_diff REAL DEFAULT 0,
    margin_factor REAL DEFAULT 0,
    archived_at TEXT DEFAULT (datetime('now','localtime')),
    notes TEXT DEFAULT '',
    UNIQUE(year, month)
);
CREATE TABLE IF NOT EXISTS inventory (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT UNIQUE,
    unit_price REAL DEFAULT 0,
    quantity REAL DEFAULT 0,
    total_value REAL DEFAULT 0,
    updated_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS fixed_costs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    label TEXT UNIQUE,
    value REAL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    content TEXT DEFAULT '',
    updated_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS expenses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    type TEXT NOT NULL CHECK(type IN ('purchase','variable')),
    amount REAL DEFAULT 0,
    note TEXT DEFAULT '',
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS employee_sales (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    employee TEXT NOT NULL,
    year INT,
    month INT,
    sales REAL DEFAULT 0,
    UNIQUE(employee, year, month)
);
CREATE TABLE IF NOT EXISTS employee_adjustments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    employee TEXT NOT NULL,
    year INT,
    month INT,
    type TEXT NOT NULL CHECK(type IN ('bonus','penalty')),
    amount REAL DEFAULT 0,
    reason TEXT DEFAULT '',
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS withdrawal_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    amount REAL DEFAULT 0,
    note TEXT DEFAULT '',
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS sale_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    item_name TEXT NOT NULL,
    qty REAL DEFAULT 1,
    unit_price REAL DEFAULT 0,
    unit_cost REAL DEFAULT 0,
    sale_date TEXT DEFAULT (date('now','localtime'))
);
CREATE TABLE IF NOT EXISTS invoices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    inv_date TEXT NOT NULL,
    inv_time TEXT NOT NULL,
    items_txt TEXT,
    net REAL DEFAULT 0,
    discount REAL DEFAULT 0,
    username TEXT DEFAULT '',
    items_json TEXT DEFAULT '[]',
    returned INTEGER DEFAULT 0,
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS cash_box (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    type TEXT NOT NULL CHECK(type IN ('withdraw','deposit')),
    amount REAL DEFAULT 0,
    note TEXT DEFAULT '',
    created_at TEXT DEFAULT (datetime('now','localtime'))
);
)SQL";

// Kept apart from the core tables because a refused write is tolerated for the indexes but not for
// the tables.
const char* const DATE_INDEXES = R"SQL(
CREATE INDEX IF NOT EXISTS idx_invoices_inv_date ON invoices(inv_date);
CREATE INDEX IF NOT EXISTS idx_sale_items_sale_date ON sale_items(sale_date);
)SQL";

// The three texts are put into ALTER TABLE as they stand. SQLite accepts there only constant
// defaults, and NOT NULL only together with a default that isn't NULL.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* declaration;
};

// In the order in which they are added; a column that exists already is left as it is.
const AddedColumn ADDED_COLUMNS[] = {
    {"invoices", "items_json", "TEXT DEFAULT '[]'"},
    {"invoices", "returned", "INTEGER DEFAULT 0"},
    {"invoices", "order_type", "TEXT DEFAULT 'غير محدد'"},
    {"users", "allowed_pages", "TEXT DEFAULT ''"},
    {"sale_items", "unit_price", "REAL DEFAULT 0"},
    {"sale_items", "unit_cost", "REAL DEFAULT 0"},
    {"sale_items", "invoice_id", "INTEGER"},
    {"sale_items", "item_id", "INTEGER"},
    {"sale_items", "item_uid", "TEXT DEFAULT ''"},
    {"items", "item_uid", "TEXT DEFAULT ''"},
    {"items", "image_path", "TEXT DEFAULT ''"},
};

// A write that the file refuses for now: it is read-only, or another program holds it.
bool is_refused_write(const DbError& error) {
    return error.code() == SQLITE_READONLY || error.code() == SQLITE_BUSY || error.code() == SQLITE_LOCKED;
}

bool is_missing_table(const DbError& error) {
    // SQLite reports a missing table with the general code SQLITE_ERROR, which a syntax error
    // shares, so the message has to decide.
    return error.message().startsWith(QStringLiteral("no such table"));
}

// Sets `assignment` on the rows of `table` that match `condition`. Runs no write at all when no row
// matches, so that opening a file that needs nothing writes nothing and a read-only file still opens.
// Does nothing when the table does not exist.
void repair(Connection& connection, const QString& table, const QString& assignment,
            const QString& condition) {
    try {
        if (connection.query_one(
                QStringLiteral("SELECT 1 AS found FROM %1 WHERE %2 LIMIT 1").arg(table, condition))) {
            // This form of arg() fills the places in one pass, so a percent sign inside an
            // inserted text isn't taken for another place.
            connection.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignment, condition));
        }
    } catch (const DbError& error) {
        if (!is_missing_table(error)) {
            throw;
        }
    }
}

}  // namespace

// The base Connection is complete before the sequence starts, so the sequence can use its methods,
// and its destructor closes the file if the sequence throws.
DB::DB(const QString& path, std::chrono::milliseconds lock_wait)
    : Connection(path, Mode::ReadWriteCreate, lock_wait) {
    run_opening_sequence();
}

// Runs at each opening and must stay repeatable: a step checks what exists and writes only what is
// lacking. Columns come before the repairs and indexes, since order_type, item_uid and invoice_id
// may be missing until then.
void DB::run_opening_sequence() {
    // 1. The core tables, as one unit.
    try {
        exec_script(QStringLiteral("BEGIN;") + QString::fromUtf8(CORE_SCHEMA) + QStringLiteral("COMMIT;"));
    } catch (const DbError&) {
        // The script stops where it failed with its BEGIN still in force; if BEGIN itself failed,
        // there is nothing to roll back.
        if (in_transaction()) {
            exec_script(QStringLiteral("ROLLBACK;"));
        }
        throw;
    }

    // The indexes of the dates, which every lookup by date goes through. A file that cannot be written
    // now opens without them; a later opening makes them.
    try {
        exec_script(QStringLiteral("BEGIN;") + QString::fromUtf8(DATE_INDEXES) + QStringLiteral("COMMIT;"));
    } catch (const DbError& error) {
        if (in_transaction()) {
            exec_script(QStringLiteral("ROLLBACK;"));
        }
        if (!is_refused_write(error)) {
            throw;
        }
    }

    // 2. Columns that older files lack.
    for (const AddedColumn& added : ADDED_COLUMNS) {
        const QString table = QString::fromUtf8(added.table);
        const QStringList columns = table_columns(table);
        const QString column = QString::fromUtf8(added.column);
        // An empty list means that the table doesn't exist yet, as with items in a new file; its
        // columns are checked again at a later opening.
        if (columns.isEmpty() || columns.contains(column)) {
            continue;
        }
        try {
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(table, column, QString::fromUtf8(added.declaration)));
        } catch (const DbError& error) {
            // Another program opening the same file may have added it since the columns were read.
            if (!error.message().startsWith(QStringLiteral("duplicate column name")) ||
                !table_columns(table).contains(column)) {
                throw;
            }
        }
    }

    // 3. Returns and 4. order types of older invoices, once per file: every invoice this program
    // writes has both, so after one pass only a file from an older program needs the scan. An empty
    // table costs nothing to scan and gets no marker, which keeps a new file's settings empty.
    // A file that cannot be written now opens as it is, and a later opening repairs it.
    if (!get(settings_key::invoice_values_repaired) &&
        query_one(QStringLiteral("SELECT 1 FROM invoices LIMIT 1"))) {
        try {
            Transaction transaction(*this);
            // A zero that is already the integer 0 needs nothing.
            repair(
                *this, QStringLiteral("invoices"), QStringLiteral("returned = 0"),
                QStringLiteral("returned IS NULL OR returned = '' OR (returned = 0 AND typeof(returned) <> "
                               "'integer')"));
            // NULL, '' and '   ' all count as missing; any other text is kept.
            repair(*this, QStringLiteral("invoices"), QStringLiteral("order_type = 'غير محدد'"),
                   QStringLiteral("order_type IS NULL OR TRIM(order_type) = ''"));
            set(settings_key::invoice_values_repaired, QStringLiteral("1"));
            // The marker is saved together with the repairs. If a write is refused, the
            // transaction is rolled back before the handler below runs, so no marker remains to
            // stop a later opening from trying again.
            transaction.commit();
        } catch (const DbError& error) {
            if (!is_refused_write(error)) {
                throw;
            }
        }
    }

    // 5. Item identities and the two indexes; the items table appears with the items page.
    if (!table_exists(QStringLiteral("items"))) {
        return;
    }
    const Rows blank =
        query(QStringLiteral("SELECT id FROM items WHERE item_uid IS NULL OR TRIM(item_uid) = ''"));
    const int indexes =
        scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                              "('idx_items_item_uid', 'idx_sale_items_invoice_id')"))
            .toInt();
    // Leaving here keeps an up-to-date file free of writes. With no blank identities but only one
    // index found, the work goes on, and IF NOT EXISTS passes over the index already there.
    if (blank.empty() && indexes == 2) {
        return;
    }
    Transaction transaction(*this);
    // Every blank item needs a different identity before the unique index is made: two empty texts
    // would count as duplicates, though two NULLs would not.
    for (const Row& row : blank) {
        exec(QStringLiteral("UPDATE items SET item_uid = ? WHERE id = ?"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), row[QStringLiteral("id")]});
    }
    bool unique_index = true;
    try {
        exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_items_item_uid ON items(item_uid)"));
    } catch (const DbError& error) {
        // Two items sharing an identity: the file keeps working without either index.
        if (error.code() != SQLITE_CONSTRAINT) {
            throw;
        }
        // A failed CREATE INDEX undoes only itself, so the transaction is still open and the new
        // identities can be committed.
        unique_index = false;
    }
    if (unique_index) {
        exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sale_items_invoice_id ON sale_items(invoice_id)"));
    }
    // 6. Commit, which also keeps the identities when an index could not be made.
    transaction.commit();
}

// ---- DB: settings ----

std::optional<QString> read_setting(Connection& connection, SettingKey key) {
    // Takes a plain Connection, so a setting can be read without running the opening sequence of
    // DB. A missing key gives nullopt, which lets the opening sequence use the mere presence of a
    // marker.
    const std::optional<Row> row =
        connection.query_one(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key.text()});
    if (!row) {
        return std::nullopt;
    }
    return row->text(QStringLiteral("value"));
}

std::optional<QString> DB::get(SettingKey key) {
    return read_setting(*this, key);
}

// The fallback stands in only for a key that isn't stored; a stored empty text isn't replaced by
// it.
QString DB::get(SettingKey key, const QString& fallback) {
    return get(key).value_or(fallback);
}

void DB::set(SettingKey key, const QString& value) {
    // Updates the row in place when the key exists, so a key has one row however often it is set.
    exec(QStringLiteral("INSERT INTO settings(key, value) VALUES(?, ?) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
         {key.text(), value});
}

void DB::set(SettingKey key, double value) {
    set(key, real_text(value));
}

// Settings are kept as text, so 42 is stored as '42' and whoever reads it has to convert it back.
void DB::set(SettingKey key, qint64 value) {
    set(key, QString::number(value));
}

// ---- DB: users ----

Rows DB::get_users() {
    return query(
        QStringLiteral("SELECT id, username, display_name, pin_hash, password_hash, role, created_at, "
                       "allowed_pages FROM users ORDER BY id"));
}

int DB::user_count() {
    return scalar(QStringLiteral("SELECT COUNT(*) AS n FROM users")).toInt();
}

// Adds a user or updates the one with the same username; id, created_at and allowed_pages stay as
// they are on an update. The last two parameters say whether each digest was given. With a
// password digest but no PIN digest, the PIN condition is false and keeps users.pin_hash, while
// the other takes the new password_hash. For a new user, a digest not given is stored as NULL.
void DB::upsert_user(const QString& username, const QString& display_name,
                     const std::optional<QString>& pin_hash, const std::optional<QString>& pwd_hash,
                     const QString& role) {
    const auto value_or_null = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    // A digest that is not given keeps the stored one; an empty text is a value.
    exec(QStringLiteral(
             "INSERT INTO users(username, display_name, pin_hash, password_hash, role) "
             "VALUES(?, ?, ?, ?, ?) ON CONFLICT(username) DO UPDATE SET "
             "display_name = excluded.display_name, role = excluded.role, "
             "pin_hash = CASE WHEN ? THEN excluded.pin_hash ELSE users.pin_hash END, "
             "password_hash = CASE WHEN ? THEN excluded.password_hash ELSE users.password_hash END"),
         {username, display_name, value_or_null(pin_hash), value_or_null(pwd_hash), role,
          pin_hash.has_value(), pwd_hash.has_value()});
}

void DB::delete_user(qint64 uid) {
    exec(QStringLiteral("DELETE FROM users WHERE id = ?"), {uid});
}

// An unknown username and a user without a password digest both give an invalid variant, and so
// false. The comparison is exact, so the stored digest has to be in the lower-case hex form that
// sha256() returns.
bool DB::verify_pwd(const QString& username, const QString& pwd) {
    const QVariant stored =
        scalar(QStringLiteral("SELECT password_hash FROM users WHERE username = ?"), {username});
    return stored.isValid() && stored.toString() == sha256(pwd);
}

// ---- DB: fixed costs ----

Rows DB::get_fc() {
    return query(QStringLiteral("SELECT id, label, value FROM fixed_costs ORDER BY id"));
}

// The label identifies a cost: an existing one gets the new value and keeps its id, and with it
// its place in get_fc().
void DB::upsert_fc(const QString& label, double value) {
    exec(QStringLiteral("INSERT INTO fixed_costs(label, value) VALUES(?, ?) "
                        "ON CONFLICT(label) DO UPDATE SET value = excluded.value"),
         {label, value});
}

void DB::delete_fc(const QString& label) {
    exec(QStringLiteral("DELETE FROM fixed_costs WHERE label = ?"), {label});
}

// ---- dates ----

bool is_iso_date(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // Both tests are needed: the pattern fixes the shape with plain ASCII digits, and QDate checks
    // the calendar. "2024-2-9" fails the pattern, "2023-02-29" passes it but is no real day, and
    // "2024-02-29" passes both.
    return pattern.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

}  // namespace nuvra
