// Failures as a machine's root sees them (root ignores permissions): a regular file where the target's
// folder should be, and a file-size limit that stops the write midway.

#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>

#include "export_files.h"
#include "fixtures.h"
#include "kitchen_fixture.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/logic/csv_ledger.h"
#include "reporting/logic/kitchen_export.h"
#include "reporting/logic/xlsx_ledger.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// 16,384 bytes, which has to stay below the size of each finished export. The second run of the
// test checks exactly that, so a smaller shop or a higher limit shows up there.
constexpr rlim_t FILE_SIZE_LIMIT = 16 * 1024;
const QByteArray EARLIER = "the earlier file, kept byte for byte\r\n";

// A photo-like picture whose WebP stays large.
QImage noisy_picture(quint32 start) {
    // The seed decides every pixel, so the same `start` gives the same picture on each run.
    QRandomGenerator random(start);
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // `generate()` gives 32 random bits; the OR sets the top byte to 0xff, which
            // Format_RGB32 expects there, and leaves red, green and blue random.
            line[x] = random.generate() | 0xff000000U;
        }
    }
    return picture;
}

// A database whose opening writes nothing, so that the limit meets the export's file alone: a long
// ledger and stock list, items with large pictures, no invoice for the opening's repairs to touch.
void make_shop(const QString& path, const QString& pictures) {
    {
        DB db(path);
        Transaction all(db);
        db.set(settings_key::kitchen_device_id, QStringLiteral("kitchen-pc"));
        QDate day(2018, 1, 1);
        // Day 0 is 2018-01-01 and day 2999 is 2026-03-19, so the January 2026 of the kitchen
        // export lies inside the ledger. Every seventh day, starting with day 0, goes without the
        // last value; day 1 has 31001.25.
        for (int i = 0; i < 3000; ++i, day = day.addDays(1)) {
            upsert_day(db, day.toString(Qt::ISODate), 100000.0 + i, 25000.5, 40, 1000, 0,
                       i % 7 == 0 ? std::nullopt : std::optional<double>(31000.25 + i));
        }
        // Names are padded to three digits, from 000 to 299, and so are distinct; the first row
        // has the amount 0.
        for (int i = 0; i < 300; ++i) {
            upsert_inv(db, QStringLiteral("صنف %1").arg(i, 3, 10, QLatin1Char('0')), 1250.5, i);
        }
        db.exec(ITEMS_TABLE);
        QDir().mkpath(pictures);
        // Each picture has its own seed, so the six differ. The item row keeps only the path, so
        // the PNG files must still be there when the export runs.
        for (int i = 1; i <= 6; ++i) {
            const QString picture = QDir(pictures).filePath(QStringLiteral("item_%1.png").arg(i));
            noisy_picture(quint32(i)).save(picture);
            add_item(db, i, QStringLiteral("صنف %1").arg(i), QStringLiteral("عام"), 1000, 400.0,
                     QStringLiteral("uid-%1").arg(i), picture);
        }
        all.commit();
    }
    // The next opening makes the item indexes; later openings find everything in place.
    DB(path).close();
}

// -1 stands for a run without a proper end, so it can match neither the expected failure (1) nor
// the success (0).
struct ToolRun {
    int exit_code = -1;
    QString output;
};

