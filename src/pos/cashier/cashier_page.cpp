/*
 * Builds the point-of-sale screen in one pass and provides its painting, timed start and shut-down
 * steps. The constructor prepares the data, has the build functions create the cards, and then
 * paints an empty cart. Those functions fill the widget members that the painting code uses
 * without null checks, so they must run first. Button and table signals pass through guard or
 * guarded with the shell before they reach the cart, table and checkout methods. The first loads
 * are postponed through later, and save_open_order keeps an unfinished order at close.
 */
#include "pos/cashier/cashier_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/history/daily_report_dialog.h"
#include "pos/history/history_dialog.h"
#include "pos/logic/daily_report_store.h"
#include "pos/logic/hall_tables.h"
#include "pos/logic/order_types.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/touch.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString CARD_BORDER = QStringLiteral("#BFDBFE");
// The last figure is an alpha out of 255, so 60 lets roughly a quarter of the tint through and the
// page background still shows.
const QString LIGHT_FRAME = QStringLiteral("rgba(219,234,254,60)");
// The narrowest a cart column may become: below the note column's 50 px.
constexpr int CART_MIN_COLUMN = 40;

// A white card of the page, or a light frame of the bill column, of that corner radius.
QFrame* page_frame(const char* name, int radius, const QString& background, QWidget* parent) {
    auto* frame = new QFrame(parent);
    // The name has to be set before the sheet is built, because the selector reads it back from
    // the frame.
    frame->setObjectName(QString::fromLatin1(name));
    // Selecting by object name keeps the border and background on this frame alone. A plain QFrame
    // rule would also reach child frames and labels, since QLabel derives from QFrame. The radius
    // goes in by a second arg call because it is a number, and it fills the %4 that the first call
    // leaves.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(frame->objectName(), background, CARD_BORDER)
            .arg(radius));
    return frame;
}

QScrollArea* bare_scroll_area(const char* name, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QString::fromLatin1(name));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // With both bars switched off nothing visible can be dragged, so the user depends on finger
    // panning or a wheel; each area made here needs a touch set-up afterwards.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // A viewport fills itself with the palette colour by default, which would cover the card
    // behind it even though the sheet says transparent.
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// Kinetic scrolling by finger drag on a viewport, with the page's own metrics.
void kinetic(QWidget* viewport, double drag_start, std::optional<double> overshoot, double deceleration) {
    // The left-button gesture makes a mouse drag scroll as well, not just a touch.
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    // This is a copy of the scroller's settings, so the changes below count only once
    // setScrollerProperties hands them back.
    QScrollerProperties metrics = scroller->scrollerProperties();
    // The distance is in metres: 0.01 means the finger must travel 1 cm before a press becomes a
    // scroll, so a slightly shaky tap still reaches the card or button under it.
    metrics.setScrollMetric(QScrollerProperties::DragStartDistance, drag_start);
    // Without a value the scroller keeps its existing overshoot resistance, as the cart table
    // wants.
    if (overshoot) {
        metrics.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, *overshoot);
    }
    metrics.setScrollMetric(QScrollerProperties::DecelerationFactor, deceleration);
    scroller->setScrollerProperties(metrics);
}

QLineEdit* relay_field(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    // A child that was not hidden explicitly would appear together with its parent, at the top
    // corner, since no layout places it. The parent still owns and deletes it.
    field->hide();
    return field;
}

}  // namespace

