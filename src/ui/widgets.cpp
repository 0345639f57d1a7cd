/*
 * Builds the styled widgets and small label, row and cell helpers that pages are put together
 * from, taking colours from T and fonts from the theme functions. Looks are written as style sheet
 * strings when a widget is constructed, so a widget keeps the colours it was built with until a
 * new sheet is set on it. The figure tile is the one part with behaviour over time: a press starts
 * a fade-out, whose end swaps two stacked faces and starts a fade-in. Its target side is recorded
 * at the press and its visible side at the swap, and the two differ while the first fade runs.
 */
#include "ui/widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QRegion>
#include <QRegularExpression>
#include <QTableWidgetItem>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/textforms.h"

namespace nuvra {

namespace {

// The declarations carry no selector, so they apply to the label they are set on. No border is
// mentioned, unlike in plain_label, so a frame rule from a surrounding sheet can still reach a
// label styled this way.
QString label_style(const QString& colour) {
    return QStringLiteral("color: %1; background: transparent;").arg(colour);
}

// A tile's note: it asks for the width of its text on one line, and wraps when its tile is given less
// (a narrow window) instead of holding the tile, and the tile's row, wider than the window.
class NoteLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // The text is laid out in a separate document with no text width set, which makes idealWidth()
    // the unwrapped width; QLabel's own hint for a word-wrapped text would already assume some
    // wrapping. The text is read as HTML, so the label has to be in rich-text format for the
    // measure to match what is drawn.
    QSize sizeHint() const override {
        QTextDocument one_line;
        one_line.setDefaultFont(font());
        one_line.setDocumentMargin(0);
        one_line.setHtml(text());
        const QMargins margins = contentsMargins();
        // Rounded up, because a width even a fraction of a pixel short would wrap the last word:
        // 83.2 becomes 84, plus the side margins.
        const int width =
            static_cast<int>(std::ceil(one_line.idealWidth())) + margins.left() + margins.right();
        // The height belongs to the width just found, so a note that fits on one line asks for one
        // line of height.
        return {width, heightForWidth(width)};
    }
};

// A form row's caption: 210 px wide where its row has room; in a narrower row (a narrow window) it gives
// way, down to its own text, so that the row never holds its card wider than the window.
class FormCaption final : public QLabel {
public:
    static constexpr int WIDTH = 210;
    using QLabel::QLabel;

    // Raises the preferred width alone: a caption whose text needs 90 px asks for 210. The minimum
    // size hint stays QLabel's, which is what lets a layout squeeze the caption below 210.
    QSize sizeHint() const override {
        QSize wanted = QLabel::sizeHint();
        wanted.setWidth(std::max(wanted.width(), WIDTH));
        return wanted;
    }
};

// Writes a colour in style sheet form with an opacity from 0 to 1: #3B82F6 at 0.1 gives "rgba(59,
// 130, 246, 0.1)".
QString rgba(const QColor& colour, double opacity) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(opacity);
}

const QString KPI_FALLBACK_EXPLANATION = QStringLiteral("معلومات إضافية عن هذا المؤشر");

// Maps a tile's title to the text on its back. The key is the exact title, so rewording a title on
// a page without changing it here makes that tile show the fallback text. The table is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const QHash<QString, QString>& kpi_explanations() {
    static const QHash<QString, QString> _EXPLANATIONS = {
        {QStringLiteral("إجمالي المبيعات"),
         QStringLiteral("مجموع كل الفواتير المصدرة خلال الفترة المحددة شاملة الخصومات")},
        {QStringLiteral("صافي الأرباح"),
         QStringLiteral("المبيعات − المشتريات − المصاريف الثابتة − المصاريف المتغيرة")},
        {QStringLiteral("المصاريف الثابتة"), QStringLiteral("الإيجار والرواتب والفواتير الشهرية الثابتة")},
        {QStringLiteral("المصاريف المتغيرة"),
         QStringLiteral("مصاريف تتغير حسب النشاط مثل الصيانة والمستهلكات")},
        {QStringLiteral("متوسط يومي"), QStringLiteral("إجمالي المبيعات ÷ عدد الأيام التي سُجّلت فيها مبيعات")},
        {QStringLiteral("السحوبات الصافية"), QStringLiteral("المبالغ المسحوبة من الصندوق خلال الفترة")},
        {QStringLiteral("إجمالي المشتريات"), QStringLiteral("مجموع فواتير الشراء والمواد الخام المستوردة")},
        {QStringLiteral("قيمة المخزون"), QStringLiteral("القيمة الإجمالية للمواد المتوفرة حالياً في المخزن")},
        {QStringLiteral("هامش الربح"),
         QStringLiteral("نسبة الربح من المبيعات = (المبيعات − تكلفة البضاعة) ÷ المبيعات × 100")},
        {QStringLiteral("نقطة التعادل"),
         QStringLiteral("الحد الأدنى من المبيعات اليومية لتغطية المصاريف الثابتة")},
    };
    return _EXPLANATIONS;
}

