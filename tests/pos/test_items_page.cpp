#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

#include "core/database.h"
#include "pos/catalogue/items_detail_dialog.h"
#include "pos/catalogue/items_page.h"
#include "pos/logic/catalogue_pictures.h"
#include "pos/logic/catalogue_store.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Finds a descendant by both type and object name, so a widget of another class under the same
// name also gives null. The warning puts the missing name in the test log, because callers use the
// pointer straight away.
template <typename T>
T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qWarning("no child %s", name);
    }
    return found;
}

// Texts come in row order, so comparing the list checks sorting and filtering as well as content.
// Each cell in the column must hold an item; the button column holds cell widgets and can't be
// read this way.
QStringList column_texts(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << table->item(row, column)->text();
    }
    return texts;
}

// Keeps order and duplicates, which matters because the default category is expected twice in the
// form's combo box.
QStringList combo_texts(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

// The order follows the widget tree, not the screen, so a caller that compares the whole list
// should sort it first.
QStringList button_texts(QWidget* root) {
    QStringList texts;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        texts << button->text();
    }
    return texts;
}

// A small PNG in the program folder.
QString write_picture(const TempProgramDir& dir, const QString& name) {
    QImage picture(40, 30, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::darkCyan);
    const QString path = dir.file(name);
    // The format is given outright, so the file is a PNG whatever the case or form of the
    // extension in the name.
    picture.save(path, "PNG");
    return path;
}

// The list rows of the categories dialog as "name|count|up enabled|down enabled".
QStringList category_rows(QWidget* dialog) {
    QStringList rows;
    // The list is looked up anew on each call because moving a category replaces it; a list
    // pointer kept from before a move would go stale.
    QWidget* list = dialog->findChild<QScrollArea*>(QStringLiteral("categories_scroll"))->widget();
    for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("cat_row"))) {
        // The two flags are written as 1 or 0. The first row reads "عام|0 مادة|0|1": no items,
        // nothing above it to move past, but a row below.
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(child<QLabel>(row, "cat_name")->text(), child<QLabel>(row, "cat_count")->text())
                    .arg(child<QPushButton>(row, "cat_up")->isEnabled())
                    .arg(child<QPushButton>(row, "cat_down")->isEnabled());
    }
    return rows;
}

