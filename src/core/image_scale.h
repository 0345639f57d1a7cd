#pragma once

#include <QImage>
#include <QSize>

namespace nuvra {

// The largest size that fits into `box`, keeping the proportions of `size`; never larger than `size`
// itself. Each side is at least 1.
QSize fit_within(QSize size, QSize box);

// The picture resampled to `size` with a Lanczos filter of radius 3, each axis apart, in premultiplied
// colour so that transparent pixels lend no colour to their neighbours. Meant for shrinking; the
// result is Format_ARGB32. A null picture or an empty size gives a null picture.
QImage lanczos_scaled(const QImage& picture, QSize size);

}  // namespace nuvra
