/*
 * Plays a script on the day entry page in a separate nuvra_probe process, then checks what the
 * page showed and what it saved. The test seeds a database, writes the script, and starts the
 * probe as admin at a fixed time. It searches the printed output for the dumped fields and opens
 * the database again to read the day back. The seeding connection and the script file are closed
 * by their scopes before the probe starts.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"

using namespace nuvra;

// The day entry page in the whole program: from the launch card to a saved day and its summary.
class TestDayEntryFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_day_saved_with_ctrl_s_and_summarised() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
            db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
            db.set(SettingKey("store_name"), QStringLiteral("مقهى الورد"));
            // The cashier's relay stored the day's count and a variable expense.
            upsert_day(db, QStringLiteral("2026-03-10"), 80000, 5000, 57, 0, 0, 1.0);
            // A single row of 300, so the page should load 300 as the day's variable expense.
            db.exec(QStringLiteral(
                "INSERT INTO expenses(date, type, amount, note) VALUES('2026-03-10', 'variable', 300, "
                "'غاز')"));
        }
        const QString script = dir.file(QStringLiteral("script.txt"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The first dump comes before the set lines, so it prints the figures loaded from the
            // database. The second follows Ctrl+S and catches the notification. The modal lines
            // read the summary that btn_day_summary opens and then close it.
            file.write(
                "click إدخال البيانات\n"
                "wait 100\n"
                "click cal_day_2026-03-10\n"
                "wait 100\n"
                "dump txt_s txt_vc\n"
                "set txt_s 1500.5\n"
                "set txt_vc 900\n"
                "key Ctrl+S\n"
                "wait 100\n"
                "dump notif_message\n"
                "click btn_day_summary\n"
                "wait 100\n"
                "modal dump\n"
                "modal click إغلاق\n");
        }
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    {dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"), script});
        // False after 60 seconds, or when the probe could not be started. The exit code below
        // means something only once the process has ended.
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(probe.exitCode() == 0, qPrintable(QString::fromUtf8(probe.readAllStandardError())));
        // A dump line holds name, kind and value with tabs between them. These are the seeded
        // 80000 and 300, not the figures typed later.
        QVERIFY2(output.contains(QStringLiteral("txt_s\tfield\t80000")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("txt_vc\tfield\t300")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("notif_message\tlabel\tتم حفظ قيود اليوم")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("ملخص 2026-03-10")), qPrintable(output));
        // The doubled backslash matches a literal backslash and n, since the dump prints a text of
        // several lines on one line. The date needs the same direction marks as the page puts
        // around it, hence ltr_isolated.
        QVERIFY2(output.contains(QStringLiteral("  مقهى الورد\\n  ملخص يوم: ") +
                                 ltr_isolated(QStringLiteral("2026-03-10"))),
                 qPrintable(output));

        DB db(dir.db_path());
        const Row day = *db.query_one(
            QStringLiteral("SELECT sales, invoices FROM daily_records WHERE date = '2026-03-10'"));
        QCOMPARE(day.real(QStringLiteral("sales")), 1500.5);
        // The script never touches the invoice count, so the save has to keep the seeded 57.
        QCOMPARE(day.real(QStringLiteral("invoices")), 57.0);
        // The typed 900 replaces the old 300; a save that added a row beside it would give 1200.
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT SUM(amount) AS total FROM expenses WHERE date = '2026-03-10' AND "
                               "type = 'variable'"))
                     .toDouble(),
                 900.0);
    }
};

QTEST_GUILESS_MAIN(TestDayEntryFlow)
#include "test_day_entry_flow.moc"
