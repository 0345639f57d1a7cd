/*
 * Runs the items page: a form that adds items, a field that adds categories, and a searchable
 * table whose rows open the detail dialog. The database holds the real state; the combo, the table
 * and the cashier grid are copies, so each change is written first and the views that show it are
 * reloaded afterwards. Steps that open or follow a dialog go through later(), which lets the
 * current event finish and skips the step if the database has been closed. The dialogs collect
 * choices, and the handlers here carry them out.
 */
#include "pos/catalogue/items_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "pos/catalogue/items_categories.h"
#include "pos/catalogue/items_detail_dialog.h"
#include "pos/catalogue/items_looks.h"
#include "pos/logic/admin_gate.h"
#include "pos/logic/catalogue_pictures.h"
#include "shell/shell.h"
#include "ui/card_parts.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString BLUE_ACCENT = QStringLiteral("#2563EB");
const QString GREEN_ACCENT = QStringLiteral("#059669");
// Both templates select the preview label by its object name, so the name set in build_form_card()
// must match. %1 is the border and %2 the background; only the empty form has %3, the colour of
// its text.
const QString PREVIEW_EMPTY = QStringLiteral(
    "QLabel#items_img_preview { border: 2px dashed %1; border-radius: 10px; background: %2; color: %3; }");
const QString PREVIEW_FULL =
    QStringLiteral("QLabel#items_img_preview { border: 2px solid %1; border-radius: 10px; background: %2; }");

// A card that opens with its panel title; its content goes into the returned layout.
QVBoxLayout* titled_card(Card* card, const QString& title, const QString& accent) {
    // The card's own margins are removed so that the title band reaches its edges; the content
    // layout brings margins of its own instead.
    card->layout()->setContentsMargins(0, 0, 0, 0);
    card->layout()->setSpacing(0);
    card->layout()->addWidget(panel_title(title, accent));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 16);
    content->setSpacing(8);
    card->layout()->addLayout(content);
    return content;
}

QLineEdit* named_field(const char* name, const QString& placeholder, int height = 38) {
    QLineEdit* field = line_field(placeholder, height);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

}  // namespace

ItemsPage::ItemsPage(Shell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), registration_(shell.registry().items, this) {
    setObjectName(QStringLiteral("items_page"));
    setStyleSheet(QStringLiteral("QWidget#items_page { background: #F8F9FD; }"));
    // A QWidget subclass doesn't paint a style sheet background by itself; without this attribute
    // the colour above would not show.
    setAttribute(Qt::WA_StyledBackground);
    // Held in a member so that the form and the detail dialog ask for a picture in the same way.
    // It returns an empty string when the user cancels, which both callers take as "keep what is
    // there".
    choose_picture_file = [this] {
        return QFileDialog::getOpenFileName(shell_.window(), QStringLiteral("اختر صورة المنتج"), QString(),
                                            QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp)"));
    };

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(30, 16, 30, 20);
    columns->setSpacing(16);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(build_categories_card());
    right->addWidget(build_form_card(), 1);
    // The stretch factors give the categories and the form two fifths of the width and the table
    // three fifths.
    columns->addLayout(right, 2);
    columns->addWidget(build_table_card(), 3);

    // The page is built empty and filled 100 ms later, so the constructor itself does no reading
    // of the catalogue.
    later(100, [this] { _items_load(); });
}

// Adding a category reads items_cat_input, so the input is created before the button that uses it
// is connected. The list button opens a dialog instead of showing the categories on the page.
QWidget* ItemsPage::build_categories_card() {
    auto* card = new Card(this);
    QVBoxLayout* content = titled_card(card, QStringLiteral("الأقسام / الفئات"), BLUE_ACCENT);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    items_cat_input = named_field("items_cat_input", QStringLiteral("اسم القسم الجديد..."));
    row->addWidget(items_cat_input, 1);
    QPushButton* add = plain_button(QStringLiteral("إضافة"), QStringLiteral("primary"), 38);
    connect(add, &QPushButton::clicked, this, guard(shell_, [this] { _items_add_category(); }));
    row->addWidget(add);
    QPushButton* show = plain_button(QStringLiteral("عرض الأقسام"), QStringLiteral("ghost"), 38);
    connect(show, &QPushButton::clicked, this, guard(shell_, [this] { _items_show_cats_dlg(); }));
    row->addWidget(show);
    content->addLayout(row);
    return card;
}

