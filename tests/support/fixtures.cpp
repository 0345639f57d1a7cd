/*
 * Redirects the program folder to a temporary one for a fixture's lifetime and fills database
 * files by running plain SQL statements.
 */
#include "fixtures.h"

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

// Statements run in list order, so a table must come before its rows.
void make_database(const QString& path, const QStringList& statements) {
    Connection connection(path);
    for (const QString& statement : statements) {
        connection.exec(statement);
    }
    connection.close();
}

}  // namespace nuvra::testing
