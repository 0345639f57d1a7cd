/*
 * Backs up and restores the database by building the new file under a temporary name and renaming
 * it into place once complete, so the final name never shows a half-written file. Backups go
 * through SQLite and carry their time in their names, on which listing, pruning and dating rely. A
 * restore checks the chosen copy, then works on plain files.
 */
#include "backup.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "clock.h"
#include "database.h"
#include "files.h"

namespace nuvra {

namespace {

// Fixed-width fields from year to second make name order equal time order: 20240309_080000 sorts
// before 20240310_070000. The pattern in remove_stale_files() must keep matching this shape.
const QString STAMP_FORMAT = QStringLiteral("yyyyMMdd_HHmmss");
const QString BACKUP_MARK = QStringLiteral("_backup_");

// Copies one database into another through SQLite's online backup, in a single step.
void online_copy(const QString& source_path, const QString& target_path) {
    Connection source(source_path, Connection::Mode::ReadOnly);
    Connection target(target_path, Connection::Mode::ReadWriteCreate);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (backup == nullptr) {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target.handle())), sqlite3_errcode(target.handle()));
    }
    // A page count of -1 copies all remaining pages in this call. The finish call must follow even
    // a failed step, because it releases the backup object.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        // Finish returns SQLITE_OK after a step that was merely busy or locked, so in that case
        // the step's own code is the one to report.
        const int rc = finish != SQLITE_OK ? finish : step;
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    }
    target.close();
    source.close();
}

bool rename_over(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes the files of `dir` that temporary_path_for() names for a stem matching `stem_pattern`, with
// the SQLite side files of those names when `with_journals` (an online copy killed midway leaves its
// journal).
void remove_temporaries(const QString& dir, const QString& stem_pattern, bool with_journals) {
    const QString side_files = with_journals ? QStringLiteral("(-journal|-wal|-shm)?") : QString();
    // The stem is inserted as a pattern, so callers escape its literal parts. The anchors and the
    // 32 hex digits keep finished copies from matching.
    const QRegularExpression name(
        QStringLiteral("^\\.(%1)\\.[0-9a-f]{32}\\.tmp%2$").arg(stem_pattern, side_files));
    for (const QFileInfo& entry :
         QDir(dir).entryInfoList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.match(entry.fileName()).hasMatch()) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

}  // namespace

BackupManager::BackupManager(const QString& db_path) : BackupManager(db_path, system_clock()) {}

// backup_dir_ is derived from db_path_, which must therefore stay declared first. The clock is
// held by reference and must outlive the manager.
BackupManager::BackupManager(const QString& db_path, const Clock& clock)
    : db_path_(QFileInfo(db_path).absoluteFilePath()),
      backup_dir_(QFileInfo(db_path_).absoluteDir().filePath(QStringLiteral("backups"))),
      clock_(clock) {}

QString BackupManager::copy_prefix() const {
    return QFileInfo(db_path_).completeBaseName() + BACKUP_MARK;
}

QStringList BackupManager::list_backups() const {
    const QDir dir(backup_dir_);
    if (!dir.exists()) {
        return {};
    }
    QStringList copies;
    const QString prefix = copy_prefix();
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        // Temporaries are left out as well, because their names have a dot in front of the prefix.
        if (entry.fileName().startsWith(prefix)) {
            copies << entry.absoluteFilePath();
        }
    }
    std::sort(copies.begin(), copies.end(), std::greater<>());
    return copies;
}

std::optional<QDateTime> BackupManager::copy_time(const QString& backup_path) {
    const QString name = QFileInfo(backup_path).fileName();
    const qsizetype mark = name.indexOf(BACKUP_MARK);
    if (mark < 0) {
        return std::nullopt;
    }
    // From shop_backup_20240305_140709.db this leaves 20240305_140709.db; without .db it reads as
    // 5 March 2024, 14:07:09.
    QString stamp = name.mid(mark + BACKUP_MARK.size());
    stamp.replace(QStringLiteral(".db"), QString());
    const QDateTime time = QDateTime::fromString(stamp, STAMP_FORMAT);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

std::optional<QDateTime> BackupManager::last_backup_date() const {
    const QStringList copies = list_backups();
    if (copies.isEmpty()) {
        return std::nullopt;
    }
    return copy_time(copies.first());
}

BackupResult BackupManager::run() {
    if (!QFileInfo(db_path_).isFile()) {
        return {std::nullopt, QStringLiteral("ملف قاعدة البيانات غير موجود")};
    }
    if (!QDir().mkpath(backup_dir_)) {
        return {std::nullopt, QStringLiteral("تعذر إنشاء مجلد النسخ الاحتياطية: %1").arg(backup_dir_)};
    }
    // Has to precede the new copy, whose temporary name would match the patterns being cleared.
    remove_stale_files();
    const QString name = copy_prefix() + clock_.now().toString(STAMP_FORMAT) + QStringLiteral(".db");
    const QString path = QDir(backup_dir_).filePath(name);
    // The copy carries a backup's name only once it is complete.
    const QString partial = temporary_path_for(path);
    try {
        // The copy's own connection syncs it as it commits.
        online_copy(db_path_, partial);
        if (!rename_over(partial, path)) {
            throw std::runtime_error(std::strerror(errno));
        }
        sync_folder(backup_dir_);
    } catch (const std::exception& failure) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return {std::nullopt, QString::fromUtf8(failure.what())};
    }
    // The new copy always stays, even when the clock was set back and it is not the newest name.
    QStringList others = list_backups();
    others.removeAll(path);
    // The list is newest first and lacks the new copy, so six others stay: with nine, indexes 6, 7
    // and 8 are deleted and seven copies remain in all.
    for (qsizetype i = MAX_BACKUPS - 1; i < others.size(); ++i) {
        QFile::remove(others.at(i));
    }
    return {path, std::nullopt};
}

