// The cashier page's checkout: the invoice number, the choice of printing and posting, the posted
// sale and the refreshes after it.

#include <QLineEdit>
#include <QPointer>
#include <cmath>

#include "core/clock.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "pos/cashier/cashier_dialogs.h"
#include "pos/cashier/cashier_page.h"
#include "pos/logic/hall_tables.h"
#include "shell/api/pos.h"
#include "shell/registry.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

const QString TOTAL_NOT_A_NUMBER = QStringLiteral("الإجمالي أكبر من أن يُحسب");

}  // namespace

void CashierPage::_load_invoices_from_db() {
    try {
        std::vector<InvoiceEntry> entries = invoices_of_day(shell_.db(), _cs_invoices_date);
        _cs_invoices = std::move(entries);
    } catch (...) {
        // The list stays as it was.
    }
}

void CashierPage::_cashier_confirm_sale() {
    // 1. An empty cart.
    if (_cs_items.empty()) {
        shell_.show_notif(QStringLiteral("الفاتورة فارغة — أضف منتجات أولاً"), QStringLiteral("warning"),
                          QString(), 3000);
        return;
    }
    // 2. The amounts, and one reading of the clock for the date, the time and the day record.
    SaleMoment moment;
    std::tie(moment.net, moment.discount) = _cs_recalc();
    moment.at = shell_.clock().now();
    moment.date = sale_date_text(moment.at);
    moment.time = sale_time_text(moment.at);
    // A total beyond what a number holds (an overflowing price times quantity) is no sale.
    if (!std::isfinite(moment.net) || !std::isfinite(moment.discount)) {
        shell_.show_notif(QStringLiteral("فشل حفظ الفاتورة: ") + TOTAL_NOT_A_NUMBER, QStringLiteral("error"),
                          QString(), 5000);
        return;
    }
    // 3. A new day starts a new list.
    if (_cs_invoices_date != moment.date) {
        _cs_invoices.clear();
        _cs_invoices_date = moment.date;
    }
    // 4. The invoice number.
    try {
        moment.number = invoice_count_on(shell_.db(), moment.date) + 1;
    } catch (const std::exception&) {
        moment.number = static_cast<int>(_cs_invoices.size()) + 1;
    }
    // 5 and 6. How to go on.
    CheckoutChoice choice = CheckoutChoice::PostAndPrint;
    if (shell_.db().get(settings_key::print_auto, QStringLiteral("true")) != QStringLiteral("true")) {
        CheckoutDialog dialog(moment.number, moment.net, _cs_active_table_id.has_value(), this);
        dialog.exec();
        choice = dialog.choice();
    }
    if (!shell_.db_open()) {
        return;
    }
    switch (choice) {
        case CheckoutChoice::Back:
            return;
        case CheckoutChoice::PrintOnly:
            print_without_posting(moment);
            return;
        case CheckoutChoice::PostAndPrint:
            post(moment, true);
            return;
        case CheckoutChoice::PostOnly:
            post(moment, false);
            return;
    }
}

void CashierPage::print_receipt(const SaleMoment& moment, const QString& table_name,
                                std::function<void()> not_printed) {
    PrintComponent* printing = shell_.registry().printing;
    if (printing == nullptr) {
        return;
    }
    ReceiptRequest request;
    request.items = _cs_items;
    request.total = moment.net;
    request.discount = moment.discount;
    request.inv_num = moment.number;
    request.date_str = moment.date;
    request.time_str = moment.time;
    request.returned = false;
    request.order_type = _cs_order_type;
    request.table_name = table_name;
    request.notes = _cs_item_notes;
    request.not_printed = std::move(not_printed);
    printing->_print_receipt(request);
}

void CashierPage::play_beep_when_enabled() {
    if (PrintComponent* printing = shell_.registry().printing;
        printing != nullptr &&
        shell_.db().get(settings_key::print_sound, QStringLiteral("true")) == QStringLiteral("true")) {
        printing->_play_success_beep();
    }
}

