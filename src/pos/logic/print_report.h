#pragma once

#include <QImage>
#include <QString>

#include "pos/logic/receipt_layout.h"

namespace nuvra {

// The daily report's text (lines separated by LF) drawn in black and white without anti-aliasing:
// each text line trimmed and centred, 44 dots a line; a blank line a gap of 22; a line of only "-",
// "=" or "─" a rule; margins of 30 and 40; cut at the last line's end + 40. Format_Grayscale8 holding
// only 0 and 255.
QImage draw_daily_report(const QString& text);

// The report's way to its job: drawing, cutting at 128, packing and TSPL. `grey` stays null.
PrintedPage render_daily_report(const QString& text);

}  // namespace nuvra