// The shell is held by reference and used by later timers and signal handlers, so it must outlive
// the page. The numbered steps depend on one another: the widgets come before the painting, and
// the painting before the delayed loads.
CashierPage::CashierPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      note_icons_(QIcon(_note_icon_pixmap(true)), QIcon(_note_icon_pixmap(false))) {
    // 1. The page.
    _all_items_by_cat.clear();
    setObjectName(QStringLiteral("cashier_page"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the rule on the next line would have no effect.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#cashier_page { background: %1; }").arg(T["bg"]));

    // 2. Today's invoices.
    _cs_invoices.clear();
    // The day comes from the shell's clock, the same source _cs_refresh_day_report asks, so both
    // agree on what today is.
    _cs_invoices_date = sale_date_text(shell_.clock().now());
    _load_invoices_from_db();

    // 3. The product card.
    _cs_active_cat.clear();
    QWidget* products = build_product_card();

    // 4. The point-of-sale tables.
    try {
        // A failure here is logged and shown for five seconds, but the build goes on, so the
        // cashier still gets a page instead of an exception out of the constructor.
        create_pos_tables(shell_.db());
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Point-of-sale tables could not be prepared"), failure);
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 5000);
    }
    // No table is active at the start, so the cart counts as a walk-in cart until a table is
    // loaded.
    _cs_active_table_id.reset();

    // 5. The hall-table card.
    QWidget* tables = build_tables_card();

    // 6. The day relay fields.
    cs_fld_sales = relay_field("cs_fld_sales", this);
    cs_fld_purch = relay_field("cs_fld_purch", this);
    cs_fld_wd = relay_field("cs_fld_wd", this);
    cs_fld_add = relay_field("cs_fld_add", this);

    // 7 and 8. The report tiles, the cart, the order type, the discount, the totals and the buttons.
    _cs_order_type = ORDER_HALL;
    QWidget* bill = build_bill_column();

    // 9. The two columns: products at the start (the right), the bill beside them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    auto* product_column = new QVBoxLayout();
    product_column->setSpacing(6);
    // Only the product card stretches; the tables card has a fixed height, so any extra window
    // height goes to the products.
    product_column->addWidget(products, 1);
    product_column->addWidget(tables);
    // The widths are shared 5 to 3. In a page 818 px wide, the 12 px of margins and 6 px of
    // spacing leave 800, so the products get 500 and the bill 300, provided the minimum sizes
    // allow it.
    row->addLayout(product_column, 5);
    row->addWidget(bill, 3);
    // The page is built after the window's own touch set-up ran: its other scroll areas (the tiles,
    // which pan both ways) get that set-up here; the product area is already marked.
    _enable_touch_scroll_all(this);

    // 10. An empty cart.
    _cs_items.clear();
    _cs_item_notes.clear();
    // Needs both tab buttons and the tables card, which exist only after build_tables_card and
    // build_bill_column have run.
    paint_order_tabs();
    // Called for its effect on the labels; the returned net and discount are not needed for an
    // empty cart.
    _cs_recalc();

    // 11. The loads, after the navigation has shown the page.
    later(100, [this] { _load_cashier_products(); });
    later(150, [this] { _refresh_tables_grid(); });
    later(200, [this] { _restore_unsaved_cart(); });
}

// ---- layout

QWidget* CashierPage::build_product_card() {
    QFrame* card = page_frame("cs_product_card", 12, QStringLiteral("#FFFFFF"), this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto* row1 = new QWidget(card);
    row1->setObjectName(QStringLiteral("cs_cats_row1_widget"));
    row1->setStyleSheet(QStringLiteral("QWidget#cs_cats_row1_widget { background: transparent; }"));
    _cs_cats_row1 = new QHBoxLayout(row1);
    _cs_cats_row1->setObjectName(QStringLiteral("_cs_cats_row1"));
    _cs_cats_row1->setContentsMargins(0, 0, 0, 0);
    _cs_cats_row1->setSpacing(6);
    // The row starts with just a stretch, which keeps chips at their own width instead of
    // spreading them over the card.
    _cs_cats_row1->addStretch();
    column->addWidget(row1);

    _cs_cats_row2_widget = new QWidget(card);
    _cs_cats_row2_widget->setObjectName(QStringLiteral("_cs_cats_row2_widget"));
    _cs_cats_row2_widget->setStyleSheet(
        QStringLiteral("QWidget#_cs_cats_row2_widget { background: transparent; }"));
    _cs_cats_row2 = new QHBoxLayout(_cs_cats_row2_widget);
    _cs_cats_row2->setObjectName(QStringLiteral("_cs_cats_row2"));
    _cs_cats_row2->setContentsMargins(0, 0, 0, 0);
    _cs_cats_row2->setSpacing(6);
    _cs_cats_row2->addStretch();
    // A hidden widget takes no room in the column, so the product grid moves up until the second
    // row is needed.
    _cs_cats_row2_widget->hide();
    column->addWidget(_cs_cats_row2_widget);

    product_area_ = bare_scroll_area("cs_prod_area", card);
    product_grid_widget_ = new QWidget();
    product_grid_widget_->setObjectName(QStringLiteral("cs_prod_grid"));
    product_grid_widget_->setStyleSheet(QStringLiteral("QWidget#cs_prod_grid { background: transparent; }"));
    cs_prod_layout = new QGridLayout(product_grid_widget_);
    cs_prod_layout->setObjectName(QStringLiteral("cs_prod_layout"));
    cs_prod_layout->setContentsMargins(0, 0, 0, 0);
    cs_prod_layout->setHorizontalSpacing(6);
    cs_prod_layout->setVerticalSpacing(6);
    // The area takes ownership of the grid widget, which was made without a parent. Its layout is
    // installed beforehand because QScrollArea expects that; a layout added afterwards can leave
    // the widget invisible.
    product_area_->setWidget(product_grid_widget_);
    kinetic(product_area_->viewport(), 0.01, 0.35, 0.3);
    // The mark has to be in place before the constructor calls _enable_touch_scroll_all, so that
    // the general set-up leaves the metrics chosen here alone.
    product_area_->setProperty(TOUCH_ENABLED_MARK, true);
    column->addWidget(product_area_, 1);
    return card;
}

QWidget* CashierPage::build_tables_card() {
    QFrame* card = page_frame("_cs_tables_card", 12, QStringLiteral("#FFFFFF"), this);
    // Kept as a member because paint_order_tabs disables and recolours this card when the order
    // type changes.
    _cs_tables_card = card;
    // Of the 235 px, 16 go to margins, 24 or more to the header and 6 to spacing, which leaves at
    // most 189 for the tiles; further rows have to be scrolled to.
    card->setFixedHeight(235);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    header->addWidget(plain_label(QStringLiteral("إدارة الطاولات"), theme_font(FONT_FAMILY, 10, QFont::Bold),
                                  QStringLiteral("#1E3A5F"), card));
    header->addStretch();
    const auto round_button = [card](const QString& sign, const char* name, const QString& tint,
                                     const QString& colour) {
        auto* button = new QPushButton(sign, card);
        button->setObjectName(QString::fromLatin1(name));
        // The side of 24 and the sheet's radius of 12 belong together: the radius must stay half
        // the side for the button to be a circle. Zero padding leaves the sign enough room.
        button->setFixedSize(24, 24);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: "
                           "12px; font-size: 15px; font-weight: bold; padding: 0; min-height: 0; }")
                .arg(tint, colour));
        return button;
    };
    QPushButton* remove = round_button(QStringLiteral("−"), "cs_del_table_btn", QStringLiteral("#FEE2E2"),
                                       QStringLiteral("#DC2626"));
    QPushButton* add = round_button(QStringLiteral("+"), "cs_add_table_btn", QStringLiteral("#DBEAFE"),
                                    QStringLiteral("#2563EB"));
    connect(remove, &QPushButton::clicked, this, guard(shell_, [this] { _del_table_dialog(); }));
    connect(add, &QPushButton::clicked, this, guard(shell_, [this] { _add_table(); }));
    header->addWidget(remove);
    header->addWidget(add);
    column->addLayout(header);

    QScrollArea* area = bare_scroll_area("cs_tables_area", card);
    tables_area_ = area;
    auto* tiles = new QWidget();
    tiles->setObjectName(QStringLiteral("cs_tables_tiles"));
    tiles->setStyleSheet(QStringLiteral("QWidget#cs_tables_tiles { background: transparent; }"));
    _cs_tables_grid = new QGridLayout(tiles);
    _cs_tables_grid->setObjectName(QStringLiteral("_cs_tables_grid"));
    _cs_tables_grid->setContentsMargins(0, 0, 0, 0);
    _cs_tables_grid->setSpacing(3);
    // Without an alignment a few tiles would be spread across the whole area. Leading follows the
    // layout direction, so in a right-to-left page they gather at the top right.
    _cs_tables_grid->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    area->setWidget(tiles);
    column->addWidget(area, 1);
    return card;
}

