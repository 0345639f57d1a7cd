/*
 * Builds the settings card for the AI advisor and saves what the user enters on it. The
 * constructor fills the widgets from the window fields and the stored keys. The eye toggles all
 * end in show_key, which works on two arrays indexed by key row. _save_ai checks and protects the
 * three keys, writes five settings in one transaction, and only then updates the window fields and
 * tells the advisor page to refresh. An error before the commit therefore leaves the running
 * window on its previous settings.
 */
#include "advisor/advisor_card.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "advisor/logic/ai_protocol.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "platform/ai_keys.h"
#include "platform/platform.h"
#include "shell/api/advisor.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/theme.h"

namespace nuvra {

QPixmap _make_eye_icon(bool opened, int size, const QColor& color) {
    QPixmap canvas(size, size);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const int c = size / 2;
    const double r = 0.35 * size;
    // Cuts the fraction off so the integer overloads of the painter can be used: at size 20 the
    // left lash goes from (5.1, 13.5) to (6.5, 15.6) and is drawn from (5, 13) to (6, 15).
    const auto whole = [](double v) { return static_cast<int>(v); };
    if (opened) {
        QPainterPath outline(QPointF(c - r, c));
        outline.quadTo(QPointF(c, c - 0.9 * r), QPointF(c + r, c));
        outline.quadTo(QPointF(c, c + 0.9 * r), QPointF(c - r, c));
        p.drawPath(outline);
        p.setBrush(color);
        // The pupil is 5 pixels across whatever the icon size is; only its position follows c.
        p.drawEllipse(QRect(whole(c - 2.5), whole(c - 2.5), 5, 5));
    } else {
        p.drawLine(QPointF(c - r, c), QPointF(c + r, c));
        p.drawLine(whole(c - 0.7 * r), whole(c + 0.5 * r), whole(c - 0.5 * r), whole(c + 0.8 * r));
        p.drawLine(c, whole(c + 0.6 * r), c, whole(c + 0.95 * r));
        p.drawLine(whole(c + 0.7 * r), whole(c + 0.5 * r), whole(c + 0.5 * r), whole(c + 0.8 * r));
    }
    return canvas;
}

// The button is returned without an icon and without a parent: show_key supplies the icon, and the
// layout it is added to supplies the parent.
QPushButton* AdvisorCard::eye_button(void (AdvisorCard::*toggle)(bool)) {
    auto* button = new QPushButton;
    button->setProperty("look", QStringLiteral("eye"));
    button->setFixedSize(36, 32);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    connect(button, &QPushButton::toggled, this, toggle);
    return button;
}

// Keeps the echo mode and the icon in step. Both arrays must already hold their entry at this
// index, which runs from 0 to 2 in row order.
void AdvisorCard::show_key(int index, bool on) {
    key_fields_[index]->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    eye_buttons_[index]->setIcon(
        QIcon(_make_eye_icon(on, 20, QColor(on ? card_colour::BLUE : card_colour::FAINT))));
}

void AdvisorCard::_toggle_eye1(bool on) {
    show_key(0, on);
}

void AdvisorCard::_toggle_eye2(bool on) {
    show_key(1, on);
}

void AdvisorCard::_toggle_eye3(bool on) {
    show_key(2, on);
}

AdvisorCard::AdvisorCard(Shell& shell, QWidget* parent) : Card(parent, 8), shell_(shell) {
    setObjectName(QStringLiteral("advisor_card"));
    DB& db = shell_.db();
    const WindowFields& fields = shell_.fields();
    QVBoxLayout* box = layout();
    box->setSpacing(4);
    box->addWidget(new STtl(QStringLiteral("مستشار الذكاء الاصطناعي"), QString()));

    QHBoxLayout* switch_row = row_layout(6);
    switch_row->addWidget(_l(QStringLiteral("تفعيل المستشار:")));
    chk_ai = new QCheckBox(QStringLiteral("تفعيل"));
    chk_ai->setObjectName(QStringLiteral("chk_ai"));
    chk_ai->setChecked(fields.ai_enabled);
    switch_row->addWidget(chk_ai);
    switch_row->addStretch();
    box->addLayout(switch_row);

    // Pointers to members let one loop create each row's widgets, store the field in its named
    // member and connect the matching toggle slot.
    struct KeyRow {
        const char* label;
        QLineEdit* AdvisorCard::*field;
        const char* name;
        const char* placeholder;
        void (AdvisorCard::*toggle)(bool);
    };
    const KeyRow rows[] = {
        {"مفتاح Google Gemini API:", &AdvisorCard::txt_aikey, "txt_aikey", "AIza...",
         &AdvisorCard::_toggle_eye1},
        {"مفتاح Groq API (مجاني):", &AdvisorCard::txt_groqkey, "txt_groqkey", "gsk_...",
         &AdvisorCard::_toggle_eye2},
        {"مفتاح OpenAI API (GPT-4o):", &AdvisorCard::txt_openaikey, "txt_openaikey", "sk-...",
         &AdvisorCard::_toggle_eye3},
    };
    platform::SecretStore& secrets = shell_.platform().secrets();
    // Must stay in the same order as rows, because the loop pairs them by index. The first key
    // comes from the window fields; the other two have no field used here and are loaded through
    // the secret store.
    const QString keys[] = {
        fields.ai_key,
        _load_ai_key(db, secrets, settings_key::groq_key),
        _load_ai_key(db, secrets, settings_key::openai_key),
    };
    for (int i = 0; i < 3; ++i) {
        box->addWidget(new GDiv);
        box->addWidget(_l(QString::fromUtf8(rows[i].label)));
        if (i == 0) {
            box->addWidget(
                _sl(QStringLiteral("احصل على مفتاح مجاني من: https://aistudio.google.com/apikey")));
        }
        QLineEdit* field = text_field(rows[i].name, QString::fromUtf8(rows[i].placeholder), 32);
        field->setText(keys[i]);
        // The field is kept twice: _save_ai reads the named member, while show_key reaches it by
        // index.
        this->*rows[i].field = field;
        key_fields_[i] = field;
        eye_buttons_[i] = eye_button(rows[i].toggle);
        eye_buttons_[i]->setObjectName(QStringLiteral("btn_eye%1").arg(i + 1));
        // A new button is already unchecked, so no toggled signal would come to set the first
        // state. This call masks the key and draws the closed eye, and has to follow both array
        // assignments.
        show_key(i, false);
        QHBoxLayout* key_row = row_layout(6);
        key_row->addWidget(field, 1);
        key_row->addWidget(eye_buttons_[i]);
        box->addLayout(key_row);
    }

    box->addWidget(new GDiv);
    QHBoxLayout* data_row = row_layout(6);
    data_row->addWidget(_l(QStringLiteral("السماح بالوصول لبيانات المشروع:")), 1);
    chk_aidata = new QCheckBox(QStringLiteral("السماح"));
    chk_aidata->setObjectName(QStringLiteral("chk_aidata"));
    chk_aidata->setChecked(fields.ai_data);
    data_row->addWidget(chk_aidata);
    box->addLayout(data_row);

    auto* warn_row = new QHBoxLayout;
    QLabel* warning = plain_label(QStringLiteral("سيُرسل ملخص مالي (بدون معلومات شخصية) إلى Google Gemini."),
                                  theme_font(FONT_FAMILY, 9), card_colour::BLUE);
    warning->setWordWrap(true);
    warn_row->addWidget(warning);
    ai_warn = styled_box("warn", QMargins(10, 6, 10, 6), warn_row);
    ai_warn->setObjectName(QStringLiteral("ai_warn"));
    ai_warn->setVisible(fields.ai_data);
    // The checkbox got its state before this connection, so the notice's first visibility is set
    // separately; from here on it follows each toggle.
    connect(chk_aidata, &QCheckBox::toggled, ai_warn, &QWidget::setVisible);
    box->addWidget(ai_warn);

    auto* save = new QPushButton(QStringLiteral("حفظ إعدادات الذكاء الاصطناعي"));
    save->setObjectName(QStringLiteral("btn_save_ai"));
    save->setFixedHeight(38);
    save->setAutoDefault(false);
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: #2563EB; color: white; border: none;"
                       " border-radius: 10px; font-size: 13px; font-weight: 700; padding: 0 24px; }"));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_ai(); }));
    box->addWidget(save);
}

