/*
 * Turns a drawn page into the one-bit rows that are sent to print. A picture is first brought to
 * 8-bit grey, then each dot is decided either by error diffusion or by a fixed cut; both ways
 * start from an all-white bitmap and only add black dots. pack_rows copies such a bitmap into rows
 * of fixed length, and sends a picture in any other form through threshold_bitmap first.
 */
#include "pos/logic/print_bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace nuvra {

namespace {

// Index 1 is white, so fill(1) sets every dot white and set_black only has to clear bits.
// pack_rows tests for exactly this format and colour table before it copies the bits as they are.
QImage empty_bitmap(QSize size) {
    QImage bitmap(size, QImage::Format_Mono);
    bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bitmap.fill(1);
    return bitmap;
}

QImage as_grey(const QImage& picture) {
    return picture.format() == QImage::Format_Grayscale8 ? picture
                                                         : picture.convertToFormat(QImage::Format_Grayscale8);
}

void set_black(QImage& bitmap, int x, int y) {
    // Format_Mono keeps the leftmost dot in the highest bit: x = 10 falls in byte 1, where the
    // mask 0x80 >> 2 = 0x20 names the bit to clear.
    bitmap.scanLine(y)[x >> 3] &= static_cast<uchar>(~(0x80 >> (x & 7)));
}

}  // namespace

QImage blank_page(int height) {
    QImage page(PAGE_DOTS, height, QImage::Format_Grayscale8);
    page.fill(255);
    return page;
}

QImage floyd_steinberg(const QImage& picture) {
    const QImage grey = as_grey(picture);
    const int width = grey.width();
    QImage bitmap = empty_bitmap(grey.size());
    // The errors carried into this row and the next, with a guard column on each side.
    std::vector<float> here(static_cast<size_t>(width) + 2, 0.0f);
    std::vector<float> below(static_cast<size_t>(width) + 2, 0.0f);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        std::fill(below.begin(), below.end(), 0.0f);
        for (int x = 0; x < width; ++x) {
            // The shift by one skips the left guard column, so at - 1 and at + 1 stay inside the
            // buffers at the first and last dot.
            const auto at = static_cast<size_t>(x) + 1;
            const float value = static_cast<float>(row[x]) + here[at];
            const bool white = value >= 128.0f;
            if (!white) {
                set_black(bitmap, x, y);
            }
            const float error = value - (white ? 255.0f : 0.0f);
            // The error goes only to dots not yet decided. A grey of 100 with nothing carried in
            // turns black and leaves an error of 100: 43.75 goes to the right, 18.75 below left,
            // 31.25 straight below and 6.25 below right.
            here[at + 1] += error * (7.0f / 16.0f);
            below[at - 1] += error * (3.0f / 16.0f);
            below[at] += error * (5.0f / 16.0f);
            below[at + 1] += error * (1.0f / 16.0f);
        }
        // The errors gathered for the next row become the current ones; the other buffer is
        // cleared when that row starts.
        std::swap(here, below);
    }
    return bitmap;
}

QImage threshold_bitmap(const QImage& picture) {
    const QImage grey = as_grey(picture);
    QImage bitmap = empty_bitmap(grey.size());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < 128) {
                set_black(bitmap, x, y);
            }
        }
    }
    return bitmap;
}

QByteArray pack_rows(const QImage& picture) {
    // With at most 639 dots full_bytes is at most 79, so the write to target[full_bytes] stays
    // inside its row.
    if (picture.width() > ROW_BYTES * 8 - 1) {
        throw std::invalid_argument("the picture is wider than a printed row");
    }
    const bool ready = picture.format() == QImage::Format_Mono && picture.colorCount() == 2 &&
                       picture.color(0) == qRgb(0, 0, 0) && picture.color(1) == qRgb(255, 255, 255);
    const QImage bitmap = ready ? picture : threshold_bitmap(picture);
    const int width = bitmap.width();
    const int full_bytes = width / 8;
    const int spare_bits = width % 8;
    QByteArray packed(static_cast<qsizetype>(ROW_BYTES) * bitmap.height(), char(0xFF));
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* source = bitmap.constScanLine(y);
        auto* target = reinterpret_cast<uchar*>(packed.data()) + static_cast<qsizetype>(y) * ROW_BYTES;
        std::memcpy(target, source, static_cast<size_t>(full_bytes));
        if (spare_bits > 0) {
            // The picture's last dots, then white bits to the end of the byte.
            const auto white_tail = static_cast<uchar>(0xFF >> spare_bits);
            // At 639 dots spare_bits is 7 and the mask is 0x01, so only the last bit is forced to
            // white.
            target[full_bytes] = static_cast<uchar>(source[full_bytes] | white_tail);
        }
    }
    return packed;
}

}  // namespace nuvra
