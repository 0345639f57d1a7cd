/*
 * Registers the daily ledger's parts with the shell as factories: four controllers, five pages and
 * one settings card. Nothing is constructed here; each factory receives the shell and a parent
 * when it is called.
 */
#include "ledger/ledger_components.h"

#include "ledger/alert_check.h"
#include "ledger/archive/archive_controller.h"
#include "ledger/dashboard_page.h"
#include "ledger/employees_page.h"
#include "ledger/entry_page.h"
#include "ledger/finance_card.h"
#include "ledger/notes_page.h"
#include "ledger/refresh_hub.h"
#include "ledger/relay/midnight_controller.h"
#include "ledger/stock_page.h"
#include "shell/registry.h"

namespace nuvra {

void add_ledger_components(ComponentSet& set) {
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new RefreshHub(shell, parent); });
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new AlertCheck(shell, parent); });
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new ArchiveController(shell, parent); });
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new MidnightController(shell, parent); });
    set.pages[P_DASH] = _pg_dashboard;
    set.pages[P_ENTRY] = _pg_entry;
    set.pages[P_EMP] = _pg_employees;
    set.pages[P_INV] = _pg_inventory;
    set.pages[P_NOTES] = _pg_notes;
    // FinanceCard looks up the dashboard in the registry while it is being built, so the P_DASH
    // page has to exist by then for estimates to reach the card.
    set.settings_cards[SettingsCard::Finance] = _finance_card;
}

}  // namespace nuvra