// The values that vary between button styles, ready to be put into Btn's sheet. `border` is a
// whole CSS value ("none" or "1px solid #E2E8F0"), and `padding` points at a string literal, so
// nothing has to free it. button_look fills the fields by position, so reordering them means
// reordering its return lines.
struct ButtonLook {
    QString background;
    QString text;
    QString border;
    int min_height;
    const char* padding;
    int font_px;
};

// Tests the style names one by one and falls through to the primary look, so a misspelt name gives
// a primary button and no error. The comparison is case-sensitive.
ButtonLook button_look(const QString& style) {
    // A vertical gradient, `top` at the upper edge and `bottom` at the lower.
    const auto gradient = [](const QString& top, const QString& bottom) {
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
            .arg(top, bottom);
    };
    const QString none = QStringLiteral("none");
    const QString transparent = QStringLiteral("transparent");
    // Still a template: the outlined styles fill %1 with their own line colour.
    const QString solid = QStringLiteral("1px solid %1");
    if (style == QLatin1String("gold")) {
        // With the present theme this is the same blue gradient as primary, #3B82F6 to #2563EB;
        // the two differ in the text colour, which is T["bg"] here and #fff there.
        return {gradient(T["gold_light"], T["gold"]), T["bg"], none, 40, "10px 20px", 12};
    }
    if (style == QLatin1String("success")) {
        return {gradient(T["green_light"], T["green"]), QStringLiteral("#fff"), none, 40, "10px 20px", 12};
    }
    if (style == QLatin1String("danger")) {
        return {transparent, T["red_light"], solid.arg(T["red"]), 40, "10px 20px", 12};
    }
    if (style == QLatin1String("ghost")) {
        return {transparent, T["text2"], solid.arg(T["border"]), 40, "10px 20px", 12};
    }
    if (style == QLatin1String("small")) {
        return {transparent, T["text2"], solid.arg(T["border"]), 36, "6px 12px", 11};
    }
    return {gradient(T["blue_light"], T["blue"]), QStringLiteral("#fff"), none, 40, "10px 20px", 12};
}

}  // namespace

// The looks select by class ("nuvra--KPI" is nuvra::KPI), so a page may rename its widgets.

// ---- Card

