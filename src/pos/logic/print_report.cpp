/*
 * Draws the daily report in two passes: the first wraps the text into lines that fit the page, the
 * second walks down the canvas with y and stamps each line, rule or gap. Rendering then turns the
 * drawing into a bitmap and the bitmap into the printer's job.
 */
#include "pos/logic/print_report.h"

#include <QStringList>

#include "pos/logic/print_bitmap.h"
#include "pos/logic/print_text.h"
#include "pos/logic/tspl_job.h"

namespace nuvra {

namespace {

constexpr int REPORT_PX = 32;
constexpr int REPORT_TOP = 30;
constexpr int REPORT_BOTTOM = 40;
constexpr int TEXT_LINE = 44;
constexpr int GAP = 22;

// True for an empty text as well, so callers test for emptiness first to tell a gap from a rule.
bool is_rule(const QString& trimmed) {
    for (const QChar c : trimmed) {
        if (c != QLatin1Char('-') && c != QLatin1Char('=') && c != QChar(0x2500)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QImage draw_daily_report(const QString& text) {
    const QFont font = print_font(REPORT_PX, false);
    // A text line wider than the paper's room goes on over further lines.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || is_rule(trimmed)) {
            lines << line;
        } else {
            lines << fit_lines(trimmed, font, PAGE_RIGHT - PAGE_LEFT);
        }
    }
    // Every line is counted at the full 44 dots, the largest step y takes, so the canvas is never
    // too short. A text line and a blank one reserve 158 rows, y ends at 96 and the final copy
    // keeps 136.
    QImage canvas = blank_page(REPORT_TOP + TEXT_LINE * static_cast<int>(lines.size()) + REPORT_BOTTOM);
    int y = REPORT_TOP;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            y += GAP;
        } else if (is_rule(trimmed)) {
            draw_rule(canvas, PAGE_LEFT, PAGE_RIGHT, y + GAP, 2);
            y += GAP;
        } else {
            const InkText ink = ink_text(trimmed, font);
            stamp(canvas, ink, PAGE_CENTRE - ink.width() / 2 - ink.left(), y);
            y += TEXT_LINE;
        }
    }
    return canvas.copy(0, 0, canvas.width(), y + REPORT_BOTTOM);
}

PrintedPage render_daily_report(const QString& text) {
    PrintedPage page;
    page.bitmap = threshold_bitmap(draw_daily_report(text));
    page.job = tspl_job(page.bitmap);
    return page;
}

}  // namespace nuvra