QWidget* ItemsPage::build_form_card() {
    auto* card = new Card(this);
    QVBoxLayout* content = titled_card(card, QStringLiteral("إضافة مادة جديدة"), GREEN_ACCENT);

    // The fields scroll when the card is shorter than they are (a short window, the fonts at hand), so
    // that they never lie over each other; the buttons stay under them.
    auto* fields_area = new QScrollArea;
    fields_area->setObjectName(QStringLiteral("items_form_scroll"));
    fields_area->setWidgetResizable(true);
    fields_area->setFrameShape(QFrame::NoFrame);
    fields_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fields_area->viewport()->setAutoFillBackground(false);
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("items_form_fields"));
    fields->setStyleSheet(QStringLiteral("QWidget#items_form_fields { background: transparent; }"));
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(_l(QStringLiteral("اسم المادة / المنتج *")));
    items_name = named_field("items_name", QStringLiteral("مثال: قهوة لاتيه..."));
    column->addWidget(items_name);

    column->addWidget(_l(QStringLiteral("القسم")));
    items_cat_combo = new QComboBox;
    items_cat_combo->setObjectName(QStringLiteral("items_cat_combo"));
    items_cat_combo->setFixedHeight(38);
    // Only a starting entry, so that the combo is not blank before _items_reload_cats() fills it
    // from the database.
    items_cat_combo->addItem(DEFAULT_CATEGORY);
    column->addWidget(items_cat_combo);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(12);
    // Puts a caption above its field and gives each such pair an equal share of the row.
    const auto figure = [figures](const QString& caption, QLineEdit* field) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        box->addWidget(_l(caption));
        field->setAlignment(Qt::AlignCenter);
        box->addWidget(field);
        figures->addLayout(box, 1);
    };
    items_price = named_field("items_price", QStringLiteral("0"));
    items_cost = named_field("items_cost", QStringLiteral("0"));
    figure(QStringLiteral("سعر البيع (د.ع) *"), items_price);
    figure(QStringLiteral("التكلفة (د.ع)"), items_cost);
    column->addLayout(figures);
    // Never shown by this code, but _items_save() still reads it, so it has to hold a readable
    // number; it starts at 0 and _items_clear_form() sets it back to 0.
    items_qty = named_field("items_qty", QString());
    items_qty->setText(QStringLiteral("0"));
    items_qty->hide();
    column->addWidget(items_qty);

    column->addWidget(_l(QStringLiteral("صورة المنتج (اختياري)")));
    auto* picture_row = new QHBoxLayout;
    picture_row->setSpacing(10);
    items_img_preview = new QLabel;
    items_img_preview->setObjectName(QStringLiteral("items_img_preview"));
    items_img_preview->setTextFormat(Qt::PlainText);
    items_img_preview->setFixedSize(80, 80);
    items_img_preview->setAlignment(Qt::AlignCenter);
    picture_row->addWidget(items_img_preview);
    auto* picture_buttons = new QVBoxLayout;
    picture_buttons->setSpacing(6);
    QPushButton* upload = plain_button(QStringLiteral("رفع صورة"), QStringLiteral("ghost"), 34);
    connect(upload, &QPushButton::clicked, this, guard(shell_, [this] { _items_pick_image(); }));
    picture_buttons->addWidget(upload);
    QPushButton* clear_picture = plain_button(QStringLiteral("حذف"), QStringLiteral("ghost"), 34);
    clear_picture->setStyleSheet(clear_picture->styleSheet() +
                                 QStringLiteral("QPushButton { color: %1; }").arg(T["red_light"]));
    connect(clear_picture, &QPushButton::clicked, this, guard(shell_, [this] { _items_clear_image(); }));
    picture_buttons->addWidget(clear_picture);
    picture_row->addLayout(picture_buttons);
    picture_row->addStretch();
    column->addLayout(picture_row);
    // Brings the preview and items_img_path to their shared empty state, so it can run only once
    // the label exists.
    _items_clear_image();

    column->addWidget(_l(QStringLiteral("وصف (اختياري)")));
    items_desc = named_field("items_desc", QStringLiteral("وصف مختصر..."));
    column->addWidget(items_desc);

    column->addStretch();
    fields_area->setWidget(fields);
    content->addWidget(fields_area, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    QPushButton* save = plain_button(QStringLiteral("حفظ المادة"), QStringLiteral("success"), 38);
    save->setFixedWidth(100);
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _items_save(); }));
    actions->addWidget(save);
    QPushButton* clear = plain_button(QStringLiteral("مسح"), QStringLiteral("ghost"), 38);
    clear->setFixedWidth(100);
    connect(clear, &QPushButton::clicked, this, guard(shell_, [this] { _items_clear_form(); }));
    actions->addWidget(clear);
    content->addLayout(actions);
    return card;
}

