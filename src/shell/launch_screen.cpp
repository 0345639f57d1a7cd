/*
 * Builds the home screen as three stacked bands and turns a press on a card into a page change.
 * The cards are recorded in cards_ and watched by one event filter: a resize goes to fit_card,
 * which shrinks the round tile to make room for the texts, and a press goes to open_card, which
 * asks the shell for permission before it navigates. The build methods create the identity and
 * clock labels empty; the database and the shell's clock fill them afterwards.
 */
#include "shell/launch_screen.h"

#include <QEvent>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "shell/api/pos.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "ui/launch_painters.h"
#include "ui/round_picture.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

// Dynamic property that holds a card's target. eventFilter takes its presence as the mark of a
// card, so POS_TARGET, which is -1, counts just as a page number does.
const char* const TARGET_PROPERTY = "launch_target";

// QLabel otherwise guesses whether its text is rich text. With the plain format a shop or user
// name that contains HTML is shown as typed.
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The build methods create the labels that the two update methods write to, so they run first. The
// clock is set once by hand because the timer first fires after a full interval.
LaunchScreen::LaunchScreen(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("launch_screen"));
    // Qt mirrors box layouts in a right-to-left application; the fixed direction keeps the
    // calendar at the left and the logo at the right.
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QWidget#launch_screen { background: #F8F9FD; }"
                       " QWidget#launch_screen QWidget { background: transparent; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header());
    column->addWidget(build_body(), 1);
    column->addWidget(build_bottom_bar());

    _refresh_launch_identity();
    _update_launch_clock();
    clock_timer_ = new QTimer(this);
    clock_timer_->setInterval(30000);
    connect(clock_timer_, &QTimer::timeout, this, &LaunchScreen::_update_launch_clock);
    clock_timer_->start();
}