Card::Card(QWidget* parent, int pad) : QFrame(parent) {
    setObjectName(QStringLiteral("Card"));
    setStyleSheet(QStringLiteral("nuvra--Card { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(T["surface"], T["border"]));
    // A widget holds one graphics effect at a time, and setting another deletes the one before it,
    // so giving a card a different effect removes this shadow.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 25));
    setGraphicsEffect(shadow);

    box_ = new QVBoxLayout(this);
    box_->setContentsMargins(pad, pad, pad, pad);
    box_->setSpacing(10);
}

// ---- KPI

KPI::KPI(const QString& title, const QString& val, const QString& unit, const QString& icon,
         const QString& color, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("KPI"));
    setMinimumHeight(106);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);

    // Accepts # and six hex digits. Another form, such as a colour name or #fff, still colours the
    // figure and the back's heading but leaves the tile on the plain surface colour without a
    // hover tint.
    static const QRegularExpression hex_colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (hex_colour.match(color).hasMatch()) {
        const QColor tint = QColor::fromString(color);
        setStyleSheet(QStringLiteral("nuvra--KPI { background: %1; border: none; border-radius: 14px; }"
                                     "nuvra--KPI:hover { background: %2; }")
                          .arg(rgba(tint, 0.1), rgba(tint, 0.18)));
    } else {
        setStyleSheet(QStringLiteral("nuvra--KPI { background: %1; border: none; border-radius: 14px; }")
                          .arg(T["surface"]));
    }

    // The faces come first because the layout, the effects and current_ below all need them.
    // build_front also sets val_ and note_, which set() and set_note() use without a check.
    front_ = build_front(title, val, unit, icon, color);
    back_ = build_back(title, icon, color);
    current_ = front_;

    // Both faces share one grid cell, so they lie on top of each other. A hidden widget takes no
    // part in the layout, so the tile is sized by the face on show.
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(front_, 0, 0);
    stack->addWidget(back_, 0, 0);
    back_->hide();

    // A child widget has no opacity property of its own, so the fades animate an effect instead.
    // An effect serves one widget, hence one for each face.
    front_opacity_ = new QGraphicsOpacityEffect(front_);
    front_opacity_->setOpacity(1.0);
    front_->setGraphicsEffect(front_opacity_);
    back_opacity_ = new QGraphicsOpacityEffect(back_);
    back_opacity_->setOpacity(1.0);
    back_->setGraphicsEffect(back_opacity_);

    // Neither animation has a target yet: the press gives one to the fade-out, and show_other_face
    // gives one to the fade-in. A full turn takes two fades of FADE_MS, 240 ms.
    fade_out_ = new QPropertyAnimation(this);
    fade_out_->setObjectName(QStringLiteral("kpi_fade_out"));
    fade_out_->setPropertyName("opacity");
    fade_out_->setDuration(FADE_MS);
    fade_out_->setStartValue(1.0);
    fade_out_->setEndValue(0.0);
    fade_out_->setEasingCurve(QEasingCurve::InQuad);
    // This link carries the turn from its first half to its second. The signal comes when the fade
    // runs to its end, not when stop() cuts it short, and settle() relies on that.
    connect(fade_out_, &QPropertyAnimation::finished, this, &KPI::show_other_face);

    fade_in_ = new QPropertyAnimation(this);
    fade_in_->setObjectName(QStringLiteral("kpi_fade_in"));
    fade_in_->setPropertyName("opacity");
    fade_in_->setDuration(FADE_MS);
    fade_in_->setStartValue(0.0);
    fade_in_->setEndValue(1.0);
    fade_in_->setEasingCurve(QEasingCurve::OutQuad);
}

QWidget* KPI::build_front(const QString& title, const QString& val, const QString& unit, const QString& icon,
                          const QString& color) {
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("kpi_front"));
    // Without a selector this rule also reaches the labels inside the face, so the tile's own
    // background and hover tint show through.
    face->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout();
    head->addWidget(plain_label(icon, theme_font(FONT_FAMILY, 15), T["text"], face));
    QLabel* title_label = plain_label(title, FSM(), T["text2"], face);
    title_label->setObjectName(QStringLiteral("kpi_title"));
    title_label->setTextFormat(Qt::PlainText);
    title_label->setWordWrap(true);
    head->addWidget(title_label, 1);
    column->addLayout(head);

    auto* figure = new QHBoxLayout();
    val_ = new QLabel(val, face);
    val_->setObjectName(QStringLiteral("kpi_value"));
    val_->setTextFormat(Qt::PlainText);
    val_->setFont(FN());
    val_->setStyleSheet(label_style(color));
    figure->addWidget(val_);
    figure->addWidget(plain_label(unit, FSM(), T["text3"], face));
    figure->addStretch();
    column->addLayout(figure);

    note_ = new NoteLabel(face);
    note_->setFont(theme_font(FONT_FAMILY, 8));
    note_->setStyleSheet(label_style(T["text3"]));
    note_->setObjectName(QStringLiteral("kpi_note"));
    // Fixed as rich text instead of left to Qt's guess, so that NoteLabel, which measures the text
    // as HTML, agrees with the drawing.
    note_->setTextFormat(Qt::RichText);
    note_->setWordWrap(true);
    column->addWidget(note_);
    return face;
}

