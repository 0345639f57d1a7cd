#include "admin/first_run_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/config.h"
#include "core/database.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

QLabel* plain_label(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

FirstRunDialog::FirstRunDialog(DB& db, QWidget* parent) : QDialog(parent), db_(db) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(GSS());
    setWindowTitle(QStringLiteral("إعداد النظام لأول مرة"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header());
    column->addWidget(build_body(), 1);

    // 620 high, unless the fonts at hand are too tall for the fields to fit: then as high as they need.
    ensurePolished();
    setFixedSize(500, std::max(620, sizeHint().height()));
}

QWidget* FirstRunDialog::build_header() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(130);
    header->setStyleSheet(QStringLiteral("#header { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                         " stop:0 %1, stop:1 %2); }")
                              .arg(T["bg2"], T["bg"]));

    auto* close = new QPushButton(QStringLiteral("✕"), header);
    close->setObjectName(QStringLiteral("btn_close"));
    close->setFixedSize(32, 32);
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; font-size: 18px;"
                       " font-weight: 700; border: none; border-radius: 16px; }"
                       "QPushButton:hover { background: rgba(239, 68, 68, 0.15); color: %2; }")
            .arg(T["text3"], T["red_light"]));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    const QString small = QStringLiteral("font-size: 12pt; color: %1;");
    for (QLabel* line :
         {plain_label(QStringLiteral("مرحباً بك في"), small.arg(T["text2"]), header),
          plain_label(APP_NAME,
                      QStringLiteral("font-size: 18pt; font-weight: 700; color: %1;").arg(T["gold"]), header),
          plain_label(QStringLiteral("أنشئ حسابك الأول لتبدأ الآن"), small.arg(T["text3"]), header)}) {
        line->setAlignment(Qt::AlignCenter);
        lines->addWidget(line);
    }

    // The close button shares the one cell with the centred lines, at its top trailing corner.
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addLayout(lines, 0, 0, Qt::AlignCenter);
    grid->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignTrailing);
    return header;
}

QWidget* FirstRunDialog::build_body() {
    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("body"));
    body->setStyleSheet(QStringLiteral("#body { background: %1; }").arg(T["surface"]));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(36, 22, 36, 22);
    column->setSpacing(12);

    const QString caption_style = QStringLiteral("font-size: 12pt; color: %1;").arg(T["text2"]);
    const auto add_field = [&](QLineEdit*& field, const char* name, const QString& caption,
                               const QString& placeholder, bool masked) {
        field = new QLineEdit(body);
        field->setObjectName(QString::fromLatin1(name));
        field->setPlaceholderText(placeholder);
        if (masked) {
            field->setEchoMode(QLineEdit::Password);
        }
        auto* pair = new QVBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(plain_label(caption, caption_style, body));
        pair->addWidget(field);
        column->addLayout(pair);
    };
    add_field(txt_store, "txt_store", QStringLiteral(" اسم الشركة / المتجر:"),
              QStringLiteral("مثال: مقهى نوفرا / مكتبة الزرفين"), false);
    add_field(txt_user, "txt_user", QStringLiteral(" اسم المستخدم (المدير):"), QStringLiteral("مثال: admin"),
              false);
    add_field(txt_name, "txt_name", QStringLiteral(" الاسم الظاهر:"), QStringLiteral("مثال: أحمد المدير"),
              false);
    add_field(txt_pin, "txt_pin", QStringLiteral(" كلمة المرور:"),
              QStringLiteral("أدخل كلمة مرور (4 أحرف على الأقل)"), true);
    add_field(txt_pwd, "txt_pwd", QStringLiteral(" تأكيد كلمة المرور:"),
              QStringLiteral("أعد كتابة كلمة المرور"), true);

    lbl_err = plain_label(QString(), QStringLiteral("color: %1; font-size: 11px;").arg(T["red_light"]), body);
    lbl_err->setObjectName(QStringLiteral("lbl_err"));
    lbl_err->setAlignment(Qt::AlignCenter);
    lbl_err->setWordWrap(true);
    column->addWidget(lbl_err);

    auto* create = new Btn(QStringLiteral("إنشاء الحساب والبدء"), QStringLiteral("gold"), body);
    create->setObjectName(QStringLiteral("btn_create"));
    // Enter in any field runs the checks, once.
    create->setDefault(true);
    connect(create, &QPushButton::clicked, this, &FirstRunDialog::_create_account);
    column->addWidget(create);
    return body;
}

void FirstRunDialog::_create_account() {
    const FirstRunForm form{txt_store->text(), txt_user->text(), txt_name->text(), txt_pin->text(),
                            txt_pwd->text()};
    const QString problem = first_run_problem(form);
    if (!problem.isEmpty()) {
        lbl_err->setText(problem);
        return;
    }
    try {
        write_first_run(db_, form);
    } catch (const DbError& failure) {
        lbl_err->setText(QStringLiteral("خطأ: ") + failure.message());
        return;
    } catch (const std::exception& failure) {
        lbl_err->setText(QStringLiteral("خطأ: ") + QString::fromUtf8(failure.what()));
        return;
    }
    accept();
}

}  // namespace nuvra