QWidget* LaunchScreen::build_header() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("launch_header"));
    header->setFixedHeight(115);
    header->setStyleSheet(QStringLiteral(
        "QFrame#launch_header { background: #FCFCFF; border: 1px solid #E3E5F2; border-radius: 18px; }"));
    auto* columns = new QHBoxLayout(header);
    columns->setContentsMargins(46, 12, 46, 12);
    columns->setSpacing(18);

    auto* date_box = new QWidget(header);
    date_box->setFixedSize(270, 78);
    auto* date_row = new QHBoxLayout(date_box);
    date_row->setContentsMargins(0, 0, 0, 0);
    date_row->setSpacing(12);
    auto* tile = new QFrame(date_box);
    tile->setObjectName(QStringLiteral("launch_calendar_tile"));
    tile->setFixedSize(64, 64);
    tile->setStyleSheet(
        QStringLiteral("QFrame#launch_calendar_tile { background: #F9FAFF; border: 1px solid #E4E7F3; "
                       "border-radius: 14px; }"));
    auto* tile_box = new QVBoxLayout(tile);
    tile_box->setContentsMargins(12, 12, 12, 12);
    auto* calendar = new LaunchGlyph(QStringLiteral("calendar"), QColor(QStringLiteral("#8E98C7")), tile);
    calendar->setFixedSize(40, 40);
    tile_box->addWidget(calendar, 0, Qt::AlignCenter);
    date_row->addWidget(tile);
    launch_clock = plain_label(QString(), date_box);
    launch_clock->setObjectName(QStringLiteral("launch_clock"));
    launch_clock->setAlignment(Qt::AlignCenter);
    launch_clock->setFont(theme_font(FONT_FAMILY, 12, QFont::Bold));
    launch_clock->setStyleSheet(QStringLiteral("color: #202735; background: transparent; border: none;"));
    date_row->addWidget(launch_clock);
    columns->addWidget(date_box, 1, Qt::AlignLeft | Qt::AlignVCenter);

    auto* identity = new QWidget(header);
    identity->setFixedWidth(470);
    auto* identity_row = new QHBoxLayout(identity);
    identity_row->setContentsMargins(0, 0, 0, 0);
    identity_row->setSpacing(22);
    auto* names = new QVBoxLayout();
    names->setSpacing(8);
    launch_store = plain_label(QString(), identity);
    launch_store->setObjectName(QStringLiteral("launch_store"));
    launch_store->setFont(theme_font(FONT_FAMILY, 20, QFont::Bold));
    // QLabel flips AlignRight to the left edge when its text runs right to left. AlignAbsolute
    // turns that off, so Arabic and Latin names both end beside the logo.
    launch_store->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    launch_store->setStyleSheet(QStringLiteral("color: #18202C; background: transparent; border: none;"));
    auto* blessing = plain_label(APP_DESC, identity);
    blessing->setFont(theme_font(FONT_FAMILY, 11));
    blessing->setLayoutDirection(Qt::RightToLeft);
    blessing->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    blessing->setStyleSheet(QStringLiteral("color: #667085; background: transparent; border: none;"));
    names->addStretch(1);
    names->addWidget(launch_store);
    names->addWidget(blessing);
    names->addStretch(1);
    identity_row->addLayout(names, 1);
    launch_logo = plain_label(QString(), identity);
    launch_logo->setObjectName(QStringLiteral("launch_logo"));
    // The radius of 38 below is half this side and makes a circle. Pictures of 70 leave a ring of
    // (76 - 70) / 2 = 3 pixels.
    launch_logo->setFixedSize(76, 76);
    launch_logo->setAlignment(Qt::AlignCenter);
    launch_logo->setFont(theme_font(FONT_FAMILY, 24, QFont::Bold));
    launch_logo->setStyleSheet(
        QStringLiteral("QLabel#launch_logo { background: #FAF9FF; border: 1px solid #E4E0F4;"
                       " border-radius: 38px; color: #2563EB; }"));
    identity_row->addWidget(launch_logo);
    columns->addWidget(identity, 1, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QWidget* LaunchScreen::build_body() {
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(48, 12, 48, 18);
    rows->setSpacing(24);

    auto* upper = new QGridLayout();
    upper->setSpacing(28);
    // Stretch factors, not pixels. The point-of-sale card spans the last two columns and gets 11 +
    // 12 = 23 shares of 45, as far as the cards' minimum widths allow.
    const int widths[] = {12, 10, 11, 12};
    for (int column = 0; column < 4; ++column) {
        upper->setColumnStretch(column, widths[column]);
    }
    upper->addWidget(_make_launch_card(QStringLiteral("database"), QStringLiteral("إدخال البيانات"),
                                       QStringLiteral("تسجيل مبيعات اليوم"), P_ENTRY,
                                       QStringLiteral("#3B82F6"), false, CardSize::Upper),
                     0, 0);
    upper->addWidget(_make_launch_card(QStringLiteral("chart"), QStringLiteral("لوحة المتابعة"),
                                       QStringLiteral("التقارير وقرارات المتابعة\nالكاملة"), P_DASH,
                                       QStringLiteral("#16A085"), false, CardSize::Upper),
                     0, 1);
    upper->addWidget(_make_launch_card(QStringLiteral("cart"), QStringLiteral("نقطة البيع"),
                                       QStringLiteral("الفواتير، المدفوعات، متابعة\nسجل اليوم"), POS_TARGET,
                                       QStringLiteral("#F06A3D"), true, CardSize::Featured),
                     0, 2, 1, 2);
    rows->addLayout(upper, 55);

    auto* lower = new QHBoxLayout();
    lower->setSpacing(28);
    lower->addWidget(
        _make_launch_card(QStringLiteral("cube"), QStringLiteral("المخزون"),
                          QStringLiteral("الأصناف والخدمات\nوالقيم"), P_INV, QStringLiteral("#D946B8")),
        1);
    lower->addWidget(
        _make_launch_card(QStringLiteral("users"), QStringLiteral("الموارد البشرية"),
                          QStringLiteral("الموظفون والتكاليف"), P_EMP, QStringLiteral("#16A085")),
        1);
    lower->addWidget(_make_launch_card(QStringLiteral("document"), QStringLiteral("الملاحظات"),
                                       QStringLiteral("ملاحظات خاصة"), P_NOTES, QStringLiteral("#1688C5")),
                     1);
    lower->addWidget(
        _make_launch_card(QStringLiteral("brain"), QStringLiteral("المستشار الذكي"),
                          QStringLiteral("نصائح الذكاء الاصطناعي"), P_AI, QStringLiteral("#7C3AED")),
        1);
    lower->addWidget(_make_launch_card(QStringLiteral("cube"), QStringLiteral("إضافة مادة"),
                                       QStringLiteral("منتجات نقطة البيع\nمستقل عن المخزون"), P_ITEMS,
                                       QStringLiteral("#F06A3D")),
                     1);
    rows->addLayout(lower, 45);
    return body;
}

// The stretch holds the buttons at the left edge and the user line at the right. Sign-out locks
// the shell directly, while settings goes through a permission check in open_settings.
QWidget* LaunchScreen::build_bottom_bar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("launch_bottom_bar"));
    bar->setFixedHeight(68);
    bar->setStyleSheet(QStringLiteral(
        "QFrame#launch_bottom_bar { background: #FCFCFF; border: none; border-top: 1px solid #E5E7F0; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(38, 0, 38, 0);
    row->setSpacing(16);
    const QString button_style = QStringLiteral(
        "QPushButton { background: transparent; color: #344054; border: none; border-radius: 9px; font-size: "
        "22px; }"
        "QPushButton:hover { background: #EEF2FF; color: #2563EB; }");
    btn_sign_out = new QPushButton(QStringLiteral("→"), bar);
    btn_settings = new QPushButton(QStringLiteral("⚙"), bar);
    btn_sign_out->setObjectName(QStringLiteral("btn_sign_out"));
    btn_settings->setObjectName(QStringLiteral("btn_settings"));
    for (QPushButton* button : {btn_sign_out, btn_settings}) {
        button->setFixedSize(38, 38);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(button_style);
        row->addWidget(button);
    }
    btn_sign_out->setToolTip(QStringLiteral("تسجيل الخروج"));
    btn_settings->setToolTip(QStringLiteral("الإعدادات"));
    connect(btn_sign_out, &QPushButton::clicked, this, guard(shell_, [this] { shell_._lock(); }));
    connect(btn_settings, &QPushButton::clicked, this, guard(shell_, [this] { open_settings(); }));
    row->addStretch(1);
    launch_user_label = plain_label(QString(), bar);
    launch_user_label->setObjectName(QStringLiteral("launch_user_label"));
    launch_user_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    launch_user_label->setStyleSheet(
        QStringLiteral("color: #667085; font-size: 11px; background: transparent;"));
    row->addWidget(launch_user_label);
    return bar;
}

// Builds one card and appends its parts to cards_, where eventFilter finds them for fit_card.
// featured chooses the geometry and the layout, size only the text sizes, so the two must be
// passed in agreement. The margins, the spacings and the gap of 52 set here are repeated as
// numbers in fit_card; a change to one needs the same change there.
QWidget* LaunchScreen::_make_launch_card(const QString& ico, const QString& name, const QString& desc,
                                         int target, const QString& accent, bool featured, CardSize size) {
    auto* card = new LaunchPastelCard(QColor(accent), this);
    card->setProperty(TARGET_PROPERTY, target);
    card->setCursor(Qt::PointingHandCursor);
    card->setMinimumSize(featured ? 520 : 180, 220);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 5);
    QColor shadow_colour(accent);
    shadow_colour.setAlpha(48);
    shadow->setColor(shadow_colour);
    card->setGraphicsEffect(shadow);
    // Qt passes a press on the title or the description up to the card, where this filter receives
    // it, so the texts open the page too.
    card->installEventFilter(this);

    const int tile_side = featured ? 126 : 100;
    auto* tile = new QFrame(card);
    tile->setObjectName(QStringLiteral("launch_card_tile"));
    tile->setFixedSize(tile_side, tile_side);
    tile->setStyleSheet(QStringLiteral("QFrame#launch_card_tile { background: rgba(255, 255, 255, 155);"
                                       " border: 1px solid rgba(255, 255, 255, 210); border-radius: %1px; }")
                            .arg(tile_side / 2));
    auto* tile_box = new QVBoxLayout(tile);
    tile_box->setContentsMargins(0, 0, 0, 0);
    auto* glyph = new LaunchGlyph(ico, QColor(featured ? QStringLiteral("#7C3AED") : accent), tile);
    tile_box->addWidget(glyph, 0, Qt::AlignCenter);

    const int title_px = size == CardSize::Featured ? 30 : size == CardSize::Upper ? 24 : 20;
    const int desc_pt = size == CardSize::Featured ? 13 : size == CardSize::Upper ? 11 : 10;
    auto* title = plain_label(name, card);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(
        QStringLiteral("color: #151B25; font-size: %1px; font-weight: bold; background: transparent;")
            .arg(title_px));
    auto* description = plain_label(desc, card);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setStyleSheet(
        QStringLiteral("color: #596579; font-size: %1pt; background: transparent;").arg(desc_pt));

    auto* arrow = new QPushButton(QStringLiteral("←"), card);
    arrow->setFixedSize(featured ? 54 : 48, featured ? 48 : 44);
    // The arrow is decoration. Mouse events pass through it to the card underneath, which does the
    // opening, and with NoFocus the keyboard skips it.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(255, 255, 255, 190); border: 1px solid "
                       "rgba(255, 255, 255, 220); color: %1; border-radius: 12px; font-size: 23px;"
                       " font-weight: bold; } QPushButton:hover { background: white; }")
            .arg(accent));

    CardParts parts{card, tile, glyph, title, description, arrow, nullptr, nullptr, tile_side, featured};
    if (!featured) {
        auto* box = new QVBoxLayout(card);
        box->setContentsMargins(18, 18, 18, 15);
        box->setSpacing(7);
        box->addWidget(tile, 0, Qt::AlignHCenter);
        box->addWidget(title);
        box->addWidget(description, 1);
        box->addWidget(arrow, 0, Qt::AlignHCenter);
        cards_.push_back(parts);
        return card;
    }
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(58, 28, 58, 26);
    box->setSpacing(10);
    auto* row = new QHBoxLayout();
    row->setSpacing(26);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addStretch(4);
    texts->addWidget(title);
    // The layout owns the spacer. The pointer is kept for fit_card to resize, and must be set
    // before parts is copied into cards_.
    parts.gap = new QSpacerItem(0, 52, QSizePolicy::Minimum, QSizePolicy::Fixed);
    texts->addItem(parts.gap);
    texts->addWidget(description);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // As wide as the tile on the other side, so the texts are centred on the card and not in the
    // space beside the tile.
    parts.blank = new QSpacerItem(tile_side, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(parts.blank);
    box->addLayout(row, 1);
    box->addWidget(arrow, 0, Qt::AlignHCenter | Qt::AlignBottom);
    cards_.push_back(parts);
    return card;
}

