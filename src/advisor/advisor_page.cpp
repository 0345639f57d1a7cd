/*
 * Shows the advisor chat, or a locked view while the advisor is off or has no Gemini key, and runs
 * each question on a worker thread. A question goes from _ai_send to an AIWorker, and its signals
 * come back to _ai_done or _ai_err, both of which end in finish_request. The conversation is kept
 * in parallel forms: the bubbles, ai_chat_plain for copying, and ai_messages for sending and
 * storing. Notices appear in the first two but never enter ai_messages. At most one request is
 * open at a time, tracked by in_flight_.
 */
#include "advisor/advisor_page.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "advisor/logic/ai_history.h"
#include "advisor/logic/ai_send.h"
#include "advisor/logic/ai_worker.h"
#include "advisor/logic/md_plain.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "platform/ai_keys.h"
#include "platform/platform.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

// The page's own colours; it does not follow the theme.
namespace colour {
const char* const DARK = "#1E3A5F";
const char* const MUTED = "#64748B";
const char* const FAINT = "#94A3B8";
const char* const LINE = "#E2E8F0";
const char* const PAGE = "#F8F9FD";
const char* const BLUE = "#2563EB";
const char* const BLUE_HOVER = "#1D4ED8";
const char* const GREEN = "#059669";
const char* const RED = "#DC2626";
const char* const AMBER = "#D97706";
}  // namespace colour

// The send button's two captions: _ai_send puts up the pending one, and finish_request puts the
// normal one back.
const QString SEND_TEXT = QStringLiteral("إرسال");
const QString PENDING_TEXT = QStringLiteral("...");
constexpr int CLOSE_WAIT_MS = 2000;

// Font rules for a style sheet: the window's style sheet sets every widget's font, so a page sets
// its sizes there too.
QString font_rule(int point_size, bool bold) {
    QStringList quoted;
    // Each family is quoted because names may contain spaces, and the comma-separated list lets
    // the style sheet fall back from one family to the next. Size 13 in bold ends as "font-size:
    // 13pt; font-weight: bold;".
    for (const QString& family : font_families(FONT_FAMILY)) {
        quoted << QLatin1Char('"') + family + QLatin1Char('"');
    }
    return QStringLiteral("font-family: %1; font-size: %2pt; font-weight: %3;")
        .arg(quoted.join(QStringLiteral(", ")))
        .arg(point_size)
        .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

// Questions, answers and error texts pass through here, so the plain format matters: a message
// containing <b> shows those characters and is not rendered as markup.
QLabel* text_label(const QString& text, int point_size, bool bold, const char* text_colour) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { %1 color: %2; background: transparent; border: none; }")
                             .arg(font_rule(point_size, bold), QString::fromLatin1(text_colour)));
    return label;
}

// The label is the caption and the prompt is the question sent on a click. Despite its name, text
// holds the caption's colour, next to the fill and border colours.
struct Chip {
    const char* label;
    const char* prompt;
    const char* text;
    const char* fill;
    const char* border;
};

const Chip CHIPS[] = {
    {"تسويق", "ضع خطة تسويق شهرية متكاملة لمتجر صغير", "#2563EB", "#EFF6FF", "#DBEAFE"},
    {"مبيعات", "ما أفضل 5 طرق لزيادة مبيعات المتجر؟", "#059669", "#ECFDF5", "#C8EDDF"},
    {"أرباح", "كيف أحسّن هامش الربح الصافي في مشروعي؟", "#2563EB", "#EFF6FF", "#DBEAFE"},
    {"استراتيجية", "ضع استراتيجية نمو لمتجر في مرحلته الأولى", "#059669", "#ECFDF5", "#C8EDDF"},
    {"مخزون", "ما أفضل ممارسات إدارة مخزون المتاجر الصغيرة؟", "#2563EB", "#EFF6FF", "#DBEAFE"},
};

// Title, body and colours of a bubble by its role.
struct BubbleLook {
    QString title;
    const char* fill;
    const char* border;
    const char* text;
};

