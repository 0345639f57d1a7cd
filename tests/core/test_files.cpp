/*
 * Checks that a whole-file save replaces its target, clears the temporaries left by earlier saves
 * of that target, and touches nothing else in the folder. Each test works in its own temporary
 * folder, plants leftovers, runs the save or the cleanup, then compares the whole folder listing.
 * The last test gets a real leftover by forking a child that saves and killing it during the
 * write, so it needs a POSIX system.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/files.h"

using namespace nuvra;

namespace {

const QString HEX = QStringLiteral("0123456789abcdef0123456789abcdef");
const QByteArray EARLIER = "the earlier report, kept byte for byte";

// A file that can't be opened gives the same empty result as an empty file; a comparison with
// non-empty text fails for both.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper only, so the calling test is marked as failed but
// still runs on.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Hidden is needed because the temporaries begin with a dot. The result is in name order, so an
// expected list has to be sorted before the comparison.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A save removes the temporaries its own naming gave that target, and nothing else of the folder,
    // whether the file is written whole or piece by piece.
    void a_save_removes_its_own_stale_temporaries_only_data() {
        QTest::addColumn<bool>("piece_by_piece");
        QTest::newRow("whole") << false;
        QTest::newRow("piece by piece") << true;
    }
    void a_save_removes_its_own_stale_temporaries_only() {
        QFETCH(bool, piece_by_piece);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("report.pdf"));
        write_file(target, EARLIER);
        const QStringList stale = {".report.pdf." + HEX + ".tmp",
                                   ".report.pdf.fedcba9876543210fedcba9876543210.tmp"};
        // After notes.txt, each name differs in one place from a dot, the target name, a dot, 32
        // lower-case hex digits and .tmp: no digits, 31 digits, upper case, an added ending, no
        // leading dot, or another target's name.
        const QStringList others = {
            "notes.txt",
            ".report.pdf.tmp",
            ".report.pdf." + HEX.left(31) + ".tmp",
            ".report.pdf." + HEX.toUpper() + ".tmp",
            ".report.pdf." + HEX + ".tmp.keep",
            ".report.pdf." + HEX + ".tmp-journal",
            "report.pdf." + HEX + ".tmp",
            ".xreport.pdf." + HEX + ".tmp",
            ".report.pdfx." + HEX + ".tmp",
            ".other.pdf." + HEX + ".tmp",
        };
        for (const QString& name : stale + others) {
            write_file(dir.filePath(name), "left by someone");
        }
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("link to the report"))));

        if (piece_by_piece) {
            WholeFileWriter writer(target, 0644);
            writer.put("new ");
            writer.put("report");
            writer.commit();
        } else {
            write_whole_file(target, "new report", 0644);
        }

        QStringList expected = others + QStringList{"report.pdf", "link to the report"};
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
        QCOMPARE(contents(target), QByteArray("new report"));
        QCOMPARE(contents(dir.filePath(others.first())), QByteArray("left by someone"));
    }

    // The SQLite side files of a temporary name go only when asked for (a database copy has them).
    void stale_journals_go_when_asked_for() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        const QStringList journals = {".copy.db." + HEX + ".tmp-journal", ".copy.db." + HEX + ".tmp-wal",
                                      ".copy.db." + HEX + ".tmp-shm"};
        for (const QString& name : journals + QStringList{".copy.db." + HEX + ".tmp"}) {
            write_file(dir.filePath(name), "partial");
        }
        // Without the second argument the three side files stay; with it they go, even though
        // their .tmp file is already gone.
        remove_stale_temporaries(target);
        QStringList kept = journals;
        kept.sort();
        QCOMPARE(entries(dir.path()), kept);
        remove_stale_temporaries(target, true);
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // A save killed in the middle of its write leaves the earlier file whole and a temporary beside
    // it; the next save into that folder removes the temporary.
    void a_save_killed_midway_is_cleaned_up_by_the_next() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("تقرير.pdf"));
        write_file(target, EARLIER);
        // 64 MiB make the write last long enough for the parent to see the temporary while the
        // child is still busy.
        const QByteArray large(64 * 1024 * 1024, 'r');
        const auto temporaries = [&] {
            return QDir(dir.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
        };
        bool killed_midway = false;
        for (int run = 0; run < 20 && !killed_midway; ++run) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child is a copy of the test process: an exception that got out, or a return
                // instead of _exit, would let it run the rest of the tests a second time.
                try {
                    write_whole_file(target, large, 0644);
                } catch (...) {
                }
                _exit(0);
            }
            QElapsedTimer waited;
            waited.start();
            // Polling stops when a temporary shows up, 20 seconds have passed or the child has
            // ended; waitpid with WNOHANG gives 0 while the child runs.
            while (temporaries().isEmpty() && waited.elapsed() < 20000 &&
                   waitpid(child, nullptr, WNOHANG) == 0) {
                usleep(100);
            }
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            killed_midway = !temporaries().isEmpty();
            // No temporary means the save was over before the signal or had not begun, so the
            // earlier bytes are put back for the next of at most 20 runs.
            if (!killed_midway) {
                write_file(target, EARLIER);
            }
        }
        QVERIFY2(killed_midway, "no save was caught in the middle of its write");
        QCOMPARE(contents(target), EARLIER);

        write_whole_file(target, "the next report", 0644);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("تقرير.pdf")});
        QCOMPARE(contents(target), QByteArray("the next report"));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
