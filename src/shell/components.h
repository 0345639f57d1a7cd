#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "core/cart.h"
#include "shell/shell.h"

class QWidget;

namespace nuvra {

// What the window and the other components need of each page or controller. A component registers
// itself in the window's Registry when it is built; a null pointer means "not built".

class CashierComponent {
public:
    virtual ~CashierComponent() = default;
    // Builds the point-of-sale page into its slot on the first call; later calls do nothing.
    virtual void _ensure_cashier_page() = 0;
    // Hides the launch screen, builds the page when needed and navigates to it.
    virtual void _open_cashier() = 0;
    virtual bool page_built() const = 0;
    // The hidden day field of today's sales, as whole-number text ('' for zero).
    virtual QString cs_fld_sales() const = 0;
    virtual bool has_active_table() const = 0;
    virtual void _cs_save_table_state() = 0;
    virtual std::vector<CartLine> cart_lines() const = 0;
    virtual ItemNotes item_notes() const = 0;
    // The current order type; empty when there is none.
    virtual QString order_type() const = 0;
};

class RefreshComponent {
public:
    virtual ~RefreshComponent() = default;
    virtual void _refresh_all() = 0;
    virtual void _refresh_dashboard() = 0;
    virtual void _reset_filters() = 0;
    virtual void _filter_this_month() = 0;
};

class MidnightComponent {
public:
    virtual ~MidnightComponent() = default;
    virtual void _start_midnight_timer() = 0;
    virtual void _check_auto_relay_card() = 0;
    // Relays the cashier's figures of the day into its day record.
    virtual void _do_auto_relay(const QString& date) = 0;
};

class ArchiveComponent {
public:
    virtual ~ArchiveComponent() = default;
    virtual void _check_auto_archive() = 0;
    // The month-archive reminder card, when one is shown.
    virtual QWidget* reminder_card() = 0;
};

class EntryComponent {
public:
    virtual ~EntryComponent() = default;
    virtual SaveResult _save_day() = 0;
    virtual void _refresh_calendar() = 0;
};

class StockComponent {
public:
    virtual ~StockComponent() = default;
    virtual SaveResult _save_inv() = 0;
};

class NotesComponent {
public:
    virtual ~NotesComponent() = default;
    // The text of the notes editor.
    virtual QString notes_text() const = 0;
};

class EmployeesComponent {
public:
    virtual ~EmployeesComponent() = default;
    virtual SaveResult _add_emp() = 0;
    virtual void _refresh_emp() = 0;
};

class AdvisorComponent {
public:
    virtual ~AdvisorComponent() = default;
    virtual void _ai_state() = 0;
};

class ReportsComponent {
public:
    virtual ~ReportsComponent() = default;
    // Writes the full report; an empty path asks where to save it.
    virtual void _export_pdf(const QString& path) = 0;
};

class IdentityListener {
public:
    virtual ~IdentityListener() = default;
    // Rewrites the shop's name and logo after they changed.
    virtual void _refresh_launch_identity() = 0;
};

struct Registry {
    CashierComponent* cashier = nullptr;
    RefreshComponent* refresh = nullptr;
    MidnightComponent* midnight = nullptr;
    ArchiveComponent* archive = nullptr;
    EntryComponent* entry = nullptr;
    StockComponent* stock = nullptr;
    NotesComponent* notes = nullptr;
    EmployeesComponent* employees = nullptr;
    AdvisorComponent* advisor = nullptr;
    ReportsComponent* reports = nullptr;
    IdentityListener* launch = nullptr;
};

// A page builder for one stack slot, and a builder of a controller without a page. Each registers
// itself in the window's Registry.
using PageFactory = std::function<QWidget*(Shell&, QWidget* parent)>;
using ControllerFactory = std::function<QObject*(Shell&, QObject* parent)>;

struct ComponentSet {
    std::map<int, PageFactory> pages;
    std::vector<ControllerFactory> controllers;
};

// Every page and controller of the program.
ComponentSet program_components();

}  // namespace nuvra