// The export runs in a process of its own, which keeps the limit away from the test and its result
// files.
ToolRun run_tool(const QStringList& args, bool limited) {
    QProcess tool;
    if (limited) {
        // Runs in the child after the fork and before the tool is loaded. Both the limit and the
        // ignored signal outlast the exec; with SIGXFSZ at its default, the oversized write would
        // kill the tool before it could report an error.
        tool.setChildProcessModifier([] {
            const rlimit limit{FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_export"), args);
    // Also false when the tool could not be started. A tool still running after two minutes is
    // killed by QProcess's destructor.
    if (!tool.waitForFinished(120000)) {
        return {};
    }
    // The exit code means something only after a normal exit. Standard output comes first, so the
    // test's check for a leading "error: " also requires that nothing was printed there.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())};
}

}  // namespace

// One shop serves all rows, since building it is slow; each row therefore writes to a folder or
// blocker named after its own kind.
class TestExportFailures : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    QString shop;

private Q_SLOTS:
    void initTestCase() {
        dir = std::make_unique<TempProgramDir>();
        shop = dir->file(QStringLiteral("shop.db"));
        make_shop(shop, dir->file(QStringLiteral("pictures")));
    }
    void cleanupTestCase() { dir.reset(); }

    // The first word picks the export; the kitchen's dates and option follow it and are put around
    // the target later.
    void a_write_stopped_midway_keeps_the_earlier_file_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("kitchen") << QStringList{QStringLiteral("kitchen"), QStringLiteral("2026-01-01"),
                                                QStringLiteral("2026-01-31"), QStringLiteral("--images")}
                                 << QStringLiteral("sales.nuvra-sales");
        QTest::newRow("csv") << QStringList{QStringLiteral("csv")} << QStringLiteral("ledger.csv");
        QTest::newRow("xlsx") << QStringList{QStringLiteral("xlsx")} << QStringLiteral("ledger.xlsx");
    }
    void a_write_stopped_midway_keeps_the_earlier_file() {
        QFETCH(QStringList, command);
        QFETCH(QString, name);
        const QString folder = dir->file(QStringLiteral("out_") + command.first());
        QVERIFY(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(name);
        write_bytes(target, EARLIER);
        QStringList args = {command.first(), shop};
        if (command.first() == QLatin1String("kitchen")) {
            // The target goes between the dates and the options: kitchen, shop, 2026-01-01,
            // 2026-01-31, target, --images.
            args << command.at(1) << command.at(2) << target << command.mid(3);
        } else {
            args << target;
        }

        const ToolRun stopped = run_tool(args, true);
        QVERIFY2(stopped.exit_code == 1, qPrintable(stopped.output));
        QVERIFY2(stopped.output.startsWith(QStringLiteral("error: ")), qPrintable(stopped.output));
        QCOMPARE(file_bytes(target), EARLIER);
        // Hidden entries count too, so a temporary file left beside the target fails the test.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});

        // Without the limit the same export goes through: the limit alone stopped it.
        const ToolRun done = run_tool(args, false);
        QVERIFY2(done.exit_code == 0, qPrintable(done.output));
        QVERIFY(file_bytes(target).size() > qsizetype(FILE_SIZE_LIMIT));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
    }

    void a_file_where_the_folder_should_be_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("kitchen") << QStringLiteral("kitchen");
        QTest::newRow("csv") << QStringLiteral("csv");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }
    void a_file_where_the_folder_should_be() {
        QFETCH(QString, kind);
        const QString blocker = dir->file(QStringLiteral("blocker_") + kind);
        write_bytes(blocker, EARLIER);
        // For csv this is blocker_csv/inner/out.csv. The folder `inner` can't be made beneath a
        // regular file, whoever asks.
        const QString target = blocker + QStringLiteral("/inner/out.") + kind;
        DB db(shop);
        if (kind == QLatin1String("kitchen")) {
            // Called in this process, so the exception itself is seen and not the tool's message;
            // any type derived from std::exception will do.
            QVERIFY_THROWS_EXCEPTION(
                std::exception, kitchen_export::export_kitchen_sales(db, QStringLiteral("2026-01-01"),
                                                                     QStringLiteral("2026-01-31"), target));
        } else if (kind == QLatin1String("csv")) {
            QVERIFY_THROWS_EXCEPTION(std::exception, write_ledger_csv(db, target));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::exception, write_ledger_workbook(db, target));
        }
        QCOMPARE(file_bytes(blocker), EARLIER);
    }
};

QTEST_GUILESS_MAIN(TestExportFailures)
#include "test_export_failures.moc"