// room may be negative on a very short card. With a full side of 100, a room of 30 gives 40, 52
// stays 52 and 132 gives 100. full_side must not be below MIN_TILE_SIDE, as std::clamp needs
// ordered bounds.
int launch_tile_side(int room, int full_side) {
    return std::clamp(room, MIN_TILE_SIDE, full_side);
}

// Subtracts what the other parts need from the card's height and gives the tile the rest, up to
// its full side. In a featured card it also splits the width between the texts and the blank.
void LaunchScreen::fit_card(const CardParts& parts) {
    const int height = parts.card->height();
    int side = parts.full_side;
    if (!parts.featured) {
        const int text_width = parts.card->width() - 36;
        // Margins of 18 and 15, and three spacings of 7 between four parts. A card 220 high with a
        // title of 30, a description of 40 and an arrow of 44 has others = 168, which leaves a
        // tile of 52.
        const int others = 18 + 15 + 3 * 7 + parts.title->heightForWidth(text_width) +
                           parts.description->heightForWidth(text_width) + parts.arrow->height();
        side = launch_tile_side(height - others, parts.full_side);
    } else {
        // The tile stands beside the texts here, so only the margins, the spacing of 10 and the
        // arrow count. At a height of 220 with an arrow of 48, row is 108 and so is the tile.
        const int row = height - 28 - 26 - 10 - parts.arrow->height();
        side = launch_tile_side(row, parts.full_side);
        // The blank that centres the texts gives way first when the texts need the width.
        const auto widest_line = [](const QLabel* label) {
            // Each line is measured alone, since a text may hold its own line breaks. The 4 extra
            // pixels are slack against wrapping.
            int widest = 0;
            for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            }
            return widest + 4;
        };
        const int natural = std::max(widest_line(parts.title), widest_line(parts.description));
        // What is left after two margins of 58, the tile and two spacings of 26. A card 520 wide
        // with a tile of 108 leaves 244; texts needing 200 leave a blank of 44, and texts needing
        // 300 leave none and wrap within 244.
        const int beside_texts = parts.card->width() - 2 * 58 - side - 2 * 26;
        const int blank = std::clamp(beside_texts - natural, 0, side);
        const int text_width = beside_texts - blank;
        const int texts =
            parts.title->heightForWidth(text_width) + parts.description->heightForWidth(text_width);
        // The title and the description move closer when height is short: with row at 108, texts
        // 80 high leave a gap of 28.
        parts.gap->changeSize(0, std::clamp(row - texts, 0, 52), QSizePolicy::Minimum, QSizePolicy::Fixed);
        parts.blank->changeSize(blank, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // A spacer's changeSize does not tell its layout, so this is done by hand, and before the
        // return below can skip the later call.
        parts.card->layout()->invalidate();
    }
    // A resize that leaves the side unchanged stops here, so the tile is not restyled for nothing.
    if (parts.tile->width() == side) {
        return;
    }
    parts.tile->setFixedSize(side, side);
    parts.tile->setStyleSheet(
        QStringLiteral("QFrame#launch_card_tile { background: rgba(255, 255, 255, 155);"
                       " border: 1px solid rgba(255, 255, 255, 210); border-radius: %1px; }")
            .arg(side / 2));
    const int glyph_side = side * 76 / 100;
    parts.glyph->setFixedSize(glyph_side, glyph_side);
    parts.card->layout()->invalidate();
}