void CashierPage::print_without_posting(const SaleMoment& moment) {
    if (!_cs_active_table_id) {
        return;
    }
    const qint64 table_id = *_cs_active_table_id;
    // The report comes after the toast below and takes its place.
    const auto not_printed = [this, page = QPointer<CashierPage>(this)] {
        if (page) {
            shell_.show_notif(QStringLiteral("لم تُطبع الفاتورة — الطاولة لا تزال مفتوحة"),
                              QStringLiteral("warning"), QString(), 5500);
        }
    };
    print_receipt(moment, hall_table_name(shell_.db(), table_id).value_or(QString()), not_printed);
    mark_table_printed(shell_.db(), table_id);
    _refresh_tables_grid();
    play_beep_when_enabled();
    shell_.show_notif(QStringLiteral("تم الطباعة — الطاولة لا تزال مفتوحة"), QStringLiteral("warning"),
                      QString(), 3000);
}

void CashierPage::post(const SaleMoment& moment, bool printing) {
    // 7. One transaction; a failure leaves the cart, its notes, the discount and the table as they were.
    Sale sale;
    sale.lines = _cs_items;
    sale.net = moment.net;
    sale.discount = moment.discount;
    sale.username = shell_.current_user();
    sale.order_type = _cs_order_type;
    sale.at = moment.at;
    sale.table_id = _cs_active_table_id;
    qint64 invoice_id = 0;
    try {
        invoice_id = post_sale(shell_.db(), sale);
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Sale transaction failed"), failure);
        shell_.show_notif(QStringLiteral("فشل حفظ الفاتورة: ") + QString::fromUtf8(failure.what()),
                          QStringLiteral("error"), QString(), 5000);
        return;
    }

    // 8. After the commit each step stands on its own: a failing one is logged and the cart is still
    // emptied, so the sale is never posted twice.
    const std::optional<qint64> sold_table = _cs_active_table_id;
    const QString items = items_text(sale.lines);
    QString table_name;
    after_commit("the table's name", [&] {
        if (sold_table) {
            table_name = hall_table_name(shell_.db(), *sold_table).value_or(QString());
        }
    });
    if (printing) {
        // The sale stands; the cashier learns that there is no receipt to hand over.
        const auto not_printed = [this, page = QPointer<CashierPage>(this)] {
            if (page) {
                shell_.show_notif(
                    QStringLiteral("تم البيع لكن الفاتورة لم تُطبع — أعد طباعتها من سجل الفواتير"),
                    QStringLiteral("warning"), QString(), 5500);
            }
        };
        after_commit("the receipt", [&] { print_receipt(moment, table_name, not_printed); });
        after_commit("the beep", [&] { play_beep_when_enabled(); });
    }
    after_commit("the invoice list", [&] {
        InvoiceEntry entry;
        entry.id = invoice_id;
        entry.time = moment.time;
        entry.items_txt = items;
        entry.net = moment.net;
        entry.lines = sale.lines;
        entry.discount = moment.discount;
        _cs_invoices.push_back(std::move(entry));
    });
    after_commit("the sale's toast", [&] {
        shell_.show_notif(
            QStringLiteral(" تم البيع: ") + money_text(moment.net) + QStringLiteral(" — ") + items,
            QStringLiteral("success"), QString(), 5000);
    });
    _cs_items.clear();
    _cs_item_notes.clear();
    after_commit("the empty cart", [&] {
        cs_disc_val->setText(QStringLiteral("0"));
        _refresh_cashier_table_fast();
    });
    after_commit("the refreshes", [&] { later(50, [this, sold_table] { _post_sale_refresh(sold_table); }); });
}

void CashierPage::_post_sale_refresh(std::optional<qint64> sold_table) {
    // 1. The sold table, freed by the sale itself, shows as free.
    if (sold_table) {
        after_commit("the tables", [&] { _refresh_tables_grid(); });
    }
    // 2. Today's figures.
    after_commit("today's figures", [&] { _cs_refresh_day_report(); });
    // 3. The slower refreshes.
    later(300, [this] { shell_._refresh_all(); });
    later(800, [this] {
        if (ItemsComponent* items = shell_.registry().items) {
            items->_items_reload_table(items->search_text().trimmed());
        }
    });
    later(1000, [this] { _load_cashier_products(); });
}

}  // namespace nuvra