QWidget* ItemsPage::build_table_card() {
    auto* card = new Card(this);
    card->layout()->setContentsMargins(0, 0, 0, 0);
    card->layout()->setSpacing(0);
    QFrame* band = panel_title(QStringLiteral("قائمة المواد والأصناف"), BLUE_ACCENT);
    // Relies on panel_title() laying its band out with a QHBoxLayout. The cast is unchecked, so a
    // change of layout there would break this line.
    auto* band_row = static_cast<QHBoxLayout*>(band->layout());
    band_row->addStretch();
    items_search = named_field("items_search", QStringLiteral("بحث..."), 34);
    items_search->setFixedWidth(180);
    // The table is read again from the database at each change of the text, not only on Enter.
    connect(items_search, &QLineEdit::textChanged, this,
            [this](const QString& txt) { guarded(shell_, [&] { _items_filter(txt); }); });
    band_row->addWidget(items_search);
    card->layout()->addWidget(band);

    items_tbl = new QTableWidget(0, 5);
    items_tbl->setObjectName(QStringLiteral("items_tbl"));
    items_tbl->setHorizontalHeaderLabels({QStringLiteral("الاسم"), QStringLiteral("القسم"),
                                          QStringLiteral("سعر البيع"), QStringLiteral("التكلفة"), QString()});
    items_tbl->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The name column takes the width left over; the other four, the last of them holding the
    // details button under a blank heading, are as wide as their content.
    for (int column = 1; column < 5; ++column) {
        items_tbl->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    items_tbl->verticalHeader()->setVisible(false);
    items_tbl->setShowGrid(false);
    items_tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    items_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    items_tbl->setLayoutDirection(Qt::RightToLeft);
    items_tbl->setFont(theme_font(FONT_FAMILY, 12));
    items_tbl->setFrameShape(QFrame::NoFrame);
    auto* holder = new QVBoxLayout;
    holder->setContentsMargins(12, 8, 12, 12);
    holder->addWidget(items_tbl);
    card->layout()->addLayout(holder, 1);
    return card;
}

// Runs a step once, after the given delay. The page is the timer's context, so the step is dropped
// if the page is destroyed first. Whether the database is open is asked when the timer fires, not
// when it is set, because it may be closed in between.
void ItemsPage::later(int ms, std::function<void()> step) {
    QTimer::singleShot(ms, this, [this, step = std::move(step)] {
        guarded(shell_, [&] {
            if (shell_.db_open()) {
                step();
            }
        });
    });
}

void ItemsPage::reload_cashier_grid() {
    // The cashier page may not exist, in which case there is no grid to refresh.
    if (CashierComponent* cashier = shell_.registry().cashier) {
        cashier->_load_cashier_products();
    }
}

// ---- load

void ItemsPage::_items_load() {
    // Comes before the two reloads, since they read the catalogue it prepares.
    prepare_catalogue(shell_.db());
    _items_reload_cats();
    _items_reload_table();
}

// ---- the form

void ItemsPage::show_preview(const QString& path) {
    const QPixmap picture(path);
    // The text goes first because setText() on a QLabel would remove a pixmap set before it. An
    // unreadable file leaves the label blank, still with the solid border. The picture is scaled
    // to 76 because the 80-pixel label has a border of 2 on each side.
    items_img_preview->setText(QString());
    items_img_preview->setPixmap(
        picture.isNull() ? QPixmap() : picture.scaled(76, 76, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    items_img_preview->setStyleSheet(PREVIEW_FULL.arg(T["blue"], T["surface"]));
}

void ItemsPage::_items_pick_image() {
    const QString chosen = choose_picture_file();
    if (chosen.isEmpty()) {
        return;
    }
    // The item will refer to the path returned here, not to the file the user chose. Cancelling
    // returns earlier, so a picture picked before stays.
    const QString copy = copy_item_picture(chosen, shell_.db().path(), shell_.clock().now());
    items_img_path = copy;
    show_preview(copy);
}

// Resets path and preview together: _items_save() stores the path, so the two must not differ.
// Clearing the path makes the next item be saved without a picture.
void ItemsPage::_items_clear_image() {
    items_img_path.clear();
    items_img_preview->setPixmap(QPixmap());
    items_img_preview->setText(QStringLiteral("لا صورة"));
    items_img_preview->setStyleSheet(PREVIEW_EMPTY.arg(T["border2"], T["surface2"], T["text3"]));
}

// Nothing is written until the name and all three figures have been accepted. The form is cleared
// only after add_item() returns, so if that throws, the entries are still there to try again.
void ItemsPage::_items_save() {
    const QString name = items_name->text().trimmed();
    if (name.isEmpty()) {
        shell_.show_notif(QStringLiteral("أدخل اسم المادة"), QStringLiteral("warning"), QString(), 3000);
        return;
    }
    // The quantity is read as a plain number, the price and cost as money. In both readings commas
    // are dropped and a blank counts as zero, so "1,500" is 1500 and a blank cost does not stop
    // the save.
    const NumberReading reading{.remove_commas = true, .empty_is_zero = true};
    const NumberReading money{.remove_commas = true, .empty_is_zero = true, .money = true};
    const std::optional<double> price = read_number(items_price->text(), money);
    const std::optional<double> cost = read_number(items_cost->text(), money);
    const std::optional<double> quantity = read_number(items_qty->text(), reading);
    if (!price || !cost || !quantity) {
        shell_.show_notif(QStringLiteral("تحقق من صحة الأرقام"), QStringLiteral("error"), QString(), 3000);
        return;
    }
    add_item(shell_.db(), {name, items_cat_combo->currentText(), *price, *cost, *quantity,
                           items_desc->text().trimmed(), items_img_path});
    // Both values go into one arg() call so that a name containing "%2" is shown as typed; chained
    // calls would replace it with the price.
    shell_.show_notif(QStringLiteral(" أضيفت: %1 — %2").arg(name, money_text(*price)),
                      QStringLiteral("success"), QString(), 4000);
    _items_clear_form();
    _items_reload_table();
    reload_cashier_grid();
}

// The category stays selected, so several items of one category can be entered in a row.
void ItemsPage::_items_clear_form() {
    items_name->clear();
    items_price->clear();
    items_cost->clear();
    items_desc->clear();
    items_qty->setText(QStringLiteral("0"));
    _items_clear_image();
}

// ---- the table

void ItemsPage::_items_reload_table(const QString& q) {
    // The items are fetched before the table is emptied, so a query that throws leaves the old
    // rows in place. setRowCount(0) also removes the details buttons, and _items_row_data is
    // rebuilt with it so that its row numbers always match the table.
    const std::vector<ItemRecord> items = catalogue_items(shell_.db(), q);
    items_tbl->setRowCount(0);
    _items_row_data.clear();
    for (const ItemRecord& item : items) {
        const int row = items_tbl->rowCount();
        items_tbl->insertRow(row);
        items_tbl->setItem(row, 0, _ti(item.name, T["text"]));
        // An empty category and a cost of 0 both show NO_NUMBER; the record kept for the row still
        // has the real values.
        items_tbl->setItem(row, 1, _ti(item.cat.isEmpty() ? NO_NUMBER : item.cat, T["text3"]));
        items_tbl->setItem(row, 2, _ti(money_text(item.price), T["gold"]));
        items_tbl->setItem(row, 3, _ti(item.cost == 0 ? NO_NUMBER : money_text(item.cost), T["text3"]));
        auto* details = new QPushButton(QStringLiteral("⋯"));
        details->setObjectName(QStringLiteral("items_details"));
        details->setFixedSize(28, 26);
        details->setAutoDefault(false);
        details->setCursor(Qt::PointingHandCursor);
        details->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                           " font-size: 16px; font-weight: bold; }"
                           "QPushButton:hover { color: %2; }")
                .arg(T["text3"], T["gold"]));
        // Each button carries its own copy of the record, so the dialog opens for the item the row
        // was built from, whatever the table has come to show since.
        connect(details, &QPushButton::clicked, this, [this, item] {
            // After the click has been handled: a reload may replace this button meanwhile.
            later(0, [this, item] { _items_open_dlg(item); });
        });
        items_tbl->setCellWidget(row, 4, details);
        _items_row_data[row] = item;
    }
}

QString ItemsPage::search_text() const {
    return items_search->text();
}

// Blanks at either end don't count: typing "latte " searches for "latte".
void ItemsPage::_items_filter(const QString& txt) {
    _items_reload_table(txt.trimmed());
}

// ---- categories

void ItemsPage::_items_reload_cats() {
    // Both the names and the current choice are read before clear(), which would lose the choice.
    // If the chosen category has been renamed or deleted, findText() gives -1 and the first entry,
    // DEFAULT_CATEGORY, stays selected.
    const QStringList names = category_names(shell_.db());
    const QString kept = items_cat_combo->currentText();
    items_cat_combo->clear();
    items_cat_combo->addItem(DEFAULT_CATEGORY);
    items_cat_combo->addItems(names);
    const int again = items_cat_combo->findText(kept, Qt::MatchExactly);
    if (again >= 0) {
        items_cat_combo->setCurrentIndex(again);
    }
}

void ItemsPage::_items_add_category() {
    const QString name = items_cat_input->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    // The input is emptied only once the category is stored. On failure the typed name stays and
    // the message of the exception is shown instead of the success note.
    try {
        add_category(shell_.db(), name);
        items_cat_input->clear();
        _items_reload_cats();
        reload_cashier_grid();
        shell_.show_notif(QStringLiteral(" أضيف القسم: %1").arg(name), QStringLiteral("success"), QString(),
                          3000);
    } catch (const std::exception& failure) {
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 3000);
    }
}