// Any role other than user and assistant gets the red notice look; _ai_err relies on this with its
// "notice" role.
BubbleLook bubble_look(const QString& role) {
    if (role == QStringLiteral("user")) {
        return {QStringLiteral("You"), "rgba(37,99,235,0.08)", "rgba(37,99,235,0.20)", colour::DARK};
    }
    if (role == QStringLiteral("assistant")) {
        return {QStringLiteral("Advisor"), "rgba(5,150,105,0.06)", "rgba(5,150,105,0.18)", colour::DARK};
    }
    return {QStringLiteral("Notice"), "#FEF2F2", "#FECACA", colour::RED};
}

// These names are repeated literally in the style sheets' #ai_bubble and #ai_bubble_row selectors,
// and _resize_ai_bubbles searches by the first. Changing one means changing all of its uses.
const char* const BUBBLE_NAME = "ai_bubble";
const char* const ROW_NAME = "ai_bubble_row";

}  // namespace

AdvisorPage::AdvisorPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      registration_(shell.registry().advisor, this),
      hook_(shell.registry().pages[P_AI], this) {
    setObjectName(QStringLiteral("ai_page"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    // The window's style sheet paints every widget in the theme's background; this page has its own.
    setStyleSheet(QStringLiteral("QWidget#ai_page, QWidget#ai_off, QWidget#ai_on { background: %1; }"
                                 " QWidget#ai_bubble_row { background: transparent; }")
                      .arg(QString::fromLatin1(colour::PAGE)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_locked_view());
    column->addWidget(build_chat_view(), 1);
    ai_chat_plain.clear();
    // Needs both views to exist, since it shows one and hides the other.
    _ai_state();
    // The history is loaded shortly after construction, so the database is checked when the timer
    // fires and not when it is set. With the page as context object, the timer is dropped if the
    // page is destroyed first.
    QTimer::singleShot(200, this, guard(shell_, [this] {
                           if (shell_.db_open()) {
                               _restore_ai_history();
                           }
                       }));
}

AdvisorPage::~AdvisorPage() {
    // Nothing of a request still out reaches this page again; each is told to stop, and its thread
    // is given at most two seconds in all to end. One that does not end deletes itself when it does.
    const QDeadlineTimer budget(CLOSE_WAIT_MS);
    // Every worker is told to stop before any is waited for, so they wind down side by side. The
    // deadline is shared: if the first takes 1500 ms to end, the second has about 500 ms left.
    for (const QPointer<AIWorker>& worker : workers_) {
        if (worker) {
            // Cuts only the connections to this page. The one from finished to the worker's own
            // deleteLater stays, and it is what frees a worker that outlasts the wait.
            worker->disconnect(this);
            worker->requestInterruption();
        }
    }
    for (const QPointer<AIWorker>& worker : workers_) {
        // A QThread must not be destroyed while it runs, so the delete depends on wait reporting
        // that it has ended. The pointer is tested again because a worker that has already deleted
        // itself reads as null.
        if (worker && worker->wait(budget)) {
            delete worker.data();
        }
    }
}

// The returned widget is also kept in ai_off, so that _ai_state can switch its visibility; the
// page's layout takes it over as a child.
QWidget* AdvisorPage::build_locked_view() {
    ai_off = new QWidget;
    ai_off->setObjectName(QStringLiteral("ai_off"));
    auto* column = new QVBoxLayout(ai_off);
    column->setSpacing(14);
    column->setContentsMargins(40, 60, 40, 40);
    column->addStretch();

    auto* lock = new QLabel(QStringLiteral("🔒"));
    lock->setObjectName(QStringLiteral("ai_lock_badge"));
    lock->setFixedSize(90, 90);
    lock->setAlignment(Qt::AlignCenter);
    lock->setStyleSheet(
        QStringLiteral("QLabel { font-family: \"Noto Color Emoji\"; font-size: 36pt;"
                       " background: rgba(37,99,235,38); border: 2px solid rgba(37,99,235,75);"
                       " border-radius: 45px; }"));
    column->addWidget(lock, 0, Qt::AlignHCenter);

    QLabel* title = text_label(QStringLiteral("المستشار الذكي غير مُفعَّل"), 18, true, colour::DARK);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    QLabel* hint =
        text_label(QStringLiteral("توجّه إلى الإعدادات لتفعيل المستشار وإدخال مفتاح Google Gemini API"), 13,
                   false, colour::MUTED);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addSpacing(8);

    auto* open_settings = new QPushButton(QStringLiteral("⚙️  فتح الإعدادات"));
    open_settings->setObjectName(QStringLiteral("ai_open_settings"));
    open_settings->setFixedSize(220, 40);
    open_settings->setAutoDefault(false);
    open_settings->setCursor(Qt::PointingHandCursor);
    open_settings->setStyleSheet(
        QStringLiteral("QPushButton { %1 color: white; background: %2; border: none;"
                       " border-radius: 12px; } QPushButton:hover { background: %3; }")
            .arg(font_rule(12, true), QString::fromLatin1(colour::BLUE),
                 QString::fromLatin1(colour::BLUE_HOVER)));
    connect(open_settings, &QPushButton::clicked, this, guard(shell_, [this] { shell_._nav(P_SETTINGS); }));
    column->addWidget(open_settings, 0, Qt::AlignHCenter);
    column->addStretch();
    return ai_off;
}

// Creates the widgets that the other methods work on: the badge and the data line, which stay
// blank until _ai_state fills them, the model list, the message column, the input field and the
// send button.
QWidget* AdvisorPage::build_chat_view() {
    ai_on = new QWidget;
    ai_on->setObjectName(QStringLiteral("ai_on"));
    auto* column = new QVBoxLayout(ai_on);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("ai_header"));
    header->setFixedHeight(54);
    header->setStyleSheet(
        QStringLiteral("QFrame#ai_header { background: rgba(37,99,235,38);"
                       " border: 1px solid rgba(37,99,235,75); border-radius: 12px; }"));
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(14, 0, 14, 0);
    header_row->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(text_label(QStringLiteral("المستشار الذكي"), 14, true, colour::DARK));
    ai_nl = text_label(QString(), 11, false, colour::BLUE);
    ai_nl->setObjectName(QStringLiteral("ai_nl"));
    titles->addWidget(ai_nl);
    header_row->addLayout(titles, 1);
    ai_badge = new QLabel;
    ai_badge->setObjectName(QStringLiteral("ai_badge"));
    ai_badge->setTextFormat(Qt::PlainText);
    ai_badge->setFixedHeight(30);
    header_row->addWidget(ai_badge);
    ai_model_combo = new QComboBox;
    ai_model_combo->setObjectName(QStringLiteral("ai_model_combo"));
    ai_model_combo->setFixedSize(270, 36);
    ai_model_combo->setLayoutDirection(Qt::RightToLeft);
    // The entries follow the order of MODELS, because _ai_send passes on the selected index and
    // not the name. Sorting or filtering the list here would select a different model.
    for (const AIWorker::Model& model : AIWorker::MODELS) {
        ai_model_combo->addItem(model.name);
    }
    ai_model_combo->setCurrentIndex(0);
    header_row->addWidget(ai_model_combo);
    column->addWidget(header);

    ai_chat_scroll = new QScrollArea;
    ai_chat_scroll->setObjectName(QStringLiteral("ai_chat_scroll"));
    ai_chat_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget follow the viewport's width, so long messages wrap; the horizontal
    // scroll bar is switched off.
    ai_chat_scroll->setWidgetResizable(true);
    ai_chat_scroll->setLayoutDirection(Qt::LeftToRight);
    ai_chat_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ai_chat_scroll->setStyleSheet(QStringLiteral("QScrollArea#ai_chat_scroll { background: white;"
                                                 " border: 1px solid %1; border-radius: 8px; }"
                                                 " QWidget#ai_chat_inner { background: white; }")
                                      .arg(QString::fromLatin1(colour::LINE)));
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("ai_chat_inner"));
    ai_chat_lay = new QVBoxLayout(inner);
    ai_chat_lay->setObjectName(QStringLiteral("ai_chat_lay"));
    ai_chat_lay->setContentsMargins(18, 16, 18, 16);
    ai_chat_lay->setSpacing(10);
    ai_chat_lay->setAlignment(Qt::AlignTop);
    // The stretch must remain the last item, since _ai_append inserts each row just before it. In
    // an empty chat the count is 1, so the first row goes in at index 0.
    ai_chat_lay->addStretch();
    ai_chat_scroll->setWidget(inner);
    column->addWidget(ai_chat_scroll, 1);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addStretch();
    for (const Chip& chip : CHIPS) {
        auto* button = new QPushButton(QString::fromUtf8(chip.label));
        button->setObjectName(QStringLiteral("ai_chip"));
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { %1 color: %2; background: %3; border: 1px solid %4; border-radius: 7px;"
                " padding: 7px 16px; }")
                .arg(font_rule(13, true), QString::fromLatin1(chip.text), QString::fromLatin1(chip.fill),
                     QString::fromLatin1(chip.border)));
        // Captured by value below, because the click comes long after this loop variable is gone.
        const QString prompt = QString::fromUtf8(chip.prompt);
        connect(button, &QPushButton::clicked, this, guard(shell_, [this, prompt] { _ai_send(prompt); }));
        chips->addWidget(button);
    }
    chips->addStretch();
    column->addLayout(chips);

    auto* input_box = new QFrame;
    input_box->setObjectName(QStringLiteral("ai_input_box"));
    input_box->setStyleSheet(QStringLiteral("QFrame#ai_input_box { background: white; border: 1px solid %1;"
                                            " border-radius: 8px; }")
                                 .arg(QString::fromLatin1(colour::LINE)));
    input_box->setLayoutDirection(Qt::RightToLeft);
    auto* input_row = new QHBoxLayout(input_box);
    input_row->setContentsMargins(12, 6, 8, 6);
    input_row->setSpacing(6);
    ai_in = new QLineEdit;
    ai_in->setObjectName(QStringLiteral("ai_in"));
    ai_in->setMinimumHeight(38);
    ai_in->setLayoutDirection(Qt::LeftToRight);
    ai_in->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ai_in->setPlaceholderText(QStringLiteral("اكتب سؤالك هنا..."));
    ai_in->setStyleSheet(QStringLiteral("QLineEdit#ai_in { font-size: 14px; color: %1; background: white;"
                                        " border: none; padding: 4px 6px; }")
                             .arg(QString::fromLatin1(colour::DARK)));
    connect(ai_in, &QLineEdit::returnPressed, this, guard(shell_, [this] { _ai_send(ai_in->text()); }));
    input_row->addWidget(ai_in, 1);

    const QString small_button =
        QStringLiteral(
            "QPushButton { color: %1; background: white; border: 1px solid %2;"
            " border-radius: 8px; font-size: 13px; } QPushButton:hover { background: %3; }")
            .arg(QString::fromLatin1(colour::MUTED), QString::fromLatin1(colour::LINE),
                 QString::fromLatin1(colour::PAGE));
    auto* clear = new QPushButton(QStringLiteral("مسح"));
    clear->setObjectName(QStringLiteral("ai_clear"));
    clear->setFixedSize(54, 34);
    clear->setAutoDefault(false);
    clear->setStyleSheet(small_button);
    // Empties every form of the conversation: the bubbles with their plain text, the messages that
    // would be sent along with the next question, and the stored copy. The stored "[]" is the same
    // value that _restore_ai_history passes as its fallback.
    connect(clear, &QPushButton::clicked, this, guard(shell_, [this] {
                _clear_ai_view();
                ai_messages.clear();
                shell_.db().set(settings_key::ai_chat_history, QStringLiteral("[]"));
            }));
    input_row->addWidget(clear);
    auto* copy = new QPushButton(QStringLiteral("نسخ"));
    copy->setObjectName(QStringLiteral("ai_copy"));
    copy->setFixedSize(54, 34);
    copy->setAutoDefault(false);
    copy->setStyleSheet(small_button);
    connect(copy, &QPushButton::clicked, this, guard(shell_, [this] { _copy_ai_chat(); }));
    input_row->addWidget(copy);
    ai_btn = new QPushButton(SEND_TEXT);
    ai_btn->setObjectName(QStringLiteral("ai_btn"));
    ai_btn->setFixedSize(76, 38);
    ai_btn->setAutoDefault(false);
    ai_btn->setCursor(Qt::PointingHandCursor);
    ai_btn->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                       " font-size: 14px; font-weight: bold; }"
                       " QPushButton:hover { background: %2; }"
                       " QPushButton:disabled { color: %3; background: %4; }")
            .arg(QString::fromLatin1(colour::BLUE), QString::fromLatin1(colour::BLUE_HOVER),
                 QString::fromLatin1(colour::FAINT), QString::fromLatin1(colour::LINE)));
    connect(ai_btn, &QPushButton::clicked, this, guard(shell_, [this] { _ai_send(ai_in->text()); }));
    input_row->addWidget(ai_btn);
    column->addWidget(input_box);

    QLabel* note =
        text_label(QStringLiteral("المستشار يقدم آراء استشارية فقط. القرارات التجارية مسؤوليتك الكاملة."), 11,
                   false, colour::FAINT);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    return ai_on;
}

