#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

#include "pos/logic/cart.h"

namespace nuvra {

// Everything one receipt prints, gathered on the till before the job starts.
struct ReceiptSheet {
    std::vector<CartLine> items;
    double total = 0;
    double discount = 0;
    int inv_num = 0;
    QString date_str;
    QString time_str;
    bool returned = false;
    QString order_type;  // empty for none
    QString table_name;  // empty for none
    ItemNotes notes;
    QString store_name;  // empty prints APP_NAME
    QString store_phone;
    QString logo_path;  // empty or a missing or unreadable file: no logo
    QString cashier;    // the shown name; empty prints no cashier line
};

// One line of a receipt before it is drawn.
struct ReceiptLine {
    enum class Kind { Logo, Centred, Small, Separator, Row };
    Kind kind = Kind::Separator;
    QString text;  // the centred text, or a row's right text
    QString left;  // a row's left text
    QImage logo;   // Format_Grayscale8, for the logo line

    // Dots the line takes: the logo's height + 10, 56, 40, 16 and 56.
    int height() const;
};

// The receipt's margins, in dots.
inline constexpr int RECEIPT_TOP = 40;
inline constexpr int RECEIPT_BOTTOM = 60;

// The shop logo as it prints: laid over white through its alpha, grey, and shrunk with its proportions
// to fit 539 × 260 dots (never enlarged). A null picture when the file is missing or is no picture.
QImage receipt_logo(const QString& path);

// The lines of the receipt, top to bottom, with `logo` (null for none) at the head.
std::vector<ReceiptLine> receipt_lines(const ReceiptSheet& sheet, const QImage& logo = QImage());

// The whole height: the top margin, every line and the bottom margin.
int receipt_height(const std::vector<ReceiptLine>& lines);

// The receipt drawn black on white, anti-aliased, on a grey canvas 639 dots wide and of its final
// height.
QImage draw_receipt(const std::vector<ReceiptLine>& lines);

// A page on its way to the printer: the grey drawing (null for the daily report, which is drawn in
// black and white), the 1-bit picture as printed, and the TSPL job.
struct PrintedPage {
    QImage grey;
    QImage bitmap;
    QByteArray job;
};

// The receipt's whole way to its job: logo, lines, drawing, Floyd–Steinberg, packing and TSPL.
PrintedPage render_receipt(const ReceiptSheet& sheet);

// "007" for 7; longer numbers as they are.
QString invoice_number_text(int inv_num);

}  // namespace nuvra