// exec() blocks until the dialog closes, so the dialog can live on the stack. Moves are written to
// the database while it is open, through the callback, and there is nothing left to save
// afterwards.
void ItemsPage::_items_show_cats_dlg() {
    CategoriesDialog dialog(
        shell_, [this](const QString& name, int direction) { return _items_move_cat(name, direction); },
        shell_.window());
    dialog.exec();
    // However it closed: the combo and the cashier grid show the order it left.
    guarded(shell_, [this] {
        _items_reload_cats();
        reload_cashier_grid();
    });
    // The name and colour are copied into the step because the dialog is gone by the time it runs.
    // An empty name means it was closed without choosing a category to edit.
    if (!dialog.pressed_name.isEmpty()) {
        later(100, [this, name = dialog.pressed_name, colour = dialog.pressed_color] {
            _items_edit_cat_popup(name, colour);
        });
    }
}

bool ItemsPage::_items_move_cat(const QString& cat_name, int direction) {
    return move_category(shell_.db(), cat_name, direction);
}

// Opens the edit pop-up and stores a rename or a new colour. The save handler may refer to the
// local popup because exec() keeps this function running as long as the button can be pressed.
void ItemsPage::_items_edit_cat_popup(const QString& cat_name, const QString& current_color) {
    CategoryEditPopup popup(cat_name, current_color, shell_.window());
    connect(popup.save_button, &QPushButton::clicked, &popup, [this, &popup, cat_name] {
        const QString new_name = popup.name_field->text().trimmed();
        if (new_name.isEmpty()) {
            shell_.show_notif(QStringLiteral(" اسم القسم مطلوب"), QStringLiteral("error"), QString(), 3000);
            return;
        }
        // Caught here so that the pop-up stays open with what was typed, and the user can correct
        // the name and save again.
        try {
            rename_category(shell_.db(), cat_name, new_name, popup.selected_color());
        } catch (const std::exception& failure) {
            shell_.show_notif(QStringLiteral(" خطأ: %1").arg(QString::fromUtf8(failure.what())),
                              QStringLiteral("error"), QString(), 3000);
            return;
        }
        popup.accept();
        // The table is reloaded as well, because its rows show the category name. This part has
        // its own guard, since the rename is already stored and the pop-up already accepted.
        guarded(shell_, [&] {
            _items_reload_cats();
            _items_reload_table();
            reload_cashier_grid();
            shell_.show_notif(QStringLiteral(" تم تحديث القسم: %1").arg(new_name), QStringLiteral("success"),
                              QString(), 3000);
        });
    });
    popup.exec();
    // The deletion waits until this function has returned and the pop-up is destroyed, so the
    // password prompt does not open on top of it.
    if (popup.delete_requested) {
        later(0, [this, cat_name] { _items_del_cat(cat_name); });
    }
}