QWidget* CashierPage::build_bill_column() {
    auto* bill = new QWidget(this);
    bill->setObjectName(QStringLiteral("cs_bill_column"));
    auto* column = new QVBoxLayout(bill);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Created first but added last, so the report tiles end up at the bottom of the column.
    QWidget* reports = build_report_card();

    auto* tabs = new QHBoxLayout();
    tabs->setSpacing(0);
    const auto tab = [bill](const QString& text, const char* name) {
        auto* button = new QPushButton(text, bill);
        button->setObjectName(QString::fromLatin1(name));
        // The two tabs are not in an exclusive group, so a click only flips the clicked one;
        // paint_order_tabs is what sets both checked states from the order type.
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(36);
        return button;
    };
    _cs_btn_hall = tab(QStringLiteral("صالة"), "_cs_btn_hall");
    _cs_btn_takeaway = tab(QStringLiteral("سفري"), "_cs_btn_takeaway");
    connect(_cs_btn_hall, &QPushButton::clicked, this, guard(shell_, [this] { _set_order_type(true); }));
    connect(_cs_btn_takeaway, &QPushButton::clicked, this, guard(shell_, [this] { _set_order_type(false); }));
    tabs->addWidget(_cs_btn_hall, 1);
    tabs->addWidget(_cs_btn_takeaway, 1);

    auto* cart = new QVBoxLayout();
    // No spacing, so the tabs touch the cart frame and the lit tab looks like part of it.
    cart->setSpacing(0);
    cart->addLayout(tabs);
    cart->addWidget(build_cart_frame(), 1);
    // The cart layout belongs to no widget until this call. Here the cart frame, created as a
    // child of the page, is re-parented to the bill column.
    column->addLayout(cart, 1);
    // The discount frame is built before the bill frame, so the total labels do not exist yet
    // while its widgets are being set up.
    column->addWidget(build_discount_frame());
    column->addWidget(build_bill_frame());
    column->addWidget(reports);
    return bill;
}

