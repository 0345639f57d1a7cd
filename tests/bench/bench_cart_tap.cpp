// A tap on a product card until the cart table and the badges are drawn again, on the real cashier
// page with 30 cards on the grid and 20 lines in the cart, next to a bare Qt table of the same 20
// rows filled and drawn. The goal: under one frame, 16 ms.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#include "core/database.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "pos/cashier/cashier_controller.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/catalogue/items_page.h"
#include "pos/logic/catalogue_store.h"
#include "shell/main_window.h"
#include "timings.h"

using namespace nuvra;
using namespace nuvra::bench;

namespace {

// 200 runs over 20 lines tap each of the first 20 cards ten times. LINES must not exceed CARDS,
// since the lines are made by tapping that many different cards.
constexpr int RUNS = 200;
constexpr int CARDS = 30;
constexpr int LINES = 20;

// Both events are delivered before the call returns, so the card's handlers have run by then. Work
// they queue is still waiting for the event loop.
void tap(ProductCard* card) {
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(80, 60), 50);
}

// The bare Qt anchor: 20 rows of five text cells filled into a table and drawn.
double bare_table_ms(QTableWidget& table) {
    QElapsedTimer timer;
    timer.start();
    // Dropping the rows deletes the last run's cells, which the table owns, so each run fills from
    // nothing.
    table.setRowCount(0);
    table.setRowCount(LINES);
    for (int r = 0; r < LINES; ++r) {
        for (int c = 0; c < 5; ++c) {
            table.setItem(r, c, new QTableWidgetItem(QStringLiteral("شاي %1").arg(r * 5 + c)));
        }
    }
    QCoreApplication::processEvents();
    // repaint draws at once, where update would only queue the drawing and leave it outside the
    // measured time.
    table.viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // A touch press reaches the widget under it on the screen, so the window must lie on the screen:
    // an offscreen screen as large as the counter's.
    QTemporaryDir screen_dir;
    const QString screen_file = screen_dir.filePath(QStringLiteral("screen.json"));
    QFile screen(screen_file);
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write("{\"screens\": [{\"name\": \"counter\", \"x\": 0, \"y\": 0, \"width\": 1920, "
                     "\"height\": 1080}]}") < 0) {
        std::fprintf(stderr, "cannot write the screen file\n");
        return 1;
    }
    // The file must be complete on disk before QApplication is constructed, as the platform plugin
    // reads it then.
    screen.close();
    const QByteArray platform_option = QByteArrayLiteral("offscreen:configfile=") + screen_file.toUtf8();
    // QApplication keeps using the argument count and array, so these, and the byte array that the
    // last argument points into, must outlive it. The array's address is taken only after the last
    // push_back, which could still move it.
    std::vector<char*> args(argv, argv + argc);
    char platform_flag[] = "-platform";
    args.push_back(platform_flag);
    args.push_back(const_cast<char*>(platform_option.constData()));
    int args_count = static_cast<int>(args.size());
    QApplication app(args_count, args.data());
    testing::TempProgramDir dir;
    {
        // This DB is released at the end of the block, before the window opens its own on the same
        // file.
        auto db = dir.open_db();
        db->upsert_user(QStringLiteral("admin"), QStringLiteral("admin"), std::nullopt,
                        sha256(QStringLiteral("1")));
        prepare_catalogue(*db);
        for (int i = 0; i < CARDS; ++i) {
            NewItem item;
            item.name = QStringLiteral("صنف رقم %1").arg(i + 1);
            // Five cards to a category: cards 0 to 4 fall in the first, 25 to 29 in the sixth.
            // Prices run from 500 to 7750.
            item.category = QStringLiteral("قسم %1").arg(i / 5 + 1);
            item.price = 500 + 250 * i;
            add_item(*db, item);
        }
    }
    testing::FakePlatform platform;
    testing::FakeClock clock(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    CashierController* cashier = nullptr;
    ComponentSet set;
    set.pages[P_ITEMS] = _pg_items;
    set.first_visit_pages[P_CASHIER] = CashierController::build_page;
    // The controller exists only once the window calls this factory, so its pointer is caught here
    // for main to reach the page. The variable is captured by reference and must outlive the call.
    set.controllers.push_back([&cashier](Shell& shell, QObject* parent) {
        cashier = new CashierController(shell, parent);
        return cashier;
    });
    MainWindow window(std::make_unique<DB>(dir.db_path()), QStringLiteral("admin"), platform, clock,
                      std::move(set));
    window.resize(1600, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    window.hide_launch_screen();
    window._nav(P_CASHIER);
    CashierPage* page = cashier->page();
    // Loading goes on after the page is opened, so this lets events run until the cards and the
    // tiles are both there, or gives up after the default timeout.
    if (!QTest::qWaitFor([page] { return page->cards().size() == CARDS && !page->tiles().empty(); })) {
        std::fprintf(stderr, "the cashier page did not load\n");
        return 1;
    }
    std::vector<ProductCard*> cards;
    for (const QPointer<ProductCard>& card : page->cards()) {
        cards.push_back(card.data());
    }
    // One tap on each of 20 different cards fills the cart. The measured taps reuse these cards,
    // so they are meant to change existing lines and leave the table at 20 rows.
    for (int i = 0; i < LINES; ++i) {
        tap(cards[static_cast<size_t>(i)]);
    }
    // Finishes what the filling taps queued, so that it is not charged to the first measured run.
    QCoreApplication::processEvents();

    QTableWidget bare(0, 5);
    bare.resize(560, 800);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare)) {
        std::fprintf(stderr, "the bare table was not exposed\n");
        return 1;
    }

    std::vector<double> handler;
    std::vector<double> drawn;
    std::vector<double> anchor;
    QElapsedTimer timer;
    for (int i = 0; i < RUNS; ++i) {
        ProductCard* card = cards[static_cast<size_t>(i % LINES)];
        timer.start();
        tap(card);
        // The timer keeps running after this reading, so the drawn figure below includes the
        // handler's time.
        handler.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        page->cs_tbl->viewport()->repaint();
        card->repaint();
        drawn.push_back(timer.nsecsElapsed() / 1e6);
        // Measured in turn with the taps, so both series meet the same load on the machine. It has
        // its own timer and adds nothing to the tap's figures.
        anchor.push_back(bare_table_ms(bare));
    }
    // Proves the figures belong to a 20-line cart: had the repeated taps added or lost lines, the
    // run ends here without printing any.
    if (page->_cs_items.size() != LINES) {
        std::fprintf(stderr, "the cart holds %zu lines\n", page->_cs_items.size());
        return 1;
    }
    const Timings tap_figures = timings(handler);
    const Timings drawn_figures = timings(drawn);
    const Timings bare_figures = timings(anchor);
    std::printf("tap on a card, %d cards, %d lines, %d runs\n", CARDS, LINES, RUNS);
    std::printf("  tap handled (cart, table rows, totals, badges): median %.2f ms, p90 %.2f ms\n",
                tap_figures.median_ms, tap_figures.p90_ms);
    std::printf(
        "  tap to the cart table and badge drawn:          median %.2f ms, p90 %.2f ms (goal < 16 ms)\n",
        drawn_figures.median_ms, drawn_figures.p90_ms);
    std::printf("  bare Qt table of 20 text rows filled and drawn: median %.2f ms, p90 %.2f ms\n",
                bare_figures.median_ms, bare_figures.p90_ms);
    window.close();
    return 0;
}
