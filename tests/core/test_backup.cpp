/*
 * Runs the backup manager against real SQLite files in a temporary program folder and checks what
 * it leaves on disk. Each test builds its own folder, so no test depends on another. A fixed clock
 * decides the copies' names, a log of file calls shows the order of renames and syncs or makes a
 * rename fail, and a forked child is killed to interrupt a copy. Tests of failure compare the live
 * file's bytes before and after, and list hidden files to find temporaries left behind.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>

#include "core/backup.h"
#include "core/database.h"
#include "file_calls.h"
#include "fixtures.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using nuvra::testing::FakeClock;
using nuvra::testing::FileCall;
using nuvra::testing::FileCallLog;
using nuvra::testing::TempProgramDir;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. QVERIFY in a helper returns from the helper alone: the test is
// marked failed, but by default its caller goes on. The bytes reach the disk file when `file`
// closes at the end of the scope.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The trailing star also catches names such as ".x.tmp-journal". Without QDir::Hidden the dot
// files would be left out and the list would be empty. Sorted by name, so that it can be compared
// with a sorted list.
QStringList hidden_temporaries(const QString& folder) {
    return QDir(folder).entryList(QStringList{".*tmp*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Where `calls` renames `from` to `to`, and then syncs the folder of `to`: the index of each, -1 when
// missing.
std::pair<qsizetype, qsizetype> rename_then_folder_sync(const QList<FileCall>& calls, const QString& to) {
    // The calls rename, folder sync give {0, 1}. With a second rename after them the result is {2,
    // 1}: the last rename counts and the sync is older than it, so a caller's check that the sync
    // comes after the rename fails.
    qsizetype renamed = -1;
    qsizetype synced = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == FileCall::Kind::Rename && calls[i].target == to) {
            renamed = i;
        } else if (renamed >= 0 && calls[i].kind == FileCall::Kind::Sync && calls[i].directory &&
                   calls[i].path == QFileInfo(to).absolutePath()) {
            synced = i;
        }
    }
    return {renamed, synced};
}

QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths) {
        out << QFileInfo(path).fileName();
    }
    return out;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The connection in `db` stays open while the copy is made, as it would in a running program.
    // The clock is never advanced, so the stamp in the file name and the date read back must both
    // be 09:05:07.
    void first_copy_creates_the_folder() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->set(SettingKey("store_name"), QStringLiteral("مقهى"));
        FakeClock clock(QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7)));
        BackupManager backups(dir.db_path(), clock);
        QVERIFY(backups.list_backups().isEmpty());
        QVERIFY(!backups.last_backup_date().has_value());

        const BackupResult result = backups.run();
        QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
        QCOMPARE(*result.path, QDir(dir.path()).filePath("backups/nuvra_admin_backup_20260315_090507.db"));
        QCOMPARE(backups.last_backup_date(), std::optional<QDateTime>(clock.now()));

        DB copy(*result.path);
        QCOMPARE(copy.get(SettingKey("store_name")), std::optional<QString>(QStringLiteral("مقهى")));
        QCOMPARE(copy.table_columns("invoices"), db->table_columns("invoices"));
        // Only the finished copy is in the folder.
        QCOMPARE(QDir(backups.backup_dir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"nuvra_admin_backup_20260315_090507.db"});
    }

    void the_newest_seven_are_kept() {
        TempProgramDir dir;
        dir.open_db()->close();
        FakeClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0)));
        BackupManager backups(dir.db_path(), clock);
        QDir().mkpath(backups.backup_dir());
        // This file is no database, but its name has the form of a copy's, so it counts as the
        // oldest one and is pruned. The name alone decides, and for the same reason notes.txt is
        // left alone.
        const QString foreign = QDir(backups.backup_dir()).filePath("nuvra_admin_backup_20000101_000000.db");
        const QString unrelated = QDir(backups.backup_dir()).filePath("notes.txt");
        write_file(foreign, "not a copy");
        write_file(unrelated, "x");

        // Eight runs a second apart give the stamps 100000 to 100007. With seven kept, 100000 goes
        // as well as the file dated 2000, which leaves 100007 first and 100001 last.
        for (int i = 0; i < 8; ++i) {
            QVERIFY(backups.run().path.has_value());
            clock.advance_seconds(1);
        }
        const QStringList kept = names(backups.list_backups());
        QCOMPARE(kept.size(), BackupManager::MAX_BACKUPS);
        QCOMPARE(kept.first(), QStringLiteral("nuvra_admin_backup_20260315_100007.db"));
        QCOMPARE(kept.last(), QStringLiteral("nuvra_admin_backup_20260315_100001.db"));
        QVERIFY(!QFileInfo::exists(foreign));
        QVERIFY(QFileInfo::exists(unrelated));

        // A clock set back: the new copy is the oldest name, and still stays.
        clock.set(QDateTime(QDate(2026, 1, 1), QTime(8, 0, 0)));
        // The stamp 20260101_080000 sorts below all the March copies, so pruning by name alone
        // would delete the file just made. The count still has to return to the limit, so a March
        // copy goes instead.
        const BackupResult early = backups.run();
        QVERIFY(QFileInfo::exists(*early.path));
        QCOMPARE(backups.list_backups().size(), BackupManager::MAX_BACKUPS);

        // A copy in the same second replaces the earlier one.
        QVERIFY(backups.run().path.has_value());
        QCOMPARE(backups.list_backups().size(), BackupManager::MAX_BACKUPS);
    }

    void a_failed_copy_leaves_nothing_behind() {
        TempProgramDir dir;
        // These bytes lack SQLite's file header, so SQLite refuses the file with its own message,
        // which has to arrive in the result unchanged.
        write_file(dir.db_path(), QByteArray(8192, 'x'));
        FakeClock clock;
        BackupManager backups(dir.db_path(), clock);
        const BackupResult result = backups.run();
        QVERIFY(!result.path);
        QCOMPARE(*result.error, QStringLiteral("file is not a database"));
        // Listing hidden files as well shows that the temporary file is gone too, not just that no
        // finished copy appeared.
        QVERIFY(QDir(backups.backup_dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(backups.list_backups().isEmpty());
    }

    void a_missing_database_makes_no_folder() {
        TempProgramDir dir;
        BackupManager backups(dir.db_path());
        const BackupResult result = backups.run();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("ملف قاعدة البيانات غير موجود")));
        QVERIFY(!QFileInfo::exists(backups.backup_dir()));
        // SQLite creates a missing file when it opens one with its default flags. A backup that
        // did so would leave an empty database where the shop's own is missing.
        QVERIFY(!QFileInfo::exists(dir.db_path()));
    }

    void unreadable_names_give_no_date() {
        TempProgramDir dir;
        BackupManager backups(dir.db_path());
        QDir().mkpath(backups.backup_dir());
        // The name fits the pattern of a copy but has no time stamp. The file is still listed, and
        // the date stays empty rather than falling back on the file's modification time.
        write_file(QDir(backups.backup_dir()).filePath("nuvra_admin_backup_latest.db"), "x");
        QCOMPARE(backups.list_backups().size(), 1);
        QVERIFY(!backups.last_backup_date().has_value());
    }

    void restore_puts_a_good_copy_in_place() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->set(SettingKey("store_name"), QStringLiteral("قبل"));
        FakeClock clock;
        BackupManager backups(dir.db_path(), clock);
        const QString copy = *backups.run().path;
        db->set(SettingKey("store_name"), QStringLiteral("بعد"));
        // Closed before the restore, because the restore renames a new file over this path, and a
        // connection left open would go on using the replaced file.
        db->close();
        // A time well in the past, and permissions unlike the usual defaults, show that the
        // restore carries both over from the copy instead of leaving those of a newly written
        // file.
        const QDateTime stamp(QDate(2025, 6, 1), QTime(12, 0, 0));
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QFile::setPermissions(copy,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // A rollback journal belongs to the database it was written for. One left beside the
        // restored file could be taken by SQLite for that file's own at the next open, so the
        // restore has to remove it.
        write_file(dir.db_path() + "-journal", "stale");

        backups.restore(copy);
        // The bytes, time and permissions are compared before the database is opened below, since
        // opening it may write to the file.
        QCOMPARE(contents(dir.db_path()), contents(copy));
        QCOMPARE(QFileInfo(dir.db_path()).lastModified(), stamp);
        QCOMPARE(QFileInfo(dir.db_path()).permissions(), QFileInfo(copy).permissions());
        QVERIFY(!QFileInfo::exists(dir.db_path() + "-journal"));
        QCOMPARE(DB(dir.db_path()).get(SettingKey("store_name")),
                 std::optional<QString>(QStringLiteral("قبل")));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{".*tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void restore_whose_last_step_fails_changes_nothing() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->set(SettingKey("store_name"), QStringLiteral("قبل"));
        FakeClock clock;
        BackupManager backups(dir.db_path(), clock);
        const QString copy = *backups.run().path;
        db->set(SettingKey("store_name"), QStringLiteral("بعد"));
        db->close();
        const QString journal = dir.db_path() + "-journal";
        write_file(journal, "journal of the live file");
        const QByteArray live = contents(dir.db_path());

        FileCallLog calls;
        // Only the rename onto the live database fails, so the restore gets through its
        // preparations first. The journal must then still be there with its bytes, because the
        // live file it belongs to has stayed in place.
        calls.fail_renames_to(dir.db_path(), EIO);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, backups.restore(copy));
        QCOMPARE(contents(dir.db_path()), live);
        QCOMPARE(contents(journal), QByteArray("journal of the live file"));
        QCOMPARE(hidden_temporaries(dir.path()), QStringList());
    }

    void copies_and_restores_are_durable_once_in_place() {
        TempProgramDir dir;
        dir.open_db()->close();
        FakeClock clock;
        BackupManager backups(dir.db_path(), clock);
        FileCallLog calls;
        const QString copy = *backups.run().path;
        const auto [copied, copy_synced] = rename_then_folder_sync(calls.calls(), copy);
        QVERIFY(copied >= 0);
        QVERIFY2(copy_synced > copied, "the backups folder is not synced after the copy is renamed");

        backups.restore(copy);
        const QList<FileCall> restore_calls = calls.calls_in(dir.path()).mid(copy_synced + 1);
        // Both indexes count from the start of `restore_calls`, not of the whole log, so they can
        // be used on that list below.
        const auto [restored, restore_synced] = rename_then_folder_sync(restore_calls, dir.db_path());
        QVERIFY(restored >= 0);
        QVERIFY2(restore_synced > restored, "the program folder is not synced after the restore's rename");
        const QString staged = restore_calls[restored].path;
        // The search stops at the rename, so a later sync of the staged file does not count.
        // Without the earlier sync, a power cut could leave the database's name on incomplete
        // data; without the folder's sync afterwards, the rename itself could be lost.
        QVERIFY2(std::any_of(restore_calls.begin(), restore_calls.begin() + restored,
                             [&](const FileCall& call) {
                                 return call.kind == FileCall::Kind::Sync && call.path == staged;
                             }),
                 "the restored copy is not synced before its rename");
    }

    // An interrupted backup or restore leaves a temporary file of its own; the next backup, and the
    // program at start, remove those and nothing else.
    void stale_temporary_files_are_removed() {
        TempProgramDir dir;
        dir.open_db()->close();
        FakeClock clock;
        BackupManager backups(dir.db_path(), clock);
        QDir().mkpath(backups.backup_dir());
        const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
        // A temporary's name is a dot, the target's name, 32 hex digits and ".tmp", and for a copy
        // possibly SQLite's "-journal", "-wal" or "-shm" after it.
        const QStringList stale_copies = {".nuvra_admin_backup_20260301_120000.db." + hex + ".tmp",
                                          ".nuvra_admin_backup_20260301_120000.db." + hex + ".tmp-journal",
                                          ".nuvra_admin_backup_20260302_120000.db." + hex + ".tmp-wal",
                                          ".nuvra_admin_backup_20260302_120000.db." + hex + ".tmp-shm"};
        const QStringList stale_beside = {".nuvra_admin.db." + hex + ".tmp",
                                          ".nuvra_admin.db-journal." + hex + ".tmp"};
        // Each of these misses the form in some part: another base name, no stamp and no hex
        // digits, or an ending that SQLite does not use. Removal by a loose pattern such as
        // ".*tmp*" would take them too.
        const QStringList foreign_copies = {".notes." + hex + ".tmp", ".nuvra_admin_backup_x.db.tmp",
                                            ".notes." + hex + ".tmp-journal",
                                            ".nuvra_admin_backup_20260301_120000.db." + hex + ".tmp-old"};
        const QStringList foreign_beside = {".other.db." + hex + ".tmp", ".nuvra_admin.db.tmp"};
        for (const QString& name : stale_copies + foreign_copies) {
            write_file(QDir(backups.backup_dir()).filePath(name), "partial");
        }
        for (const QString& name : stale_beside + foreign_beside) {
            write_file(dir.file(name), "partial");
        }
        auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };

        backups.remove_stale_files();
        QCOMPARE(hidden_temporaries(backups.backup_dir()), sorted(foreign_copies));
        QCOMPARE(hidden_temporaries(dir.path()), sorted(foreign_beside));
        QCOMPARE(QFileInfo(dir.db_path()).size() > 0, true);

        // The first half calls the clean-up directly, as at the program's start; this half shows
        // that a backup does it by itself. The foreign hidden files are not counted as copies, so
        // the list holds one.
        write_file(QDir(backups.backup_dir()).filePath(stale_copies[0]), "partial");
        QVERIFY(backups.run().path.has_value());
        QCOMPARE(hidden_temporaries(backups.backup_dir()), sorted(foreign_copies));
        QCOMPARE(backups.list_backups().size(), 1);
    }

    // A backup killed in the middle of its copy leaves the copy's journal beside it; the next backup
    // removes both.
    void a_backup_killed_midway_leaves_nothing_after_the_next() {
        TempProgramDir dir;
        {
            // The block ends the connection before the fork below, as an SQLite connection must
            // not be carried into a child process. Forty blobs of 1 MiB make the copy last long
            // enough to be caught midway.
            auto db = dir.open_db();
            db->exec(QStringLiteral("CREATE TABLE filler (bytes BLOB)"));
            for (int i = 0; i < 40; ++i) {
                db->exec(QStringLiteral("INSERT INTO filler VALUES (randomblob(1048576))"));
            }
            db->close();
        }
        BackupManager backups(dir.db_path());
        QDir().mkpath(backups.backup_dir());
        // SQLite keeps a rollback journal beside a file while a transaction writes to it, so a
        // journal next to the temporary copy means that the copy is under way.
        const auto journals = [&] {
            return QDir(backups.backup_dir())
                .entryList({QStringLiteral(".*.tmp-journal")}, QDir::Files | QDir::Hidden);
        };
        bool killed_midway = false;
        // The child may finish before the kill reaches it, so up to twenty attempts are made until
        // one leaves a journal behind.
        for (int run = 0; run < 20 && !killed_midway; ++run) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                BackupManager(dir.db_path()).run();
                // Ends the child here, without the exit handlers and buffered output inherited
                // from the parent, and keeps it from running the remaining tests as a second test
                // program.
                _exit(0);
            }
            QElapsedTimer waited;
            waited.start();
            // Waits until a journal appears, 20 seconds pass or the child ends by itself.
            while (journals().isEmpty() && waited.elapsed() < 20000 &&
                   waitpid(child, nullptr, WNOHANG) == 0) {
                usleep(200);
            }
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            // Looked at again once the child is gone, because it may have finished and removed its
            // journal between the sighting and the kill.
            killed_midway = !journals().isEmpty();
        }
        QVERIFY2(killed_midway, "no backup was caught in the middle of its copy");

        const BackupResult next = backups.run();
        QVERIFY2(next.path.has_value(), qPrintable(next.error.value_or(QString())));
        QCOMPARE(hidden_temporaries(backups.backup_dir()), QStringList());
        BackupManager::check_copy(*next.path);
    }

    // Qt Test runs the test below once for each of these rows. The "missing" row has no branch
    // there: its file is simply never written.
    void restore_refuses_what_is_not_a_copy_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not sqlite") << "junk";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("foreign database") << "foreign";
    }
    void restore_refuses_what_is_not_a_copy() {
        QFETCH(QString, kind);
        TempProgramDir dir;
        auto db = dir.open_db();
        db->set(SettingKey("store_name"), QStringLiteral("الحي"));
        for (int i = 0; i < 200; ++i) {
            upsert_inv(*db, QStringLiteral("صنف %1").arg(i), i, i);
        }
        db->close();
        // Read after the close, when SQLite has finished writing to the file, so that a later
        // difference can only come from the restore.
        const QByteArray live = contents(dir.db_path());
        const QString chosen = dir.file("chosen.db");
        if (kind == "junk") {
            write_file(chosen, QByteArray(8192, 'x'));
        } else if (kind == "truncated") {
            // The first half still holds a valid SQLite header, so the file looks like a database
            // until its missing pages are noticed. The 200 items give it more pages to lose.
            write_file(chosen, live.left(live.size() / 2));
        } else if (kind == "foreign") {
            // A sound SQLite database without the program's tables: a check of the file's
            // integrity alone would accept it.
            Connection other(chosen);
            other.exec(QStringLiteral("CREATE TABLE photos (id INTEGER)"));
            other.close();
        }
        BackupManager backups(dir.db_path());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, backups.restore(chosen));
        QCOMPARE(contents(dir.db_path()), live);
        QCOMPARE(QDir(dir.path()).entryList(QStringList{".*tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
