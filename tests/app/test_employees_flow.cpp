/*
 * Adds an employee and types a sales figure on the employees page, in a separate nuvra_probe
 * process driven by a script. The database is seeded and closed first, then the probe runs on it
 * as admin with the time set to March 2026. Its printed dumps show the page after the save and
 * after the reload, and a new connection then confirms what reached the tables.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"

using namespace nuvra;

// The employees page in the whole program: from the launch card to a new employee saved with Ctrl+S,
// a sales figure typed into the table and the page after F5.
class TestEmployeesFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void an_employee_saved_with_ctrl_s_and_a_sales_figure_typed() {
        testing::TempProgramDir dir;
        {
            DB db(dir.db_path());
            db.upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
            db.upsert_fc(QStringLiteral("الإيجار"), 300000);
            // The one month with sales before the probe's March, so the average shown is 4,000,000
            // / 1.
            upsert_day(db, QStringLiteral("2026-02-10"), 4000000, 0, 0, 0, 0, 1.0);
        }
        const QString script = dir.file(QStringLiteral("script.txt"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Row and column in the cell line count from 0: row 1 is the new employee below the
            // rent, column 1 the sales. F5 comes before the last dump, so the table is printed as
            // loaded again and not merely as typed.
            file.write(
                "click الموارد البشرية\n"
                "wait 100\n"
                "set txt_en منى\n"
                "set txt_es 350000\n"
                "key Ctrl+S\n"
                "wait 100\n"
                "dump notif_message txt_en\n"
                "cell tbl_emp 1 1 1,250,000\n"
                "key F5\n"
                "wait 100\n"
                "dump tbl_emp lbl_tsal lbl_fc_total\n");
        }
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_probe"),
                    {dir.db_path(), QStringLiteral("--now"), QStringLiteral("2026-03-16T10:00:00"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--script"), script});
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(probe.exitCode() == 0, qPrintable(QString::fromUtf8(probe.readAllStandardError())));
        QVERIFY2(output.contains(QStringLiteral("notif_message\tlabel\tتم حفظ بيانات التكاليف")),
                 qPrintable(output));
        // A tab followed directly by the line's end: the name field is empty again after the save.
        QVERIFY2(output.contains(QStringLiteral("txt_en\tfield\t\n")), qPrintable(output));
        // The dump puts one bar between cells and two between rows. The rent has a dash where the
        // employee has a sales figure.
        QVERIFY2(
            output.contains(QStringLiteral("الإيجار | — | 300,000 | — | — | 300,000 || منى | 1,250,000 | "
                                           "350,000 | — | — | 350,000")),
            qPrintable(output));
        // Only the salary counts here; with the rent of 300,000 the total would be 650,000.
        QVERIFY2(output.contains(QStringLiteral("lbl_tsal\tlabel\t350,000")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("متوسط المبيعات لآخر 1 أشهر: 4,000,000 د.ع")),
                 qPrintable(output));

        DB db(dir.db_path());
        // An employee's salary is kept as a fixed cost under the employee's name, in the same
        // table as the rent.
        QCOMPARE(db.scalar(QStringLiteral("SELECT value FROM fixed_costs WHERE label = 'منى'")).toDouble(),
                 350000.0);
        const Row sales =
            *db.query_one(QStringLiteral("SELECT employee, year, month, sales FROM employee_sales"));
        QCOMPARE(sales.text(QStringLiteral("employee")), QStringLiteral("منى"));
        // The month comes from the --now argument, not from the February record seeded above.
        QCOMPARE(sales.integer(QStringLiteral("month")), 3);
        // The figure was typed with grouping commas and has to be stored as a plain number.
        QCOMPARE(sales.real(QStringLiteral("sales")), 1250000.0);
    }
};

QTEST_GUILESS_MAIN(TestEmployeesFlow)
#include "test_employees_flow.moc"
