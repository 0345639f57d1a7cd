// libwebp, opened when a picture is first encoded for the kitchen package.

#include <webp/encode.h>

#include "core/lazy_library.h"

namespace {
// The number at the end is the library's ABI version. It has to fit the header included above,
// because the structures that header lays out are passed to the library unchanged.
constexpr const char* WEBP = "libwebp.so.7";
}  // namespace

extern "C" {

// The header's inline WebPConfigInit calls this entry with its own ABI number, which is handed on
// as it came so that the library can refuse a header it does not match.
int WebPConfigInitInternal(WebPConfig* config, WebPPreset preset, float quality, int version) {
    NUVRA_LAZY_CALL(WEBP, WebPConfigInitInternal, config, preset, quality, version);
}

int WebPValidateConfig(const WebPConfig* config) {
    NUVRA_LAZY_CALL(WEBP, WebPValidateConfig, config);
}

int WebPPictureInitInternal(WebPPicture* picture, int version) {
    NUVRA_LAZY_CALL(WEBP, WebPPictureInitInternal, picture, version);
}

int WebPPictureImportRGB(WebPPicture* picture, const uint8_t* rgb, int rgb_stride) {
    NUVRA_LAZY_CALL(WEBP, WebPPictureImportRGB, picture, rgb, rgb_stride);
}

int WebPPictureImportRGBA(WebPPicture* picture, const uint8_t* rgba, int rgba_stride) {
    NUVRA_LAZY_CALL(WEBP, WebPPictureImportRGBA, picture, rgba, rgba_stride);
}

void WebPPictureFree(WebPPicture* picture) {
    NUVRA_LAZY_CALL(WEBP, WebPPictureFree, picture);
}

void WebPMemoryWriterInit(WebPMemoryWriter* writer) {
    NUVRA_LAZY_CALL(WEBP, WebPMemoryWriterInit, writer);
}

void WebPMemoryWriterClear(WebPMemoryWriter* writer) {
    NUVRA_LAZY_CALL(WEBP, WebPMemoryWriterClear, writer);
}

// This function's address can serve as a picture's writer callback, in which case the encoder
// comes back through this forwarder for the chunks of output.
int WebPMemoryWrite(const uint8_t* data, size_t data_size, const WebPPicture* picture) {
    NUVRA_LAZY_CALL(WEBP, WebPMemoryWrite, data, data_size, picture);
}

int WebPEncode(const WebPConfig* config, WebPPicture* picture) {
    NUVRA_LAZY_CALL(WEBP, WebPEncode, config, picture);
}

}  // extern "C"
