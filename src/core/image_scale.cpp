/*
 * Resamples pictures in two passes, first across and then down, which costs far fewer
 * multiplications than one two-dimensional filter. For each axis taps_for works out which source
 * pixels feed each target pixel and with what weight. lanczos_scaled applies the horizontal
 * weights into a Plane of reals and the vertical ones from it, rounding only at the end.
 * fit_within is separate arithmetic that yields a size in proportion.
 */
#include "core/image_scale.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nuvra {

namespace {

constexpr double RADIUS = 3.0;

// The windowed sinc: sinc(x) times sinc(x / 3). At 0 the formula would divide 0 by 0, so its limit
// 1 is returned. Between 1 and 2 the result is negative, for example about -0.135 at 1.5, which is
// why later sums can leave the 0 to 255 range.
double lanczos(double x) {
    x = std::abs(x);
    if (x < 1e-12) {
        return 1.0;
    }
    if (x >= RADIUS) {
        return 0.0;
    }
    const double pi_x = std::numbers::pi * x;
    return RADIUS * std::sin(pi_x) * std::sin(pi_x / RADIUS) / (pi_x * pi_x);
}

// The source taps and their normalised weights for each destination index along one axis.
struct Taps {
    // weights[k] belongs to source index first + k.
    int first = 0;
    std::vector<double> weights;
};

std::vector<Taps> taps_for(int source_length, int target_length) {
    const double scale = static_cast<double>(source_length) / target_length;
    // Shrinking widens the filter so that every source pixel counts; enlarging keeps it at one pixel.
    const double support = scale > 1.0 ? scale : 1.0;
    std::vector<Taps> all(static_cast<size_t>(target_length));
    for (int i = 0; i < target_length; ++i) {
        // Pixel centres lie at half positions. Going from 100 to 50 pixels, scale and support are
        // 2, so index 0 has its centre at 1.0 and a window from -5 to 7, cut to taps 0 to 7.
        const double centre = (i + 0.5) * scale;
        const int first = std::max(0, static_cast<int>(std::floor(centre - RADIUS * support)));
        const int last = std::min(source_length - 1, static_cast<int>(std::ceil(centre + RADIUS * support)));
        Taps& taps = all[static_cast<size_t>(i)];
        taps.first = first;
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double weight = lanczos((j + 0.5 - centre) / support);
            taps.weights.push_back(weight);
            total += weight;
        }
        // Weights that add up to 1 keep a flat area at its brightness, also at the borders, where
        // part of the window is cut off.
        if (total != 0) {
            for (double& weight : taps.weights) {
                weight /= total;
            }
        }
    }
    return all;
}

// Premultiplied channels as reals, row by row.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<double> values;  // 4 per pixel: blue, green, red, alpha as QRgb orders them
    double* at(int x, int y) { return &values[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace

QSize fit_within(QSize size, QSize box) {
    if (size.isEmpty() || box.isEmpty()) {
        return {};
    }
    if (size.width() <= box.width() && size.height() <= box.height()) {
        return size;
    }
    // The tighter side decides: 4000x3000 in 800x800 has ratios 0.2 and 0.267, so 0.2 gives
    // 800x600. The lower bound of 1 saves very thin pictures, such as 1000x1 in 100x100, from a
    // height rounded to 0.
    const double ratio = std::min(static_cast<double>(box.width()) / size.width(),
                                  static_cast<double>(box.height()) / size.height());
    return {std::max(1, static_cast<int>(std::lround(size.width() * ratio))),
            std::max(1, static_cast<int>(std::lround(size.height() * ratio)))};
}

QImage lanczos_scaled(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) {
        return {};
    }
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int source_width = source.width();
    const int source_height = source.height();

    // Already at the target width but still at the source height, so the second pass finds all its
    // rows here.
    Plane wide{size.width(), source_height, {}};
    wide.values.assign(static_cast<size_t>(size.width()) * source_height * 4, 0.0);
    const std::vector<Taps> across = taps_for(source_width, size.width());
    for (int y = 0; y < source_height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Taps& taps = across[static_cast<size_t>(x)];
            double* out = wide.at(x, y);
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const QRgb pixel = row[taps.first + static_cast<int>(k)];
                const double weight = taps.weights[k];
                out[0] += weight * qBlue(pixel);
                out[1] += weight * qGreen(pixel);
                out[2] += weight * qRed(pixel);
                out[3] += weight * qAlpha(pixel);
            }
        }
    }

    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    const std::vector<Taps> down = taps_for(source_height, size.height());
    const auto clamp = [](double value, double high) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0, high)));
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const Taps& taps = down[static_cast<size_t>(y)];
        for (int x = 0; x < size.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const double* in = wide.at(x, taps.first + static_cast<int>(k));
                for (int c = 0; c < 4; ++c) {
                    sum[c] += taps.weights[k] * in[c];
                }
            }
            // Alpha is settled first because a premultiplied colour may not exceed it. The
            // negative filter weights can push a sum below 0 or above that limit, and clamping
            // brings it back.
            const int alpha = clamp(sum[3], 255);
            row[x] = qRgba(clamp(sum[2], alpha), clamp(sum[1], alpha), clamp(sum[0], alpha), alpha);
        }
    }
    // This conversion divides the colours by alpha again.
    return result.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace nuvra
