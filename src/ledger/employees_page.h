#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "shell/api/ledger.h"
#include "shell/registry.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace nuvra {

class PieChart;
class Shell;

// The employees page (slot P_EMP): the fixed costs (one salary per employee and the rent) with their
// editor, the month's payroll table with typed sales, bonuses and penalties, the salary card that
// enters them, the pie of the fixed costs against the average monthly sales, and the way into the
// users-and-roles dialog.
class EmployeesPage : public QWidget, public EmployeesComponent, public PageHook {
    Q_OBJECT

public:
    EmployeesPage(Shell& shell, QWidget* parent);

    // EmployeesComponent: refills the table, the totals and the pie for today's month.
    void _refresh_emp() override;

    // PageHook: navigation refills the page; Ctrl+S saves the editor's row.
    void on_shown() override { _refresh_emp(); }
    bool has_quick_save() const override { return true; }
    SaveResult quick_save() override { return _add_emp(); }

    // Adds the editor's name as a fixed cost or gives an existing one the typed value, then refills the
    // page and runs the hub: nothing when a field is empty or the value does not read, failed with the
    // error when the write failed.
    SaveResult _add_emp();
    // Deletes the table's current row after the question (the rent only gets its information box).
    void _del_emp();
    void _on_emp_row_clicked(QTableWidgetItem* item);
    void _on_emp_sales_changed(QTableWidgetItem* item);
    void _calc_net_salary();
    void _save_emp_adjustment();
    void _show_salary_log();

    // The employee the salary card shows, and that employee's base as the table shows it.
    std::optional<QString> _sal_current_emp;
    double _sal_current_base = 0;

    QLineEdit* txt_en = nullptr;
    QLineEdit* txt_es = nullptr;
    QLabel* lbl_tsal = nullptr;
    QLabel* lbl_spd = nullptr;
    PieChart* emp_pie = nullptr;
    QLabel* lbl_fc_total = nullptr;
    QTableWidget* tbl_emp = nullptr;
    QLabel* _sal_name_lbl = nullptr;
    QLabel* _sal_base_lbl = nullptr;
    QLabel* _sal_sales_lbl = nullptr;
    QComboBox* _adj_type = nullptr;
    QLineEdit* _adj_amount = nullptr;
    QLineEdit* _adj_reason = nullptr;
    QLabel* _sal_net_lbl = nullptr;

private:
    QWidget* build_header();
    QWidget* build_editor_card();
    QWidget* build_table_card();
    QWidget* build_salary_card();
    QFrame* _sal_chip(const QString& title, QLabel* value_lbl, const QString& accent, QWidget* parent);
    void clear_salary_card();

    Shell& shell_;
    Registration<EmployeesComponent> employees_registration_;
    Registration<PageHook> hook_registration_;
};

// Builds the employees page for its slot.
QWidget* _pg_employees(Shell& shell, QWidget* parent);

}  // namespace nuvra
