#include "ui/notif.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/theme.h"

namespace nuvra {

namespace {

// The border colour serves twice: for the card's frame and, made translucent, for the badge behind
// the symbol.
struct NotifLevel {
    QString background;
    QString symbol_colour;
    QString border;
    QString title;
    QString symbol;
};

// The table is static, so the returned reference stays valid. The fallback is dereferenced
// unchecked: the "info" entry must stay in the table.
const NotifLevel& notif_level(const QString& name) {
    static const QHash<QString, NotifLevel> LEVELS = {
        {QStringLiteral("info"),
         {QStringLiteral("#F8FAFC"), QStringLiteral("#2563EB"), QStringLiteral("#DBEAFE"),
          QStringLiteral("معلومة"), QStringLiteral("i")}},
        {QStringLiteral("warning"),
         {QStringLiteral("#FFFBEB"), QStringLiteral("#B45309"), QStringLiteral("#FDE68A"),
          QStringLiteral("تنبيه"), QStringLiteral("!")}},
        {QStringLiteral("danger"),
         {QStringLiteral("#FEF2F2"), QStringLiteral("#B91C1C"), QStringLiteral("#FECACA"),
          QStringLiteral("تعذّر التنفيذ"), QStringLiteral("!")}},
        {QStringLiteral("success"),
         {QStringLiteral("#F0FDF4"), QStringLiteral("#047857"), QStringLiteral("#A7F3D0"),
          QStringLiteral("تم بنجاح"), QStringLiteral("✓")}},
        {QStringLiteral("error"),
         {QStringLiteral("#FEF2F2"), QStringLiteral("#B91C1C"), QStringLiteral("#FECACA"),
          QStringLiteral("تعذّر التنفيذ"), QStringLiteral("!")}},
    };
    const auto found = LEVELS.constFind(name);
    return found != LEVELS.constEnd() ? *found : *LEVELS.constFind(QStringLiteral("info"));
}

const char* const CLOSE_STYLE =
    "QPushButton { background: #FEF2F2; border: 1px solid #FECACA; border-radius: 8px; color: #DC2626;"
    " font-size: 18px; font-weight: 700; }"
    "QPushButton:hover { background: #DC2626; border-color: #DC2626; color: #FFFFFF; }";

const char* const TEXT_STYLE = "color: %1; background: transparent; border: none;";

// The message, drawn through its own text layout: a label's word-wrapped right-to-left text that ends a
// line in a blank is set that blank's width too far left, so that a full first line lost its last
// letters under the label's left edge. Lines that do not fit are cut at the bottom.
class MessageText final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const QRect room = contentsRect();
        QTextLayout layout(text(), font());
        // As a label does: the direction of the text's first strong letter, and aligned to its start.
        const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        // The start side is already resolved to left or right here; AlignAbsolute keeps the layout
        // from mirroring it a second time.
        QTextOption option(QStyle::visualAlignment(direction, Qt::AlignLeading) | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        // A word longer than a whole line is broken inside instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        // Lines can be created only between beginLayout() and endLayout(). Each gets its width
        // first, since that decides how much text it takes; an invalid line means the text is used
        // up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        // Centred vertically while it fits: 20 px of text in 32 px of room starts 6 px down.
        // Taller text would give a negative offset, so it is held at the top and loses its end,
        // not its beginning.
        layout.draw(&painter, QPointF(room.left(), room.top() + std::max(0.0, (room.height() - height) / 2)));
    }
};

}  // namespace