// Widget values are copied first, then checked, protected and written, so what is stored and what
// goes into the window fields come from the same reading.
void AdvisorCard::_save_ai() {
    const bool enabled = chk_ai->isChecked();
    const bool with_data = chk_aidata->isChecked();
    const QString gemini_key = txt_aikey->text().trimmed();
    const QString groq_key = txt_groqkey->text().trimmed();
    const QString openai_key = txt_openaikey->text().trimmed();
    const auto switch_text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    try {
        const std::pair<QString, QString> named_keys[] = {{QStringLiteral("Google Gemini API"), gemini_key},
                                                          {QStringLiteral("Groq API"), groq_key},
                                                          {QStringLiteral("OpenAI API"), openai_key}};
        // One unsendable key stops the whole save, with a message built from that provider's name;
        // neither the other keys nor the switches are stored.
        for (const auto& [name, key] : named_keys) {
            if (!is_sendable_key(key)) {
                throw std::runtime_error(unsendable_key_text(name).toStdString());
            }
        }
        // Every key is protected before anything is written, so a failure leaves all as it was.
        platform::SecretStore& secrets = shell_.platform().secrets();
        const QString gemini = protected_ai_key(secrets, gemini_key);
        const QString groq = protected_ai_key(secrets, groq_key);
        const QString openai = protected_ai_key(secrets, openai_key);
        DB& db = shell_.db();
        // The five writes belong together. An exception from any of them skips the commit and goes
        // to the handler below.
        Transaction unit(db);
        db.set(settings_key::ai_enabled, switch_text(enabled));
        db.set(settings_key::ai_data, switch_text(with_data));
        db.set(settings_key::ai_key, gemini);
        db.set(settings_key::groq_key, groq);
        db.set(settings_key::openai_key, openai);
        unit.commit();
    } catch (const std::exception& failure) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("خطأ"), QString::fromUtf8(failure.what()),
                        QMessageBox::Ok, shell_.window());
        // The text may come from an exception, so it is shown literally and not interpreted as
        // rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // Reached only after the commit. The field takes the key as typed, not its protected form,
    // because the advisor page tests it for emptiness and passes it on when sending.
    WindowFields& fields = shell_.fields();
    fields.ai_enabled = enabled;
    fields.ai_data = with_data;
    fields.ai_key = gemini_key;
    // The registry entry may be null; then there is no page to refresh.
    if (AdvisorComponent* advisor = shell_.registry().advisor) {
        advisor->_ai_state();
    }
    QString saved = QStringLiteral(" تم حفظ إعدادات الذكاء الاصطناعي");
    // Only the Gemini key unlocks the advisor page. With the switch on, a Groq key entered and the
    // Gemini field empty, everything is saved, this line is added, and the page stays locked.
    if (enabled && gemini_key.isEmpty()) {
        saved += QStringLiteral("\n أدخل مفتاح API لتفعيل المستشار");
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("الإعدادات"), saved, QMessageBox::Ok,
                    shell_.window());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QWidget* _advisor_card(Shell& shell, QWidget* parent) {
    return new AdvisorCard(shell, parent);
}

}  // namespace nuvra
