/*
 * Runs the receipt program as a separate process and checks its exit code, its output streams and
 * the files it writes. A test puts JSON into a temporary directory, passes the path to run_tool
 * and compares the Run that comes back. Accepted input ends with code 0 and a line of sizes;
 * refused input ends with code 2, a message on stderr and an empty stdout.
 */
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct Run {
    // Stays -1 when the process fails to start or to finish, which matches neither 0 nor 2, so
    // such a run can't pass as success or as a refusal.
    int exit_code = -1;
    QString out;
    QString err;
};

Run run_tool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(NUVRA_RECEIPT_TOOL), arguments);
    Run run;
    // Waits up to a minute. On the early return the QProcess destructor kills a tool that is still
    // running.
    if (!tool.waitForFinished(60000)) {
        return run;
    }
    run.exit_code = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY returns from this helper alone; the calling test runs on with the failure already
    // recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestReceiptTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_sale_and_a_report_come_out_as_their_bytes_and_pictures() {
        QTemporaryDir dir;
        const QString sale = dir.filePath(QStringLiteral("sale.json"));
        write(sale, R"({"items": [["شاي", 500, 2]], "total": 1000, "inv_num": 7,
                        "date": "2026-03-16", "time": "10:00:00", "logo_path": "missing.png"})");
        const QString prn = dir.filePath(QStringLiteral("sale.prn"));
        const QString png = dir.filePath(QStringLiteral("sale.png"));
        const QString grey = dir.filePath(QStringLiteral("grey.png"));
        Run run = run_tool({QStringLiteral("receipt"), sale, QStringLiteral("--tspl"), prn,
                            QStringLiteral("--png"), png, QStringLiteral("--grey"), grey});
        QCOMPARE(run.exit_code, 0);
        // The sizes fit 80 bytes a row plus 84 more: 540 * 80 + 84 = 43284, and for the report
        // below 158 * 80 + 84 = 12724.
        QCOMPARE(run.out, QStringLiteral("rows=540 mm=68 bytes=43284\n"));
        QFile job(prn);
        QVERIFY(job.open(QIODevice::ReadOnly));
        const QByteArray bytes = job.readAll();
        QCOMPARE(bytes.size(), 43284);
        QVERIFY(bytes.startsWith("SIZE 80 mm, 68 mm\r\n"));
        QCOMPARE(QImage(png).size(), QSize(639, 540));
        QVERIFY(QImage(grey).isGrayscale());

        const QString report = dir.filePath(QStringLiteral("report.json"));
        write(report, R"({"text": "====\n  التقرير اليومي\n"})");
        // No output option is given, yet the sizes are still printed.
        run = run_tool({QStringLiteral("report"), report});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.out, QStringLiteral("rows=158 mm=20 bytes=12724\n"));
    }

    void bad_input_is_refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray good = R"({"items": [], "total": 0, "inv_num": 1, "date": "d", "time": "t"})";
        QTest::newRow("unknown key") << QStringList() << QByteArray(R"({"items": [], "total": 0, "inv_num": 1,
            "date": "d", "time": "t", "colour": "red"})")
                                     << QStringLiteral("unknown key \"colour\"");
        QTest::newRow("missing total")
            << QStringList() << QByteArray(R"({"items": [], "inv_num": 1, "date": "d", "time": "t"})")
            << QStringLiteral("\"total\" is required");
        QTest::newRow("half a quantity")
            << QStringList()
            << QByteArray(R"({"items": [["a", 1, 1.5]], "total": 0, "inv_num": 1, "date": "d", "time": "t"})")
            << QStringLiteral("quantity must be a whole number");
        QTest::newRow("not JSON") << QStringList() << QByteArray("[1, 2")
                                  << QStringLiteral("is not one JSON object");
        // The content is a valid sale, so the arguments alone have to cause the refusal.
        QTest::newRow("grey of a report") << QStringList({QStringLiteral("--grey"), QStringLiteral("x.png")})
                                          << good << QStringLiteral("usage");
    }
    void bad_input_is_refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("in.json"));
        write(input, content);
        // Extra arguments double as the mode switch: a row that has them runs "report", the others
        // run "receipt".
        const bool report = !arguments.isEmpty();
        const Run run = run_tool(
            QStringList({report ? QStringLiteral("report") : QStringLiteral("receipt"), input}) + arguments);
        QCOMPARE(run.exit_code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestReceiptTool)
#include "test_receipt_tool.moc"