// Rereads the window fields on each call and keeps no state of its own. The constructor calls it
// once, and the settings card calls it after a successful save.
void AdvisorPage::_ai_state() {
    const WindowFields& fields = shell_.fields();
    // Both conditions are needed: a switch turned on without a Gemini key still shows the locked
    // view, even if another provider's key is stored.
    const bool on = fields.ai_enabled && !fields.ai_key.isEmpty();
    ai_off->setVisible(!on);
    ai_on->setVisible(on);
    // The first arg call below fills %1 to %4 in a single pass, and the second fills the remaining
    // %5, so 14 gives "padding: 0 14px".
    const QString badge_rule = QStringLiteral(
        "QLabel { %1 color: %2; background: %3; border: 1px solid %4;"
        " border-radius: 8px; padding: 0 %5px; }");
    if (!on) {
        ai_badge->setText(QStringLiteral("● غير مُفعَّل"));
        ai_badge->setStyleSheet(badge_rule
                                    .arg(font_rule(10, true), QString::fromLatin1(colour::FAINT),
                                         QStringLiteral("#F1F5F9"), QString::fromLatin1(colour::LINE))
                                    .arg(14));
        // The data line keeps its previous text here, which is not seen because it sits in the
        // hidden chat view.
        return;
    }
    ai_badge->setText(QStringLiteral("● مُفعَّل"));
    ai_badge->setStyleSheet(badge_rule
                                .arg(font_rule(10, true), QString::fromLatin1(colour::GREEN),
                                     QStringLiteral("rgba(5,150,105,.12)"),
                                     QString::fromLatin1(colour::GREEN))
                                .arg(10));
    // Decides only what the line says and its colour: blue for advice based on project data, amber
    // for general advice. What is really sent depends on the same field, read again in _ai_send.
    const bool with_data = fields.ai_data;
    ai_nl->setText(with_data ? QStringLiteral(" وصول البيانات: مُفعَّل — توصيات مخصصة")
                             : QStringLiteral(" وصول البيانات: مُعطَّل — نصائح عامة"));
    ai_nl->setStyleSheet(
        QStringLiteral("QLabel { %1 color: %2; background: transparent; border: none; }")
            .arg(font_rule(11, false), QString::fromLatin1(with_data ? colour::BLUE : colour::AMBER)));
}

