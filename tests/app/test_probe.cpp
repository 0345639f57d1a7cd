/*
 * Runs the nuvra_probe executable, which is expected beside the test binary, as a child process on
 * a throwaway shop database and checks what it leaves behind: its tab-separated output, its error
 * text, its exit code and the files it writes. Each test fills the database first, writes a script
 * of one command per line, then starts the probe with a fixed time and the admin user. Two tests
 * share make_shop and run; the other two start the process themselves, because they need its error
 * text, its exit code or another working folder.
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
#include "pos/logic/catalogue_store.h"

using namespace nuvra;

// The probe runs the program's whole window from a folder other than the program's own: its
// pictures must still be found, its script must reach the pages, and its texts must come out.
class TestProbe : public QObject {
    Q_OBJECT

    // A shop with its admin and a small catalogue, in `dir`.
    static void make_shop(const testing::TempProgramDir& dir) {
        // The DB object lives only inside this function, so it is gone before the probe opens the
        // same file.
        DB db(dir.db_path());
        db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
        prepare_catalogue(db);
        add_category(db, QStringLiteral("حلويات"));
        add_item(db, NewItem{QStringLiteral("كنافة"), QStringLiteral("حلويات"), 5500, 1000, 20, {}, {}});
    }

    // Runs the probe on the shop with `lines`; its output, or an empty text with a failure noted.
    static QString run(const testing::TempProgramDir& dir, const QByteArray& lines, const QSize& size,
                       const QStringList& more = {}) {
        const QString script = dir.file(QStringLiteral("script.txt"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return {};
        }
        file.write(lines);
        // Closing flushes the buffered lines to disk; the probe reads this file by its path and
        // could otherwise find it empty.
        file.close();
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    QStringList{dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                                QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"),
                                script, QStringLiteral("--size"),
                                QStringLiteral("%1x%2").arg(size.width()).arg(size.height())} +
                        more);
        // waitForFinished is false when the probe did not start or ran past 60 seconds, and the
        // exit code is then not consulted. The empty text returned here cannot pass as a result,
        // since each caller first checks for something that an empty output lacks.
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
            qWarning("%s", probe.readAllStandardError().constData());
            return {};
        }
        return QString::fromUtf8(probe.readAllStandardOutput());
    }

    // The visible part that `rect` printed for the n-th line of the output naming `name`.
    static QString visible(const QString& output, const QString& name, int n) {
        int seen = 0;
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            // The counter moves only on lines that match, because && stops before it on the
            // others. With n = 1 the first match compares 0 with 1 and is passed over; the second
            // compares 1 with 1 and is returned.
            if (line.startsWith(name + QStringLiteral("\trect\t")) && seen++ == n) {
                // Takes everything after the "visible" mark, up to the end of the line.
                return line.section(QStringLiteral("\tvisible "), 1);
            }
        }
        // A word rather than an empty text, so a line that was not printed shows up plainly in a
        // failed comparison and never looks like a hidden widget's "0x0".
        return QStringLiteral("none");
    }

private Q_SLOTS:
    // `rect` tells where a widget is and how much of it shows; `--print-dir` keeps each job that the
    // program's print controller hands over, numbered, under its document name.
    void rect_and_the_printed_jobs() {
        testing::TempProgramDir dir;
        make_shop(dir);
        const QString prints = dir.file(QStringLiteral("prints"));
        const QString output = run(dir,
                                   "click نقطة البيع\n"
                                   "wait 1200\n"
                                   "rect cs_tbl\n"
                                   "click كنافة\n"
                                   "wait 300\n"
                                   "click ترحيل وطباعة\n"
                                   "wait 1500\n",
                                   QSize(1366, 728), {QStringLiteral("--print-dir"), prints});
        // The blank after 92 ends the number, so a top of 920 would not match.
        QVERIFY2(output.contains(QStringLiteral("cs_tbl\trect\t11,92 ")), qPrintable(output));
        // The visible part must begin at the same corner as the widget itself, which shows that
        // nothing cuts off its top or its right-hand neighbour's side at that corner.
        QCOMPARE(visible(output, QStringLiteral("cs_tbl"), 0).section(QLatin1Char(' '), 0, 0),
                 QStringLiteral("11,92"));
        // entryList sorts by name, so the number in front keeps the jobs in the order they were
        // handed over: receipt, then drawer. Comparing the whole list also fails on a third,
        // unexpected job.
        QCOMPARE(QDir(prints).entryList(QDir::Files),
                 QStringList({QStringLiteral("1_Nuvra Receipt.bin"), QStringLiteral("2_Cash Drawer.bin")}));
        QFile receipt(QDir(prints).filePath(QStringLiteral("1_Nuvra Receipt.bin")));
        QVERIFY(receipt.open(QIODevice::ReadOnly));
        const QByteArray job = receipt.readAll();
        QVERIFY2(job.startsWith("SIZE 80 mm, "), job.left(40).constData());
        QVERIFY(job.endsWith("PRINT 1\r\n"));
        QFile drawer(QDir(prints).filePath(QStringLiteral("2_Cash Drawer.bin")));
        QVERIFY(drawer.open(QIODevice::ReadOnly));
        // The length is given because the third byte is zero; without it the expected array would
        // end after two bytes.
        QCOMPARE(drawer.readAll(), QByteArray("\x1B\x70\x00\x19\xFA", 5));
    }

    // The hall tables pan under a finger both ways at the window's least size, and "+" brings its new
    // table into view.
    void the_hall_tables_follow_a_finger() {
        testing::TempProgramDir dir;
        make_shop(dir);
        const QString output = run(dir,
                                   "click نقطة البيع\n"
                                   "wait 1200\n"
                                   "rect طاولة 20\n"
                                   "rect طاولة 18\n"
                                   "drag طاولة 15 0 -200\n"
                                   "rect طاولة 20\n"
                                   "drag طاولة 15 400 0\n"
                                   "rect طاولة 18\n"
                                   "click cs_add_table_btn\n"
                                   "wait 300\n"
                                   "rect طاولة 21\n",
                                   QSize(1100, 680));
        // The tiles print under one shared name, so only the order of the rect commands tells them
        // apart: 0 and 2 are table 20 before and after the upward drag, 1 and 3 are table 18
        // before and after the sideways drag, and 4 is the new table 21.
        const QString tile = QStringLiteral("tile_name");
        const QString hidden = QStringLiteral("0x0");
        // True when the n-th tile's full rectangle, the third tab field, equals its visible part.
        // The lambda counts its own copy of n down to zero; a tile that was not printed gives
        // false.
        const auto whole = [&output, &tile](int n) {
            for (const QString& line : output.split(QLatin1Char('\n'))) {
                if (line.startsWith(tile + QStringLiteral("\trect\t")) && n-- == 0) {
                    return line.section(QLatin1Char('\t'), 2, 2) ==
                           line.section(QStringLiteral("\tvisible "), 1);
                }
            }
            return false;
        };
        // This goes first for a reason: it fails on an empty output, where the negated check after
        // it would pass.
        QVERIFY2(visible(output, tile, 0).endsWith(hidden), qPrintable(output));
        QVERIFY2(!whole(1), qPrintable(output));
        QVERIFY2(whole(2), qPrintable(output));
        QVERIFY2(whole(3), qPrintable(output));
        QVERIFY2(whole(4), qPrintable(output));
    }

    // Starts the probe itself because run neither sets a working folder nor hands back the error
    // text.
    void a_script_drives_the_real_window_from_another_folder() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
            db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
            db.set(SettingKey("store_name"), QStringLiteral("مقهى الورد"));
        }
        const QString script = dir.file(QStringLiteral("script.txt"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The field is dumped before and after it is set, so the output must hold both the
            // stored name and the typed one.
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
        // An empty folder: anything the program looked up relative to its working folder would not
        // be found there.
        probe.setWorkingDirectory(elsewhere.path());
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    {dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"), script});
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("launch_store\tlabel\tمقهى الورد")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("txt_sname\tfield\tمقهى الورد")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("txt_sname\tfield\tفرن الحي")), qPrintable(output));
        QVERIFY2(!errors.contains(QStringLiteral("combo_arrow_down.svg")), qPrintable(errors));
        // An image that cannot be loaded has size 0x0, so this one check covers both that the
        // picture was written and its size. No size option was passed, so this is the size the
        // probe takes without one.
        QCOMPARE(QImage(dir.file(QStringLiteral("settings.png"))).size(), QSize(1366, 728));
    }

    void a_widget_that_is_not_there_fails_the_run() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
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
        // run would turn this outcome into an empty text, so the process is started here and its
        // exit code read directly.
        QCOMPARE(probe.exitCode(), 2);
        QVERIFY(QString::fromUtf8(probe.readAllStandardError()).contains(QStringLiteral("no_such_button")));
    }
};

// The test needs no window system of its own, as the windows belong to the child process. It still
// needs the application object, for applicationDirPath.
QTEST_GUILESS_MAIN(TestProbe)
#include "test_probe.moc"
