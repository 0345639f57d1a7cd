#include "ui/round_picture.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace nuvra {

QImage read_picture(const QString& path) {
    QImageReader reader(path);
    QImage largest = reader.read();
    for (int index = 1; index < reader.imageCount() && reader.jumpToImage(index); ++index) {
        const QImage next = reader.read();
        if (qint64(next.width()) * next.height() > qint64(largest.width()) * largest.height()) {
            largest = next;
        }
    }
    return largest;
}

QImage round_picture(const QImage& source, int side) {
    if (source.isNull() || side <= 0) {
        return {};
    }
    const QImage cover = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage square = cover.copy((cover.width() - side) / 2, (cover.height() - side) / 2, side, side);

    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(0, 0, square);
    return canvas;
}

}  // namespace nuvra