void BackupManager::check_copy(const QString& backup_path) {
    if (!QFileInfo(backup_path).isFile()) {
        throw std::runtime_error(QStringLiteral("الملف غير موجود: %1").arg(backup_path).toStdString());
    }
    try {
        Connection check(backup_path, Connection::Mode::ReadOnly);
        const QString verdict = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (verdict != QStringLiteral("ok")) {
            throw DbError(verdict);
        }
        // An unrelated or empty SQLite database also passes the quick check; the users table is
        // what ties the file to this program.
        if (!check.table_exists(QStringLiteral("users"))) {
            throw DbError(QStringLiteral("الملف ليس نسخة من قاعدة بيانات البرنامج"));
        }
        check.close();
    } catch (const DbError& error) {
        throw std::runtime_error(error.message().toStdString());
    }
}

void BackupManager::remove_stale_files() const {
    const QFileInfo database(db_path_);
    // SQLite writes the backup temporaries, so side files may lie next to them. Those of a restore
    // are plain copies or a renamed journal and have none.
    remove_temporaries(
        backup_dir_, QRegularExpression::escape(copy_prefix()) + QStringLiteral("\\d{8}_\\d{6}\\.db"), true);
    remove_temporaries(database.absolutePath(),
                       QRegularExpression::escape(database.fileName()) + QStringLiteral("(-journal)?"),
                       false);
}

void BackupManager::restore(const QString& backup_path) {
    check_copy(backup_path);
    const QFileInfo source(backup_path);
    const QFileInfo target(db_path_);
    const QString staged = temporary_path_for(db_path_);
    // Throws on every call, so nothing after a give_up() runs. Before the final rename, the
    // database file itself has not been touched.
    const auto give_up = [&](const QString& reason) {
        QFile::remove(staged);
        throw std::runtime_error(reason.toStdString());
    };
    QFile copy(backup_path);
    if (!copy.copy(staged)) {
        give_up(copy.errorString());
    }
    QFile staged_file(staged);
    if (!staged_file.open(QIODevice::ReadWrite) ||
        !staged_file.setFileTime(source.lastModified(), QFileDevice::FileModificationTime)) {
        give_up(staged_file.errorString());
    }
    staged_file.close();
    if (!staged_file.setPermissions(source.permissions())) {
        give_up(staged_file.errorString());
    }
    try {
        // The contents are synced before the rename; otherwise a power loss could leave the
        // database's name on a file whose data never reached the disk.
        sync_file(staged);
    } catch (const std::runtime_error& failure) {
        give_up(QString::fromUtf8(failure.what()));
    }
    // A journal left by the old file would be played back into the restored one: it goes aside
    // first and comes back when the restored file cannot be put in place.
    const QString journal = db_path_ + QStringLiteral("-journal");
    QString journal_aside;
    if (QFileInfo::exists(journal)) {
        journal_aside = temporary_path_for(journal);
        if (!rename_over(journal, journal_aside)) {
            give_up(QStringLiteral("تعذر نقل ملف السجل: %1").arg(journal));
        }
    }
    if (!rename_over(staged, db_path_)) {
        const QString reason = QString::fromUtf8(std::strerror(errno));
        // The old database is still in place here and may need its journal. If the journal cannot
        // be moved back, the message says where it lies.
        if (!journal_aside.isEmpty() && !rename_over(journal_aside, journal)) {
            give_up(QStringLiteral("%1; تعذر إرجاع ملف السجل: %2").arg(reason, journal_aside));
        }
        give_up(reason);
    }
    // The old journal is deleted only after the folder sync, which makes the rename itself
    // durable.
    sync_folder(target.absolutePath());
    if (!journal_aside.isEmpty()) {
        QFile::remove(journal_aside);
    }
}

}  // namespace nuvra
