/*
 * Shows a day's summary text in a read-only box and copies it on request. The constructor builds
 * the window, then measures the text in the box's own font to choose the opening size. Copying
 * works from the string kept at construction, so it does not depend on the box.
 */
#include "ledger/day_summary_dialog.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// 'Consolas' where it is installed, else the machine's fixed-width fonts.
QFont summary_font() {
    QFont font;
    // Families are tried in this order; the hint and the fixed pitch steer the choice when none of
    // them is installed.
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(12);
    return font;
}

}  // namespace

DaySummaryDialog::DaySummaryDialog(Shell& shell, const QString& date, const QString& text, QWidget* parent)
    : QDialog(parent), shell_(shell), text_(text) {
    setObjectName(QStringLiteral("day_summary"));
    setWindowTitle(QStringLiteral("ملخص ") + date);
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(GSS());
    setMinimumSize(460, 420);

    auto* column = new QVBoxLayout(this);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName(QStringLiteral("day_summary_text"));
    box_->setReadOnly(true);
    lines_from_the_right(box_);
    box_->setPlainText(text);
    // Set before the metrics at the end of the constructor read box_->font().
    box_->setFont(summary_font());
    // The window's style sheet sets the font of every widget: the fixed-width font that lines the figures
    // up is named here again.
    box_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; color: %3;"
                                       " font-family: 'Consolas', 'DejaVu Sans Mono', 'Liberation Mono',"
                                       " 'Noto Sans Mono', monospace; font-size: 12pt; }")
                            .arg(T["surface2"], T["border"], T["text"]));
    column->addWidget(box_, 1);

    auto* row = new QHBoxLayout;
    auto* copy = new Btn(QStringLiteral("نسخ"), QStringLiteral("primary"), this);
    connect(copy, &QPushButton::clicked, this, guard(shell_, [this] { copy_text(); }));
    row->addWidget(copy);
    auto* close = new Btn(QStringLiteral("إغلاق"), QStringLiteral("ghost"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    column->addLayout(row);

    // Large enough to show the whole text without scrolling.
    const QFontMetrics metrics(box_->font());
    // The widest line decides the width, so each one is measured.
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // A widest line of 500 px gives a width of 564. Ten lines at 20 px each give 11 * 20 + 120 =
    // 340, which is under the floor, so the height becomes 420.
    resize(std::max(460, widest + 64), std::max(420, metrics.lineSpacing() * int(lines.size() + 1) + 120));
}

// The message box is modal, so this returns only after it has been closed; the clipboard is
// already filled by then.
void DaySummaryDialog::copy_text() {
    QGuiApplication::clipboard()->setText(text_);
    QMessageBox::information(this, QString(), QStringLiteral("تم النسخ إلى الحافظة"));
}

}  // namespace nuvra