// A resize is only observed and still reaches the card. A press with any mouse button is consumed
// once the card's target has been handed to open_card.
bool LaunchScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        for (const CardParts& parts : cards_) {
            if (parts.card == watched) {
                fit_card(parts);
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant target = watched->property(TARGET_PROPERTY);
        if (target.isValid()) {
            guarded(shell_, [this, &target] { open_card(target.toInt()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// check_page comes before any navigation, so a refusal leaves the launch screen up. The
// point-of-sale card has no slot number and is checked under a key of its own.
void LaunchScreen::open_card(int target) {
    const QString key = target == POS_TARGET ? QStringLiteral("pos") : page_key(target);
    if (!shell_.check_page(key)) {
        return;
    }
    if (target == POS_TARGET) {
        // _open_cashier hides the launch screen itself, hence the early return. Without a cashier
        // component the card falls back to the cashier's slot and opens like the others.
        if (CashierComponent* cashier = shell_.registry().cashier) {
            cashier->_open_cashier();
            return;
        }
        target = P_CASHIER;
    }
    shell_.hide_launch_screen();
    shell_._nav(target);
}

void LaunchScreen::open_settings() {
    if (!shell_.check_page(QStringLiteral("settings"))) {
        return;
    }
    shell_.hide_launch_screen();
    shell_._nav(P_SETTINGS);
}

// Reads the values first and then writes the labels, so it can run again whenever the identity
// changes. The logo falls back from the stored picture to the program icon, then to the first
// letter of the name.
void LaunchScreen::_refresh_launch_identity() {
    QString store;
    QString logo_path;
    QString display_name;
    try {
        // One try covers the three reads, and a failure keeps what was already read: if the users
        // query throws, store and logo_path still hold their values.
        DB& db = shell_.db();
        store = db.get(settings_key::store_name, QString());
        logo_path = db.get(settings_key::logo_path, QString());
        display_name = db.scalar(QStringLiteral("SELECT display_name FROM users WHERE username = ?"),
                                 {shell_.current_user()})
                           .toString();
    } catch (const std::exception&) {
        // A closed or unreadable database leaves the fallbacks below.
    }
    const QString name = (store.isEmpty() ? APP_NAME : store).trimmed();
    launch_store->setText(name);

    launch_logo->clear();
    QPixmap logo;
    if (!logo_path.isEmpty()) {
        const QImage picture = read_picture(logo_path);
        if (!picture.isNull()) {
            logo = QPixmap::fromImage(round_picture(picture, 70));
        }
    }
    if (logo.isNull() && !app_icon_path().isEmpty()) {
        const QImage icon = read_picture(app_icon_path());
        if (!icon.isNull()) {
            logo = QPixmap::fromImage(icon.scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    if (!logo.isNull()) {
        launch_logo->setPixmap(logo);
    } else {
        // name can be empty here: a stored name of nothing but spaces passes the isEmpty test
        // above and is then trimmed away.
        launch_logo->setText(name.isEmpty() ? QStringLiteral("ن") : name.left(1));
    }
    launch_user_label->setText(launch_user_line(display_name, shell_.current_user()));
}

void LaunchScreen::_update_launch_clock() {
    launch_clock->setText(launch_clock_text(shell_.clock().now()));
}

}  // namespace nuvra
