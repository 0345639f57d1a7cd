#pragma once

// A window with the real cashier page, the items page and the real print controller over the fake
// platform's recording printer, and a counting stand-in for the refresh hub; sales are made by taps on
// the cards and the pay button. Helpers for the dialogs the report tiles open.

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "cashier_fixture.h"
#include "core/textforms.h"
#include "pos/history/daily_report_dialog.h"
#include "pos/history/history_dialog.h"
#include "pos/printing/print_controller.h"
#include "stand_ins.h"

namespace nuvra::testing {

struct HistoryFixture {
    explicit HistoryFixture(QDateTime now = QDateTime(QDate(2026, 3, 16), QTime(10, 0)))
        : window(std::move(now),
                 {{QStringLiteral("admin"), QStringLiteral("1234"), QStringLiteral("admin"), {}},
                  {QStringLiteral("sara"), QStringLiteral("1234"), QStringLiteral("cashier"), {}}}) {
        auto db = window.db();
        prepare_catalogue(*db);
        for (const auto& [name, category, price] : cafe_menu()) {
            NewItem item;
            item.name = name;
            item.category = category;
            item.price = price;
            item.cost = price / 4;
            item.quantity = 10;
            add_item(*db, item);
        }
        db->set(SettingKey("print_auto"), "true");
        db->set(SettingKey("print_drawer"), "false");
    }

    ComponentSet components() {
        ComponentSet set;
        set.pages[P_ITEMS] = _pg_items;
        set.first_visit_pages[P_CASHIER] = CashierController::build_page;
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new CashierController(shell, parent);
            return cashier;
        });
        set.controllers.push_back([](Shell& shell, QObject* parent) {
            PrintOptions options;
            options.sleep = [](double) {};
            return new PrintController(shell, parent, options);
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            refresh = new RecordingRefresh(shell, parent);
            return refresh;
        });
        return set;
    }

    // Opens the window on the cashier page once its grid and tiles are drawn.
    CashierPage* open_cashier(const QString& user = QStringLiteral("admin")) {
        MainWindow& opened = window.open(components(), user, QSize(1500, 950));
        opened.hide_launch_screen();
        opened._nav(P_CASHIER);
        page = cashier->page();
        if (page == nullptr || !QTest::qWaitFor([this] {
                return !page->tiles().empty() && page->cs_prod_layout->count() > 0;
            })) {
            qWarning("the cashier page did not load");
        }
        return page;
    }

    ProductCard* card(const QString& name) const {
        for (const QPointer<ProductCard>& card : page->cards()) {
            if (card && card->item().name == name) {
                return card;
            }
        }
        qWarning("no card %s", qPrintable(name));
        return nullptr;
    }

    // One tap per name given on its card.
    void tap(const QStringList& taps) const {
        for (const QString& name : taps) {
            ProductCard* target = card(name);
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(80, 60));
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(80, 60), 60);
        }
    }
    void pay() const { page->findChild<QPushButton*>(QStringLiteral("cs_pay_btn"))->click(); }
    // A walk-in sale, posted and printed, and the steps the sale leaves for later: the refresh hub's
    // run and, last of them, the grid reload, which refills the day relay fields from the day record
    // and so would overwrite whatever a dialog opened meanwhile writes there.
    void sell(const QStringList& taps) const {
        const int runs = refresh->runs;
        const QPointer<QPushButton> chip_before_reload =
            page->findChild<QPushButton*>(QStringLiteral("cs_cat_chip"));
        tap(taps);
        pay();
        if (!QTest::qWaitFor([&] { return refresh->runs > runs; })) {
            qWarning("the refresh hub did not run after the sale");
        }
        // The reload draws the chips anew and retires the old ones.
        if (!QTest::qWaitFor([&] { return chip_before_reload.isNull(); })) {
            qWarning("the grid did not reload after the sale");
        }
    }

    RecordingPrinter& printer() { return window.platform.printer_; }
    MainWindow& main() { return *window.window; }
    QString toast() { return toast_text(*window.window); }

    QString day_sales(const QString& date) const {
        const QVariant sales =
            window.db()->scalar(QStringLiteral("SELECT sales FROM daily_records WHERE date = ?"), {date});
        return sales.isValid() ? fmt(sales.toDouble()) : QStringLiteral("none");
    }

    QString log_text() const {
        QFile log(window.dir.file(QStringLiteral("nuvra_error.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    WindowFixture window;
    CashierController* cashier = nullptr;
    RecordingRefresh* refresh = nullptr;
    CashierPage* page = nullptr;
};

// An answer for a dialog of that class: runs `body` (whose checks may end it early) and closes the
// dialog when it is still open, so that a failed check never leaves a test waiting.
template <typename Dialog>
ModalPilot::Answer on(std::function<void(Dialog*)> body) {
    return [body](QWidget* modal) {
        QPointer<QWidget> guard(modal);
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            body(dialog);
        } else {
            QTest::qFail(qPrintable(QStringLiteral("another dialog: ") + modal->windowTitle()), __FILE__,
                         __LINE__);
        }
        if (guard && guard->isVisible()) {
            if (auto* open = qobject_cast<QDialog*>(guard.data())) {
                open->reject();
            }
        }
    };
}

// An answer that leaves its dialog open for the next answer: for steps that run on a later turn of the
// event loop, such as a return, before the next answer looks.
template <typename Dialog>
ModalPilot::Answer on_open(std::function<void(Dialog*)> body) {
    return [body](QWidget* modal) {
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            body(dialog);
        } else {
            QTest::qFail(qPrintable(QStringLiteral("another dialog: ") + modal->windowTitle()), __FILE__,
                         __LINE__);
            if (auto* open = qobject_cast<QDialog*>(modal)) {
                open->reject();
            }
        }
    };
}

template <typename Widget = QPushButton>
Widget* named(QWidget* root, const char* name, int index = 0) {
    const QList<Widget*> found = root->findChildren<Widget*>(QString::fromLatin1(name));
    return index < found.size() ? found.at(index) : nullptr;
}

// Returns the invoice at that place of the day's list through the history dialog.
inline void return_in_history(CashierPage* page, int index) {
    ModalPilot pilot({on_open<InvoiceHistoryDialog>([index](InvoiceHistoryDialog* dialog) {
                          named(dialog, "history_return", index)->click();
                      }),
                      on<InvoiceHistoryDialog>([](InvoiceHistoryDialog*) {})});
    page->_open_invoice_history();
    QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
}

}  // namespace nuvra::testing