void ItemsPage::_items_del_cat(const QString& name) {
    // A text here means the category may not be deleted; it is shown as the reason, and the
    // password is not asked for.
    const QString refusal = category_deletion_refusal(name);
    if (!refusal.isEmpty()) {
        shell_.show_notif(refusal, QStringLiteral("error"), QString(), 3000);
        return;
    }
    // Made on the heap because open() returns at once, unlike exec(); the prompt must outlive this
    // function, and its finished handler disposes of it.
    auto* prompt = new CategoryDeletePrompt(shell_, name, shell_.window());
    _active_dlg = prompt;
    connect(prompt, &QDialog::finished, this, [this, prompt, name] {
        // Deletion is deferred since the prompt is still emitting the signal being handled, which
        // also keeps confirmed() readable below.
        prompt->deleteLater();
        if (!prompt->confirmed()) {
            return;
        }
        guarded(shell_, [&] {
            delete_category(shell_.db(), name);
            shell_.show_notif(QStringLiteral(" حُذف القسم ومواده: %1").arg(name), QStringLiteral("success"),
                              QString(), 3000);
            // The page's own lists are refreshed first and the cashier grid 50 ms after them, both
            // once the prompt's closing has been handled. The combo falls back to DEFAULT_CATEGORY
            // if the deleted category was selected.
            later(50, [this] {
                _items_reload_cats();
                _items_reload_table();
            });
            later(100, [this] { reload_cashier_grid(); });
        });
    });
    prompt->open();
}

