/*
 * Puts the cashier page into its slot of the window's stack when first needed and forwards the
 * shell's calls to it. Opening hides the launch screen, makes sure the page exists and then
 * navigates to it. The page is held through a guarded pointer, so without a page sales read as 0.0
 * and the other forwarded calls do nothing.
 */
#include "pos/cashier_controller.h"

#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>

#include "pos/cashier_page.h"
#include "pos/logic/day_fields.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

// The blank page a slot holds until its page is built: no layout, or an empty one.
bool is_placeholder(QWidget* slot) {
    return slot->layout() == nullptr || slot->layout()->count() == 0;
}

}  // namespace

CashierPage* _pg_cashier(Shell& shell, QWidget* parent) {
    return new CashierPage(shell, parent);
}

CashierController::CashierController(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().cashier, this) {}

void CashierController::_ensure_cashier_page() {
    QStackedWidget* stack = shell_.stack();
    if (page_ || stack == nullptr) {
        return;
    }
    QWidget* slot = stack->widget(P_CASHIER);
    // A slot that already has content is left alone, and page_ stays null.
    if (slot != nullptr && !is_placeholder(slot)) {
        return;
    }
    CashierPage* page = _pg_cashier(shell_, stack);
    // Noted before the removal, because the stack switches to another page when its current one is
    // taken out.
    const bool slot_on_show = slot != nullptr && stack->currentWidget() == slot;
    if (slot != nullptr) {
        stack->removeWidget(slot);
        slot->deleteLater();
    }
    stack->insertWidget(P_CASHIER, page);
    if (slot_on_show) {
        stack->setCurrentWidget(page);
    }
    page_ = page;
}

void CashierController::_open_cashier() {
    shell_.hide_launch_screen();
    _ensure_cashier_page();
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