QWidget* CashierPage::build_cart_frame() {
    // Only the bottom corners are rounded and the top border is left out, because the order tabs
    // form the upper edge.
    auto* frame = new RoundClipFrame(12, QStringLiteral("bottom"), this);
    frame->setObjectName(QStringLiteral("cs_cart_frame"));
    frame->setStyleSheet(QStringLiteral("QFrame#cs_cart_frame { background: #FFFFFF; border: 1px solid %1; "
                                        "border-top: none; }")
                             .arg(CARD_BORDER));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(4, 4, 4, 6);
    column->setSpacing(4);

    cs_tbl = new QTableWidget(0, 5, frame);
    cs_tbl->setObjectName(QStringLiteral("cs_tbl"));
    cs_tbl->setHorizontalHeaderLabels({QStringLiteral("المنتج"), QStringLiteral("السعر"),
                                       QStringLiteral("الكمية"), QStringLiteral("الإجمالي"),
                                       QStringLiteral("ملاحظة")});
    cs_tbl->verticalHeader()->hide();
    cs_tbl->verticalHeader()->setDefaultSectionSize(38);
    cs_tbl->setShowGrid(false);
    // Right to left puts column 0, the product name, at the right edge; the column numbers in the
    // code stay the same.
    cs_tbl->setLayoutDirection(Qt::RightToLeft);
    // With editing off, a double click does not open a cell editor and is left to the
    // cellDoubleClicked handler.
    cs_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cs_tbl->setSelectionMode(QAbstractItemView::NoSelection);
    cs_tbl->setFocusPolicy(Qt::NoFocus);
    cs_tbl->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cs_tbl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cs_tbl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = cs_tbl->horizontalHeader();
    // The header's own least width follows the font's widest glyph (over 100 px for the Arabic face),
    // which would widen every fixed column past its size.
    header->setMinimumSectionSize(CART_MIN_COLUMN);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The index is the column number. The first entry is unused, as column 0 stretches over what
    // the others leave: they take 72 + 100 + 72 + 50 = 294 px, so a 494 px wide table gives the
    // product name 200.
    const int widths[] = {0, 72, 100, 72, 50};
    for (int c = 1; c < 5; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        cs_tbl->setColumnWidth(c, widths[c]);
    }
    // The rows' editors take their looks from the table's one sheet.
    cs_tbl->setStyleSheet(
        QStringLiteral(
            "QTableWidget { background: transparent; border: none; }"
            "QHeaderView::section { background: #EFF6FF; color: #2563EB; font-size: 11px; "
            "font-weight: bold; border: none; border-bottom: 1px solid %1; padding: 4px; }"
            "QWidget#cs_qty_editor, QWidget#cs_note_cell { background: transparent; }"
            "QPushButton#cs_qty_minus, QPushButton#cs_qty_plus { background: #F1F5F9; color: #1E3A5F; "
            "border: 1px solid #E2E8F0; border-radius: 6px; font-size: 14px; font-weight: bold; "
            "padding: 0; min-height: 0; }"
            "QPushButton#cs_qty_minus:hover, QPushButton#cs_qty_plus:hover { background: #DBEAFE; "
            "border-color: #2563EB; }"
            "QPushButton#cs_qty_value { color: #1E3A5F; background: transparent; border: none; "
            "padding: 0; min-height: 0; }"
            "QPushButton#cs_note_btn { background: transparent; border: none; padding: 0; min-height: 0; }")
            .arg(CARD_BORDER));
    kinetic(cs_tbl->viewport(), 0.01, std::nullopt, 0.3);
    // The table emits customContextMenuRequested only under this policy. The position it sends is
    // relative to the viewport, not to the table's outer frame.
    cs_tbl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cs_tbl, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { guarded(shell_, [&] { _cashier_context_menu(pos); }); });
    // The row and column are needed here, so the lambda takes the signal's arguments and calls
    // guarded itself; the buttons use guard, as their actions take none.
    connect(cs_tbl, &QTableWidget::cellDoubleClicked, this, [this](int row, int column_index) {
        guarded(shell_, [&] { _on_cs_tbl_dblclick(row, column_index); });
    });
    column->addWidget(cs_tbl, 1);

    QLabel* hint = plain_label(QStringLiteral("نقرتين على المنتج للحذف  ·  نقرة على الكمية للتعديل"),
                               theme_font(FONT_FAMILY, 8), QStringLiteral("#94A3B8"), frame);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    return frame;
}