// ---- the item detail dialog

void ItemsPage::_items_open_dlg(const ItemRecord& data) {
    DB& db = shell_.db();
    // Figures and administrator rights are taken once, before opening; the dialog does not update
    // them while it is open. The statistics are looked up by the item's name and price, not by its
    // id.
    const ItemStatistics statistics = item_statistics(db, data.name, data.price, shell_.clock().today());
    const bool admin = is_admin_user(db, shell_.current_user());
    // The chooser is wrapped in a lambda so that choose_picture_file is looked up at each press
    // instead of being copied now.
    auto* dialog = new ItemDetailDialog(
        shell_, data, statistics, admin, [this] { return choose_picture_file(); }, shell_.window());
    _active_dlg = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog, data] {
        dialog->deleteLater();
        guarded(shell_, [&] {
            // Decided by the recorded operation, not by the dialog's result code. None covers
            // cancel, close and Escape, and returns before the reloads because nothing has
            // changed.
            switch (dialog->operation()) {
                case ItemDetailDialog::Operation::None:
                    return;
                case ItemDetailDialog::Operation::Save:
                    // picture() is the stored path when no other was chosen, so passing it each
                    // time keeps the old picture.
                    update_item(shell_.db(), data.id, dialog->new_price(), dialog->new_cost(),
                                dialog->picture());
                    shell_.show_notif(QStringLiteral(" حُدثت أسعار '%1'").arg(data.name),
                                      QStringLiteral("success"), QString(), 2500);
                    break;
                case ItemDetailDialog::Operation::Delete:
                    delete_item(shell_.db(), data.id);
                    shell_.show_notif(QStringLiteral(" حُذفت: %1").arg(data.name), QStringLiteral("success"),
                                      QString(), 2500);
                    break;
            }
            reload_cashier_grid();
            // The search text is read when the step runs, so the reloaded table keeps the filter
            // the user has in the field.
            later(50, [this] { _items_reload_table(items_search->text().trimmed()); });
        });
    });
    dialog->open();
}

// Gives callers the page as a plain QWidget; the parent, when there is one, owns it and deletes
// it.
QWidget* _pg_items(Shell& shell, QWidget* parent) {
    return new ItemsPage(shell, parent);
}

}  // namespace nuvra
