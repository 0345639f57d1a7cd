/*
 * Checks a finished ZIP container from its end backwards: the end record leads to the central
 * directory, whose entries lead to the local headers and the packed bytes of the parts. The whole
 * file is held in memory, and offsets count from its first byte. The structural tests go through
 * one helper that throws, so the check stops at the first mismatch, and a normal return means that
 * the walk met the end record exactly.
 */
#include "reporting/logic/xlsx_archive.h"
#include "reporting/logic/ledger_export_file.h"

#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <stdexcept>

#include "core/textforms.h"

namespace nuvra {

namespace {

constexpr qint64 END_RECORD_SIZE = 22;
constexpr qint64 DIRECTORY_ENTRY_SIZE = 46;
constexpr qint64 LOCAL_HEADER_SIZE = 30;
constexpr qint64 END_RECORD = 0x06054b50;
constexpr qint64 DIRECTORY_ENTRY = 0x02014b50;
constexpr qint64 LOCAL_HEADER = 0x04034b50;
constexpr qint64 STORED = 0;
constexpr qint64 DEFLATED = 8;

class Archive {
public:
    Archive(const QString& path, QByteArray bytes) : path_(path), bytes_(std::move(bytes)) {}

    void check() const {
        // The end record must be the last 22 bytes, so an archive with a trailing comment is
        // refused.
        const qint64 end = bytes_.size() - END_RECORD_SIZE;
        require(end >= 0 && u32(end) == END_RECORD);
        const qint64 entries = u16(end + 10);
        const qint64 directory = u32(end + 16);
        require(directory >= 0 && directory + u32(end + 12) == end);
        qint64 at = directory;
        for (qint64 i = 0; i < entries; ++i) {
            require(at + DIRECTORY_ENTRY_SIZE <= end && u32(at) == DIRECTORY_ENTRY);
            const qint64 name_size = u16(at + 28);
            require(at + DIRECTORY_ENTRY_SIZE + name_size <= end);
            check_part(bytes_.mid(at + DIRECTORY_ENTRY_SIZE, name_size), u16(at + 10), u32(at + 16),
                       u32(at + 20), u32(at + 24), u32(at + 42), directory);
            // An entry ends with its name, extra field and comment: a 19-byte name without the
            // other two moves on by 46 + 19 = 65 bytes.
            at += DIRECTORY_ENTRY_SIZE + name_size + u16(at + 30) + u16(at + 32);
        }
        require(at == end);
    }

private:
    void check_part(const QByteArray& name, qint64 method, qint64 crc, qint64 packed_size, qint64 size,
                    qint64 local, qint64 directory) const {
        require(local + LOCAL_HEADER_SIZE <= directory && u32(local) == LOCAL_HEADER);
        // The lengths are read again from the local header, since its extra field may differ from
        // the directory's.
        const qint64 start = local + LOCAL_HEADER_SIZE + u16(local + 26) + u16(local + 28);
        require(start + packed_size <= directory);
        const QByteArray packed = bytes_.mid(start, packed_size);
        QByteArray content;
        if (method == STORED) {
            content = packed;
        } else {
            require(method == DEFLATED);
            content = inflated(packed, size);
        }
        require(content.size() == size && qint64(crc32(0, reinterpret_cast<const Bytef*>(content.constData()),
                                                       uInt(content.size()))) == crc);
        if (name.endsWith(".xml") || name.endsWith(".rels")) {
            // A matching checksum only shows that the bytes are those that were packed; parsing to
            // the end finds a document cut short before packing.
            QXmlStreamReader reader(content);
            while (!reader.atEnd()) {
                reader.readNext();
            }
            require(!reader.hasError());
        }
    }

    QByteArray inflated(const QByteArray& packed, qint64 size) const {
        QByteArray out(size, Qt::Uninitialized);
        z_stream stream{};
        // Negative window bits select raw deflate, as ZIP parts carry no zlib header.
        require(inflateInit2(&stream, -MAX_WBITS) == Z_OK);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        stream.avail_in = uInt(packed.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = inflate(&stream, Z_FINISH);
        const qint64 written = qint64(stream.total_out);
        // Released before the test below, which may throw.
        inflateEnd(&stream);
        // The buffer has exactly the recorded size: longer data cannot reach Z_STREAM_END, shorter
        // data leaves `written` below `size`.
        require(result == Z_STREAM_END && written == size);
        return out;
    }

    qint64 u16(qint64 at) const {
        require(at >= 0 && at + 2 <= bytes_.size());
        return qint64(quint8(bytes_[at])) | qint64(quint8(bytes_[at + 1])) << 8;
    }
    // The bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50; 64-bit arithmetic keeps
    // values from 0x80000000 up positive.
    qint64 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }

    void require(bool whole) const {
        if (!whole) {
            throw std::runtime_error(QStringLiteral("تعذّرت كتابة ملف Excel: الملف ناقص (%1)")
                                         .arg(isolated_path(path_))
                                         .toStdString());
        }
    }

    QString path_;
    QByteArray bytes_;
};

}  // namespace

void check_xlsx_archive(const QString& path, const QString& shown_path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("تعذّرت قراءة ملف Excel: %1 (%2)")
                                     .arg(isolated_path(shown_path), ltr_isolated(file.errorString()))
                                     .toStdString());
    }
    Archive(shown_path, file.readAll()).check();
}

}  // namespace nuvra
