#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "pos/logic/sale_service.h"

class QFrame;
class QLabel;
class QPushButton;

namespace nuvra {

class CashierPage;
class Shell;

// "سجل الفواتير": today's invoices of the cashier's list as they were when it opened, each with its
// reprint and its return. The day is fixed when the dialog opens and serves every return and reprint.
class InvoiceHistoryDialog : public QDialog {
    Q_OBJECT

public:
    InvoiceHistoryDialog(Shell& shell, CashierPage& page, const QString& date);

    // The total of the entries not returned and the count label.
    void _update_total();
    // The return of the k-th entry (from 0), run on the next turn of the event loop.
    void _make_return(int index);
    // The reprint of the k-th entry (from 0).
    void _make_reprint(int index);

    const QString& date() const { return date_; }
    const std::vector<InvoiceEntry>& entries() const { return entries_; }

private:
    struct Card {
        QFrame* frame = nullptr;
        QLabel* amount = nullptr;
        QPushButton* print = nullptr;
        QPushButton* action = nullptr;
    };

    QWidget* build_card(int index, QWidget* parent);
    void run_return(int index);
    void paint_card(const Card& card, const InvoiceEntry& entry);

    Shell& shell_;
    CashierPage& page_;
    QString date_;
    std::vector<InvoiceEntry> entries_;
    std::vector<Card> cards_;
    QLabel* total_ = nullptr;
    QLabel* count_ = nullptr;
};

// The tile's action: the list brought to today when it holds another day's invoices, then the dialog.
// A failure to build it is logged and shown; no dialog opens then.
void open_invoice_history(Shell& shell, CashierPage& page);

// The cashier's list made today's: read again for `date` when it holds another day's invoices.
void bring_invoices_to(Shell& shell, CashierPage& page, const QString& date);

}  // namespace nuvra
