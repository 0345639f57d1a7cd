/*
 * Checks that sales posted by the cashier and figures saved on the entry page do not overwrite
 * each other in the same day's record. ShopWindow seeds one item, opens the window in this
 * process, and offers the steps: sell, go to the entry page, pick a day, read the database. The
 * test alternates sales with saves and compares the page's fields, the daily record and the sum of
 * the invoices. One window serves the whole test, so figures typed on the entry page can outlast a
 * visit to the cashier.
 */
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>

#include "app/program_components.h"
#include "core/database.h"
#include "ledger/calendar.h"
#include "ledger/entry_page.h"
#include "pos/cashier/cashier_controller.h"
#include "pos/cashier/cashier_page.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/logic/catalogue_store.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The queries and the calendar click look for the sales under this date, so it has to be the day
// the fixture's clock shows.
const QString TODAY = QStringLiteral("2026-03-16");

// The whole program's window with one item of 1,500 on the menu, sounds off.
struct ShopWindow {
    // The item and the setting are written, and the connection closed, before fixture.open builds
    // the window on the same data.
    ShopWindow() {
        auto db = fixture.db();
        prepare_catalogue(*db);
        NewItem coffee;
        coffee.name = QStringLiteral("قهوة");
        coffee.category = QStringLiteral("مشروبات");
        coffee.price = 1500;
        coffee.cost = 400;
        coffee.quantity = 50;
        add_item(*db, coffee);
        db->set(SettingKey("print_sound"), QStringLiteral("false"));
        db->close();
        fixture.open(program_components(), QStringLiteral("admin"), QSize(1500, 950));
        fixture.window->hide_launch_screen();
    }

    // One coffee sold at the cashier, a second later than the last sale.
    void sell_coffee() {
        // Moves the fixture's clock on by 60 seconds, so two sales do not fall on the same moment.
        fixture.clock.advance_seconds(60);
        fixture.window->_nav(P_CASHIER);
        auto* cashier = dynamic_cast<CashierController*>(fixture.window->registry().cashier);
        // A failed QVERIFY returns from this helper alone; the calling test goes on with the
        // failure recorded.
        QVERIFY(cashier != nullptr);
        CashierPage* page = cashier->page();
        QVERIFY(page != nullptr);
        // The cards may arrive after _nav has returned, and front() on an empty list is undefined.
        QVERIFY(QTest::qWaitFor([page] { return !page->cards().empty(); }));
        ProductCard* card = page->cards().front();
        // Press and release hit the same point, so the gesture is a tap and not a drag; the
        // release comes 60 ms later.
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(80, 60));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(80, 60), 60);
        // Counted after the tap and before the payment, so the comparison shows that the payment
        // itself made exactly one invoice.
        const int before = invoices();
        page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click();
        QCOMPARE(invoices(), before + 1);
    }

    // Navigates on every call, so a second call also brings the page back after a visit to the
    // cashier. The result is null if the widget at that index is not an EntryPage.
    EntryPage* entry() {
        fixture.window->_nav(P_ENTRY);
        return qobject_cast<EntryPage*>(fixture.window->stack()->widget(P_ENTRY));
    }

    // Finds the cell by its object name, such as cal_day_2026-03-16. A layout item without a
    // widget, such as a spacer, gives null and is passed over.
    void click_day(EntryPage* page, const QString& date) {
        for (int i = 0; i < page->cal_grid_l->count(); ++i) {
            QWidget* cell = page->cal_grid_l->itemAt(i)->widget();
            if (cell != nullptr && cell->objectName() == QStringLiteral("cal_day_") + date) {
                QTest::mouseClick(cell, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no cell for ") + date));
    }

    int invoices() { return fixture.db()->scalar(QStringLiteral("SELECT COUNT(*) FROM invoices")).toInt(); }
    // SUM over no rows is NULL, so COALESCE turns a day without invoices into 0.
    double invoiced() {
        return fixture.db()
            ->scalar(QStringLiteral("SELECT COALESCE(SUM(net), 0) FROM invoices WHERE inv_date = ?"), {TODAY})
            .toDouble();
    }
    // Today's record has to exist before this is called; in the test a sale and a save come first.
    Row day() {
        return *fixture.db()->query_one(
            QStringLiteral("SELECT sales, purchases, withdrawals FROM daily_records WHERE date = ?"),
            {TODAY});
    }

    WindowFixture fixture;
};

}  // namespace

// The day record as the cashier and the day entry page write it in turn.
class TestDayRecordWriters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_save_on_the_entry_page_keeps_the_sales_posted_since() {
        ShopWindow shop;
        shop.sell_coffee();
        EntryPage* page = shop.entry();
        shop.click_day(page, TODAY);
        QCOMPARE(page->txt_s->text(), QStringLiteral("1500"));

        // The record moves to 3000 while the page was last loaded with 1500. Saving that old
        // figure would wipe out the second sale.
        shop.sell_coffee();
        page = shop.entry();
        // Back on the page, the day shows the sale posted meanwhile.
        QCOMPARE(page->txt_s->text(), QStringLiteral("3000"));
        page->txt_p->setText(QStringLiteral("800"));
        QTest::keyClick(shop.fixture.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*shop.fixture.window), QStringLiteral("تم حفظ قيود اليوم"));
        QCOMPARE(shop.day().real(QStringLiteral("sales")), 3000.0);
        // The record is checked against the invoices themselves: two sales of 1500 make 3000 in
        // both.
        QCOMPARE(shop.day().real(QStringLiteral("sales")), shop.invoiced());
        QCOMPARE(shop.day().real(QStringLiteral("purchases")), 800.0);

        // A figure typed before a visit to the cashier stays typed; the untouched sales follow the sale.
        page->txt_w->setText(QStringLiteral("250"));
        shop.sell_coffee();
        page = shop.entry();
        QCOMPARE(page->txt_w->text(), QStringLiteral("250"));
        QCOMPARE(page->txt_s->text(), QStringLiteral("4500"));
        // This save brings together three sources: 250 typed before the third sale, 4500 refreshed
        // from three sales of 1500, and 800 kept from the earlier save.
        QTest::keyClick(shop.fixture.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shop.day().real(QStringLiteral("sales")), shop.invoiced());
        QCOMPARE(shop.day().real(QStringLiteral("withdrawals")), 250.0);
        QCOMPARE(shop.day().real(QStringLiteral("purchases")), 800.0);
    }
};

QTEST_MAIN(TestDayRecordWriters)
#include "test_day_record_writers.moc"
