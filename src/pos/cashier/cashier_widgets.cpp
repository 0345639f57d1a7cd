/*
 * Builds the cashier page's pressable frames and paints its small icons. The labels inside the
 * frames let mouse events through, so a press anywhere lands on the frame, which turns it into a
 * signal or a stored function call and leaves the consequences to its owner. ProductCard waits for
 * the release to tell a tap from a drag, while the two tiles react to the press itself. A card's
 * size is settled in two steps: the constructor works out its least width from the texts, and each
 * resize then refits the name's height and the picture to the width received.
 */
#include "pos/cashier/cashier_widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <algorithm>

#include "core/textforms.h"
#include "pos/logic/hall_tables.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

constexpr int CARD_WIDTH = 160;
// With a one-line name the margins, gaps, picture and name take 4 + 105 + 2 + 22 + 2 + 4 = 139 px,
// which leaves 31 px for the price.
constexpr int CARD_HEIGHT = 170;
constexpr int CARD_SIDE = 6;
// The card's width less its two side margins: 160 - 2 * 6 = 148. A change to either of those has
// to be carried over here.
constexpr int PICTURE_WIDTH = 148;
constexpr int PICTURE_HEIGHT = 105;
// One line of the name.
constexpr int NAME_HEIGHT = 22;
// A label's text is drawn inside a pixel or two of the label's own frame.
constexpr int TEXT_SLACK = 4;

// Makes the labels used inside the frames. Plain text keeps a name containing markup characters as
// typed, and passing mouse events through is what lets the frame's own press handlers see a press
// on the text or picture.
QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The item's picture scaled into the card's picture area, or a null pixmap when it has none.
QPixmap card_picture(const QString& path) {
    // The file is checked before the cache, so a card whose picture file has gone shows initials
    // even while the old pixmap is still cached.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return {};
    }
    // QPixmapCache is shared by the whole application; the prefix keeps this scaled copy apart
    // from other pixmaps stored under the same path.
    const QString key = QStringLiteral("cashier_card:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) {
        return picture;
    }
    // A file that cannot be read as a picture is not cached, so the next card built for it tries
    // again.
    if (!picture.load(path)) {
        return {};
    }
    // The picture fits inside 148 x 105 with its proportions kept: one of 800 x 600 becomes 140 x
    // 105, limited by the height.
    picture = picture.scaled(PICTURE_WIDTH, PICTURE_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}

