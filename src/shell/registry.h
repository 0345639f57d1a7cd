#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "shell/api/admin.h"
#include "shell/shell.h"

class QObject;
class QWidget;

namespace nuvra {

// ledger.h
class AlertComponent;
class ArchiveComponent;
class DashboardComponent;
class EmployeesComponent;
class EntryComponent;
class MidnightComponent;
class NotesComponent;
class RefreshComponent;
class StockComponent;
// pos.h
class CashierComponent;
class ItemsComponent;
class PrintComponent;
class PrinterSettingsComponent;
// reporting.h
class LedgerExportComponent;
class ReportsComponent;
// advisor.h
class AdvisorComponent;

// The window's pointers to its components, none of them owned. A component registers itself when it
// is built (through a Registration, which clears the slot again when the component is destroyed); a
// null pointer means "not built". Callers find a component at call time, never keeping the pointer.
struct Registry {
    IdentityListener* launch = nullptr;
    UsersRolesComponent* users_roles = nullptr;

    RefreshComponent* refresh = nullptr;
    DashboardComponent* dashboard = nullptr;
    AlertComponent* alerts = nullptr;
    EntryComponent* entry = nullptr;
    StockComponent* stock = nullptr;
    NotesComponent* notes = nullptr;
    EmployeesComponent* employees = nullptr;
    ArchiveComponent* archive = nullptr;
    MidnightComponent* midnight = nullptr;

    CashierComponent* cashier = nullptr;
    ItemsComponent* items = nullptr;
    PrintComponent* printing = nullptr;
    PrinterSettingsComponent* printer_settings = nullptr;

    ReportsComponent* reports = nullptr;
    LedgerExportComponent* ledger_export = nullptr;

    AdvisorComponent* advisor = nullptr;

    // The hook of the page in each stack slot.
    std::array<PageHook*, PAGE_COUNT> pages{};
};

// Puts a component into one registry slot for as long as the registration lives.
template <typename Component>
class Registration {
public:
    Registration(Component*& slot, Component* component) : slot_(slot), component_(component) {
        slot_ = component_;
    }
    ~Registration() {
        if (slot_ == component_) {
            slot_ = nullptr;
        }
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    Component*& slot_;
    Component* component_;
};

// A page builder for one stack slot, a builder of a controller without a page, and a builder of a
// settings-page card. Each registers what it builds in the window's Registry.
using PageFactory = std::function<QWidget*(Shell&, QWidget* parent)>;
using ControllerFactory = std::function<QObject*(Shell&, QObject* parent)>;
using CardFactory = std::function<QWidget*(Shell&, QWidget* parent)>;

// What a window is built with. Controllers are built first, then the pages in slot order. A slot of
// `first_visit_pages` holds a blank page until its first visit builds its page.
struct ComponentSet {
    std::map<int, PageFactory> pages;
    std::map<int, PageFactory> first_visit_pages;
    std::vector<ControllerFactory> controllers;
    std::map<SettingsCard, CardFactory> settings_cards;
    // The administration's dialogs that run without a window's components: the start runs the
    // first-run set-up and the sign-in, the lock runs the sign-in again. Both are needed there; the
    // program's set has them (add_admin_components).
    RunSignIn sign_in;
    RunFirstRun first_run;
};

}  // namespace nuvra
