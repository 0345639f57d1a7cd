#pragma once

// The point of sale's components, as the window and the other subsystems call them.

#include <QString>
#include <functional>
#include <vector>

#include "pos/logic/cart_values.h"

namespace nuvra {

class CashierComponent {
public:
    virtual ~CashierComponent() = default;
    // Hides the launch screen, builds the page when needed and navigates to it.
    virtual void _open_cashier() = 0;
    virtual bool page_built() const = 0;
    // Today's sales as the cashier's day field holds them; 0 before the page is built.
    virtual double today_sales() const = 0;
    // At close: keeps the active hall table's order, or an unfinished walk-in cart for the next run.
    // Never throws; a failure is logged.
    virtual void save_open_order() = 0;
    // Reloads the product grid after the catalogue changed.
    virtual void _load_cashier_products() = 0;
};

class ItemsComponent {
public:
    virtual ~ItemsComponent() = default;
    virtual void _items_reload_table(const QString& q) = 0;
    // The text of the items page's search field.
    virtual QString search_text() const = 0;
};

// Everything one receipt prints, as plain values.
struct ReceiptRequest {
    std::vector<CartLine> items;
    double total = 0;
    double discount = 0;
    int inv_num = 0;
    QString date_str;
    QString time_str;
    bool returned = false;
    QString order_type;  // empty for none
    QString table_name;  // empty for none
    ItemNotes notes;
    // Runs on the GUI thread, after the request has returned, when the receipt could not be handed to
    // the printer (no printer, unusable settings, a queue that is stopped or refuses jobs).
    std::function<void()> not_printed;
};

class PrintComponent {
public:
    virtual ~PrintComponent() = default;
    // Prints the receipt on a background job; failures are logged and reported through the request's
    // not_printed. Never throws.
    virtual void _print_receipt(const ReceiptRequest& request) = 0;
    // Never throws.
    virtual void _play_success_beep() = 0;
    // Prints the daily report's text; shows its outcome as a toast and runs `printed` after a success.
    virtual void _print_daily_report(const QString& text, const std::function<void()>& printed) = 0;
};

class PrinterSettingsComponent {
public:
    virtual ~PrinterSettingsComponent() = default;
    // Checks the printer permission itself before it opens.
    virtual void _open_printer_settings() = 0;
};

}  // namespace nuvra
