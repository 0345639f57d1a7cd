#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "core/cart.h"
#include "core/textforms.h"
#include "shell/shell.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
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

// The settings page's widgets that the handlers of its buttons read and write.
struct SettingsWidgets {
    QLabel* lbl_logo_prev = nullptr;
    QLineEdit* txt_sname = nullptr;
    QLineEdit* txt_sphone = nullptr;
    QLabel* lbl_marg_cur = nullptr;
    QLineEdit* txt_calc_sales = nullptr;
    QLineEdit* txt_calc_inv_open = nullptr;
    QLineEdit* txt_calc_purch = nullptr;
    QLineEdit* txt_calc_inv_close = nullptr;
    QFrame* lbl_calc_result = nullptr;  // the result box holding lbl_calc_val
    QLabel* lbl_calc_val = nullptr;
    QCheckBox* chk_ai = nullptr;
    QCheckBox* chk_aidata = nullptr;
    QLineEdit* txt_aikey = nullptr;
    QLineEdit* txt_groqkey = nullptr;
    QLineEdit* txt_openaikey = nullptr;
    QFrame* ai_warn = nullptr;
};

// The current margin factor as the settings page shows it: "0.6880 (68.8%)".
inline QString margin_label_text(double factor) {
    return fmt(factor, 4) + QStringLiteral(" (") + fmt(factor * 100, 1) + QStringLiteral("%)");
}

// The margin factor calculator of the settings page's finance card.
class MarginCalcComponent {
public:
    virtual ~MarginCalcComponent() = default;
    virtual void _autofill_margin_calc() = 0;
    virtual void _calc_margin() = 0;
    virtual void _save_margin() = 0;
    virtual void _manual_margin() = 0;
};

// Stores the advisor card of the settings page.
class AdvisorSettingsComponent {
public:
    virtual ~AdvisorSettingsComponent() = default;
    virtual void _save_ai() = 0;
};

class LedgerExportComponent {
public:
    virtual ~LedgerExportComponent() = default;
    virtual void _export_csv() = 0;
    virtual void _export_excel() = 0;
};

class PrinterSettingsComponent {
public:
    virtual ~PrinterSettingsComponent() = default;
    // Checks the printer permission itself before it opens.
    virtual void _open_printer_settings() = 0;
};

class UsersRolesComponent {
public:
    virtual ~UsersRolesComponent() = default;
    // Checks the users_roles permission, then runs the users-and-roles dialog modally.
    virtual void _open_users_roles_dialog() = 0;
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
    SettingsWidgets* settings = nullptr;
    MarginCalcComponent* margin_calc = nullptr;
    AdvisorSettingsComponent* advisor_settings = nullptr;
    LedgerExportComponent* ledger_export = nullptr;
    PrinterSettingsComponent* printer_settings = nullptr;
    UsersRolesComponent* users_roles = nullptr;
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
