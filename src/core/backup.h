#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

class Clock;

// The result of one backup: the new copy's path, or the text of the failure.
struct BackupResult {
    std::optional<QString> path;
    std::optional<QString> error;
};

// Whole copies of the database file in the folder "backups" beside it, made with SQLite's online
// backup from connections of its own; the newest MAX_BACKUPS are kept.
class BackupManager {
public:
    static constexpr int MAX_BACKUPS = 7;

    explicit BackupManager(const QString& db_path);
    BackupManager(const QString& db_path, const Clock& clock);

    const QString& db_path() const { return db_path_; }
    const QString& backup_dir() const { return backup_dir_; }

    // The time a copy was made, read from its name; no value when the name carries no readable time.
    static std::optional<QDateTime> copy_time(const QString& backup_path);

    // Full paths of the copies, newest first.
    QStringList list_backups() const;
    // The time of the newest copy, read from its name.
    std::optional<QDateTime> last_backup_date() const;
    // Makes one copy and prunes the oldest beyond MAX_BACKUPS. Never throws.
    BackupResult run();
    // Throws std::runtime_error with the reason when the file is not a sound copy of the program's
    // database: it must open read-only as SQLite, pass a quick check and hold a users table.
    static void check_copy(const QString& backup_path);
    // Checks the copy and puts it in place of the database file atomically, keeping its modification
    // time and permissions. Every connection to the database must be closed first. Throws
    // std::runtime_error with the reason; the database file is as it was after any failure.
    void restore(const QString& backup_path);
    // Removes what an interrupted backup or restore left: the temporary files of this manager's own
    // naming in the backups folder and beside the database file. Never throws; run() calls it first,
    // and the program once at start.
    void remove_stale_files() const;

private:
    QString copy_prefix() const;

    QString db_path_;
    QString backup_dir_;
    const Clock& clock_;
};

}  // namespace nuvra