NotifBar::NotifBar(QWidget* parent) : QFrame(parent), home_(parent) {
    setObjectName(QStringLiteral("NotifBar"));
    setFixedSize(WIDTH, HEIGHT);
    setLayoutDirection(Qt::RightToLeft);

    shadow_ = new QGraphicsDropShadowEffect(this);
    shadow_->setBlurRadius(28);
    shadow_->setOffset(0, 6);
    shadow_->setColor(QColor(15, 23, 42, 55));
    setGraphicsEffect(shadow_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    row->setSpacing(10);

    symbol_ = new QLabel(this);
    symbol_->setObjectName(QStringLiteral("notif_symbol"));
    symbol_->setFixedSize(38, 38);
    symbol_->setAlignment(Qt::AlignCenter);
    symbol_->setTextFormat(Qt::PlainText);
    symbol_->setFont(theme_font(QStringLiteral("Segoe UI"), 15, QFont::Bold));
    row->addWidget(symbol_);

    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("notif_title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(theme_font(FONT_FAMILY, 9, QFont::Bold));
    title_->setStyleSheet(QString::fromLatin1(TEXT_STYLE).arg(QStringLiteral("#0F172A")));
    message_ = new MessageText(this);
    message_->setObjectName(QStringLiteral("notif_message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(theme_font(FONT_FAMILY, 9));
    message_->setStyleSheet(QString::fromLatin1(TEXT_STYLE).arg(QStringLiteral("#475569")));
    message_->setWordWrap(true);
    message_->setMaximumHeight(MESSAGE_HEIGHT);
    column->addWidget(title_);
    column->addWidget(message_);
    row->addLayout(column, 1);

    close_ = new QPushButton(QStringLiteral("×"), this);
    close_->setObjectName(QStringLiteral("notif_close"));
    close_->setFixedSize(28, 28);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QString::fromLatin1(CLOSE_STYLE));
    row->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &NotifBar::slide_out);

    dwell_ = new QTimer(this);
    dwell_->setObjectName(QStringLiteral("notif_dwell"));
    dwell_->setSingleShot(true);
    connect(dwell_, &QTimer::timeout, this, &NotifBar::slide_out);

    slide_in_ = new QPropertyAnimation(this, "geometry", this);
    slide_in_->setObjectName(QStringLiteral("notif_slide_in"));
    slide_in_->setDuration(SLIDE_IN_MS);
    slide_in_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_in_, &QPropertyAnimation::finished, this, [this] {
        move(centre_x(), REST_Y);
        raise();
    });

    slide_out_ = new QPropertyAnimation(this, "geometry", this);
    slide_out_->setObjectName(QStringLiteral("notif_slide_out"));
    slide_out_->setDuration(SLIDE_OUT_MS);
    slide_out_->setEasingCurve(QEasingCurve::InCubic);
    connect(slide_out_, &QPropertyAnimation::finished, this, [this] {
        hide();
        shadow_->setEnabled(false);
        move(centre_x(), slide_out_to_y());
    });

    apply_level(QStringLiteral("info"));
    hide();
}

void NotifBar::show_notif(const QString& txt, const QString& level, const QString& /*icon*/, int duration) {
    dwell_->stop();
    move_to(area_for_next());
    apply_level(level);
    message_->setText(txt);
    fit_message();

    // Stopping an animation does not emit finished(), so a cut-off slide-out never hides the card.
    slide_in_->stop();
    slide_out_->stop();
    shadow_->setEnabled(true);

    const int x = centre_x();
    move(x, slide_in_from_y());
    raise();
    show();
    slide_in_->setStartValue(geometry());
    slide_in_->setEndValue(QRect(x, REST_Y, width(), height()));
    slide_in_->start();

    dwell_->start(std::clamp(duration, MIN_DWELL_MS, MAX_DWELL_MS));
}

QWidget* NotifBar::area_for_next() const {
    // A dialog hides itself as it is destroyed, so that the card always leaves it in time.
    QWidget* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog != home_->window() && dialog->isVisible()) {
        return dialog;
    }
    return home_;
}

void NotifBar::move_to(QWidget* area) {
    if (parentWidget() == area) {
        return;
    }
    if (parentWidget() != home_) {
        parentWidget()->removeEventFilter(this);
    }
    slide_in_->stop();
    slide_out_->stop();
    setParent(area);  // hides the card
    if (area != home_) {
        area->installEventFilter(this);
    }
}

