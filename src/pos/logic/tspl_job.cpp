/*
 * Builds in memory the printer job for one page bitmap: text commands, the packed rows, then the
 * print command.
 */
#include "pos/logic/tspl_job.h"

#include "pos/logic/print_bitmap.h"

namespace nuvra {

// The added 1 keeps the label from ending before the bitmap: 812 rows measure 101.6 mm and give
// 102.
int label_length_mm(int rows) {
    // 25.4 / 203 as 254 / 2030, in whole numbers so that no rounding of 25.4 creeps in.
    return static_cast<int>(static_cast<qint64>(rows) * 254 / 2030) + 1;
}

QByteArray tspl_job(const QImage& bitmap) {
    const int rows = bitmap.height();
    QByteArray job;
    job.reserve(static_cast<qsizetype>(rows) * ROW_BYTES + 128);
    job += "SIZE 80 mm, " + QByteArray::number(label_length_mm(rows)) + " mm\r\n";
    job += "GAP 0 mm, 0 mm\r\n";
    job += "DIRECTION 1\r\n";
    job += "CLS\r\n";
    job += "BITMAP 0,0," + QByteArray::number(ROW_BYTES) + "," + QByteArray::number(rows) + ",0,";
    job += pack_rows(bitmap);
    job += "\r\n";
    job += "PRINT 1\r\n";
    return job;
}

}  // namespace nuvra
