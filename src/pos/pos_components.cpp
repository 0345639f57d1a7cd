/*
 * Hooks the point of sale into the shell's component set: the items and cashier pages under their
 * keys, and factories that build the print and cashier controllers once a shell and parent are
 * given.
 */
#include "pos/pos_components.h"

#include "pos/cashier/cashier_controller.h"
#include "pos/catalogue/items_page.h"
#include "pos/printing/print_controller.h"
#include "shell/registry.h"

namespace nuvra {

void add_pos_components(ComponentSet& set) {
    set.pages[P_ITEMS] = _pg_items;
    set.first_visit_pages[P_CASHIER] = CashierController::build_page;
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new PrintController(shell, parent); });
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new CashierController(shell, parent); });
}

}  // namespace nuvra