QWidget* CashierPage::build_discount_frame() {
    QFrame* frame = page_frame("cs_disc_frame", 12, LIGHT_FRAME, this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    row->addWidget(
        plain_label(QStringLiteral("الخصم"), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text"], frame));

    cs_disc_val = new QLineEdit(QStringLiteral("0"), frame);
    cs_disc_val->setObjectName(QStringLiteral("cs_disc_val"));
    cs_disc_val->setFixedSize(80, 32);
    cs_disc_val->setAlignment(Qt::AlignCenter);
    cs_disc_val->setFont(theme_font(FONT_FAMILY_NUM, 12));
    cs_disc_val->setStyleSheet(QStringLiteral("QLineEdit { padding: 0 4px; }"));
    row->addWidget(cs_disc_val);

    _cs_disc_unit_lbl = plain_label(QStringLiteral("د.ع"), theme_font(FONT_FAMILY, 10), T["text2"], frame);
    _cs_disc_unit_lbl->setObjectName(QStringLiteral("_cs_disc_unit_lbl"));
    row->addWidget(_cs_disc_unit_lbl);

    auto* switcher = new QFrame(frame);
    switcher->setObjectName(QStringLiteral("cs_disc_switch"));
    switcher->setStyleSheet(
        QStringLiteral("QFrame#cs_disc_switch { background: #FFFFFF; border: 1px solid %1; "
                       "border-radius: 8px; }")
            .arg(CARD_BORDER));
    auto* pair = new QHBoxLayout(switcher);
    pair->setContentsMargins(2, 2, 2, 2);
    pair->setSpacing(2);
    const auto mode_button = [switcher](const QString& text, const char* name) {
        auto* button = new QPushButton(text, switcher);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(26);
        return button;
    };
    _disc_btn_pct = mode_button(QStringLiteral("نسبة"), "_disc_btn_pct");
    _disc_btn_amt = mode_button(QStringLiteral("مبلغ"), "_disc_btn_amt");
    pair->addWidget(_disc_btn_pct);
    pair->addWidget(_disc_btn_amt);
    row->addWidget(switcher);
    row->addStretch();

    cs_disc_lbl = plain_label(QStringLiteral("الخصم: 0 د.ع"), theme_font(FONT_FAMILY, 10, QFont::Bold),
                              T["red_light"], frame);
    cs_disc_lbl->setObjectName(QStringLiteral("cs_disc_lbl"));
    row->addWidget(cs_disc_lbl);

    // Never placed in the layout, yet its index takes part in the calculation through the signal
    // below: 0 is a currency amount, 1 a percentage. The two visible buttons are its face.
    cs_disc_type = new QComboBox(frame);
    cs_disc_type->setObjectName(QStringLiteral("cs_disc_type"));
    cs_disc_type->addItems({QStringLiteral("د.ع"), QStringLiteral("%")});
    cs_disc_type->hide();

    connect(_disc_btn_pct, &QPushButton::clicked, this, guard(shell_, [this] { _set_disc_type(true); }));
    connect(_disc_btn_amt, &QPushButton::clicked, this, guard(shell_, [this] { _set_disc_type(false); }));
    // Connected only after the field has its 0 and the box its entries. Adding the first entry
    // moves the index from -1 to 0, which would otherwise run _cs_recalc before build_bill_frame
    // has created the total labels.
    connect(cs_disc_val, &QLineEdit::textChanged, this, guard(shell_, [this] { _cs_recalc(); }));
    connect(cs_disc_type, &QComboBox::currentIndexChanged, this, guard(shell_, [this] { _cs_recalc(); }));
    // Starts on the amount side, matching index 0 of the box and the currency unit shown beside
    // the field.
    paint_discount_switch(false);
    return frame;
}

// Makes one captioned total and hands its value label back through the last parameter, which must
// point to a valid pointer. The callers pass the address of a member, while the label itself
// belongs to the box and is deleted with it.
QFrame* CashierPage::_tot_box(const QString& caption, const char* value_name, bool main, QLabel** value) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("cs_tot_box"));
    box->setFixedHeight(52);
    box->setStyleSheet(
        QStringLiteral("QFrame#cs_tot_box { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(main ? QStringLiteral("#EFF6FF") : QStringLiteral("rgba(255,255,255,185)"), CARD_BORDER));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    QLabel* title = plain_label(caption, theme_font(FONT_FAMILY, 8), QStringLiteral("#64748B"), box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QString colour = main ? QStringLiteral("#2563EB") : T["text2"];
    // The object name decides the colour: cs_disc_total_lbl turns red, the main box is blue and
    // the subtotal takes the secondary text colour. Renaming the discount label would lose its red
    // without any error.
    if (QString::fromLatin1(value_name) == QStringLiteral("cs_disc_total_lbl")) {
        colour = T["red_light"];
    }
    *value = plain_label(QStringLiteral("0 د.ع"), theme_font(FONT_FAMILY, main ? 11 : 10, QFont::Bold),
                         colour, box);
    (*value)->setObjectName(QString::fromLatin1(value_name));
    (*value)->setAlignment(Qt::AlignCenter);
    column->addWidget(*value);
    return box;
}

QWidget* CashierPage::build_bill_frame() {
    QFrame* frame = page_frame("cs_bill_frame", 14, LIGHT_FRAME, this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto* boxes = new QHBoxLayout();
    boxes->setSpacing(6);
    // Equal stretch factors give the three boxes the same width however long their amounts are.
    boxes->addWidget(_tot_box(QStringLiteral("المجموع الفرعي"), "cs_subtotal_lbl", false, &cs_subtotal_lbl),
                     1);
    boxes->addWidget(_tot_box(QStringLiteral("الخصم"), "cs_disc_total_lbl", false, &cs_disc_total_lbl), 1);
    boxes->addWidget(_tot_box(QStringLiteral("الصافي للدفع"), "cs_total_lbl", true, &cs_total_lbl), 1);
    column->addLayout(boxes);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    auto* pay = new QPushButton(QStringLiteral("ترحيل وطباعة"), frame);
    // The page keeps no member for this button, so the object name is the handle by which
    // findChild can reach it.
    pay->setObjectName(QStringLiteral("cs_pay_btn"));
    pay->setAutoDefault(false);
    pay->setCursor(Qt::PointingHandCursor);
    pay->setFixedHeight(64);
    pay->setStyleSheet(
        QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                       "stop:1 %2); color: #FFFFFF; font-size: 16px; font-weight: bold; border: none; "
                       "border-radius: 12px; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(T["gold_light"], T["gold"], T["surface2"], T["text3"]));
    connect(pay, &QPushButton::clicked, this, guard(shell_, [this] { _cashier_confirm_sale(); }));
    // The pay button takes all the width that the fixed 56 px clear button leaves.
    buttons->addWidget(pay, 1);

    auto* clear = new QPushButton(frame);
    clear->setObjectName(QStringLiteral("cs_clear_btn"));
    clear->setAutoDefault(false);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFixedSize(56, 64);
    clear->setIcon(QIcon(bin_icon(QStringLiteral("#DC2626"), 28)));
    clear->setIconSize(QSize(28, 28));
    clear->setStyleSheet(
        QStringLiteral("QPushButton { background: #FEF2F2; border: 1px solid #FECACA; "
                       "border-radius: 12px; } QPushButton:hover { background: #FEE2E2; }"));
    connect(clear, &QPushButton::clicked, this, guard(shell_, [this] { _cashier_clear(); }));
    buttons->addWidget(clear);
    column->addLayout(buttons);
    return frame;
}

QWidget* CashierPage::_mk_top_bar_btn(const QString& caption, std::function<void()> action) {
    // The action is moved into the lambda because the parameter is gone by the time the tile is
    // tapped. It runs inside guarded, like the other buttons' actions.
    return new ReportTile(
        caption, [this, action = std::move(action)] { guarded(shell_, action); }, this);
}

QWidget* CashierPage::build_report_card() {
    QFrame* card = page_frame("cs_report_card", 10, QStringLiteral("#FFFFFF"), this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(_mk_top_bar_btn(QStringLiteral("التقرير اليومي"), [this] { _open_daily_report(); }));
    row->addWidget(_mk_top_bar_btn(QStringLiteral("سجل الفواتير"), [this] { _open_invoice_history(); }));
    row->addStretch();
    return card;
}

void CashierPage::paint_order_tabs() {
    // Anything but takeaway counts as hall, an empty type included; save_open_order falls back to
    // hall in the same way.
    const bool hall = _cs_order_type != ORDER_TAKEAWAY;
    // The lit tab has no bottom border, so it runs into the cart frame below, while the other tab
    // keeps a line there and looks set back.
    const QString on =
        QStringLiteral(
            "QPushButton { background: #DBEAFE; color: #2563EB; font-size: 13px; font-weight: bold; border: "
            "1px solid %1; "
            "border-bottom: none; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
            .arg(CARD_BORDER);
    const QString off = QStringLiteral(
                            "QPushButton { background: #E9ECF0; color: #94A3B8; font-size: 13px; "
                            "font-weight: bold; border: 1px solid "
                            "#E2E8F0; border-bottom: 1px solid %1; border-top-left-radius: 12px; "
                            "border-top-right-radius: 12px; }")
                            .arg(CARD_BORDER);
    _cs_btn_hall->setChecked(hall);
    _cs_btn_takeaway->setChecked(!hall);
    _cs_btn_hall->setStyleSheet(hall ? on : off);
    _cs_btn_takeaway->setStyleSheet(hall ? off : on);
    // Disabling the card also disables the tiles and the plus and minus buttons inside it, so no
    // table can be picked by tapping during a takeaway order.
    _cs_tables_card->setEnabled(hall);
    // This replaces the sheet given by page_frame, so the radius of 12 is repeated here and has to
    // be changed in both places.
    _cs_tables_card->setStyleSheet(
        QStringLiteral(
            "QFrame#_cs_tables_card { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(hall ? QStringLiteral("#FFFFFF") : QStringLiteral("#F1F5F9"),
                 hall ? CARD_BORDER : QStringLiteral("#E2E8F0")));
}

// Changes only the look of the two buttons. The hidden box and the unit label are not touched, so
// a caller that switches the mode must update those as well.
void CashierPage::paint_discount_switch(bool is_pct) {
    const QString on = QStringLiteral(
        "QPushButton { background: rgba(37,99,235,45); color: #1D4ED8; font-weight: bold; "
        "border: none; border-radius: 6px; padding: 0 10px; min-height: 0; }");
    const QString off = QStringLiteral(
        "QPushButton { background: transparent; color: #64748B; border: none; "
        "border-radius: 6px; padding: 0 10px; min-height: 0; }");
    _disc_btn_pct->setStyleSheet(is_pct ? on : off);
    _disc_btn_amt->setStyleSheet(is_pct ? off : on);
}

// ---- lifecycle

void CashierPage::later(int ms, std::function<void()> step) {
    // With the page as context, Qt drops the call if the page is destroyed before the time is up,
    // so the captured pointer is not used after that.
    QTimer::singleShot(ms, this, [this, step = std::move(step)] {
        guarded(shell_, [&] {
            // Tested when the timer fires, not when it is set, because the database may be closed
            // in between; the step is then skipped silently and not tried again.
            if (shell_.db_open()) {
                step();
            }
        });
    });
}

// By the time these steps run the sale is stored, so an exception must not climb out and make it
// look as if the posting had failed. The second handler covers types not derived from
// std::exception, for which only the step name can be logged.
void CashierPage::after_commit(const char* step_name, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("After the sale: %1 failed").arg(QString::fromLatin1(step_name)),
                         failure);
    } catch (...) {
        error_log::error(QStringLiteral("After the sale: %1 failed").arg(QString::fromLatin1(step_name)));
    }
}

void CashierPage::save_open_order() {
    try {
        if (!shell_.db_open()) {
            return;
        }
        // An active table comes first, even when its cart is empty, so the state saved for it
        // matches what is on screen. Without a table, a cart with lines is kept as an unfinished
        // walk-in order, and an empty one writes nothing.
        if (_cs_active_table_id) {
            _cs_save_table_state();
        } else if (!_cs_items.empty()) {
            save_unfinished_cart(shell_.db(), _cs_items, _cs_item_notes,
                                 _cs_order_type.isEmpty() ? ORDER_HALL : _cs_order_type);
        }
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("The open order could not be kept at close"), failure);
    } catch (...) {
        error_log::error(QStringLiteral("The open order could not be kept at close"));
    }
}

void CashierPage::_cs_refresh_day_report() {
    // All four texts are read before any field is written, so a failed read leaves the old figures
    // in place. The date is worked out on each call, so a refresh after midnight moves to the new
    // day.
    const DayFieldTexts texts = read_day_field_texts(shell_.db(), sale_date_text(shell_.clock().now()));
    cs_fld_sales->setText(texts.sales);
    cs_fld_purch->setText(texts.purchases);
    cs_fld_wd->setText(texts.withdrawals);
    cs_fld_add->setText(texts.added_capital);
}

void CashierPage::_open_daily_report() {
    // The page is passed along with the shell, which gives the report access to this page's public
    // members.
    open_daily_report(shell_, *this);
}

void CashierPage::_open_invoice_history() {
    open_invoice_history(shell_, *this);
}

std::vector<QPointer<ProductCard>> CashierPage::cards() const {
    // The list is a copy, so it stays valid when the grid is redrawn. Its entries are QPointers
    // that turn null once their card is deleted, so test each one before use.
    return cards_;
}

std::vector<QPointer<TableTile>> CashierPage::tiles() const {
    // A copy as well, with the same need to test for null: a tile may be deleted while the caller
    // still holds the list.
    return tiles_;
}

}  // namespace nuvra
