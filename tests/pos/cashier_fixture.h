/*
 * Sets up a window for cashier tests and gives them short ways to tap cards, choose tables and
 * read the database. Catalogue and settings are written first, then open() or open_cashier()
 * builds the window from components(), whose factories store the controllers they create in the
 * fixture's pointers. Those pointers hold from opening until close(), which clears them. The
 * helpers for cards and tiles need the page pointer, which open_cashier() sets and open() does
 * not.
 */
#pragma once

// A window with the real cashier page and items page, a recording stand-in for the printing and a
// counting stand-in for the refresh hub.

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <stdexcept>
#include <vector>

#include "core/database.h"
#include "pos/cashier/cashier_controller.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/catalogue/items_page.h"
#include "pos/logic/catalogue_store.h"
#include "shell/api/ledger.h"
#include "shell/api/pos.h"
#include "stand_ins.h"
#include "window_fixture.h"

namespace nuvra::testing {

// The factories capture this, so the fixture must stay at one address and outlive the opening of
// its window.
struct CashierFixture {
    // The clock defaults to a fixed date and time, so results don't depend on the day of the run.
    // The default user is a single admin.
    explicit CashierFixture(QDateTime now = QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
                            std::vector<FixtureUser> users = {{QStringLiteral("admin"),
                                                               QStringLiteral("1234"),
                                                               QStringLiteral("admin"), QString()}})
        : window(std::move(now), std::move(users)) {}

    // Items as (name, category, price), written before the window opens.
    void write_catalogue(const std::vector<std::tuple<QString, QString, double>>& items) {
        auto db = window.db();
        prepare_catalogue(*db);
        for (const auto& [name, category, price] : items) {
            NewItem item;
            item.name = name;
            item.category = category;
            item.price = price;
            item.cost = price / 4;
            item.quantity = 10;
            add_item(*db, item);
        }
    }

    void setting(SettingKey key, const char* value) { window.db()->set(key, value); }

    // The cashier page is registered as a builder for the first visit, while the items page goes
    // in with the ordinary pages. The pointers are filled when the window runs the factories, not
    // when this function returns.
    ComponentSet components() {
        ComponentSet set;
        set.pages[P_ITEMS] = _pg_items;
        set.first_visit_pages[P_CASHIER] = CashierController::build_page;
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new CashierController(shell, parent);
            return cashier;
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            printer = new RecordingPrint(shell, parent);
            return printer;
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            refresh = new RecordingRefresh(shell, parent);
            return refresh;
        });
        return set;
    }

    // Opens the window without visiting the cashier.
    MainWindow& open(const QString& user = QStringLiteral("admin")) {
        MainWindow& opened = window.open(components(), user, QSize(1500, 950));
        opened.hide_launch_screen();
        return opened;
    }

    // Opens the window on the cashier page once its grid and tiles are drawn.
    CashierPage* open_cashier(const QString& user = QStringLiteral("admin")) {
        MainWindow& opened = open(user);
        opened._nav(P_CASHIER);
        // Read after the navigation, because the page is built on the first visit.
        page = cashier->page();
        if (page == nullptr) {
            qWarning("the cashier page was not built");
            return nullptr;
        }
        // Waits with the event loop running until both the tiles and the product grid have
        // content. Checking one of them could let a test start on a half-drawn page.
        if (!QTest::qWaitFor([this] { return !page->tiles().empty() && load_done(); })) {
            qWarning("the cashier page did not load");
        }
        return page;
    }

    // Closes the window as the user does, running the close sequence.
    void close() {
        window.window->close();
        window.window.reset();
        page = nullptr;
        cashier = nullptr;
        printer = nullptr;
        refresh = nullptr;
    }

    bool load_done() const { return page != nullptr && page->cs_prod_layout->count() > 0; }

    // Skips cards that have been deleted since the list was made, as their QPointer is then null.
    // An unknown name gives a warning and null.
    ProductCard* card(const QString& name) const {
        for (const QPointer<ProductCard>& card : page->cards()) {
            if (card && card->item().name == name) {
                return card;
            }
        }
        qWarning("no card %s", qPrintable(name));
        return nullptr;
    }

    // Counts from 0, and an index past the last tile gives null.
    TableTile* tile(int index) const {
        const auto tiles = page->tiles();
        return index < static_cast<int>(tiles.size()) ? tiles[static_cast<size_t>(index)].data() : nullptr;
    }

    // A quick tap of the left button on the card.
    void tap(const QString& name) const {
        ProductCard* target = card(name);
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(80, 60));
        // The release comes 60 ms after the press and at the same point, so the gesture is neither
        // a long press nor a drag.
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(80, 60), 60);
    }

    // Chooses the table at that place in the tile grid.
    void choose_table(int index) const { QTest::mousePress(tile(index), Qt::LeftButton); }

    QString status_of(qint64 table_id) const {
        return window.db()
            ->scalar(QStringLiteral("SELECT status FROM hall_tables WHERE id = ?"), {table_id})
            .toString();
    }
    // Gives the stored JSON as raw text, so a test sees what was saved and not what the page
    // shows.
    QString order_of(qint64 table_id) const {
        return window.db()
            ->scalar(QStringLiteral("SELECT order_json FROM hall_tables WHERE id = ?"), {table_id})
            .toString();
    }
    int invoices() const {
        return window.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM invoices")).toInt();
    }

    WindowFixture window;
    CashierController* cashier = nullptr;
    RecordingPrint* printer = nullptr;
    RecordingRefresh* refresh = nullptr;
    CashierPage* page = nullptr;
};

// The menu items of a cafe: three categories.
inline std::vector<std::tuple<QString, QString, double>> cafe_menu() {
    return {{QStringLiteral("شاي"), QStringLiteral("مشروبات"), 500},
            {QStringLiteral("قهوة"), QStringLiteral("مشروبات"), 1500},
            {QStringLiteral("عصير"), QStringLiteral("مشروبات"), 2000},
            {QStringLiteral("كنافة"), QStringLiteral("حلويات"), 3000},
            {QStringLiteral("بقلاوة"), QStringLiteral("حلويات"), 2500},
            {QStringLiteral("برغر"), QStringLiteral("وجبات"), 6500}};
}

}  // namespace nuvra::testing
