#include "shell/blocked_dialog.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

BlockedPageDialog::BlockedPageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("blocked_page_dialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(28, 28, 28, 20);
    rows->setSpacing(12);

    auto* band = new QLabel(this);
    band->setFont(theme_font(FONT_FAMILY, 32));
    rows->addWidget(band);

    auto* title = new QLabel(QStringLiteral("هذا القسم خارج نطاق صلاحياتك"), this);
    title->setObjectName(QStringLiteral("blocked_title"));
    title->setFont(theme_font(FONT_FAMILY, 13, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(T["text"]));
    title->setAlignment(Qt::AlignCenter);
    rows->addWidget(title);

    auto* hint = new QLabel(QStringLiteral("تواصل مع المسؤول لتوسيع الصلاحيات"), this);
    hint->setFont(theme_font(FONT_FAMILY, 9));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(T["text3"]));
    hint->setAlignment(Qt::AlignCenter);
    rows->addWidget(hint);

    auto* ok = new Btn(QStringLiteral("حسناً"), QStringLiteral("gold"), this);
    // The gold look's own minimum height would make it 60 px high: the dialog's button is 38.
    ok->setStyleSheet(ok->styleSheet() + QStringLiteral(" QPushButton { min-height: 18px; }"));
    ok->setFixedHeight(38);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    rows->addWidget(ok);
    setFixedSize(340, 190);
}

void BlockedPageDialog::showEvent(QShowEvent* event) {
    // 340 x 190, taller only when the style sheet's fonts and buttons on this machine need it, so that
    // the button is never cut: measured once everything is polished.
    layout()->activate();
    setFixedSize(340, std::max(190, layout()->totalMinimumSize().height()));
    QDialog::showEvent(event);
}

}  // namespace nuvra
