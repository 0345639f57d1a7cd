#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class QTextLayout;

namespace nuvra {

// The printed pages' font: Arial at `pixel_size`, or the families that stand in for it where it is
// missing (Noto Sans Arabic, then DejaVu Sans). Receipts are anti-aliased; the daily report is not.
QFont print_font(int pixel_size, bool antialiased);

// The text laid out on one line by Qt's shaping and bidirectional layout: Arabic letters take their
// joined forms and lam-alef its ligature, runs come in visual order, and the paragraph direction is
// that of the first strong character (left to right when there is none).
std::unique_ptr<QTextLayout> ar(const QString& text, const QFont& font);

// A text drawn black on a white scratch picture, with the box of the pixels it actually inked.
// `origin` is the top left of the line the text was drawn on, its baseline 0.905 of the font's size
// below (Arial's ascent, whichever family stands in); the ink box is measured, not asked of the font,
// so that what is placed is exactly what is drawn.
struct InkText {
    QImage scratch;  // Format_Grayscale8, 255 where nothing was drawn
    QPoint origin;
    QRect ink;  // in scratch coordinates; empty when the text has no ink

    // The ink box's left offset and width, relative to the drawing origin.
    int left() const { return ink.isEmpty() ? 0 : ink.left() - origin.x(); }
    int width() const { return ink.isEmpty() ? 0 : ink.width(); }
};

InkText ink_text(const QString& text, const QFont& font);

// The text as lines whose ink is at most `room` dots wide: the text itself when it fits, else its words
// filled line by line, a word that fits no line alone cut short with "…". Blanks between words that
// end a line are dropped.
QStringList fit_lines(const QString& text, const QFont& font, int room);

// Lays the text's ink onto a Format_Grayscale8 canvas as if it were drawn with its origin at (x, y),
// keeping the darker of the two at every pixel; what falls outside the canvas is cut.
void stamp(QImage& canvas, const InkText& text, int x, int y);

// Fills a rule of `thickness` rows from x = `from` to x = `to` (both included), starting at row y.
void draw_rule(QImage& canvas, int from, int to, int y, int thickness);

}  // namespace nuvra