// Shows the question, plans the request and starts a worker, then returns without waiting for the
// answer. Once in_flight_ is set, each way out must lead to finish_request, either here through
// _ai_err or later through the worker's signals.
void AdvisorPage::_ai_send(const QString& text) {
    const QString question = text.trimmed();
    const WindowFields& fields = shell_.fields();
    // The in_flight_ test is not covered by disabling the send button, because the Enter key and
    // the suggestion chips call this method too.
    if (question.isEmpty() || !fields.ai_enabled || fields.ai_key.isEmpty() || in_flight_) {
        return;
    }
    ai_in->clear();
    _ai_append(QStringLiteral("user"), question);
    in_flight_ = true;
    ai_btn->setEnabled(false);
    ai_btn->setText(PENDING_TEXT);
    try {
        DB& db = shell_.db();
        platform::SecretStore& secrets = shell_.platform().secrets();
        // A snapshot for this one request: changing the model or the settings while the answer is
        // awaited affects the next question only.
        const AiSendInputs inputs{fields.ai_data, fields.ai_key, fields.margin_factor,
                                  ai_model_combo->currentIndex(), shell_.clock().today()};
        // The callback lets the planning step read a key by its setting at the time of sending, so
        // keys just saved on the settings card need no reload of this page.
        const AiSendPlan plan = plan_ai_send(
            db, inputs, [&db, &secrets](SettingKey setting) { return _load_ai_key(db, secrets, setting); });
        // Placed between planning and starting: if planning throws, the question is not added to
        // the conversation, and the worker built below receives a list that ends with it.
        ai_messages.push_back({QStringLiteral("user"), question});
        if (!plan.ready()) {
            _ai_err(plan.notice);
            return;
        }
        // Created without a parent, so the page does not own it as a child; it is freed by its own
        // finished signal or by the page's destructor.
        auto* worker =
            new AIWorker(plan.key, plan.system, ai_messages, plan.provider, plan.model, plan.options);
        // With the page as context, the lambda runs in the page's thread, where widgets may be
        // touched, and the destructor can cut the connection by receiver. The error signal is
        // connected the same way.
        connect(worker, &AIWorker::done, this,
                [this](const QString& answer) { guarded(shell_, [this, &answer] { _ai_done(answer); }); });
        connect(worker, &AIWorker::error, this,
                [this](const QString& failure) { guarded(shell_, [this, &failure] { _ai_err(failure); }); });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        // Finished workers have deleted themselves and left null pointers behind; removing them
        // keeps the list from growing with every question.
        std::erase_if(workers_, [](const QPointer<AIWorker>& gone) { return gone.isNull(); });
        workers_.emplace_back(worker);
        _ai_worker = worker;
        worker->start();
    } catch (const std::exception& failure) {
        // The send button never stays disabled behind a failed preparation.
        _ai_err(failure_text(failure));
    }
}

