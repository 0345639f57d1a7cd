/*
 * Checks that the device's limit counts bytes across calls, and that running into it is reported
 * both to a direct caller and to a QTextStream writing through it.
 */
#include <QTest>
#include <QTextStream>

#include "failing_writer.h"

using nuvra::testing::FailingWriter;

// The writer double that exports and prints are tested against: it takes a fixed number of bytes
// and then fails as a full disk does.
class TestFailingWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takes_bytes_up_to_its_limit_then_fails() {
        FailingWriter writer(10);
        QVERIFY(writer.isWritable());
        QCOMPARE(writer.write("abcd"), qint64(4));
        // 4 + 6 bytes fill the limit of 10 exactly, which is no failure yet; the eleventh byte is.
        QCOMPARE(writer.write("efghij"), qint64(6));
        QVERIFY(!writer.failed());
        QCOMPARE(writer.write("k"), qint64(-1));
        QVERIFY(writer.failed());
        QCOMPARE(writer.written(), QByteArray("abcdefghij"));
        QVERIFY(!writer.errorString().isEmpty());
    }

    void the_write_that_crosses_the_limit_keeps_what_fits() {
        FailingWriter writer(3);
        // The result is -1 although three bytes were kept, so what got through has to be read from
        // written().
        QCOMPARE(writer.write("abcdef"), qint64(-1));
        QCOMPARE(writer.written(), QByteArray("abc"));
        QCOMPARE(writer.write("g"), qint64(-1));
        QCOMPARE(writer.written(), QByteArray("abc"));
    }

    void a_text_stream_sees_the_failure() {
        FailingWriter writer(8);
        QTextStream out(&writer);
        out << QStringLiteral("تقرير المبيعات");
        // The stream buffers its text, so its status means something after the flush. The text
        // takes 27 bytes in UTF-8, well over 8.
        out.flush();
        QCOMPARE(out.status(), QTextStream::WriteFailed);

        FailingWriter roomy(1000);
        QTextStream fine(&roomy);
        fine << QStringLiteral("تقرير المبيعات");
        fine.flush();
        QCOMPARE(fine.status(), QTextStream::Ok);
        QCOMPARE(QString::fromUtf8(roomy.written()), QStringLiteral("تقرير المبيعات"));
    }
};

QTEST_GUILESS_MAIN(TestFailingWriter)
#include "test_failing_writer.moc"