QWidget* KPI::build_back(const QString& title, const QString& icon, const QString& color) {
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("kpi_back"));
    face->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(12, 8, 12, 6);
    column->setSpacing(2);

    QLabel* heading =
        plain_label(icon + QLatin1Char(' ') + title, theme_font(FONT_FAMILY, 9, QFont::Bold), color, face);
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);

    // Looked up by the title alone, without the icon that the heading puts in front of it.
    QLabel* explanation = plain_label(kpi_explanations().value(title, KPI_FALLBACK_EXPLANATION),
                                      theme_font(FONT_FAMILY, 8), T["text2"], face);
    explanation->setObjectName(QStringLiteral("kpi_explanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation, 1);

    QLabel* hint = plain_label(QStringLiteral("انقر للعودة ↩"), theme_font(FONT_FAMILY, 7), T["text3"], face);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    return face;
}

// The colour changes the figure's label alone; the tile's tint and the heading on the back keep
// the colour given at construction. With an empty `c` the last colour stays.
void KPI::set(const QString& v, const QString& c) {
    val_->setText(v);
    if (!c.isEmpty()) {
        val_->setStyleSheet(label_style(c));
    }
}

void KPI::set_note(const QString& txt) {
    note_->setText(txt);
}

// settle() has to come first: it brings current_ into line with flipped_, so the face faded out
// here is the one in view. From the toggle until the fade-out ends, current_ is still the old
// face. For a first press, flipped_ becomes true while the front fades from 1 to 0. The button is
// not examined, so any mouse button turns the tile.
void KPI::mousePressEvent(QMouseEvent* event) {
    settle();
    flipped_ = !flipped_;
    fade_out_->setTargetObject(current_ == front_ ? front_opacity_ : back_opacity_);
    fade_out_->start();
    event->accept();
}

// Runs when a fade-out has ended. The old face is hidden before the new one is shown, so the
// layout does not have to fit both at once.
void KPI::show_other_face() {
    QWidget* coming = current_ == front_ ? back_ : front_;
    QGraphicsOpacityEffect* coming_opacity = coming == front_ ? front_opacity_ : back_opacity_;
    current_->hide();
    // Set before show(): the effect may still be at 1.0, and the new face would flash fully
    // visible before its fade-in began.
    coming_opacity->setOpacity(0.0);
    coming->show();
    current_ = coming;
    fade_in_->setTargetObject(coming_opacity);
    fade_in_->start();
}

// A press during a fade first puts the face the last press asked for fully on show, so that the new
// fade starts from one visible face.
void KPI::settle() {
    if (fade_out_->state() != QAbstractAnimation::Running &&
        fade_in_->state() != QAbstractAnimation::Running) {
        return;
    }
    // stop() does not emit finished, so show_other_face does not run here and swap the faces a
    // second time.
    fade_out_->stop();
    fade_in_->stop();
    // Chosen from flipped_, not current_, because during a fade-out current_ is still the face
    // being left. If a second press comes in the middle of the first fade-out, flipped_ is true,
    // so the back is put on show at full opacity; the press then sets flipped_ to false and fades
    // the back out.
    QWidget* target = flipped_ ? back_ : front_;
    (target == front_ ? back_ : front_)->hide();
    (target == front_ ? front_opacity_ : back_opacity_)->setOpacity(1.0);
    target->show();
    current_ = target;
}

// ---- Btn

Btn::Btn(const QString& txt, const QString& style, QWidget* parent) : QPushButton(txt, parent) {
    const ButtonLook look = button_look(style);
    setCursor(Qt::PointingHandCursor);
    // The chain must follow the marker numbers: the first arg() fills %1 to %3 in one pass, and
    // each later call takes the lowest numbers still open, so the height goes to %4 and the last
    // pair to %7 and %8. A disabled button also loses its outline.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; min-height: %4px; padding: %5;"
                       " font-size: %6px; font-weight: 700; border-radius: 8px; }"
                       "QPushButton:disabled { background: %7; color: %8; border: none; }")
            .arg(look.background, look.text, look.border)
            .arg(look.min_height)
            .arg(QLatin1String(look.padding))
            .arg(look.font_px)
            .arg(T["surface2"], T["text3"]));
}

// ---- STtl

