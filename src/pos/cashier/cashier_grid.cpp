// The cashier page's product grid and category chips.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/database.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "shell/shell.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

// Takes a widget out of its layout and deletes it once the event loop runs again, so that a chip or
// card whose own handler started the redraw is not deleted under it.
void retire(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    widget->hide();
    if (QWidget* parent = widget->parentWidget(); parent != nullptr && parent->layout() != nullptr) {
        parent->layout()->removeWidget(widget);
    }
    widget->deleteLater();
}

QString chip_sheet(const QString& colour) {
    return QStringLiteral(
               "QPushButton { background: #FFFFFF; color: %1; border: 1px solid #93C5FD; border-radius: "
               "10px; "
               "font-size: 12px; font-weight: 600; min-height: 0; padding: 0 12px; }"
               "QPushButton:hover { border-color: %2; color: %2; }"
               "QPushButton:checked { background: %2; border-color: %2; color: #FFFFFF; }")
        .arg(T["text2"], colour);
}

}  // namespace

void CashierPage::_load_cashier_products() {
    const GridCatalogue catalogue = load_grid_catalogue(shell_.db());
    _all_items_by_cat = catalogue.groups;
    _cat_colors_map = catalogue.colors;
    // A reload keeps the chosen category, so that the chips and the grid show the same choice; a
    // category that has no item any more draws an empty grid under its chip until another is chosen.
    _cs_apply_filter();
    _rebuild_cat_chips(group_names(_all_items_by_cat));
    _cs_refresh_day_report();
}

void CashierPage::_rebuild_cat_chips(const QStringList& cats) {
    for (const QPointer<QWidget>& chip : chips_) {
        retire(chip.data());
    }
    chips_.clear();

    const auto add_chip = [this](QHBoxLayout* row, const QString& text, const QString& category,
                                 const QString& colour) {
        auto* chip = new QPushButton(QStringLiteral("  ") + text, row->parentWidget());
        chip->setObjectName(QStringLiteral("cs_cat_chip"));
        chip->setProperty("category", category);
        chip->setCheckable(true);
        chip->setChecked(category == _cs_active_cat);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(36);
        chip->setMinimumWidth(80);
        chip->setStyleSheet(chip_sheet(colour));
        connect(chip, &QPushButton::clicked, this,
                guard(shell_, [this, category] { _cs_filter_cat(category); }));
        row->insertWidget(row->count() - 1, chip);
        chips_.emplace_back(chip);
    };

    add_chip(_cs_cats_row1, QStringLiteral("الكل"), QString(), T["gold"]);
    const ChipRows rows = chip_rows(cats);
    int position = 0;
    for (const QString& category : rows.row1) {
        add_chip(_cs_cats_row1, category, category, chip_color(category, position++, _cat_colors_map));
    }
    for (const QString& category : rows.row2) {
        add_chip(_cs_cats_row2, category, category, chip_color(category, position++, _cat_colors_map));
    }
    _cs_cats_row2_widget->setVisible(!rows.row2.isEmpty());
}

void CashierPage::_cs_filter_cat(const QString& cat_key) {
    _cs_active_cat = cat_key;
    _cs_apply_filter();
    _rebuild_cat_chips(group_names(_all_items_by_cat));
}

void CashierPage::_cs_apply_filter() {
    _render_cashier_by_cats(groups_for(_all_items_by_cat, _cs_active_cat), _cs_active_cat);
}

void CashierPage::_render_cashier_by_cats(const std::vector<GridGroup>& cats_dict,
                                          const QString& active_cat) {
    // 1. Every card goes, and the message of an empty grid with them.
    for (const QPointer<ProductCard>& card : cards_) {
        retire(card.data());
    }
    cards_.clear();
    while (QLayoutItem* item = cs_prod_layout->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
    for (int r = 0; r < cs_prod_layout->rowCount(); ++r) {
        cs_prod_layout->setRowStretch(r, 0);
    }
    for (int c = 0; c < GRID_COLUMNS; ++c) {
        cs_prod_layout->setColumnStretch(c, 1);
    }

    // 2. No group at all.
    if (cats_dict.empty()) {
        auto* empty =
            new QLabel(QStringLiteral("لا توجد مواد — أضف من قسم «إضافة مادة»"), product_grid_widget_);
        empty->setObjectName(QStringLiteral("cs_prod_empty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(
            QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(T["text3"]));
        cs_prod_layout->addWidget(empty, 0, 0, 1, GRID_COLUMNS);
        cs_prod_layout->setRowStretch(1, 1);
        return;
    }

    // 3 to 5. Five columns; the groups run on only when all categories show and there are several.
    const bool run_on = active_cat.isEmpty() && cats_dict.size() > 1;
    int last_row = 0;
    for (const CardPlace& place : card_places(cats_dict, run_on)) {
        const GridGroup& group = cats_dict[static_cast<size_t>(place.group)];
        ProductCard* card = _make_card(group.items[static_cast<size_t>(place.item)],
                                       price_color(group.category, place.group, _cat_colors_map));
        cs_prod_layout->addWidget(card, place.row, place.column, Qt::AlignTop | Qt::AlignHCenter);
        last_row = place.row;
    }
    cs_prod_layout->setRowStretch(last_row + 1, 1);
    _update_cart_badges();
}

ProductCard* CashierPage::_make_card(const GridItem& item, const QString& price_colour) {
    auto* card = new ProductCard(item, price_colour, product_grid_widget_);
    connect(card, &ProductCard::tapped, this,
            [this, card] { guarded(shell_, [&] { _cashier_add(card->item().name, card->item().price); }); });
    cards_.emplace_back(card);
    return card;
}

}  // namespace nuvra