// The answer is kept in ai_messages exactly as received, so later requests and the stored history
// carry the original text; only the bubble and the copy text are converted to plain text.
void AdvisorPage::_ai_done(const QString& text) {
    _ai_append(QStringLiteral("assistant"), text);
    ai_messages.push_back({QStringLiteral("assistant"), text});
    try {
        // The database may have been closed while the request was out. Apart from clearing, this
        // is where the conversation is written, so a question whose request failed is stored only
        // with the next answer that arrives.
        if (shell_.db_open()) {
            shell_.db().set(settings_key::ai_chat_history, stored_ai_history(ai_messages));
        }
    } catch (const std::exception&) {
        // The answer stands on the page; the stored conversation waits for the next one.
    }
    finish_request();
}

// Used for planning notices, exceptions and worker errors alike. The text is shown and can be
// copied, but it is neither sent to a provider nor stored.
void AdvisorPage::_ai_err(const QString& text) {
    _ai_append(QStringLiteral("notice"), text);
    finish_request();
}

// The one place that ends a request. Without resetting the flag, _ai_send would silently ignore
// every later question, even with the button enabled again.
void AdvisorPage::finish_request() {
    in_flight_ = false;
    ai_btn->setEnabled(true);
    ai_btn->setText(SEND_TEXT);
}