// A new QPixmap holds undefined pixels, so it has to be filled before painting; transparent lets
// the background behind the icon show through.
QPixmap transparent_square(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

// ---- ProductCard

ProductCard::ProductCard(const GridItem& item, const QString& price_colour, QWidget* parent)
    : QFrame(parent), item_(item) {
    setObjectName(QStringLiteral("product_card"));
    setProperty("_item_name", item.name);
    setFixedHeight(CARD_HEIGHT);
    setMaximumWidth(CARD_WIDTH);
    setCursor(Qt::PointingHandCursor);
    // QLabel is itself a QFrame, so the object name in the selector is needed to keep the card's
    // border and background off the labels inside it.
    setStyleSheet(
        QStringLiteral("QFrame#product_card { background: #FFFFFF; border: 1px solid #E2E8F0; "
                       "border-radius: 12px; }"
                       "QFrame#product_card:hover { background: #F8FAFF; border-color: #2563EB; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(CARD_SIDE, 4, CARD_SIDE, 4);
    column->setSpacing(2);

    // The picture area gives way sideways; the picture is fitted to the width it gets.
    picture_ = plain(QString(), this);
    picture_->setObjectName(QStringLiteral("card_picture"));
    picture_->setFixedHeight(PICTURE_HEIGHT);
    picture_->setMaximumWidth(PICTURE_WIDTH);
    // Ignored takes the picture's own width out of the layout's reckoning; otherwise a wide pixmap
    // would stop the card from narrowing.
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Kept at full card size for the life of the card, as resizeEvent() makes its narrower copies
    // from it.
    picture_source_ = card_picture(item.image_path);
    if (!picture_source_.isNull()) {
        picture_->setPixmap(picture_source_);
        picture_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    } else {
        picture_->setText(card_initials(item.name));
        picture_->setFont(theme_font(FONT_FAMILY, 20, QFont::Bold));
        picture_->setStyleSheet(
            QStringLiteral("color: #94A3B8; background: #F1F5F9; border: none; border-radius: 8px;"));
    }
    column->addWidget(picture_);

    auto* name = plain(item.name, this);
    name_ = name;
    name->setObjectName(QStringLiteral("card_name"));
    name->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
    name->setWordWrap(true);
    name->setFixedHeight(NAME_HEIGHT);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    name->setStyleSheet(QStringLiteral("color: #1E3A5F; background: transparent; border: none;"));
    column->addWidget(name);

    auto* price = plain(money_text(item.price), this);
    price->setObjectName(QStringLiteral("card_price"));
    price->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
    price->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    price->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(price_colour));
    column->addWidget(price);

    // The least width shows the price on one line, the initials whole, and the name on one line; a
    // name too long for a full card's line asks only for its longest word, so that it cannot widen
    // its column past the others.
    const QFontMetrics name_metrics = name->fontMetrics();
    int name_need = name_metrics.horizontalAdvance(item.name);
    // A full card's line holds 160 - 12 - 4 = 144 px of text. A 150 px name whose longest word is
    // 80 px therefore asks for 80 px and wraps, while a 140 px name asks for all of its 140 px.
    if (name_need > CARD_WIDTH - 2 * CARD_SIDE - TEXT_SLACK) {
        name_need = 0;
        for (const QString& word : item.name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            name_need = std::max(name_need, name_metrics.horizontalAdvance(word));
        }
    }
    // A label showing a pixmap has empty text, so the picture's term is 0 unless the card shows
    // initials.
    const int texts = std::max({name_need, price->fontMetrics().horizontalAdvance(price->text()),
                                picture_->fontMetrics().horizontalAdvance(picture_->text())});
    // Texts of 80 px give a least width of 80 + 12 + 4 = 96 px. The cap keeps the minimum from
    // passing the maximum width set above.
    setMinimumWidth(std::min(CARD_WIDTH, texts + 2 * CARD_SIDE + TEXT_SLACK));
}

// Asks for the full width, so a card is narrower only where the layout has less to give. The
// height follows setFixedHeight(), whatever this returns for it.
QSize ProductCard::sizeHint() const {
    return {CARD_WIDTH, CARD_HEIGHT};
}

void ProductCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The width left between the side margins, 148 px on a full card. With the slack taken off, a
    // name of up to 144 px stays on one line, the same limit the constructor uses.
    const int room = width() - 2 * CARD_SIDE;
    const int name_height = name_->fontMetrics().horizontalAdvance(item_.name) + TEXT_SLACK <= room
                                ? NAME_HEIGHT
                                : std::max(NAME_HEIGHT, name_->heightForWidth(room));
    // Changing the card's height brings another resize event. The name's height depends only on
    // the width, so the second pass finds it equal and the chain stops. A name wrapped to 40 px
    // makes the card 170 - 22 + 40 = 188 px tall.
    if (name_->height() != name_height) {
        name_->setFixedHeight(name_height);
        setFixedHeight(CARD_HEIGHT - NAME_HEIGHT + name_height);
    }
    if (picture_source_.isNull()) {
        return;
    }
    const int picture_room = std::min(PICTURE_WIDTH, room);
    // Scales from the kept source and not from the pixmap on show, so a card that was narrowed and
    // then widened gets its sharpness back.
    picture_->setPixmap(picture_room >= picture_source_.width()
                            ? picture_source_
                            : picture_source_.scaled(picture_room, PICTURE_HEIGHT, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
}

// The badge label is made on first need and afterwards hidden and reused. Zero is a value like any
// other and is shown; only an empty optional hides the badge.
void ProductCard::set_badge(std::optional<int> qty) {
    if (!qty) {
        if (badge_ != nullptr) {
            badge_->hide();
        }
        return;
    }
    if (badge_ == nullptr) {
        badge_ = plain(QString(), this);
        badge_->setObjectName(QStringLiteral("cart_badge"));
        badge_->setFixedSize(22, 22);
        badge_->setStyleSheet(
            QStringLiteral("background: #2563EB; color: #FFFFFF; border-radius: 11px; "
                           "font-size: 11px; font-weight: bold; border: none;"));
        // The badge is in no layout, so it is placed by hand over the picture's corner.
        badge_->move(8, 8);
    }
    badge_->setText(QString::number(*qty));
    // raise() puts it above the labels it overlaps, and show() is needed because a child added to
    // a parent already on the screen starts out hidden.
    badge_->raise();
    badge_->show();
}

// Reads the number back from the label, which is the one place it is kept. isHidden() tells
// whether the badge itself was hidden, so the answer is right even while the page around it is not
// on the screen.
std::optional<int> ProductCard::badge() const {
    if (badge_ == nullptr || badge_->isHidden()) {
        return std::nullopt;
    }
    return badge_->text().toInt();
}

// Only notes where and when the press began; mouseReleaseEvent() decides what it was. Global
// coordinates keep the measured movement true if the card itself moves under the pointer.
void ProductCard::mousePressEvent(QMouseEvent* event) {
    press_at_ = event->globalPosition();
    press_time_ = event->timestamp();
    event->accept();
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release with no recorded press cannot be measured and is dropped. Clearing the record
    // further down means one press yields at most one tap.
    if (!press_at_) {
        return;
    }
    const QPointF moved = event->globalPosition() - *press_at_;
    const qint64 elapsed = static_cast<qint64>(event->timestamp() - press_time_);
    press_at_.reset();
    // The casts cut fractions toward zero, so a move of 14.9 px is judged as 14. The signal goes
    // out last, when the press has already been cleared.
    if (is_tap(static_cast<int>(moved.x()), static_cast<int>(moved.y()), elapsed)) {
        Q_EMIT tapped();
    }
}

// ---- TableTile

QString table_status_line(const QString& status) {
    // Every status other than printed reads as open, so the caller has to leave out tables that
    // should show no status, as TableTile does for the Free look.
    return status == TABLE_PRINTED ? QStringLiteral("لم تُرحّل") : QStringLiteral("مفتوحة");
}

TableTile::TableTile(qint64 table_id, const QString& name, const QString& status, TileLook look,
                     QWidget* parent)
    : QFrame(parent), table_id_(table_id) {
    setObjectName(QStringLiteral("table_tile"));
    setProperty("table_id", table_id);
    setFixedSize(100, 90);
    setCursor(Qt::PointingHandCursor);
    QString background;
    QString hover;
    QString icon_colour;
    QString name_colour;
    // The look alone sets the colours of the frame, icon and name; the status affects just the
    // line at the bottom. The hover colour is filled in for Free alone and stays empty for the
    // other looks, which then get no hover rule.
    switch (look) {
        case TileLook::Active:
            background = QStringLiteral("rgba(37,99,235,55)");
            icon_colour = name_colour = QStringLiteral("#FFFFFF");
            break;
        case TileLook::Open:
            background = QStringLiteral("rgba(37,99,235,25)");
            icon_colour = QStringLiteral("#2563EB");
            name_colour = QStringLiteral("#1D4ED8");
            break;
        case TileLook::Free:
            background = QStringLiteral("#F1F5F9");
            hover = QStringLiteral("#EFF6FF");
            icon_colour = QStringLiteral("#94A3B8");
            name_colour = QStringLiteral("#64748B");
            break;
    }
    QString sheet = QStringLiteral(
                        "QFrame#table_tile { background: %1; border: 1.5px solid #E2E8F0; "
                        "border-radius: 10px; }")
                        .arg(background);
    if (!hover.isEmpty()) {
        sheet += QStringLiteral("QFrame#table_tile:hover { background: %1; }").arg(hover);
    }
    setStyleSheet(sheet);

    // The icon and two lines of the text font fill the 90 px with little room to spare: no spacing.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    auto* icon = plain(QString(), this);
    icon->setObjectName(QStringLiteral("tile_icon"));
    icon->setPixmap(table_icon(icon_colour));
    icon->setFixedSize(28, 28);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto* title = plain(name, this);
    title->setObjectName(QStringLiteral("tile_name"));
    title->setFont(theme_font(FONT_FAMILY, 7, QFont::Bold));
    title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(name_colour));
    column->addWidget(title);

    auto* line = plain(QString(), this);
    line->setObjectName(QStringLiteral("tile_status"));
    line->setFont(theme_font(FONT_FAMILY, 6, QFont::Bold));
    // Goes by the look and not the status, so an active table without a stored order still reads
    // as open.
    if (look != TileLook::Free) {
        line->setText(table_status_line(status));
        line->setStyleSheet(
            QStringLiteral("color: %1; background: transparent; border: none;")
                .arg(status == TABLE_PRINTED ? QStringLiteral("#DC2626") : QStringLiteral("#059669")));
    } else {
        // The empty label stays in the column, so a free tile is laid out like the others.
        line->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    }
    column->addWidget(line);
}

void TableTile::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // The page's slot redraws the grid and retires this very tile while the signal is still being
    // delivered. Nothing that uses the tile should follow the emit.
    Q_EMIT pressed(event->button());
}

// ---- ReportTile

ReportTile::ReportTile(const QString& caption, std::function<void()> action, QWidget* parent)
    : QFrame(parent), action_(std::move(action)) {
    setObjectName(QStringLiteral("report_tile"));
    setFixedSize(125, 38);
    setCursor(Qt::PointingHandCursor);
    // %1 stands in two places and gets the same colour in both: the start of the gradient and the
    // flat fill under the pointer.
    setStyleSheet(QStringLiteral("QFrame#report_tile { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                 "stop:0 %1, stop:1 %2); border: 1px solid %3; border-radius: 10px; }"
                                 "QFrame#report_tile:hover { background: %1; border-color: %4; }")
                      .arg(T["surface2"], T["surface"], T["border2"], T["gold"]));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    auto* label = plain(caption, this);
    label->setObjectName(QStringLiteral("report_tile_caption"));
    // Replaces the centring from plain(); the leading edge is the right one in a right-to-left
    // layout.
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    label->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(T["text2"]));
    row->addWidget(label);
    row->addStretch();
}