bool NotifBar::eventFilter(QObject* watched, QEvent* event) {
    // The dialog the card was shown over is closing: the card goes back to the dialog that opened it, else
    // to its own area, and a card still on show rests there.
    if (watched == parentWidget() && parentWidget() != home_ && event->type() == QEvent::Hide) {
        const bool on_show = !isHidden() && slide_out_->state() != QAbstractAnimation::Running;
        QWidget* opener =
            parentWidget()->parentWidget() != nullptr ? parentWidget()->parentWidget()->window() : nullptr;
        const bool back_over_opener = opener != nullptr && opener != home_->window() && opener->isVisible() &&
                                      opener->inherits("QDialog");
        move_to(back_over_opener ? opener : home_);
        if (on_show && dwell_->isActive()) {
            move(centre_x(), REST_Y);
            show();
            raise();
        } else {
            shadow_->setEnabled(false);
            move(centre_x(), slide_out_to_y());
        }
    }
    return QFrame::eventFilter(watched, event);
}

void NotifBar::reposition() {
    // During a slide-in the animation's next step would overwrite the move.
    if (isVisible() && slide_in_->state() != QAbstractAnimation::Running) {
        move(centre_x(), REST_Y);
        raise();
    }
}

void NotifBar::slide_out() {
    dwell_->stop();
    if (isHidden()) {
        return;
    }
    // Under a hidden window (a lock) there is nothing to animate, but the card must not come back with it.
    if (!isVisible()) {
        slide_in_->stop();
        slide_out_->stop();
        hide();
        shadow_->setEnabled(false);
        move(centre_x(), slide_out_to_y());
        return;
    }
    slide_in_->stop();
    slide_out_->stop();
    // The shadow goes with the card and is switched off once the card is hidden: switched off on screen,
    // it left the image of the card behind on the launch screen until the next page was shown.
    slide_out_->setStartValue(geometry());
    slide_out_->setEndValue(QRect(x(), slide_out_to_y(), width(), height()));
    slide_out_->start();
}

void NotifBar::apply_level(const QString& level) {
    const NotifLevel& look = notif_level(level);
    // Qt style sheets write the namespace separator :: as two hyphens. Naming the class keeps the
    // frame's border off the labels inside.
    setStyleSheet(
        QStringLiteral("nuvra--NotifBar { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(look.background, look.border));
    const QColor badge = QColor::fromString(look.border);
    // A radius of 19 px on the 38 px badge makes a circle, and an alpha of 102 out of 255 is 40 %.
    // Each arg() call fills the lowest numbers still open, so the order of the calls matters.
    symbol_->setStyleSheet(
        QStringLiteral(
            "background: rgba(%1, %2, %3, 102); border: 1px solid %4; border-radius: 19px; color: %5;")
            .arg(badge.red())
            .arg(badge.green())
            .arg(badge.blue())
            .arg(look.border, look.symbol_colour));
    symbol_->setText(look.symbol);
    title_->setText(look.title);
}

// The message has room for one line in the card's 62 px. When it needs a second line, the card grows
// by what that line takes, so that a two-line message is shown whole; what does not fit on two lines
// is cut.
void NotifBar::fit_message() {
    // Applies pending style sheets and fonts first; measuring before that could use the wrong
    // font.
    ensurePolished();
    const int line = message_->fontMetrics().lineSpacing();
    message_->setMaximumHeight(std::max(MESSAGE_HEIGHT, 2 * line));
    // Lays the row out at once, so that message_->width() below is its real width.
    layout()->activate();
    // Half a line of tolerance: with 17 px lines the limit is 25, so 17 counts as one line and 34
    // as two. The other branch brings the card back to its normal height after a two-line toast.
    const bool second_line = message_->heightForWidth(message_->width()) > line + line / 2;
    setFixedHeight(second_line ? std::max(HEIGHT, layout()->totalHeightForWidth(WIDTH)) : HEIGHT);
}

int NotifBar::slide_in_from_y() const {
    return -(height() + 8);
}

int NotifBar::slide_out_to_y() const {
    return -(height() + 45);
}

// The parent must not be null. In a 1000 px window, a parent 800 px wide that begins at 200 has
// the window's centre at 300, so a 390 px card starts at 105. In a parent narrower than the card
// the upper bound becomes 0, which keeps the clamp's range valid.
int NotifBar::centre_x() const {
    QWidget* area = parentWidget();
    const QWidget* window = area->window();
    const int window_centre = area->mapFrom(window, QPoint(window->width() / 2, 0)).x();
    const int x = window_centre - width() / 2;
    return std::clamp(x, 0, std::max(0, area->width() - width()));
}

}  // namespace nuvra
