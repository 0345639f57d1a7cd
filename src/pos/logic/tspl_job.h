#pragma once

#include <QByteArray>
#include <QImage>

namespace nuvra {

// The ESC/POS drawer pulse: ESC p, pin 2, 50 ms on, 500 ms off.
inline const QByteArray DRAWER_PULSE = QByteArray("\x1B\x70\x00\x19\xFA", 5);

// The label length the printer is told, in whole mm: the integer part of rows × 25.4 / 203, plus 1.
int label_length_mm(int rows);

// One TSPL job carrying the page: SIZE, GAP, DIRECTION, CLS, the BITMAP with its packed rows, and
// PRINT 1, every command ended by CR LF.
QByteArray tspl_job(const QImage& bitmap);

}  // namespace nuvra
