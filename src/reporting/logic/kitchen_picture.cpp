/*
 * Turns a picture file into a WebP data URL that can sit inside the package's JSON.
 * _encoded_item_image checks the path and catches exceptions, encoded_picture reads and fits the
 * picture, and webp_bytes runs the libwebp encoder. Failure at any of these stages comes back as
 * no value, so an unreadable picture is left out and the export goes on.
 */
#include <webp/encode.h>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "core/image_scale.h"
#include "reporting/logic/kitchen_export.h"

namespace nuvra::kitchen_export {

namespace {

constexpr int PICTURE_BOX = 640;
constexpr float WEBP_QUALITY = 82.0F;
constexpr int WEBP_METHOD = 6;  // the encoder's slowest, most thorough setting

// Owns the encoder's picture and output buffer.
struct Encoding {
    WebPPicture picture;
    WebPMemoryWriter writer;
    Encoding() {
        WebPPictureInit(&picture);
        WebPMemoryWriterInit(&writer);
    }
    ~Encoding() {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
    }
    // A copy would make two destructors free the same buffers.
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;
};

// Lossy WebP of the picture: with its alpha channel when it has one, else as plain colour.
std::optional<QByteArray> webp_bytes(const QImage& image, bool alpha) {
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, WEBP_QUALITY)) {
        return std::nullopt;
    }
    // The preset fills the whole configuration, so these settings must come after it and before
    // the validation.
    config.lossless = 0;
    config.method = WEBP_METHOD;
    if (!WebPValidateConfig(&config)) {
        return std::nullopt;
    }
    Encoding encoding;
    // The import reads use_argb and the size to choose and allocate the pixel store, so they are
    // set first.
    encoding.picture.use_argb = 1;
    encoding.picture.width = image.width();
    encoding.picture.height = image.height();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull()) {
        return std::nullopt;
    }
    // The stride is passed because QImage pads rows to 4 bytes: an RGB row 5 pixels wide has 15
    // bytes of colour but takes up 16.
    const int imported = alpha ? WebPPictureImportRGBA(&encoding.picture, pixels.constBits(),
                                                       static_cast<int>(pixels.bytesPerLine()))
                               : WebPPictureImportRGB(&encoding.picture, pixels.constBits(),
                                                      static_cast<int>(pixels.bytesPerLine()));
    if (!imported) {
        return std::nullopt;
    }
    encoding.picture.writer = WebPMemoryWrite;
    encoding.picture.custom_ptr = &encoding.writer;
    if (!WebPEncode(&config, &encoding.picture)) {
        return std::nullopt;
    }
    // QByteArray copies the output here, before `encoding` goes out of scope and frees the
    // writer's memory.
    return QByteArray(reinterpret_cast<const char*>(encoding.writer.mem),
                      static_cast<qsizetype>(encoding.writer.size));
}

std::optional<QString> encoded_picture(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Asked before scaling, so the answer describes the picture as read, whatever format the
    // scaled image has.
    const bool alpha = image.hasAlphaChannel();
    const QSize fitted = fit_within(image.size(), QSize(PICTURE_BOX, PICTURE_BOX));
    if (fitted.isEmpty()) {
        return std::nullopt;
    }
    if (fitted != image.size()) {
        image = lanczos_scaled(image, fitted);
        if (image.isNull()) {
            return std::nullopt;
        }
    }
    const std::optional<QByteArray> bytes = webp_bytes(image, alpha);
    if (!bytes) {
        return std::nullopt;
    }
    return QStringLiteral("data:image/webp;base64,") + QString::fromLatin1(bytes->toBase64());
}

}  // namespace

std::optional<QString> _encoded_item_image(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    try {
        return encoded_picture(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace nuvra::kitchen_export
