#pragma once

#include <QObject>
#include <QPointer>

#include "pos/cashier/cashier_page.h"

#include "shell/api/pos.h"
#include "shell/registry.h"

namespace nuvra {

class CashierPage;
class Shell;

// The point of sale as the window knows it: answers for the cashier page once the slot's first visit
// has built it.
class CashierController final : public QObject, public CashierComponent {
    Q_OBJECT

public:
    CashierController(Shell& shell, QObject* parent);

    // The factory of slot P_CASHIER, which the window calls at the slot's first visit: the page, which
    // the window's cashier controller answers for from then on.
    static QWidget* build_page(Shell& shell, QWidget* parent);

    void _open_cashier() override;
    bool page_built() const override;
    double today_sales() const override;
    void save_open_order() override;
    void _load_cashier_products() override;

    // The page once built, else null.
    CashierPage* page() const { return page_; }

private:
    Shell& shell_;
    QPointer<CashierPage> page_;
    Registration<CashierComponent> registration_;
};

// Builds the page for slot P_CASHIER and returns it.
CashierPage* _pg_cashier(Shell& shell, QWidget* parent);

}  // namespace nuvra
