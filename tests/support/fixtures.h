#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/database.h"

namespace nuvra::testing {

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& time) { now_ = time; }
    void advance_seconds(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

// A temporary program folder that program_dir() points at while the object lives.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // The database file beside the program.
    QString db_path() const;
    // Opens the database (creating it with the core schema).
    std::unique_ptr<DB> open_db() const;

private:
    QTemporaryDir dir_;
};

// The operations that SQLite's virtual machine ran for the statements of `body` on `connection`: a read
// that finds a few rows through an index runs far fewer than its table has rows, one that steps over the
// table or a whole index at least as many.
qint64 statement_steps(Connection& connection, const std::function<void()>& body);

// Writes a database file as an older version of the program left it: the given table definitions
// and rows, with no opening sequence run over it.
void make_database(const QString& path, const QStringList& statements);

}  // namespace nuvra::testing
