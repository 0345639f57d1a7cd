/*
 * Checks the generated success beep byte by byte and the routine that puts such a file on disk.
 * The sound test decodes the WAV bytes itself through small little-endian readers, then recomputes
 * chosen samples from the sine formula. The disk tests work in temporary folders and cover
 * replacing a link, replacing a plain file, and targets that must fail with an exception.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>

#include "core/files.h"
#include "pos/logic/beep_wav.h"

using namespace nuvra;

namespace {

quint32 u32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 u16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
// Samples are 16-bit mono after a 44-byte header, so sample 5 sits at byte 54. Nothing is
// bounds-checked here; the size comparison at the start of the tone test ends that test before a
// short buffer could be read.
qint16 sample(const QByteArray& wav, int index) {
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index);
}

// A file that can't be opened reads as empty, so callers compare against non-empty contents.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestBeepWav : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_file_is_three_fading_tones() {
        const QByteArray wav = success_beep_wav();
        // 44 header bytes plus 7,497 samples of two bytes each: 44 + 14,994 = 15,038.
        QCOMPARE(wav.size(), 15038);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own first eight bytes: 15,038 - 8 = 36 + 14,994.
        QCOMPARE(u32(wav, 4), 36u + 14994u);
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(wav, 16), 16u);
        QCOMPARE(u16(wav, 20), quint16(1));  // PCM
        QCOMPARE(u16(wav, 22), quint16(1));  // one channel
        QCOMPARE(u32(wav, 24), 22050u);
        // Bytes per second: 22,050 samples times 2 bytes.
        QCOMPARE(u32(wav, 28), 44100u);
        QCOMPARE(u16(wav, 32), quint16(2));
        QCOMPARE(u16(wav, 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(wav, 40), 14994u);
        // Every tone starts at phase 0: 2205, 2205 and 3087 samples.
        for (const int first : {0, 2205, 4410}) {
            QCOMPARE(sample(wav, first), qint16(0));
        }
        // Sample 5 of the 880 Hz tone at nearly full level; the last of the 1320 Hz tone faded toward 30 %.
        const double five = std::sin(2 * std::numbers::pi * 880 * 5 / 22050) * 16000 * (1 - 0.7 * 5 / 2205);
        QCOMPARE(sample(wav, 5), qint16(std::trunc(five)));
        const double last =
            std::sin(2 * std::numbers::pi * 1320 * 3086 / 22050) * 16000 * (1 - 0.7 * 3086 / 3087);
        // The third tone starts at 4,410, so its sample 3,086 is 4,410 + 3,086 = 7,496, the last
        // in the file.
        QCOMPARE(sample(wav, 7496), qint16(std::trunc(last)));
        qint16 loudest = 0;
        for (int i = 0; i < 7497; ++i) {
            loudest = std::max<qint16>(loudest, sample(wav, i));
        }
        QVERIFY(loudest > 15900 && loudest <= 16000);
    }

    void the_file_is_replaced_and_never_written_through() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nuvra_beep.wav"));
        const QString other = dir.filePath(QStringLiteral("someone_elses_file"));
        write(other, "keep me");
        // The target name is a link to the other file; opening it for plain writing would
        // overwrite that file's contents.
        QVERIFY(QFile::link(other, path));
        write_whole_file(path, "RIFF new", 0644);
        QCOMPARE(read(other), QByteArray("keep me"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(read(path), QByteArray("RIFF new"));

        write_whole_file(path, "RIFF newer", 0644);
        QCOMPARE(read(path), QByteArray("RIFF newer"));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    void a_folder_that_cannot_take_it_throws() {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            write_whole_file(dir.filePath(QStringLiteral("missing/nuvra_beep.wav")), "RIFF", 0644));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("taken"))));
        // The entry makes the folder at the target name non-empty, so removing it as an empty
        // folder can't clear the way.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("x")), dir.filePath(QStringLiteral("taken/x"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 write_whole_file(dir.filePath(QStringLiteral("taken")), "RIFF", 0644));
    }
};

QTEST_GUILESS_MAIN(TestBeepWav)
#include "test_beep_wav.moc"
