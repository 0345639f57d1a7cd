/*
 * Checks how secrets are protected with a key file on disk, looking at the file calls, permissions
 * and leftovers as well as at the round trip. Before each test, init() points XDG_CONFIG_HOME at a
 * temporary folder, works out the expected key path and builds a fresh platform; cleanup() empties
 * that folder again. The tests then call protect() and unprotect() and inspect the folder
 * directly. The order in init() matters, since the paths are derived from the environment
 * variable.
 */
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/errorlog.h"
#include "file_calls.h"
#include "platform/platform.h"

using namespace nuvra;
using nuvra::testing::FileCall;
using nuvra::testing::FileCallLog;

namespace {

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mode 0600. Comparisons against it first mask out the User bits, which Qt reports for the current
// user in addition to the Owner bits.
const QFileDevice::Permissions OWNER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

// The advisor keys' protection on this machine: libsodium under a key file of the user's own.
class TestSecretStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QVERIFY(config_home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home_.path()));
        key_dir_ = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // Stops the test unless the key folder lies under the temporary folder, so that a key of
        // the real user is not touched.
        QVERIFY(key_dir_.startsWith(config_home_.path()));
        key_file_ = QDir(key_dir_).filePath(QStringLiteral("secret.key"));
        platform_ = platform::make_linux_platform();
    }

    void cleanup() {
        platform_.reset();
        error_log::close();
        // The temporary folder is a member and serves all the tests, so its contents are removed
        // and the folder itself is made again.
        QDir(config_home_.path()).removeRecursively();
        QDir().mkpath(config_home_.path());
    }

    // The key file is never readable by others, not even for a moment, and never half-written.
    void the_key_file_is_private_from_the_start_and_written_whole() {
        // Must exist before protect() so that the creation of the key file is recorded.
        FileCallLog calls;
        const QString stored = platform_->secrets().protect(QStringLiteral("gsk_secret"));
        QCOMPARE(platform_->secrets().unprotect(stored),
                 std::optional<QString>(QStringLiteral("gsk_secret")));

        const QList<FileCall> made = calls.calls_in(key_dir_);
        QVERIFY(!made.isEmpty());
        bool renamed_into_place = false;
        for (const FileCall& call : made) {
            // Checking the mode passed at creation catches a file that is made with wider access
            // and narrowed later, which the final permissions would not show. The key path itself
            // may appear only as the target of a rename.
            if (call.kind == FileCall::Kind::Create) {
                QVERIFY2(call.path != key_file_, "the key file is written in place");
                QCOMPARE(call.mode, 0600u);
            }
            renamed_into_place |= call.kind == FileCall::Kind::Rename && call.target == key_file_;
        }
        QVERIFY(renamed_into_place);
        QCOMPARE(QFileInfo(key_file_).size(), qint64(32));
        QCOMPARE(QFileInfo(key_file_).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 OWNER_ONLY);
        // No temporary file may remain beside the key after the rename.
        QCOMPARE(QDir(key_dir_).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});

        // The key is made once: a second secret uses it.
        const QByteArray key = contents(key_file_);
        platform_->secrets().protect(QStringLiteral("sk-other"));
        QCOMPARE(contents(key_file_), key);
    }

    // The folder of the key file, and any folder made above it, is the user's alone from the start;
    // a folder that is already there keeps the mode its owner gave it.
    void the_key_folder_is_made_private() {
        // With a mask of 022, a folder requested as 0777 would come out as 0755 and fail the
        // check. An inherited mask of 077 would hide that mistake.
        const mode_t earlier = umask(022);
        const QString nested = QDir(config_home_.path()).filePath(QStringLiteral("made/here"));
        // Neither "made" nor "here" exists yet, so protect() has to create several levels. The
        // platform was built under the earlier path, so the folder must be looked up at the time
        // of use.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(nested));
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        platform_->secrets().protect(QStringLiteral("gsk_secret"));
        // The mask belongs to the whole process, so it is put back before any check can leave the
        // test.
        umask(earlier);
        const QFileDevice::Permissions owner_only =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto mode = [](const QString& path) {
            return QFileInfo(path).permissions() &
                   ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };
        // Climbs from the key folder through "here" and "made" and stops before the temporary
        // folder, which the test did not ask protect() to create.
        for (QString folder = dir; folder != config_home_.path(); folder = QFileInfo(folder).path()) {
            QCOMPARE(mode(folder), owner_only);
        }
        QCOMPARE(mode(QDir(dir).filePath(QStringLiteral("secret.key"))), OWNER_ONLY);

        // Without a key file, the next protect() has to write a new one into the folder that
        // already exists.
        QFile::remove(QDir(dir).filePath(QStringLiteral("secret.key")));
        // Mode 0750 differs from the 0700 of a new folder, so a reset of the mode would show.
        const QFileDevice::Permissions chosen = owner_only | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
        QVERIFY(QFile::setPermissions(dir, chosen));
        platform_->secrets().protect(QStringLiteral("gsk_secret"));
        QCOMPARE(mode(dir), chosen);
    }

    // A key file that cannot be read is not replaced silently: it is kept beside the new one and
    // the log says where.
    void an_unreadable_key_file_is_kept_aside() {
        QTemporaryDir log_dir;
        QVERIFY(error_log::open(log_dir.filePath(QStringLiteral("nuvra_error.log"))));
        // Nothing has been protected yet in this test, so the folder must be made by hand.
        QVERIFY(QDir().mkpath(key_dir_));
        {
            // The inner block closes the file, so its bytes are on disk before the store reads
            // them.
            QFile damaged(key_file_);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write("short");
        }
        // Reading with a damaged key gives no value and must not repair anything. Only protect(),
        // which needs a working key, may replace the file.
        QVERIFY(!platform_->secrets().unprotect(QStringLiteral("nvsb1:AAAA")).has_value());
        QCOMPARE(contents(key_file_), QByteArray("short"));  // reading changes nothing

        const QString stored = platform_->secrets().protect(QStringLiteral("gsk_secret"));
        QCOMPARE(platform_->secrets().unprotect(stored),
                 std::optional<QString>(QStringLiteral("gsk_secret")));
        QCOMPARE(QFileInfo(key_file_).size(), qint64(32));
        const QStringList aside =
            QDir(key_dir_).entryList({QStringLiteral("secret.key.unreadable-*")}, QDir::Files | QDir::Hidden);
        // Exactly one copy is set aside, and it still holds the damaged bytes unchanged.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(contents(QDir(key_dir_).filePath(aside.first())), QByteArray("short"));

        error_log::close();
        const QString log = QString::fromUtf8(contents(log_dir.filePath(QStringLiteral("nuvra_error.log"))));
        // The log entry must be an error and must name the copy, so that the user can find it.
        QVERIFY2(log.contains(QStringLiteral(" ERROR ")) && log.contains(aside.first()), qPrintable(log));
    }

private:
    // Lives as long as the test object, so it outlasts the single tests and is emptied by
    // cleanup().
    QTemporaryDir config_home_;
    QString key_dir_;
    QString key_file_;
    std::unique_ptr<platform::Platform> platform_;
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "test_secret_store.moc"