STtl::STtl(const QString& txt, const QString& icon, QWidget* parent)
    : QLabel(icon.isEmpty() ? txt : icon + QStringLiteral("  ") + txt, parent) {
    setFont(FH2());
    setStyleSheet(
        QStringLiteral("color: %1; padding-top: 8px; padding-bottom: 4px; border: none; margin-bottom: 6px;")
            .arg(T["text"]));
}

// ---- GDiv

GDiv::GDiv(QWidget* parent) : QFrame(parent) {
    setFixedHeight(1);
    // One arg() fills both uses of %1. The line is solid between 30% and 70% of its width, so from
    // 180 to 420 px on a 600 px divider.
    setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 transparent,"
                                 " stop:0.3 %1, stop:0.7 %1, stop:1 transparent); border: none;")
                      .arg(T["border"]));
}

// ---- RoundClipFrame

RoundClipFrame::RoundClipFrame(int radius, const QString& corners, QWidget* parent)
    : QFrame(parent), radius_(radius), bottom_only_(corners == QLatin1String("bottom")) {}

// A mask does not follow the widget's size, so it is worked out again at each resize. It also cuts
// off mouse input outside the outline.
void RoundClipFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), radius_, radius_);
    if (bottom_only_) {
        // United, not added: an added shape would cut the overlapping strip out (odd-even fill).
        QPainterPath top;
        // Squares the top corners by covering them with a strip one radius high: 300 by 12 for a
        // 300 by 200 frame of radius 12. On a frame 8 high the strip is 8, so it does not reach
        // below the frame.
        top.addRect(QRectF(0, 0, width(), std::min(radius_, height())));
        outline = outline.united(top);
    }
    // A region is made of whole pixels, so the curve is rounded to integer points and its edge is
    // not smoothed.
    setMask(QRegion(outline.simplified().toFillPolygon().toPolygon()));
}

// ---- page helpers

QLabel* _l(const QString& txt, const QString& c) {
    auto* label = new QLabel(txt);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FB());
    label->setStyleSheet(label_style(c.isEmpty() ? T["text2"] : c));
    return label;
}

QLabel* plain_label(const QString& text, const QFont& font, const QString& colour, QWidget* parent,
                    Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // An empty flag set counts as false, so QLabel's default alignment is left in place.
    if (alignment) {
        label->setAlignment(alignment);
    }
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
    return label;
}

QLabel* _sl(const QString& txt) {
    auto* label = new QLabel(txt);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FSM());
    label->setWordWrap(true);
    label->setStyleSheet(label_style(T["text3"]));
    return label;
}

// The layout makes `widget` a child of the row, so deleting the row deletes the field too. The row
// itself has no parent until the caller places it.
QWidget* _fr(const QString& label, QWidget* widget) {
    auto* row = new QWidget();
    // ".QWidget" matches the row itself and not the field it holds.
    row->setStyleSheet(QStringLiteral(".QWidget { background: transparent; }"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* caption = new FormCaption(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(FB());
    caption->setStyleSheet(label_style(T["text2"]));
    // With the size hint's floor of 210, this cap gives captions the same width wherever there is
    // room, so the fields of stacked rows start at the same place.
    caption->setMaximumWidth(FormCaption::WIDTH);
    line->addWidget(caption);
    line->addWidget(widget, 1);
    return row;
}

QTableWidgetItem* _ti(const QVariant& txt, const QString& c) {
    // A bool is kept out of the number branch and shows as QVariant's text, "true" or "false". A
    // valid but empty text gives an empty cell, not the mark for a missing value.
    const bool number = (holds_integer(txt) && txt.typeId() != QMetaType::Bool) || holds_real(txt);
    auto* item = new QTableWidgetItem(number ? fmt(txt) : txt.isValid() ? txt.toString() : NO_NUMBER);
    item->setTextAlignment(Qt::AlignCenter);
    // Clears the one flag, so the cell can still be selected. The caller owns the item until it is
    // put into a table.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setForeground(QColor::fromString(c));
    return item;
}

void lines_from_the_right(QPlainTextEdit* box) {
    // The document's present option is copied and changed, so its other settings, such as the wrap
    // mode, survive.
    QTextOption option = box->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // In right-to-left text Qt mirrors AlignRight to the left edge; AlignAbsolute turns that off,
    // so right means the right edge.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    box->document()->setDefaultTextOption(option);
}

}  // namespace nuvra
