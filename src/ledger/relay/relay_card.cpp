/*
 * Builds the card that shows a relayed day with its four figures and two buttons. The constructor
 * lays out all the content but neither positions nor shows the card. The owner first gives it a
 * parent and then calls place(), which measures, centres and shows it. The edit action is a
 * callback, so the card itself knows nothing of the dialog or the database.
 */
#include "ledger/relay/relay_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/textforms.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

QFrame* figure_box(double value, const QString& caption, const QString& colour, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("relay_figure"));
    // The object name in the selector keeps the border on this box alone; QLabel derives from
    // QFrame, so a plain QFrame rule would frame the two labels inside as well.
    box->setStyleSheet(QStringLiteral("QFrame#relay_figure { background: %1; border: 1px solid %2;"
                                      " border-radius: 8px; }")
                           .arg(T["surface2"], T["border"]));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 8, 6, 8);
    column->setSpacing(2);
    // The figure is formatted with 0 as the second argument of fmt, and the caption goes beneath
    // it in the smaller font.
    column->addWidget(
        plain_label(fmt(value, 0), theme_font(FONT_FAMILY, 11, QFont::Bold), colour, box, Qt::AlignCenter));
    column->addWidget(plain_label(caption, theme_font(FONT_FAMILY, 8), T["text3"], box, Qt::AlignCenter));
    return box;
}

}  // namespace

RelayCard::RelayCard(const RelayNotice& notice, std::function<void()> edit) {
    setObjectName(QStringLiteral("relay_card"));
    setFixedWidth(460);
    setStyleSheet(
        QStringLiteral("QFrame#relay_card { background: %1; border: 2px solid %2; border-radius: 16px; }")
            .arg(T["surface"], T["gold"]));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(plain_label(QStringLiteral("تم الترحيل التلقائي"),
                                  theme_font(FONT_FAMILY, 13, QFont::Bold), T["gold"], this,
                                  Qt::AlignCenter));
    column->addWidget(plain_label(
        QStringLiteral("تم حفظ بيانات يوم %1 تلقائياً عند منتصف الليل").arg(ltr_isolated(notice.date)),
        theme_font(FONT_FAMILY, 9), T["text2"], this, Qt::AlignCenter));

    auto* figures = new QHBoxLayout;
    figures->setSpacing(8);
    figures->addWidget(figure_box(notice.figures.sales, QStringLiteral("مبيعات"), T["gold"], this));
    figures->addWidget(
        figure_box(notice.figures.purchases, QStringLiteral("مشتريات"), T["purple_light"], this));
    figures->addWidget(
        figure_box(notice.figures.withdrawals, QStringLiteral("سحوبات"), T["red_light"], this));
    figures->addWidget(
        figure_box(notice.figures.added_capital, QStringLiteral("إضافات"), T["green_light"], this));
    column->addLayout(figures);

    column->addWidget(
        plain_label(QStringLiteral("هل تريد تعديل بيانات ذلك اليوم؟\n(إضافة مشتريات أو سحوبات أو رأس مال)"),
                    theme_font(FONT_FAMILY, 9), T["text2"], this, Qt::AlignCenter));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* nothing = new Btn(QStringLiteral("حسناً، لا شيء"), QStringLiteral("ghost"), this);
    nothing->setObjectName(QStringLiteral("btn_relay_ok"));
    // Hiding does not delete the card; it stays a child of the launch screen.
    connect(nothing, &QPushButton::clicked, this, [this] { hide(); });
    buttons->addWidget(nothing);
    auto* change = new Btn(QStringLiteral("تعديل بيانات اليوم"), QStringLiteral("gold"), this);
    change->setObjectName(QStringLiteral("btn_relay_edit"));
    connect(change, &QPushButton::clicked, this, [this, edit = std::move(edit)] {
        // Hidden before the callback runs, because the callback may open a modal dialog and return
        // only when that closes; the card would otherwise stay visible behind it.
        hide();
        edit();
    });
    buttons->addWidget(change);
    column->addLayout(buttons);
}

// Needs a parent, since the overlay is dereferenced without a check. adjustSize() comes first
// because the centring uses the final height. The width is fixed at 460, so an overlay of 1280 ×
// 800 puts the card at x = (1280 - 460) / 2 = 410, and the 900 wide fallback puts it at x = 220.
void RelayCard::place() {
    adjustSize();
    const QWidget* overlay = parentWidget();
    const QSize room = overlay->width() > 0 && overlay->height() > 0 ? overlay->size() : QSize(900, 600);
    move((room.width() - width()) / 2, (room.height() - height()) / 2);
    show();
    raise();
}

}  // namespace nuvra
