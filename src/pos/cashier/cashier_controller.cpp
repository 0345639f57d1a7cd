/*
 * Connects the rest of the program to the cashier page through a component registered in the
 * shell's registry. Building the page stores a guarded pointer to it in that controller, which
 * then forwards calls to the page. While there is no page, forwarded calls do nothing and the
 * sales figure is 0.
 */
#include "pos/cashier/cashier_controller.h"

#include <QLineEdit>

#include "pos/cashier/cashier_page.h"
#include "pos/logic/day_fields.h"
#include "shell/registry.h"
#include "shell/shell.h"

namespace nuvra {

CashierPage* _pg_cashier(Shell& shell, QWidget* parent) {
    return new CashierPage(shell, parent);
}

QWidget* CashierController::build_page(Shell& shell, QWidget* parent) {
    CashierPage* page = _pg_cashier(shell, parent);
    // A registry slot that is null or holds another implementation makes the cast null, and the
    // page is returned unlinked.
    if (auto* controller = dynamic_cast<CashierController*>(shell.registry().cashier)) {
        controller->page_ = page;
    }
    return page;
}

CashierController::CashierController(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().cashier, this) {}

void CashierController::_open_cashier() {
    shell_.hide_launch_screen();
    shell_.build_page(P_CASHIER);
    shell_._nav(P_CASHIER);
}

bool CashierController::page_built() const {
    return page_ != nullptr;
}

double CashierController::today_sales() const {
    return page_ ? cashier_sales_from_field(page_->cs_fld_sales->text()) : 0.0;
}

void CashierController::save_open_order() {
    if (page_) {
        page_->save_open_order();
    }
}

void CashierController::_load_cashier_products() {
    if (page_) {
        page_->_load_cashier_products();
    }
}

}  // namespace nuvra
