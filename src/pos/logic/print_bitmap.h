#pragma once

#include <QByteArray>
#include <QImage>

namespace nuvra {

// Printed pages are 639 dots wide: 80 mm at 203 dots per inch, truncated.
inline constexpr int PAGE_DOTS = 639;
// A packed row: 80 bytes, 640 bits; the 640th is a white fill bit.
inline constexpr int ROW_BYTES = 80;
// Rules and text columns keep between these two columns; centred content is centred on PAGE_CENTRE.
inline constexpr int PAGE_LEFT = 50;
inline constexpr int PAGE_RIGHT = 589;
inline constexpr int PAGE_CENTRE = 319;

// A white Format_Grayscale8 canvas of the page's width.
QImage blank_page(int height);

// The grey picture as black and white dots by Floyd–Steinberg error diffusion, row by row from the
// left, a value of 128 and up becoming white. Format_Mono with colour 0 black and colour 1 white.
QImage floyd_steinberg(const QImage& grey);

// The grey picture cut at 128 without diffusion, for pages drawn in black and white only.
QImage threshold_bitmap(const QImage& grey);

// The rows as the printer reads them: top to bottom, ROW_BYTES per row, dot x in bit 7 - (x mod 8)
// of byte x div 8, white 1 and black 0, every bit past the picture's width white.
QByteArray pack_rows(const QImage& bitmap);

}  // namespace nuvra
