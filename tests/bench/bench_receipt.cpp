// The time to draw, dither and encode a 30-line receipt, next to the time the printer takes to print
// its length at 100 mm/s. The goal: at most 5 % of the printing time.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "pos/logic/receipt_layout.h"
#include "pos/logic/tspl_job.h"

using namespace nuvra;

namespace {

constexpr double PRINT_MM_PER_SECOND = 100.0;
// An odd count leaves one middle value after sorting, so the median needs no averaging.
constexpr int RUNS = 25;

ReceiptSheet thirty_lines(const QString& logo) {
    const QStringList names = {QStringLiteral("شاي بالنعناع"),   QStringLiteral("قهوة تركية"),
                               QStringLiteral("كيك الشوكولاتة"), QStringLiteral("عصير برتقال طازج"),
                               QStringLiteral("Pepsi 330ml"),    QStringLiteral("سندويش دجاج")};
    ReceiptSheet sheet;
    for (int i = 0; i < 30; ++i) {
        sheet.items.push_back({names.at(i % names.size()) + QStringLiteral(" ") + QString::number(i + 1),
                               750.0 + 250 * (i % 7), 1 + i % 4});
        sheet.total += sheet.items.back().price * sheet.items.back().qty;
    }
    // The note carries the first item's full name, number included.
    sheet.notes = {{sheet.items.front().name, QStringLiteral("بدون سكر")}};
    sheet.discount = 1000;
    // The discount comes off only after all lines are summed, so the total on the sheet is the
    // amount after discount.
    sheet.total -= sheet.discount;
    sheet.inv_num = 42;
    sheet.date_str = QStringLiteral("2026-03-16");
    sheet.time_str = QStringLiteral("14:05:09");
    sheet.store_name = QStringLiteral("مقهى الأصدقاء");
    sheet.store_phone = QStringLiteral("0770 123 4567");
    sheet.cashier = QStringLiteral("سارة");
    sheet.table_name = QStringLiteral("طاولة 4");
    sheet.logo_path = logo;
    return sheet;
}

// The picture mixes transparent, opaque and half-transparent areas. Its file lives only as long as
// the directory passed in, which must outlast the rendering.
QString make_logo(const QTemporaryDir& dir) {
    QImage logo(800, 400, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 90, 200));
    painter.drawEllipse(QRect(20, 20, 360, 360));
    painter.setBrush(QColor(200, 120, 40, 180));
    painter.drawRect(QRect(420, 120, 340, 160));
    // The painter is ended before saving, so that all drawing has reached the image.
    painter.end();
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}

void measure(const char* label, const ReceiptSheet& sheet) {
    QElapsedTimer timer;
    timer.start();
    // The first rendering is timed apart and kept out of the median, so one-time costs such as
    // loading fonts do not distort it.
    PrintedPage page = render_receipt(sheet);
    const double first_ms = timer.nsecsElapsed() / 1e6;
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        timer.restart();
        page = render_receipt(sheet);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Sorting serves all three figures: the fastest is at the front, the slowest at the back and
    // the median at index 12 of 25.
    std::sort(times.begin(), times.end());
    const double median_ms = times[times.size() / 2];
    const int mm = label_length_mm(page.bitmap.height());
    // A receipt of 150 mm takes 1500 ms to print, so the 5 % goal would allow 75 ms for rendering
    // it.
    const double print_ms = mm / PRINT_MM_PER_SECOND * 1000.0;
    std::printf("%s: %d dots, %d mm, %lld job bytes\n", label, page.bitmap.height(), mm,
                static_cast<long long>(page.job.size()));
    std::printf(
        "  render and encode: median %.1f ms (first %.1f ms, fastest %.1f ms, slowest %.1f ms, %d runs)\n",
        median_ms, first_ms, times.front(), times.back(), RUNS);
    std::printf("  printing its length at 100 mm/s: %.0f ms\n", print_ms);
    std::printf("  share: %.2f %% of the printing time (goal <= 5 %%)\n", 100.0 * median_ms / print_ms);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    measure("30-line receipt", thirty_lines(QString()));
    measure("30-line receipt with a logo", thirty_lines(make_logo(dir)));
    return 0;
}
