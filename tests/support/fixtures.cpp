/*
 * Points the program folder at a temporary one, measures the work SQLite does for a piece of code,
 * and writes database files from plain statements. TempProgramDir changes process-wide state, so
 * only one should live at a time.
 */
#include "fixtures.h"

#include <sqlite3.h>

#include "core/config.h"

namespace nuvra::testing {

TempProgramDir::TempProgramDir() {
    set_program_dir(dir_.path());
}

TempProgramDir::~TempProgramDir() {
    set_program_dir(QString());
}

QString TempProgramDir::db_path() const {
    return APP_DB();
}

std::unique_ptr<DB> TempProgramDir::open_db() const {
    return std::make_unique<DB>(db_path());
}

qint64 statement_steps(Connection& connection, const std::function<void()>& body) {
    qint64 steps = 0;
    // The final 1 resets the counter after reading, so a prepared statement that runs again adds
    // only its new steps.
    const auto add_steps = [](unsigned, void* total, void* statement, void*) {
        *static_cast<qint64*>(total) +=
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    };
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_PROFILE, add_steps, &steps);
    try {
        body();
    } catch (...) {
        // The trace holds the address of the local `steps` and must be removed on this path too.
        sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
    return steps;
}

void make_database(const QString& path, const QStringList& statements) {
    Connection connection(path);
    for (const QString& statement : statements) {
        connection.exec(statement);
    }
    connection.close();
}

}  // namespace nuvra::testing