// Matches the row's "category" property rather than its label text. Gives null when no row has
// that name, and the row it returns lasts only until the next move rebuilds the list.
QWidget* category_row(QWidget* dialog, const QString& name) {
    QWidget* list = dialog->findChild<QScrollArea*>(QStringLiteral("categories_scroll"))->widget();
    for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("cat_row"))) {
        if (row->property("category").toString() == name) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace

// Only fx is owned here. Qt Test runs each private slot as a test, apart from init(), cleanup()
// and the _data slot, so helpers must stay outside that section.
class TestItemsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fx;
    // Set by the controller factory in open() and owned by the parent handed to that factory. Its
    // product_loads counter shows whether a change in the catalogue reached the cashier.
    FakeCashier* cashier = nullptr;
    // Borrowed from the window's page stack, so it is valid only between open() and cleanup().
    ItemsPage* page = nullptr;

    // The window with the items page and a stand-in cashier, on the items page, its tables loaded.
    void open(const QString& user = QStringLiteral("admin")) {
        ComponentSet set;
        set.pages[P_ITEMS] = _pg_items;
        // The factory captures this to keep hold of the cashier that the window builds; tests have
        // no other route to its counter.
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        MainWindow& window = fx->open(std::move(set), user);
        window.hide_launch_screen();
        window._nav(P_ITEMS);
        page = qobject_cast<ItemsPage*>(window.stack()->widget(P_ITEMS));
        QVERIFY(page != nullptr);
        // The tables aren't assumed to exist as soon as the page is shown, so this waits for them.
        QTRY_VERIFY(fx->db()->table_exists("items"));
        // Even an empty catalogue fills the combo box with two entries, the default one and the
        // stored default category. More than one entry therefore means that the categories have
        // been loaded.
        QTRY_VERIFY(page->items_cat_combo->count() > 1);
    }

    // A catalogue written before the window opens: the categories and items given, as name:category:price.
    void write_catalogue(const QStringList& categories, const QStringList& items) {
        auto db = fx->db();
        prepare_catalogue(*db);
        for (const QString& category : categories) {
            add_category(*db, category);
        }
        // Runs again once the categories are in and before any item refers to them.
        prepare_catalogue(*db);
        for (const QString& item : items) {
            // An entry needs all three parts and no colon inside a name. "لاتيه:مشروبات:3500"
            // becomes an item priced 3500, with the fixed cost 1000 and quantity 0; the details
            // test relies on that cost.
            const QStringList parts = item.split(':');
            add_item(*db, {parts[0], parts[1], parts[2].toDouble(), 1000, 0, QString(), QString()});
        }
    }

    // Reads from the fixture's window, so it can be called only after open().
    QString toast() { return toast_text(*fx->window); }

    // Presses the button in column 4 of the given row and waits for the dialog. Gives null if the
    // row has no button, if no dialog shows in time, or if the dialog is of another type. The page
    // keeps track of the dialog, so the caller must not delete it.
    ItemDetailDialog* open_details(int row) {
        auto* button = qobject_cast<QPushButton*>(page->items_tbl->cellWidget(row, 4));
        if (button == nullptr) {
            return nullptr;
        }
        button->click();
        if (!QTest::qWaitFor(
                [this] { return page->_active_dlg != nullptr && page->_active_dlg->isVisible(); })) {
            return nullptr;
        }
        return qobject_cast<ItemDetailDialog*>(page->_active_dlg.data());
    }

private Q_SLOTS:
    void init() {
        // Built anew for every test and every data row, so nothing carries over. The clock is set
        // to 16 March 2026, which makes sales dated 2026-03-16 count as today's. One administrator
        // and one cashier allow both views of the details dialog to be tested.
        fx = std::make_unique<WindowFixture>(
            QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
            std::vector<FixtureUser>{{"admin", "1234", "admin", ""}, {"sara", "1111", "cashier", ""}});
    }
    void cleanup() {
        // Both pointers refer to objects that go with the window, so they are cleared before the
        // fixture is destroyed.
        page = nullptr;
        cashier = nullptr;
        fx.reset();
    }

    void a_new_file_gets_its_tables_and_the_default_category() {
        open();
        auto db = fx->db();
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY}));
        QVERIFY(db->table_columns("items").contains("item_uid"));
        // One stored category gives two entries: the form's fixed default choice comes first, then
        // the categories from the database.
        QCOMPARE(combo_texts(page->items_cat_combo), QStringList({DEFAULT_CATEGORY, DEFAULT_CATEGORY}));
        QCOMPARE(page->items_tbl->rowCount(), 0);
        for (const char* name :
             {"items_cat_input", "items_name", "items_cat_combo", "items_price", "items_cost", "items_qty",
              "items_img_preview", "items_desc", "items_search", "items_tbl"}) {
            // Passing the name as the message tells which widget of the loop is missing.
            QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);
        }
        // The cast converts the page to its component base, so both sides have the same pointer
        // type and compare correctly.
        QCOMPARE(fx->window->registry().items, static_cast<ItemsComponent*>(page));
    }

    void an_item_saved_through_the_form() {
        write_catalogue({"مشروبات", "حلويات"}, {"شاي:مشروبات:500"});
        open();
        QCOMPARE(combo_texts(page->items_cat_combo),
                 QStringList({DEFAULT_CATEGORY, DEFAULT_CATEGORY, "مشروبات", "حلويات"}));
        // Index 3 is "حلويات" in the list checked just above.
        page->items_cat_combo->setCurrentIndex(3);
        // A filter that matches nothing empties the table first, so the rows seen after the save
        // must come from the save itself.
        page->items_search->setText(QStringLiteral("zzz"));
        QCOMPARE(page->items_tbl->rowCount(), 0);
        // Opening the page may already have loaded products, so only the difference from this
        // count is checked.
        const int loads = cashier->product_loads;

        // The padding and the thousands separators are deliberate input: the name must be stored
        // trimmed, "3,500" as 3500 and " 1,250.5 " as 1250.5.
        page->items_name->setText(QStringLiteral("  كيك  "));
        page->items_price->setText(QStringLiteral("3,500"));
        page->items_cost->setText(QStringLiteral(" 1,250.5 "));
        page->items_desc->setText(QStringLiteral(" بالشوكولاتة "));
        button_with_text(page, QStringLiteral("حفظ المادة"))->click();

        QCOMPARE(toast(), QStringLiteral(" أضيفت: كيك — 3,500 د.ع"));
        // After a save the table shows both items, although the search field still holds "zzz".
        QCOMPARE(column_texts(page->items_tbl, 0), QStringList({"كيك", "شاي"}));
        QCOMPARE(page->items_tbl->item(0, 2)->text(), QStringLiteral("3,500 د.ع"));
        QCOMPARE(page->items_search->text(), QStringLiteral("zzz"));
        // The category stays selected for the next item, while name and price are emptied and the
        // quantity goes back to 0.
        QCOMPARE(page->items_cat_combo->currentText(), QStringLiteral("حلويات"));
        QCOMPARE(page->items_name->text(), QString());
        QCOMPARE(page->items_price->text(), QString());
        QCOMPARE(page->items_qty->text(), QStringLiteral("0"));
        QCOMPARE(cashier->product_loads, loads + 1);
        const std::optional<Row> row = fx->db()->query_one(
            "SELECT category, price, cost, quantity, description, image_path, item_uid "
            "FROM items WHERE name = 'كيك'");
        QVERIFY(row);
        QCOMPARE(row->text("category"), QStringLiteral("حلويات"));
        QCOMPARE(row->real("price"), 3500.0);
        QCOMPARE(row->real("cost"), 1250.5);
        QCOMPARE(row->real("quantity"), 0.0);
        QCOMPARE(row->text("description"), QStringLiteral("بالشوكولاتة"));
        QCOMPARE(row->text("image_path"), QString());
        QCOMPARE(row->text("item_uid").size(), 36);
    }

    // Qt Test pairs this slot with the test of the same name by its _data suffix. Each row runs
    // the whole test with its own init() and cleanup().
    void a_refused_or_failed_save_keeps_the_form_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("insert_fails");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "   "
                                 << "500" << false << "أدخل اسم المادة";
        QTest::newRow("unreadable price") << "كيك"
                                          << "5OO" << false << "تحقق من صحة الأرقام";
        // 1e308 is still a finite double, so a check for infinity alone would let it through; the
        // refusal has to come from an upper limit.
        QTest::newRow("a price beyond any amount of money") << "كيك"
                                                            << "1e308" << false << "تحقق من صحة الأرقام";
        // Exactly 10^12 is already refused, separators included.
        QTest::newRow("a price of a trillion") << "كيك"
                                               << "1,000,000,000,000" << false << "تحقق من صحة الأرقام";
        // Valid input, so the save gets past the form's checks and fails in the database; the
        // trigger's text must reach the user.
        QTest::newRow("the insert fails") << "كيك"
                                          << "500" << true << "خطأ: disk is full";
    }
    void a_refused_or_failed_save_keeps_the_form() {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(bool, insert_fails);
        QFETCH(QString, message);
        open();
        if (insert_fails) {
            // The trigger needs an existing items table, which open() has waited for. ABORT undoes
            // the insert and hands the text to the caller as the error.
            fx->db()->exec(
                "CREATE TRIGGER refuse BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'disk is full'); "
                "END");
        }
        const QString picture = write_picture(fx->dir, "cake.png");
        // Replacing the chooser keeps a file dialog from opening and makes the choice predictable.
        page->choose_picture_file = [picture] { return picture; };
        button_with_text(page, QStringLiteral("رفع صورة"))->click();
        // The file is there before any save. Its path must survive the failure so that a second
        // attempt can still use the picture.
        const QString pending = page->items_img_path;
        QVERIFY(QFile::exists(pending));
        page->items_name->setText(name);
        page->items_price->setText(price);
        page->items_desc->setText(QStringLiteral("وصف"));
        const int loads = cashier->product_loads;
        button_with_text(page, QStringLiteral("حفظ المادة"))->click();
        QCOMPARE(toast(), message);
        QCOMPARE(page->items_name->text(), name);
        QCOMPARE(page->items_price->text(), price);
        QCOMPARE(page->items_desc->text(), QStringLiteral("وصف"));
        QCOMPARE(page->items_img_path, pending);
        // A failed save must leave no row and must not make the cashier reload.
        QCOMPARE(fx->db()->scalar("SELECT COUNT(*) FROM items").toInt(), 0);
        QCOMPARE(cashier->product_loads, loads);
    }

    void the_chosen_picture_becomes_the_new_items_picture() {
        open();
        // The capital extension checks that the copy keeps it as written.
        const QString picture = write_picture(fx->dir, "Cake.PNG");
        page->choose_picture_file = [picture] { return picture; };
        button_with_text(page, QStringLiteral("رفع صورة"))->click();
        // The copy is named after the fixture clock in whole seconds, so the test can work out the
        // expected name.
        const QString copy =
            QDir(item_pictures_dir(fx->dir.db_path()))
                .absoluteFilePath(QStringLiteral("item_%1.PNG").arg(fx->clock.now().toSecsSinceEpoch()));
        QCOMPARE(page->items_img_path, copy);
        QVERIFY(!page->items_img_preview->pixmap().isNull());

        // A second choice in the same second gets a name of its own; a failed one keeps the first.
        button_with_text(page, QStringLiteral("رفع صورة"))->click();
        QVERIFY(page->items_img_path.endsWith(QStringLiteral("_1.PNG")));
        QVERIFY(QFile::exists(copy));
        // This path was never written, so copying fails and the earlier choice has to stay in
        // place.
        page->choose_picture_file = [this] { return fx->dir.file("gone.png"); };
        button_with_text(page, QStringLiteral("رفع صورة"))->click();
        QVERIFY(toast().startsWith(QStringLiteral("خطأ: تعذر نسخ الصورة")));
        QVERIFY(page->items_img_path.endsWith(QStringLiteral("_1.PNG")));

        page->items_name->setText(QStringLiteral("كيك"));
        button_with_text(page, QStringLiteral("حفظ المادة"))->click();
        QVERIFY(
            fx->db()->scalar("SELECT image_path FROM items").toString().endsWith(QStringLiteral("_1.PNG")));
        // Once the row holds the path, the form lets go of it and the preview returns to its
        // placeholder text, so the next item doesn't inherit the picture.
        QCOMPARE(page->items_img_path, QString());
        QCOMPARE(page->items_img_preview->text(), QStringLiteral("لا صورة"));
    }

    void the_details_of_an_item_as_an_administrator() {
        write_catalogue({"مشروبات"}, {"لاتيه:مشروبات:3500", "شاي:مشروبات:500"});
        // One sale is from today and one from the month before, so the day and month figures leave
        // out the second. The labels show 2 for 2.5 and 6 for 6.5 in total, yet revenue keeps the
        // halves: 6.5 × 3500 = 22,750.
        fx->db()->exec(
            "INSERT INTO sale_items (item_name, qty, sale_date) VALUES ('لاتيه', 2.5, '2026-03-16'), "
            "('لاتيه', 4, '2026-02-10')");
        open();
        // The padded text must be trimmed and matched inside names. Only one item is left, so it
        // is row 0.
        page->items_search->setText(QStringLiteral(" لات "));
        QCOMPARE(column_texts(page->items_tbl, 0), QStringList({"لاتيه"}));
        ItemDetailDialog* dialog = open_details(0);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" لاتيه"));
        QVERIFY(dialog->isModal());
        QCOMPARE(child<QLabel>(dialog, "dlg_sold_today")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLabel>(dialog, "dlg_sold_month")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLabel>(dialog, "dlg_sold_all")->text(), QStringLiteral("6"));
        QCOMPARE(child<QLabel>(dialog, "dlg_revenue")->text(), QStringLiteral("22,750 د.ع"));
        auto* price = child<QLineEdit>(dialog, "dlg_new_price");
        auto* cost = child<QLineEdit>(dialog, "dlg_new_cost");
        auto* password = child<QLineEdit>(dialog, "dlg_password");
        auto* error = child<QLabel>(dialog, "dlg_error");
        // The fields hold bare numbers, unlike the table, which adds separators and the currency.
        QCOMPARE(price->text(), QStringLiteral("3500"));
        QCOMPARE(cost->text(), QStringLiteral("1000"));

        // Enter on the dialog itself does nothing.
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(dialog->isVisible());

        // The right password with a bad cost stops at the cost.
        cost->setText(QStringLiteral("-5"));
        password->setText(QStringLiteral("1234"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(error->text(), QStringLiteral(" أدخل تكلفة صحيحاً غير سالب"));
        QCOMPARE(password->text(), QStringLiteral("1234"));
        QVERIFY(dialog->isVisible());
        // A refused save must leave no operation recorded on the dialog.
        QCOMPARE(dialog->operation(), ItemDetailDialog::Operation::None);

        // A wrong password empties its field.
        cost->setText(QStringLiteral("1,200"));
        // The trailing space makes it wrong: a password is compared as typed, not trimmed as names
        // are.
        password->setText(QStringLiteral("1234 "));
        button_with_text(dialog, QStringLiteral("حفظ"))->click();
        QCOMPARE(error->text(), QStringLiteral(" كلمة المرور غير صحيحة"));
        QCOMPARE(password->text(), QString());

        // Meanwhile two items come in; the reload after the save keeps the filter.
        {
            auto db = fx->db();
            add_item(*db, {"لاتيه بارد", "مشروبات", 4000, 0, 0, "", ""});
            // "موكا" doesn't contain "لات", so it must stay out of the filtered table, while
            // "لاتيه بارد" must appear.
            add_item(*db, {"موكا", "مشروبات", 4000, 0, 0, "", ""});
        }
        const int loads = cashier->product_loads;
        price->setText(QStringLiteral("4,000"));
        password->setText(QStringLiteral("1234"));
        button_with_text(dialog, QStringLiteral("حفظ"))->click();
        // An empty error text means that the dialog accepted the values.
        QCOMPARE(error->text(), QString());
        // Nothing is written while the dialog is open.
        QCOMPARE(fx->db()->scalar("SELECT price FROM items WHERE name = 'لاتيه'").toDouble(), 3500.0);
        // A pointer already cleared and a dialog merely hidden both count as closed.
        QTRY_VERIFY(page->_active_dlg == nullptr || !page->_active_dlg->isVisible());
        QCOMPARE(toast(), QStringLiteral(" حُدثت أسعار 'لاتيه'"));
        const std::optional<Row> row =
            fx->db()->query_one("SELECT price, cost FROM items WHERE name = 'لاتيه'");
        QCOMPARE(row->real("price"), 4000.0);
        QCOMPARE(row->real("cost"), 1200.0);
        QCOMPARE(cashier->product_loads, loads + 1);
        // The table is refilled by a later reload, so the comparison is retried until the new row
        // arrives.
        QTRY_COMPARE(column_texts(page->items_tbl, 0), QStringList({"لاتيه", "لاتيه بارد"}));
        QCOMPARE(page->items_tbl->item(0, 2)->text(), QStringLiteral("4,000 د.ع"));
    }

    void deleting_an_item_from_its_details() {
        write_catalogue({"مشروبات"}, {"لاتيه:مشروبات:3500", "شاي:مشروبات:500"});
        open();
        // The table is sorted by name, so "شاي" is row 0 and "لاتيه" row 1, though they were
        // written the other way round.
        ItemDetailDialog* dialog = open_details(1);
        QVERIFY(dialog != nullptr);
        child<QLineEdit>(dialog, "dlg_password")->setText(QStringLiteral("1234"));
        button_with_text(dialog, QStringLiteral("حذف"))->click();
        QTRY_VERIFY(page->_active_dlg == nullptr || !page->_active_dlg->isVisible());
        QCOMPARE(toast(), QStringLiteral(" حُذفت: لاتيه"));
        QTRY_COMPARE(column_texts(page->items_tbl, 0), QStringList({"شاي"}));
    }

    void the_details_of_an_item_as_a_cashier() {
        // Names that look like markup show whether labels print them literally; rich text would
        // hide the tags.
        write_catalogue({"<i>c</i>"}, {"<b>x</b>:<i>c</i>:1500"});
        open(QStringLiteral("sara"));
        QCOMPARE(page->items_tbl->item(0, 0)->text(), QStringLiteral("<b>x</b>"));
        ItemDetailDialog* dialog = open_details(0);
        QVERIFY(dialog != nullptr);
        QStringList buttons = button_texts(dialog);
        buttons.sort();
        QCOMPARE(buttons, QStringList({"إغلاق", "تغيير الصورة"}));
        // With no line edits at all, a cashier has no price, cost or password field to type in.
        QVERIFY(dialog->findChildren<QLineEdit*>().isEmpty());
        auto* heading = child<QLabel>(dialog, "dlg_heading");
        QCOMPARE(heading->text(), QStringLiteral("<b>x</b> — <i>c</i>"));
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        auto* picture = child<QLabel>(dialog, "dlg_picture");
        // Without a picture the label shows the first two characters of the name, here "<b".
        QCOMPARE(picture->text(), QStringLiteral("<b"));
        QCOMPARE(picture->textFormat(), Qt::PlainText);

        // The chosen picture is shown and copied, and stored by no one.
        const QString chosen = write_picture(fx->dir, "new.png");
        page->choose_picture_file = [chosen] { return chosen; };
        button_with_text(dialog, QStringLiteral("تغيير الصورة"))->click();
        QVERIFY(!picture->pixmap().isNull());
        // The one file is the copy; the chosen picture itself lies outside this folder.
        QCOMPARE(QDir(item_pictures_dir(fx->dir.db_path())).entryList(QDir::Files).size(), 1);
        button_with_text(dialog, QStringLiteral("إغلاق"))->click();
        QTRY_VERIFY(page->_active_dlg == nullptr);
        // Changing the picture as a cashier leaves the item's row as it was.
        QCOMPARE(fx->db()->scalar("SELECT image_path FROM items").toString(), QString());
    }

    void the_categories_dialog_moves_a_category() {
        write_catalogue({"A", "B"}, {"a1:A:100", "a2:A:100", "b1:B:100"});
        open();
        const int loads = cashier->product_loads;
        QStringList before;
        QStringList after;
        // A QPointer turns null when the button is deleted, which lets the test see when the old
        // list goes.
        QPointer<QPushButton> up;
        bool button_lived = false;
        // The step runs while the dialog is open and stores what it sees in locals, which are
        // compared after the dialog has closed. A failed check inside the lambda ends only that
        // step.
        ModalPilot pilot({[&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("categories_dialog"));
            before = category_rows(modal);
            up = child<QPushButton>(category_row(modal, "B"), "cat_up");
            up->click();
            // The list that held the pressed arrow goes once its press has been handled.
            button_lived = !up.isNull();
            // Read straight after the click, with no waiting: the dialog must already show the new
            // order.
            after = category_rows(modal);
            QVERIFY(child<QLabel>(category_row(modal, "A"), "cat_name")->textFormat() == Qt::PlainText);
            button_with_text(modal, QStringLiteral("إغلاق"))->click();
        }});
        button_with_text(page, QStringLiteral("عرض الأقسام"))->click();
        QCOMPARE(pilot.problems(), QString());
        // The old list is deleted after the press has been handled, so this waits for it.
        QTRY_VERIFY(up.isNull());
        // The arrows follow the position: the first row can't go up and the last can't go down.
        // After the move A is last, so its down flag changes from 1 to 0.
        QCOMPARE(before, QStringList({"عام|0 مادة|0|1", "A|2 مادة|1|1", "B|1 مادة|1|0"}));
        QCOMPARE(after, QStringList({"عام|0 مادة|0|1", "B|1 مادة|1|1", "A|2 مادة|1|0"}));
        QVERIFY(button_lived);
        QCOMPARE(combo_texts(page->items_cat_combo),
                 QStringList({DEFAULT_CATEGORY, DEFAULT_CATEGORY, "B", "A"}));
        // A move costs the cashier exactly one reload.
        QCOMPARE(cashier->product_loads, loads + 1);
    }

    void a_category_renamed_from_the_dialog_takes_its_items_along() {
        write_catalogue({"A", "B"}, {"a1:A:100", "a2:A:100", "b1:B:100"});
        open();
        QString refused;
        bool stayed_open = false;
        // The steps run in order: the first clicks the name in the list, which opens the popup
        // that the second one fills in.
        ModalPilot pilot(
            {[](QWidget* modal) {
                 QTest::mouseClick(child<QLabel>(category_row(modal, "A"), "cat_name"), Qt::LeftButton);
             },
             [&](QWidget* popup) {
                 QCOMPARE(popup->objectName(), QStringLiteral("category_edit_popup"));
                 QCOMPARE(child<QLabel>(popup, "cat_edit_title")->text(), QStringLiteral("تعديل قسم: A"));
                 auto* name = child<QLineEdit>(popup, "cat_edit_name");
                 QCOMPARE(name->text(), QStringLiteral("A"));
                 // B already exists, so the unique constraint refuses the rename, and the popup
                 // must stay open for another try.
                 name->setText(QStringLiteral("B"));
                 button_with_text(popup, QStringLiteral("حفظ"))->click();
                 refused = toast_text(*fx->window);
                 stayed_open = popup->isVisible();
                 // The same popup then takes a free name, which is stored without its spaces.
                 name->setText(QStringLiteral(" Aa "));
                 // Swatches follow the order of CAT_COLORS, so the one at index 3 stores
                 // CAT_COLORS[3].
                 popup->findChildren<QPushButton*>(QStringLiteral("cat_swatch")).at(3)->click();
                 button_with_text(popup, QStringLiteral("حفظ"))->click();
             }});
        button_with_text(page, QStringLiteral("عرض الأقسام"))->click();
        QTRY_COMPARE(toast(), QStringLiteral(" تم تحديث القسم: Aa"));
        QCOMPARE(pilot.problems(), QString());
        QVERIFY(refused.startsWith(QStringLiteral(" خطأ: UNIQUE constraint failed")));
        QVERIFY(stayed_open);
        auto db = fx->db();
        QCOMPARE(db->scalar("SELECT color FROM item_categories WHERE name = 'Aa'").toString(), CAT_COLORS[3]);
        // Both items of A must carry the new name, while the item in B stays where it was.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM items WHERE category = 'Aa'").toInt(), 2);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM items WHERE category = 'B'").toInt(), 1);
        QVERIFY(combo_texts(page->items_cat_combo).contains("Aa"));
        QCOMPARE(column_texts(page->items_tbl, 1), QStringList({"Aa", "Aa", "B"}));
    }

    void a_category_deleted_behind_the_password() {
        write_catalogue({"A", "B"}, {"a1:A:100", "a2:A:100", "b1:B:100"});
        // A past sale of an item that is about to be deleted; it must still be there at the end.
        fx->db()->exec("INSERT INTO sale_items (item_name, qty, sale_date) VALUES ('a1', 1, '2026-03-16')");
        open();
        // The default category is refused before anything is asked.
        page->_items_del_cat(DEFAULT_CATEGORY);
        QCOMPARE(toast(), QStringLiteral(" لا يمكن حذف القسم الافتراضي «عام»"));
        QVERIFY(page->_active_dlg == nullptr);

        const int loads = cashier->product_loads;
        QString title;
        QString error;
        QString left_in_field;
        bool stayed_open = false;
        // The popup takes one step and the password prompt two. A wrong password leaves the prompt
        // open, so the third step finds it again and gives the right one.
        ModalPilot pilot(
            {[](QWidget* popup) { button_with_text(popup, QStringLiteral("حذف القسم"))->click(); },
             [&](QWidget* prompt) {
                 QCOMPARE(prompt, page->_active_dlg.data());
                 QCOMPARE(prompt->windowModality(), Qt::WindowModal);
                 title = prompt->windowTitle();
                 auto* password = child<QLineEdit>(prompt, "cat_delete_password");
                 password->setText(QStringLiteral("1234 "));
                 QTest::keyClick(password, Qt::Key_Return);
                 error = child<QLabel>(prompt, "cat_delete_error")->text();
                 left_in_field = password->text();
                 stayed_open = prompt->isVisible();
             },
             [](QWidget* prompt) {
                 child<QLineEdit>(prompt, "cat_delete_password")->setText(QStringLiteral("1234"));
                 button_with_text(prompt, QStringLiteral("حذف"))->click();
             }});
        page->_items_edit_cat_popup(QStringLiteral("A"), CAT_COLORS[1]);
        // Retried because the steps may still be running when the call above returns.
        QTRY_COMPARE(pilot.problems(), QString());
        QTRY_VERIFY(page->_active_dlg == nullptr);
        QCOMPARE(title, QStringLiteral("تأكيد حذف القسم"));
        QCOMPARE(error, QStringLiteral("كلمة المرور غير صحيحة "));
        QCOMPARE(left_in_field, QString());
        QVERIFY(stayed_open);
        QCOMPARE(toast(), QStringLiteral(" حُذف القسم ومواده: A"));
        auto db = fx->db();
        QCOMPARE(category_names(*db), QStringList({DEFAULT_CATEGORY, "B"}));
        // Deleting A takes a1 and a2 with it and leaves b1; the sale of a1 stays, as sales are
        // kept apart from the catalogue.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM items").toInt(), 1);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM sale_items").toInt(), 1);
        QTRY_COMPARE(column_texts(page->items_tbl, 0), QStringList({"b1"}));
        // Removing a category with its items leads to a single reload, not one for each item.
        QTRY_COMPARE(cashier->product_loads, loads + 1);
        QCOMPARE(combo_texts(page->items_cat_combo), QStringList({DEFAULT_CATEGORY, DEFAULT_CATEGORY, "B"}));
    }

    void adding_a_category() {
        write_catalogue({"A"}, {});
        open();
        const int loads = cashier->product_loads;
        page->items_cat_input->setText(QStringLiteral("  مشويات "));
        button_with_text(page, QStringLiteral("إضافة"))->click();
        QCOMPARE(toast(), QStringLiteral(" أضيف القسم: مشويات"));
        QCOMPARE(page->items_cat_input->text(), QString());
        // Not numbered before the next load, so listed first after the default entry.
        QCOMPARE(combo_texts(page->items_cat_combo),
                 QStringList({DEFAULT_CATEGORY, "مشويات", DEFAULT_CATEGORY, "A"}));
        QCOMPARE(cashier->product_loads, loads + 1);
        // Adding a name that exists gives the usual message but no second row: the count of 3 is
        // the default category, "مشويات" and A.
        page->items_cat_input->setText(QStringLiteral("A"));
        button_with_text(page, QStringLiteral("إضافة"))->click();
        QCOMPARE(toast(), QStringLiteral(" أضيف القسم: A"));
        QCOMPARE(fx->db()->scalar("SELECT COUNT(*) FROM item_categories").toInt(), 3);
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestItemsPage)
#include "test_items_page.moc"
