/*
 * Tests the nuvra_probe program itself, started as a child process with a database, a fixed time,
 * a user and a script file. The first test follows a script that succeeds and checks standard
 * output, standard error and the saved screenshot. The second gives a script naming an unknown
 * widget and expects a failing exit code with the name in the error text. Each test seeds its own
 * database with the admin user that the command line names, and closes the database and script
 * before the start.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "fixtures.h"

using namespace nuvra;

// The probe runs the program's whole window from a folder other than the program's own: its
// pictures must still be found, its script must reach the pages, and its texts must come out.
class TestProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_script_drives_the_real_window_from_another_folder() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
            db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
            // This name must show up twice in the output: on the launch screen and in the settings
            // field.
            db.set(QStringLiteral("store_name"), QStringLiteral("مقهى الورد"));
        }
        const QString script = dir.file(QStringLiteral("script.txt"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The field is dumped before and after the set command, so the output holds both the
            // stored name and the typed one. The screenshot is written to the test's folder, which
            // is not the probe's working folder.
            file.write(
                "wait 50\n"
                "dump launch_store\n"
                "click btn_settings\n"
                "dump txt_sname\n"
                "set txt_sname فرن الحي\n"
                "dump txt_sname\n"
                "shot " +
                dir.file(QStringLiteral("settings.png")).toUtf8() + "\n");
        }
        QTemporaryDir elsewhere;
        QProcess probe;
        // Must be set before start(). The probe itself is still found, because it is started by
        // its full path and not relative to this folder.
        probe.setWorkingDirectory(elsewhere.path());
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    {dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"), script});
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("launch_store\tlabel\tمقهى الورد")), qPrintable(output));
        // The first dump of the field shows the name from the database, the second the name typed
        // by the script.
        QVERIFY2(output.contains(QStringLiteral("txt_sname\tfield\tمقهى الورد")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("txt_sname\tfield\tفرن الحي")), qPrintable(output));
        // The picture's name in the error output would mean that it was looked for in the working
        // folder and not found.
        QVERIFY2(!errors.contains(QStringLiteral("combo_arrow_down.svg")), qPrintable(errors));
        // An image that cannot be loaded has size 0 x 0, so this also proves that the screenshot
        // was written and is readable.
        QCOMPARE(QImage(dir.file(QStringLiteral("settings.png"))).size(), QSize(1366, 728));
    }

    void a_widget_that_is_not_there_fails_the_run() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
            // The user has to exist here too, so that the run gets as far as the script and fails
            // there.
            db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
        }
        const QString script = dir.file(QStringLiteral("script.txt"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("click no_such_button\n");
        }
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    {dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"), script});
        QVERIFY(probe.waitForFinished(60000));
        // The exact code and the widget's name are both required, so a run that breaks down for
        // another reason does not pass as the expected failure.
        QCOMPARE(probe.exitCode(), 2);
        QVERIFY(QString::fromUtf8(probe.readAllStandardError()).contains(QStringLiteral("no_such_button")));
    }
};

QTEST_GUILESS_MAIN(TestProbe)
#include "test_probe.moc"
