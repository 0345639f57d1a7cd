#include "pos/logic/print_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Arial's ascent over its size (1854 of 2048 font units).
constexpr qreal ARIAL_ASCENT = 1854.0 / 2048.0;

}  // namespace

QFont print_font(int pixel_size, bool antialiased) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixel_size);
    font.setStyleStrategy(antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

std::unique_ptr<QTextLayout> ar(const QString& text, const QFont& font) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The line starts at x = 0 whatever its direction; callers place it by its ink.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

InkText ink_text(const QString& text, const QFont& font) {
    const std::unique_ptr<QTextLayout> layout = ar(text, font);
    const QRectF bounds = layout->boundingRect();
    // Room around the line for ink that reaches past the advance or above the ascent.
    const int pad = std::max(8, font.pixelSize());
    InkText result;
    result.origin = QPoint(pad, pad);
    result.scratch =
        QImage(static_cast<int>(std::ceil(bounds.width())) + 2 * pad,
               static_cast<int>(std::ceil(bounds.height())) + 2 * pad, QImage::Format_Grayscale8);
    result.scratch.fill(255);
    // The baseline sits where Arial's would, 0.905 of the size below the line's top: the stand-in
    // fonts reach higher (Noto Sans Arabic's ascent is 1.37 of its size) and would push the text down
    // onto the next line.
    const qreal ascent = layout->lineCount() > 0 ? layout->lineAt(0).ascent() : 0;
    const qreal baseline = font.pixelSize() * ARIAL_ASCENT;
    {
        QPainter painter(&result.scratch);
        painter.setPen(Qt::black);
        layout->draw(&painter, QPointF(result.origin) + QPointF(0, baseline - ascent));
    }
    int left = result.scratch.width();
    int right = -1;
    int top = result.scratch.height();
    int bottom = -1;
    for (int y = 0; y < result.scratch.height(); ++y) {
        const uchar* row = result.scratch.constScanLine(y);
        for (int x = 0; x < result.scratch.width(); ++x) {
            if (row[x] != 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= 0) {
        result.ink = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return result;
}

QStringList fit_lines(const QString& text, const QFont& font, int room) {
    const auto fits = [&font, room](const QString& candidate) {
        return ink_text(candidate, font).width() <= room;
    };
    if (fits(text)) {
        return {text};
    }
    // A word too wide for a line of its own keeps what fits of its start (its right in Arabic).
    const auto cut_to_fit = [&fits](const QString& word) {
        for (qsizetype keep = word.size() - 1; keep > 0; --keep) {
            const QString shortened = word.left(keep) + QChar(0x2026);
            if (fits(shortened)) {
                return shortened;
            }
        }
        return QString(QChar(0x2026));
    };
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(longer)) {
            line = longer;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
        }
        line = fits(word) ? word : cut_to_fit(word);
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

void stamp(QImage& canvas, const InkText& text, int x, int y) {
    if (text.ink.isEmpty()) {
        return;
    }
    const int dx = x - text.origin.x();
    const int dy = y - text.origin.y();
    const QRect target = text.ink.translated(dx, dy).intersected(canvas.rect());
    for (int cy = target.top(); cy <= target.bottom(); ++cy) {
        const uchar* source = text.scratch.constScanLine(cy - dy);
        uchar* row = canvas.scanLine(cy);
        for (int cx = target.left(); cx <= target.right(); ++cx) {
            row[cx] = std::min(row[cx], source[cx - dx]);
        }
    }
}

void draw_rule(QImage& canvas, int from, int to, int y, int thickness) {
    const QRect rule = QRect(QPoint(from, y), QPoint(to, y + thickness - 1)).intersected(canvas.rect());
    for (int cy = rule.top(); cy <= rule.bottom(); ++cy) {
        uchar* row = canvas.scanLine(cy);
        std::fill(row + rule.left(), row + rule.right() + 1, uchar(0));
    }
}

}  // namespace nuvra
