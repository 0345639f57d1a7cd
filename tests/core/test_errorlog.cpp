/*
 * Exercises the process-wide error log by opening it on a path, writing records, closing it and
 * reading the file back as lines. Since there is one log and one clock for the whole process, a
 * test's leftovers would reach the next one, so cleanup() resets both. The trace test leans on two
 * helpers defined at the very end, whose #line directives place them in pretended source paths.
 * Other tests look at the open descriptor itself and at a path that cannot be opened.
 */
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/errorlog.h"
#include "fixtures.h"

using namespace nuvra;

namespace {
// Traces taken as if in files of a build machine's tree (at the end of this file).
QString trace_in_program_source(const std::exception& failure);
QString trace_in_other_source(const std::exception& failure);

// Skipping empty parts keeps the newline that ends the last record from adding an entry. A file
// that cannot be read gives an empty list, so the callers' size checks fail rather than pass by
// accident.
QStringList lines_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function, failed ones included. A test's FakeClock is a
    // local and gone by now, so the pointer has to be dropped before another test writes a record.
    void cleanup() {
        error_log::close();
        error_log::set_clock(nullptr);
    }

    void records_are_appended_across_runs() {
        QTemporaryDir dir;
        const QString path = dir.filePath("nuvra_error.log");
        nuvra::testing::FakeClock clock(QDateTime(QDate(2026, 3, 5), QTime(18, 4, 9)));
        error_log::set_clock(&clock);
        QVERIFY(error_log::open(path));
        error_log::error(QStringLiteral("Print error: لا توجد طابعة"));
        error_log::close();
        // Opening the same path a second time stands for the next run of the program; the first
        // record has to survive it.
        QVERIFY(error_log::open(path));
        error_log::error(QStringLiteral("Sale transaction failed"), std::runtime_error("disk I/O error"));
        error_log::close();

        const QStringList lines = lines_of(path);
        // One line from the first run and three from the second: the message, the exception's type
        // with its text, and the trace.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("2026-03-05 18:04:09 ERROR Print error: لا توجد طابعة"));
        QCOMPARE(lines[1], QStringLiteral("2026-03-05 18:04:09 ERROR Sale transaction failed"));
        QCOMPARE(lines[2], QStringLiteral("std::runtime_error: disk I/O error"));
        QVERIFY(lines[3].contains(QStringLiteral("test_errorlog.cpp")));
    }

    void records_from_several_threads_stay_whole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("nuvra_error.log");
        QVERIFY(error_log::open(path));
        // Each record is a message line and a trace line, so 8 × 200 × 2 = 3,200 lines are
        // expected.
        const int threads = 8;
        const int per_thread = 200;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // t is copied because the loop changes it while threads run. per_thread needs no
            // capture, being a const int with a constant initializer of which just the value is
            // read.
            workers.emplace_back([t] {
                for (int i = 0; i < per_thread; ++i) {
                    // The letter takes two bytes in UTF-8, so each message is over 600 bytes long
                    // and a record cut into by another thread would show.
                    error_log::error(QStringLiteral("thread %1 record %2 %3")
                                         .arg(t)
                                         .arg(i)
                                         .arg(QString(300, QChar(0x0634))),
                                     QStringLiteral("trace of %1/%2").arg(t).arg(i));
                }
            });
        }
        // Joining comes before close(), so that no thread is still writing when the log goes away.
        for (std::thread& worker : workers) {
            worker.join();
        }
        error_log::close();
        const QStringList lines = lines_of(path);
        QCOMPARE(lines.size(), threads * per_thread * 2);
        // The real clock runs here, so the pattern checks just the shape of the time. It takes a
        // single digit for the thread, which limits the thread count to 10.
        const QRegularExpression record(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR thread (\\d) record (\\d+) ش{300}$"));
        // Threads may come in any order, but a trace has to follow its own message directly, with
        // the same thread and record numbers.
        for (int i = 0; i < lines.size(); i += 2) {
            const QRegularExpressionMatch match = record.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i].left(80)));
            QCOMPARE(lines[i + 1],
                     QStringLiteral("trace of %1/%2").arg(match.captured(1), match.captured(2)));
        }
    }

    void traces_name_the_source_file_without_the_build_folder() {
        const std::runtime_error failure("disk I/O error");
        const QString program = trace_in_program_source(failure);
        // A source of the program keeps its path from src/ on, while the test source further down
        // is cut to its bare file name.
        QVERIFY2(program.contains(QStringLiteral("\n  at src/pos/logic/sale.cpp:41 in ")),
                 qPrintable(program));
        const QString other = trace_in_other_source(failure);
        QVERIFY2(other.contains(QStringLiteral("\n  at test_sale.cpp:7 in ")), qPrintable(other));
        QVERIFY(!program.contains(QStringLiteral("builder")) && !other.contains(QStringLiteral("builder")));
    }

    // A restarted program must not inherit the log's descriptor.
    void the_log_is_closed_on_exec() {
        QTemporaryDir dir;
        const QString path = dir.filePath("nuvra_error.log");
        QVERIFY(error_log::open(path));
        int found = 0;
        // On Linux this folder holds one link for each open descriptor, named by its number.
        // QDir::System also lists links whose target is not an ordinary file.
        for (const QFileInfo& entry :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
            if (entry.symLinkTarget() == path) {
                ++found;
                const int flags = fcntl(entry.fileName().toInt(), F_GETFD);
                QVERIFY(flags >= 0);
                QVERIFY2((flags & FD_CLOEXEC) != 0, "the error log is inherited by started programs");
            }
        }
        // Without this count the test would pass when the loop met no descriptor of the log at
        // all.
        QCOMPARE(found, 1);
    }

    // The parent folder does not exist, so opening fails and the log stays closed; writing a
    // record then has to return without throwing.
    void an_unopenable_file_is_not_fatal() {
        QVERIFY(!error_log::open(QStringLiteral("/nonexistent-folder/nuvra_error.log")));
        QVERIFY(!error_log::is_open());
        error_log::error(QStringLiteral("nowhere to go"));
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "test_errorlog.moc"

// Nothing but these two may follow: they rename the source file.
namespace {
QString trace_in_program_source(const std::exception& failure) {
#line 41 "/home/builder/work/nuvra/src/pos/logic/sale.cpp"
    return error_log::trace_of(failure);
}
QString trace_in_other_source(const std::exception& failure) {
#line 7 "/home/builder/work/nuvra/tests/pos/test_sale.cpp"
    return error_log::trace_of(failure);
}
}  // namespace
