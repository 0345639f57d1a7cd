#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/errorlog.h"
#include "core/lazy_library.h"
#include "platform/platform.h"

using namespace nuvra;

// The libraries opened at their first use: the sound module beside the program opens and plays, and a
// library or function that cannot be found fails the call that needs it.
class TestLazyLibraries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_sound_module_is_found_beside_the_program() {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("errors.log"));
        QVERIFY(error_log::open(log));
        QFile wav(dir.filePath(QStringLiteral("silence.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        const std::unique_ptr<platform::Platform> machine = platform::make_linux_platform();
        machine->sound().play_wav(wav.fileName());
        machine->sound().play_wav(wav.fileName());
        error_log::close();
        QFile written(log);
        QVERIFY(!written.open(QIODevice::ReadOnly) || !written.readAll().contains("Sound is not available"));
    }

    void a_missing_library_or_function_fails_its_call() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lazy_symbol("libnuvra_nowhere.so.1", "anything"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lazy_symbol("libsodium.so.23", "no_such_function"));
        QVERIFY(lazy_symbol("libsodium.so.23", "sodium_init") != nullptr);
    }
};

QTEST_MAIN(TestLazyLibraries)
#include "test_lazy_libraries.moc"