void ReportTile::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Calling an empty std::function throws, so a tile built without an action just swallows the
    // press.
    if (action_) {
        action_();
    }
}

// ---- icons

QPixmap bin_icon(const QString& colour, int size) {
    QPixmap pixmap = transparent_square(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromString(colour)};
    // The stroke grows with the icon, 2 px at a size of 24, and the coordinates below are
    // fractions of the side for the same reason.
    pen.setWidthF(size / 12.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double s = size;
    painter.drawLine(QPointF(s * 0.18, s * 0.26), QPointF(s * 0.82, s * 0.26));
    painter.drawLine(QPointF(s * 0.40, s * 0.26), QPointF(s * 0.42, s * 0.16));
    painter.drawLine(QPointF(s * 0.42, s * 0.16), QPointF(s * 0.58, s * 0.16));
    painter.drawLine(QPointF(s * 0.58, s * 0.16), QPointF(s * 0.60, s * 0.26));
    // The body is left open at the top, where the lid line already closes the shape; with no brush
    // set the path is drawn as an outline.
    QPainterPath body;
    body.moveTo(s * 0.26, s * 0.30);
    body.lineTo(s * 0.31, s * 0.84);
    body.lineTo(s * 0.69, s * 0.84);
    body.lineTo(s * 0.74, s * 0.30);
    painter.drawPath(body);
    painter.drawLine(QPointF(s * 0.43, s * 0.40), QPointF(s * 0.44, s * 0.74));
    painter.drawLine(QPointF(s * 0.57, s * 0.40), QPointF(s * 0.56, s * 0.74));
    return pixmap;
}

QPixmap table_icon(const QString& colour) {
    // Drawn at a fixed 28 px, the size TableTile gives its icon label; the coordinates below are
    // plain pixels in that square.
    QPixmap pixmap = transparent_square(28);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromString(colour)};
    pen.setWidthF(1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The table top spans y 6 to 20, and the two legs start from its lower edge at 20.
    painter.drawRoundedRect(QRectF(4, 6, 20, 14), 3, 3);
    painter.drawLine(QPointF(6, 20), QPointF(6, 25));
    painter.drawLine(QPointF(22, 20), QPointF(22, 25));
    return pixmap;
}

QPixmap note_icon(bool has_note, int size) {
    QPixmap pixmap = transparent_square(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromString(has_note ? QStringLiteral("#059669") : QStringLiteral("#94A3B8"))};
    pen.setWidthF(2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double centre = size / 2.0;
    // At a size of 16 the centre is 8 and half a stroke is 4, so the plus runs from 4 to 12 both
    // ways.
    const double half = size / 4.0;  // each stroke is half of the side long
    painter.drawLine(QPointF(centre - half, centre), QPointF(centre + half, centre));
    painter.drawLine(QPointF(centre, centre - half), QPointF(centre, centre + half));
    return pixmap;
}

}  // namespace nuvra
