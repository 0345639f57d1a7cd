#pragma once

#include <QImage>
#include <QString>

namespace nuvra {

// The picture in a file; of a file holding several (an icon), the largest. A null image when the
// file is missing or does not decode.
QImage read_picture(const QString& path);

// A round logo: `source` scaled smoothly to cover side x side with its aspect ratio kept, the centred
// square cut out and drawn, anti-aliased, through a circular clip onto a transparent side x side canvas.
// A null image for a null source.
QImage round_picture(const QImage& source, int side);

}  // namespace nuvra