// Draws one message, live or restored, and records its text for copying. It leaves ai_messages
// alone, so callers add to that list themselves.
void AdvisorPage::_ai_append(const QString& role, const QString& text) {
    if (ai_chat_lay == nullptr) {
        return;
    }
    const BubbleLook look = bubble_look(role);
    // Only answers have their Markdown removed; asterisks or backticks typed by the user stay as
    // they were.
    const QString body = role == QStringLiteral("assistant") ? _md_to_plain(text) : text;
    // One entry per bubble, title first, such as "You" and the question on the next line.
    // _copy_ai_chat puts a blank line between entries.
    ai_chat_plain.append(look.title + QLatin1Char('\n') + body);

    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(ROW_NAME));
    row->setLayoutDirection(Qt::LeftToRight);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* bubble = new QFrame;
    bubble->setObjectName(QString::fromLatin1(BUBBLE_NAME));
    bubble->setStyleSheet(
        QStringLiteral("QFrame#ai_bubble { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(QString::fromLatin1(look.fill), QString::fromLatin1(look.border)));
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(12, 10, 12, 10);
    inside->setSpacing(6);
    QLabel* title = text_label(look.title, 14, true, look.text);
    title->setObjectName(QStringLiteral("ai_bubble_title"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inside->addWidget(title);
    QLabel* content = text_label(body, 14, true, look.text);
    content->setObjectName(QStringLiteral("ai_bubble_body"));
    content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(content);
    row_layout->addWidget(bubble, 1);

    const int width = ai_chat_scroll->viewport()->width();
    // 36 equals the column's left and right margins of 18 each. A viewport 800 wide gives a row of
    // at least 764 and a bubble of at least 728; a very narrow one gives 0 and not a negative
    // width.
    row->setMinimumWidth(std::max(0, width - 36));
    bubble->setMinimumWidth(std::max(0, width - 72));
    // With three rows and the stretch the count is 4, so the new row goes in at index 3 and the
    // stretch moves to the end.
    ai_chat_lay->insertWidget(ai_chat_lay->count() - 1, row);

    // Deferred to the next turn of the event loop, when the new row is part of the column.
    // Scrolling at once would use the old maximum and stop short of the new message.
    QTimer::singleShot(0, this, guard(shell_, [this] {
                           _resize_ai_bubbles();
                           // The new row's height reaches the scroll range only once the column is
                           // laid out again.
                           QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                           QScrollBar* bar = ai_chat_scroll->verticalScrollBar();
                           bar->setValue(bar->maximum());
                       }));
}

void AdvisorPage::_resize_ai_bubbles() {
    const int width = ai_chat_scroll->viewport()->width();
    for (int i = 0; i < ai_chat_lay->count(); ++i) {
        QWidget* row = ai_chat_lay->itemAt(i)->widget();
        // The trailing stretch is a layout item without a widget.
        if (row == nullptr) {
            continue;
        }
        row->setMinimumWidth(std::max(0, width - 36));
        // The search by name is needed because QLabel derives from QFrame: by type alone, the
        // title and body labels would be widened as well.
        for (QFrame* frame : row->findChildren<QFrame*>(QString::fromLatin1(BUBBLE_NAME))) {
            frame->setMinimumWidth(std::max(0, width - 72));
        }
    }
}

void AdvisorPage::_restore_ai_history() {
    // A conversation begun before the restore is already the newest stored one; taking the stored
    // one back as well would show and send it twice.
    if (!ai_messages.empty()) {
        return;
    }
    try {
        // With no stored conversation the fallback is an empty list. An empty optional and an
        // empty list are treated alike, and both leave the chat untouched.
        const std::optional<ChatMessages> stored =
            read_ai_history(shell_.db().get(settings_key::ai_chat_history, QStringLiteral("[]")));
        if (!stored || stored->empty()) {
            return;
        }
        ai_messages = *stored;
        // Redraws from the list just taken over. The loop is sound because _ai_append does not
        // change ai_messages; adding to it there would invalidate the iteration.
        for (const ChatMessage& message : ai_messages) {
            _ai_append(message.role, message.content);
        }
    } catch (const std::exception&) {
        // A conversation that cannot be read back leaves the chat as it is.
    }
}

// Clears the view only: ai_messages and the stored history are left to the caller.
void AdvisorPage::_clear_ai_view() {
    // takeAt hands over the layout item but not the widget it refers to, so the two are freed
    // separately. The loop runs until the layout is empty.
    while (QLayoutItem* item = ai_chat_lay->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // deleteLater acts only when control returns to the event loop, so the row is hidden
            // first and disappears at once.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // The loop also removed the stretch, and _ai_append needs it: with a count of 0 its insert
    // index would be -1.
    ai_chat_lay->addStretch();
    ai_chat_plain.clear();
}

// Copies what the bubbles show, notices included, and not the raw messages. With nothing to copy,
// the clipboard keeps its content and no notification appears.
void AdvisorPage::_copy_ai_chat() {
    const QString conversation = trim_space(ai_chat_plain.join(QStringLiteral("\n\n")));
    if (conversation.isEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(conversation);
    shell_.show_notif(QStringLiteral("تم نسخ المحادثة إلى الحافظة"), QStringLiteral("success"), QString(),
                      3000);
}

QWidget* _pg_ai(Shell& shell, QWidget* parent) {
    return new AdvisorPage(shell, parent);
}

}  // namespace nuvra
