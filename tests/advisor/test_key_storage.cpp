/*
 * Checks that an advisor key is protected in the database and opens only with the key file it was
 * stored under. Each test points XDG_CONFIG_HOME at a temporary folder, builds the Linux platform,
 * then stores or protects text through that platform's secrets. The two folders play two users.
 * They live as long as the test object, so a key file left by one test can still be there in the
 * next.
 */
#include <sys/stat.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "platform/ai_keys.h"
#include "platform/platform.h"

using namespace nuvra;
using namespace nuvra::testing;

// The advisor keys in the real secret store of this machine, with a home folder of the test's own.
class TestKeyStorage : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir other_home;

    void use_home(const QTemporaryDir& dir) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
    // The path follows the environment of the moment: after use_home(other_home) it lies in the
    // other folder. With the name set in initTestCase it ends in nuvra-key-test/secret.key.
    QString key_file() const {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("secret.key"));
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("nuvra-key-test"));
        QVERIFY(home.isValid());
        QVERIFY(other_home.isValid());
    }

    void a_key_is_stored_protected_and_read_back() {
        use_home(home);
        const auto platform = platform::make_linux_platform();
        TempProgramDir dir;
        auto db = dir.open_db();
        const SettingKey name = settings_key::openai_key;
        _store_ai_key(*db, platform->secrets(), name, QStringLiteral("sk-real-secret"));
        const QString stored = db->get(name, QString());
        QVERIFY(stored.startsWith(QStringLiteral("nvsb1:")));
        QVERIFY(!stored.contains(QStringLiteral("sk-real-secret")));
        QCOMPARE(_load_ai_key(*db, platform->secrets(), name), QStringLiteral("sk-real-secret"));

        _store_ai_key(*db, platform->secrets(), name, QString());
        QCOMPARE(db->get(name, QStringLiteral("<none>")), QString());
        QCOMPARE(_load_ai_key(*db, platform->secrets(), name), QString());
    }

    void the_key_file_is_the_users_alone() {
        use_home(home);
        // Without the old file, protect() has to create a new one, so the mode checked below is
        // the one given at creation.
        QFile::remove(key_file());
        const auto platform = platform::make_linux_platform();
        platform->secrets().protect(QStringLiteral("AIzaX"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(key_file()).constData(), &info), 0);
        // st_mode also carries the file type; the mask keeps the nine permission bits, so 0100600
        // becomes 0600.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void a_value_from_another_users_key_file_reads_as_empty() {
        use_home(home);
        const auto platform = platform::make_linux_platform();
        TempProgramDir dir;
        auto db = dir.open_db();
        const SettingKey name = settings_key::ai_key;
        _store_ai_key(*db, platform->secrets(), name, QStringLiteral("AIzaMine"));

        // The same platform object goes on after the switch, so a key kept in memory from the
        // first home would make the next check fail.
        use_home(other_home);
        QCOMPARE(_load_ai_key(*db, platform->secrets(), name), QString());
        // The load above ran before anything was protected in this home; this call gives it a key
        // of its own, so the next load meets a wrong key.
        platform->secrets().protect(QStringLiteral("their own"));
        QCOMPARE(_load_ai_key(*db, platform->secrets(), name), QString());

        // Failed loads must leave the stored value alone: with the first key file back, it opens
        // again.
        use_home(home);
        QCOMPARE(_load_ai_key(*db, platform->secrets(), name), QStringLiteral("AIzaMine"));
    }
};

QTEST_GUILESS_MAIN(TestKeyStorage)
#include "test_key_storage.moc"
