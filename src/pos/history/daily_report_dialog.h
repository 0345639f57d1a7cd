#pragma once

#include <QDialog>
#include <QString>

#include "pos/logic/daily_report_store.h"

class QLabel;
class QLineEdit;

namespace nuvra {

class CashierPage;
class Shell;

// "التقرير اليومي": the day's figures, the withdrawals, expenses and cash-box moves the cashier records,
// the relay of the day with its text report, and the save of the entries alone. The day is fixed
// when the dialog opens and serves every write, the report's title and its date.
class DailyReportDialog : public QDialog {
    Q_OBJECT

public:
    DailyReportDialog(Shell& shell, CashierPage& page, const QString& date);

    void _show_logs_popup();
    void _update_summary_numbers();
    void _add_withdrawal();
    void _add_expense();
    void _save_cash_box();
    void _do_relay_print();
    void _save_ops_only();

    const QString& date() const { return date_; }
    const DayOpening& opening() const { return opening_; }

    // The withdrawals field: the amount "إضافة سحب" records and the day's withdrawals a relay writes.
    QLineEdit* wd_field = nullptr;
    QLineEdit* wd_reason = nullptr;
    QLineEdit* add_field = nullptr;
    // Never shown: the purchases a relay writes when no purchase expenses are recorded.
    QLineEdit* purch_field = nullptr;
    QLineEdit* purchase_amount = nullptr;
    QLineEdit* purchase_note = nullptr;
    QLineEdit* variable_amount = nullptr;
    QLineEdit* variable_note = nullptr;
    QLineEdit* box_out_amount = nullptr;
    QLineEdit* box_out_note = nullptr;
    QLineEdit* box_in_amount = nullptr;
    QLineEdit* box_in_note = nullptr;

private:
    QWidget* build_summary_column();
    QWidget* build_entries_column();
    QLabel* summary_row(QWidget* box, const QString& caption, const char* name, const QString& colour);
    QLineEdit* amount_input(const char* name, QWidget* parent);
    QLineEdit* text_input(const char* name, const QString& placeholder, QWidget* parent);
    void show_cash(double cash);
    // The relay fields of the cashier after a relay of the dialog's day.
    void set_relay_fields(double sales, double purchases, double withdrawals, double added);

    Shell& shell_;
    CashierPage& page_;
    QString date_;
    DayOpening opening_;
    // The record and the carried fields as the dialog opened, for "حفظ الإدخالات".
    EntriesOpening entries_opening_;

    QLabel* sales_value_ = nullptr;
    QLabel* purchases_value_ = nullptr;
    QLabel* withdrawals_value_ = nullptr;
    QLabel* variable_value_ = nullptr;
    QLabel* cash_value_ = nullptr;
    QLabel* profit_value_ = nullptr;
};

// The tile's action: the list brought to today when it holds another day's invoices, today's figures
// into the cashier's day fields, then the dialog.
void open_daily_report(Shell& shell, CashierPage& page);

// "سجل العمليات": the day's purchase expenses, withdrawal notes and variable expenses, newest first.
class DayLogsDialog : public QDialog {
    Q_OBJECT

public:
    DayLogsDialog(Shell& shell, const QString& date, QWidget* parent);
};

// "طباعة التقرير": the text report in a plain-text box, to copy or print.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(Shell& shell, const QString& text, QWidget* parent);

private:
    Shell& shell_;
    QString text_;
};

}  // namespace nuvra
