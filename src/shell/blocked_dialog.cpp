#include "shell/blocked_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

BlockedPageDialog::BlockedPageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("blocked_page_dialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(340, 190);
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
    ok->setFixedHeight(38);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    rows->addWidget(ok);
}

}  // namespace nuvra
