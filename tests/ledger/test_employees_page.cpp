#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include "admin/admin_components.h"
#include "core/textforms.h"
#include "ledger/employees_page.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/payroll_store.h"
#include "shell/api/advisor.h"
#include "stand_ins.h"
#include "ui/charts.h"
#include "ui/theme.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

struct EmployeesWindow {
    // The month's fixed costs as the finance rules read them at each of the hub's advisor steps (after
    // its employees step).
    std::vector<double> fixed_costs;
    WindowFixture fixture;
    EmployeesPage* page = nullptr;

    // Seeded before the window exists, so the page finds the rows on its first fill. They get the
    // ids 1 to 3 and add up to 1,200,000, the base of the totals expected in the tests.
    EmployeesWindow() {
        auto db = fixture.db();
        db->upsert_fc(RENT_LABEL, 300000);
        db->upsert_fc(QStringLiteral("علي"), 500000);
        db->upsert_fc(QStringLiteral("سارة"), 400000);
    }

    EmployeesPage* open() {
        ComponentSet set;
        add_ledger_components(set);
        add_admin_components(set);
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            auto* advisor = new RecordingAdvisor(shell, parent);
            advisor->during_refresh = [this, &shell] {
                fixed_costs.push_back(_fc_totals(shell.db(), shell.clock().today()).total);
            };
            return advisor;
        });
        MainWindow& window = fixture.open(std::move(set));
        window.hide_launch_screen();
        window._nav(P_EMP);
        page = qobject_cast<EmployeesPage*>(window.stack()->widget(P_EMP));
        fixed_costs.clear();
        return page;
    }
    MainWindow& window() { return *fixture.window; }

    // Looks the row up by name at each call, since saves and deletes change the table. It gives -1
    // when the name is not there.
    int row_of(const QString& name) const {
        for (int r = 0; r < page->tbl_emp->rowCount(); ++r) {
            if (page->tbl_emp->item(r, 0)->text() == name) {
                return r;
            }
        }
        return -1;
    }
    QTableWidgetItem* item(const QString& name, int column) const {
        const int r = row_of(name);
        return r < 0 ? nullptr : page->tbl_emp->item(r, column);
    }
    QString cell(const QString& name, int column) const {
        QTableWidgetItem* found = item(name, column);
        // A missing row gives a text that no test expects in a cell, so the comparison fails with
        // a readable message instead of a crash.
        return found ? found->text() : QStringLiteral("<none>");
    }
    QStringList names() const {
        QStringList names;
        for (int r = 0; r < page->tbl_emp->rowCount(); ++r) {
            names << page->tbl_emp->item(r, 0)->text();
        }
        return names;
    }
    // A click of the user on the row's name cell.
    void click_row(const QString& name) {
        QTableWidgetItem* found = item(name, 0);
        // In a helper the macro normally returns from the helper alone, so the test function runs
        // on after a failure here.
        QVERIFY2(found != nullptr, qPrintable(name));
        // visualItemRect is in viewport coordinates, so the row has to be scrolled into view for
        // the click to land on it.
        page->tbl_emp->scrollToItem(found);
        QTest::mouseClick(page->tbl_emp->viewport(), Qt::LeftButton, {},
                          page->tbl_emp->visualItemRect(found).center());
    }
    void click(const QString& text) {
        QPushButton* button = button_with_text(page, text);
        QVERIFY2(button != nullptr, qPrintable(text));
        // Clicks the button directly, without mouse coordinates. A modal dialog opened by it keeps
        // this call from returning until the dialog closes.
        button->click();
    }
    QString toast() { return toast_text(window()); }
    // Clears away a message left by earlier steps, so that an empty toast afterwards means that
    // the action itself showed none.
    void quiet() { window().notif_bar()->hide(); }

    // The caller owns the returned object, which is not the one the shell works with.
    std::unique_ptr<DB> db() const { return fixture.db(); }
    QStringList fixed_cost_rows() const {
        QStringList rows;
        for (const Row& row : db()->get_fc()) {
            // fmt rounds to whole numbers, so 550000.5 appears as 550,000 here. A test that cares
            // about the fraction has to read the value itself.
            rows << QStringLiteral("%1:%2=%3")
                        .arg(row.text(QStringLiteral("id")), row.text(QStringLiteral("label")),
                             fmt(row.real(QStringLiteral("value"))));
        }
        return rows;
    }
    int count(const char* table) const {
        // A table name cannot be bound as a parameter, so it is put into the text. The callers
        // pass fixed names only.
        return db()->scalar(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table))).toInt();
    }
    void break_writes(const char* table, const char* event) const {
        // The event is part of the trigger name, so the same table can have its inserts and its
        // updates broken together. The message in RAISE is the text that later appears in the
        // error toast.
        db()->exec_script(QStringLiteral("CREATE TRIGGER broken_%1_%2 BEFORE %2 ON %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;")
                              .arg(QLatin1String(table), QLatin1String(event)));
    }
};

// A user's double click on the table: the press and release of the first click, then the second.
void double_click(EmployeesPage* page, QPoint at) {
    QTest::mouseClick(page->tbl_emp->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(page->tbl_emp->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(page->tbl_emp->viewport(), Qt::LeftButton, {}, at);
}

// The editor of a table cell being typed into.
QLineEdit* open_editor(EmployeesPage* page) {
    for (QLineEdit* editor : page->tbl_emp->viewport()->findChildren<QLineEdit*>()) {
        // A closed editor is deleted later from the event loop and can still be among the
        // children, so a hidden one is passed over.
        if (editor->isVisible()) {
            return editor;
        }
    }
    return nullptr;
}

// Works on a style sheet whose first declaration is the colour: "color: #abc; font-size: 9px" is
// cut at the first semicolon, then at the colon, and gives "#abc".
QString colour_of(const QLabel* label) {
    return label->styleSheet().section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 1).trimmed();
}

// Answers the question box, noting what it showed.
struct BoxSeen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool no_by_default = false;
};

// The returned function keeps the pointer and runs later, while the box is open. The BoxSeen must
// therefore outlive the pilot, which is why tests declare it first.
ModalPilot::Answer answer_box(QMessageBox::StandardButton which, BoxSeen* seen) {
    return [which, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->format = box->textFormat();
        seen->no_by_default =
            box->button(QMessageBox::No) && box->defaultButton() == box->button(QMessageBox::No);
        // Comes last because the click closes the box. Everything worth noting has been copied by
        // then.
        box->button(which)->click();
    };
}

}  // namespace

class TestEmployeesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_page_as_built_and_as_months_pass() {
        EmployeesWindow w;
        set_employee_sales(*w.db(), QStringLiteral("علي"), 2026, 3, 1250000);
        add_adjustment(*w.db(), QStringLiteral("سارة"), 2026, 3, {PENALTY_TYPE, 25000, QString()});
        upsert_day(*w.db(), QStringLiteral("2026-02-10"), 9000000, 0, 0, 0, 0, std::nullopt);
        EmployeesPage* page = w.open();
        QCOMPARE(w.window().fields().days_in_month, 31);
        QStringList headings;
        for (int c = 0; c < page->tbl_emp->columnCount(); ++c) {
            headings << page->tbl_emp->horizontalHeaderItem(c)->text();
        }
        QCOMPARE(headings, (QStringList{"الاسم", "مبيعات 3/2026", "الراتب الأساسي", "حوافز الشهر",
                                        "عقوبات الشهر", "الراتب الجديد"}));
        QCOMPARE(w.names(), (QStringList{RENT_LABEL, "علي", "سارة"}));
        QCOMPARE(w.cell(RENT_LABEL, 1), NO_NUMBER);
        QCOMPARE(w.cell(RENT_LABEL, 2), QStringLiteral("300,000"));
        QCOMPARE(w.cell(RENT_LABEL, 5), QStringLiteral("300,000"));
        QCOMPARE(w.cell("علي", 1), QStringLiteral("1,250,000"));
        QCOMPARE(w.cell("سارة", 4), QStringLiteral("25,000"));
        QCOMPARE(w.cell("سارة", 5), QStringLiteral("375,000"));
        QCOMPARE(w.item("سارة", 5)->foreground().color(), QColor::fromString(T["red_light"]));
        QCOMPARE(w.item("علي", 5)->foreground().color(), QColor::fromString(T["gold"]));
        // Only an employee's sales cell takes typing.
        QVERIFY(w.item("علي", 1)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!w.item(RENT_LABEL, 1)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!w.item("علي", 0)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!w.item("علي", 2)->flags().testFlag(Qt::ItemIsEditable));
        QCOMPARE(page->tbl_emp->rowHeight(0), 42);
        QCOMPARE(page->lbl_tsal->text(), QStringLiteral("875,000"));
        QCOMPARE(page->lbl_spd->text(), QStringLiteral("يومي: 28,226 د.ع"));
        QCOMPARE(page->emp_pie->slices().size(), 3);
        QCOMPARE(
            page->lbl_fc_total->text(),
            QStringLiteral(
                "متوسط المبيعات لآخر 1 أشهر: 9,000,000 د.ع\nالرواتب: 875,000 د.ع  |  الإيجار: 300,000 د.ع"));

        // A row written elsewhere shows at the next visit of the page.
        w.db()->upsert_fc(QStringLiteral("منى"), 100000);
        w.window()._nav(P_DASH);
        w.window()._nav(P_EMP);
        QCOMPARE(w.names(), (QStringList{RENT_LABEL, "علي", "سارة", "منى"}));

        // Into April: the heading and the daily divisor stay those of the start; the figures are April's.
        w.fixture.clock.set(QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
        w.window()._nav(P_EMP);
        QCOMPARE(page->tbl_emp->horizontalHeaderItem(1)->text(), QStringLiteral("مبيعات 3/2026"));
        QCOMPARE(w.cell("علي", 1), NO_NUMBER);
        QCOMPARE(w.cell("سارة", 4), NO_NUMBER);
        QCOMPARE(page->lbl_tsal->text(), QStringLiteral("1,000,000"));
        QCOMPARE(page->lbl_spd->text(), QStringLiteral("يومي: 32,258 د.ع"));
    }

    void add_and_change_by_label() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        const QStringList before = w.fixed_cost_rows();
        page->txt_en->setText(QStringLiteral("  منى "));
        page->txt_es->setText(QStringLiteral("٣٥٠٠٠٠"));
        w.click(QStringLiteral("حفظ"));
        QCOMPARE(w.fixed_cost_rows(), before + QStringList{"4:منى=350,000"});
        QCOMPARE(w.names(), (QStringList{RENT_LABEL, "علي", "سارة", "منى"}));
        QVERIFY(page->txt_en->text().isEmpty() && page->txt_es->text().isEmpty());
        // The hub ran after the write, and the finance rules already count the new salary.
        QCOMPARE(w.fixed_costs, std::vector<double>{1550000});

        // A click copies the row into the editor: a changed salary keeps the row's id and place.
        w.click_row(QStringLiteral("علي"));
        QCOMPARE(page->txt_en->text(), QStringLiteral("علي"));
        QCOMPARE(page->txt_es->text(), QStringLiteral("500000"));
        page->txt_es->setText(QStringLiteral("550000.5"));
        QTest::keyClick(&w.window(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.toast(), QStringLiteral("تم حفظ بيانات التكاليف"));
        QCOMPARE(w.fixed_cost_rows(),
                 (QStringList{"1:الإيجار=300,000", "2:علي=550,000", "3:سارة=400,000", "4:منى=350,000"}));
        QCOMPARE(w.db()->get_fc()[1].real(QStringLiteral("value")), 550000.5);
        QCOMPARE(w.fixed_costs.back(), 1600000.5);

        // The rent takes a new value the same way.
        w.click_row(RENT_LABEL);
        page->txt_es->setText(QStringLiteral("320000"));
        w.click(QStringLiteral("حفظ"));
        QCOMPARE(w.fixed_cost_rows().front(), QStringLiteral("1:الإيجار=320,000"));

        // A changed name is a new row; the old one stays until it is deleted.
        w.click_row(QStringLiteral("سارة"));
        page->txt_en->setText(QStringLiteral("سارة أحمد"));
        w.click(QStringLiteral("حفظ"));
        QCOMPARE(w.names(), (QStringList{RENT_LABEL, "علي", "سارة", "منى", "سارة أحمد"}));
        QCOMPARE(w.fixed_costs.size(), size_t(4));
    }

    void save_outcomes_data() {
        QTest::addColumn<bool>("by_key");  // Ctrl+S, else the button "حفظ"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<bool>("broken");  // the write fails
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("toast");
        QTest::newRow("Ctrl+S, no name") << true << " "
                                         << "1000" << false << false << "";
        QTest::newRow("Ctrl+S, no salary") << true << "منى"
                                           << "" << false << false << "";
        QTest::newRow("Ctrl+S, a thousands separator") << true << "منى"
                                                       << "1,000" << false << false << "";
        QTest::newRow("Ctrl+S, letters") << true << "منى"
                                         << "ألف" << false << false << "";
        QTest::newRow("Ctrl+S, saved") << true << "منى"
                                       << " 1000 " << false << true << "تم حفظ بيانات التكاليف";
        QTest::newRow("Ctrl+S, a failed write") << true << "منى"
                                                << "1000" << true << false << "خطأ: disk is full";
        QTest::newRow("Ctrl+S, a failed change") << true << "علي"
                                                 << "1000" << true << false << "خطأ: disk is full";
        QTest::newRow("button, saved") << false << "منى"
                                       << "1000" << false << true << "";
        QTest::newRow("button, a failed write") << false << "منى"
                                                << "1000" << true << false << "خطأ: disk is full";
    }
    void save_outcomes() {
        QFETCH(bool, by_key);
        QFETCH(QString, name);
        QFETCH(QString, salary);
        QFETCH(bool, broken);
        QFETCH(bool, written);
        QFETCH(QString, toast);
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        if (broken) {
            w.break_writes("fixed_costs", "INSERT");
            w.break_writes("fixed_costs", "UPDATE");
        }
        const QStringList before = w.fixed_cost_rows();
        page->txt_en->setText(name);
        page->txt_es->setText(salary);
        w.quiet();
        if (by_key) {
            QTest::keyClick(&w.window(), Qt::Key_S, Qt::ControlModifier);
        } else {
            w.click(QStringLiteral("حفظ"));
        }
        QCOMPARE(w.toast(), toast);
        QCOMPARE(w.fixed_cost_rows() != before, written);
        QCOMPARE(w.fixed_costs.size(), size_t(written ? 1 : 0));
        // Nothing typed is lost unless it was saved.
        QCOMPARE(page->txt_en->text().isEmpty(), written);
        QCOMPARE(page->txt_es->text().isEmpty(), written || salary.isEmpty());
    }

    void the_rent_cannot_be_deleted() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        w.click_row(RENT_LABEL);
        BoxSeen seen;
        ModalPilot pilot({answer_box(QMessageBox::Ok, &seen)});
        w.click(QStringLiteral("حذف"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(seen.title, QStringLiteral("تنبيه"));
        QCOMPARE(seen.text, QStringLiteral("لا يمكن حذف بند الإيجار — يمكنك تعديل قيمته فقط."));
        QCOMPARE(w.count("fixed_costs"), 3);
        QVERIFY(w.fixed_costs.empty());

        // Without a current row there is nothing to delete and nothing to ask.
        w.window()._nav(P_EMP);
        QCOMPARE(page->tbl_emp->currentRow(), -1);
        ModalPilot none;
        w.click(QStringLiteral("حذف"));
        QVERIFY2(none.problems().isEmpty(), qPrintable(none.problems()));
    }

    void the_delete_question_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the row") << "علي" << false;
        QTest::newRow("yes deletes it") << "علي" << true;
        QTest::newRow("a name that looks like markup") << "<b>سعيد</b>" << true;
    }
    void the_delete_question() {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        EmployeesWindow w;
        w.db()->upsert_fc(QStringLiteral("<b>سعيد</b>"), 200000);
        set_employee_sales(*w.db(), name, 2026, 3, 7000);
        add_adjustment(*w.db(), name, 2026, 3, {BONUS_TYPE, 40000, QString()});
        w.open();
        w.click_row(name);
        BoxSeen seen;
        ModalPilot pilot({answer_box(yes ? QMessageBox::Yes : QMessageBox::No, &seen)});
        w.click(QStringLiteral("حذف"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(seen.title, QStringLiteral("تأكيد الحذف"));
        QCOMPARE(seen.text,
                 QStringLiteral("هل تريد حذف  '%1'  من التكاليف الثابتة؟\nلا يمكن التراجع عن هذا الإجراء.")
                     .arg(name));
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(seen.no_by_default);
        QCOMPARE(w.row_of(name) >= 0, !yes);
        QCOMPARE(w.count("fixed_costs"), yes ? 3 : 4);
        // The employee's sales and entries stay; the entries still count in the month's fixed costs.
        QCOMPARE(w.count("employee_sales"), 1);
        QCOMPARE(w.count("employee_adjustments"), 1);
        if (yes) {
            const double base = name == QStringLiteral("علي") ? 500000 : 200000;
            QCOMPARE(w.fixed_costs, std::vector<double>{1400000 - base + 40000});
        } else {
            QVERIFY(w.fixed_costs.empty());
        }
    }

    void delete_clears_the_card() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        w.click_row(QStringLiteral("سارة"));
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("سارة"));
        // Deleting another employee (chosen with the arrow keys) leaves the card alone.
        QTest::keyClick(page->tbl_emp, Qt::Key_Up);
        QCOMPARE(page->tbl_emp->currentRow(), w.row_of(QStringLiteral("علي")));
        {
            BoxSeen first;
            ModalPilot other({answer_box(QMessageBox::Yes, &first)});
            w.click(QStringLiteral("حذف"));
            QVERIFY2(other.problems().isEmpty(), qPrintable(other.problems()));
        }
        QCOMPARE(w.row_of(QStringLiteral("علي")), -1);
        // The card is cleared by comparing names, so it keeps its employee when somebody else is
        // deleted.
        QCOMPARE(page->_sal_current_emp, std::optional(QStringLiteral("سارة")));
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("سارة"));

        BoxSeen seen;
        ModalPilot pilot({answer_box(QMessageBox::Yes, &seen)});
        // The row needs a new click, because the previous deletion took away the current row.
        w.click_row(QStringLiteral("سارة"));
        // With a valid amount in place, the missing employee is the one reason left for refusing
        // the entry below.
        page->_adj_amount->setText(QStringLiteral("5000"));
        w.click(QStringLiteral("حذف"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // The name and the base behind the card must go too, not just the labels, since a saved
        // entry goes to the stored name.
        QCOMPARE(page->_sal_current_emp, std::nullopt);
        QCOMPARE(page->_sal_current_base, 0.0);
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("— اختر موظفاً —"));
        for (QLabel* label : {page->_sal_base_lbl, page->_sal_sales_lbl, page->_sal_net_lbl}) {
            QCOMPARE(label->text(), NO_NUMBER);
        }
        // An entry can no longer go to someone who has left.
        w.click(QStringLiteral("حفظ القيد"));
        QCOMPARE(w.toast(), QStringLiteral("اختر موظفاً أولاً"));
        QCOMPARE(w.count("employee_adjustments"), 0);
    }

    void a_failed_delete_shows_its_error() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        w.break_writes("fixed_costs", "DELETE");
        w.click_row(QStringLiteral("علي"));
        BoxSeen seen;
        ModalPilot pilot({answer_box(QMessageBox::Yes, &seen)});
        w.click(QStringLiteral("حذف"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(w.toast(), QStringLiteral("خطأ: disk is full"));
        QCOMPARE(w.count("fixed_costs"), 3);
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("علي"));
        QVERIFY(w.fixed_costs.empty());
    }

    void sales_cells_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::addColumn<QString>("shown");   // after the next refresh
        QTest::newRow("a figure") << "1500"
                                  << "1500"
                                  << "1,500";
        QTest::newRow("thousands separators") << "1,250,000"
                                              << "1250000"
                                              << "1,250,000";
        QTest::newRow("Arabic-Indic digits") << "٧٥٠"
                                             << "750"
                                             << "750";
        QTest::newRow("0: stored, shown as a dash") << "0"
                                                    << "0"
                                                    << "—";
        QTest::newRow("empty counts as 0") << ""
                                           << "0"
                                           << "—";
        QTest::newRow("letters: nothing, the text stays") << "ألف"
                                                          << ""
                                                          << "—";
        QTest::newRow("a dash: nothing") << "—"
                                         << ""
                                         << "—";
    }
    void sales_cells() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        EmployeesWindow w;
        w.open();
        w.item(QStringLiteral("علي"), 1)->setText(typed);
        QCOMPARE(w.cell("علي", 1), typed);
        const Rows rows =
            w.db()->query(QStringLiteral("SELECT employee, year, month, sales FROM employee_sales"));
        QCOMPARE(rows.size(), size_t(stored.isEmpty() ? 0 : 1));
        if (!stored.isEmpty()) {
            QCOMPARE(rows[0].text(QStringLiteral("employee")), QStringLiteral("علي"));
            QCOMPARE(rows[0].integer(QStringLiteral("year")) * 100 + rows[0].integer(QStringLiteral("month")),
                     202603);
            QCOMPARE(rows[0].real(QStringLiteral("sales")), stored.toDouble());
        }
        QCOMPARE(w.toast(), QString());
        QVERIFY(w.fixed_costs.empty());
        w.window()._nav(P_EMP);
        QCOMPARE(w.cell("علي", 1), shown);
    }

    void a_sales_cell_typed_by_the_user() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        for (const char* typed : {"2,000", "3500"}) {
            const QRect cell = page->tbl_emp->visualItemRect(w.item(QStringLiteral("سارة"), 1));
            double_click(page, cell.center());
            // The editor may open a moment after the double click, so the check is repeated until
            // it is there.
            QTRY_VERIFY(open_editor(page) != nullptr);
            QLineEdit* editor = open_editor(page);
            // Typing then replaces the old content. On the second pass the cell holds "2,000",
            // which would otherwise mix with the new digits.
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromUtf8(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            // Enter commits from the event loop.
            QTRY_COMPARE(w.cell("سارة", 1), QString::fromUtf8(typed));
        }
        // The second figure replaced the first: one row for the employee and the month.
        QCOMPARE(w.count("employee_sales"), 1);
        QCOMPARE(employee_month_sales(*w.db(), QStringLiteral("سارة"), 2026, 3), 3500.0);
        // The rent's cell does not open for typing.
        const QRect rent = page->tbl_emp->visualItemRect(w.item(RENT_LABEL, 1));
        // The same gesture that opened the employee's cell, so a closed editor here is due to the
        // cell and not to the click.
        double_click(page, rent.center());
        // Handles waiting events first, so an editor that was about to open would be found by the
        // next line.
        QTest::qWait(0);
        QVERIFY(open_editor(page) == nullptr);
    }

    void a_failed_sales_write_shows_its_error() {
        EmployeesWindow w;
        w.open();
        // The page wraps the database error in its own prefix, and the edit must not fail
        // silently.
        w.break_writes("employee_sales", "INSERT");
        w.item(QStringLiteral("علي"), 1)->setText(QStringLiteral("1500"));
        QCOMPARE(w.toast(), QStringLiteral("خطأ: disk is full"));
    }

    void the_rent_row_click_keeps_the_card() {
        EmployeesWindow w;
        set_employee_sales(*w.db(), QStringLiteral("علي"), 2026, 3, 64000);
        EmployeesPage* page = w.open();
        w.click_row(QStringLiteral("علي"));
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("علي"));
        QCOMPARE(page->_sal_base_lbl->text(), QStringLiteral("500,000 د.ع"));
        QCOMPARE(page->_sal_sales_lbl->text(), QStringLiteral("64,000 د.ع"));
        // Without entries the net equals the base salary. This label puts two spaces before the
        // unit, the others one.
        QCOMPARE(page->_sal_net_lbl->text(), QStringLiteral("500,000  د.ع"));
        page->_adj_amount->setText(QStringLiteral("12"));
        // Clicking the rent fills the editor fields, so that its value can be changed, but the
        // card and the half-typed entry stay with the last employee.
        w.click_row(RENT_LABEL);
        QCOMPARE(page->txt_en->text(), RENT_LABEL);
        QCOMPARE(page->txt_es->text(), QStringLiteral("300000"));
        QCOMPARE(page->_sal_current_emp, std::optional(QStringLiteral("علي")));
        // The base must stay with the name; taking the rent's 300000 here would give the employee
        // a wrong net.
        QCOMPARE(page->_sal_current_base, 500000.0);
        QCOMPARE(page->_sal_name_lbl->text(), QStringLiteral("علي"));
        QCOMPARE(page->_adj_amount->text(), QStringLiteral("12"));
        // The next entry still goes to the employee.
        w.click(QStringLiteral("حفظ القيد"));
        QCOMPARE(employee_month_adjustments(*w.db(), QStringLiteral("علي"), 2026, 3).size(), size_t(1));
    }

    void entries_data() {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("kind");  // the index in _adj_type
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("net");  // _sal_net_lbl afterwards
        QTest::newRow("no employee chosen") << false << 0 << "100"
                                            << "اختر موظفاً أولاً"
                                            << "—";
        QTest::newRow("no amount") << true << 0 << ""
                                   << "أدخل مبلغاً صحيحاً"
                                   << "400,000  د.ع";
        QTest::newRow("0") << true << 0 << "0"
                           << "أدخل مبلغاً صحيحاً"
                           << "400,000  د.ع";
        QTest::newRow("below 0") << true << 1 << "-50"
                                 << "أدخل مبلغاً صحيحاً"
                                 << "400,000  د.ع";
        QTest::newRow("letters") << true << 0 << "مئة"
                                 << "أدخل مبلغاً صحيحاً"
                                 << "400,000  د.ع";
        QTest::newRow("a bonus with separators") << true << 0 << "25,000"
                                                 << " تم حفظ مكافأة بمبلغ 25,000 د.ع"
                                                 << "425,000  د.ع";
        QTest::newRow("a penalty") << true << 1 << "700.4"
                                   << " تم حفظ خصم بمبلغ 700 د.ع"
                                   << "399,300  د.ع";
        QTest::newRow("a penalty above the salary") << true << 1 << "450000"
                                                    << " تم حفظ خصم بمبلغ 450,000 د.ع"
                                                    << "0  د.ع";
    }
    void entries() {
        QFETCH(bool, chosen);
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(QString, toast);
        QFETCH(QString, net);
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        if (chosen) {
            w.click_row(QStringLiteral("سارة"));
        }
        page->_adj_type->setCurrentIndex(kind);
        page->_adj_amount->setText(amount);
        page->_adj_reason->setText(QStringLiteral("  تأخير "));
        w.click(QStringLiteral("حفظ القيد"));
        QCOMPARE(w.toast(), toast);
        QCOMPARE(page->_sal_net_lbl->text(), net);
        const bool saved = toast.startsWith(QLatin1Char(' '));
        const std::vector<Adjustment> stored =
            employee_month_adjustments(*w.db(), QStringLiteral("سارة"), 2026, 3);
        QCOMPARE(stored.size(), size_t(saved ? 1 : 0));
        QCOMPARE(page->_adj_amount->text().isEmpty(), saved || amount.isEmpty());
        if (saved) {
            QCOMPARE(stored[0].type, kind == 0 ? BONUS_TYPE : PENALTY_TYPE);
            QCOMPARE(stored[0].amount, read_number(amount, {.remove_commas = true}).value());
            QCOMPARE(stored[0].reason, QStringLiteral("تأخير"));
            QVERIFY(page->_adj_reason->text().isEmpty());
            // The table shows the entry; a penalty above the salary gives a net of 0 in red.
            QCOMPARE(w.cell("سارة", 5), net.section(QLatin1Char(' '), 0, 0));
            QCOMPARE(colour_of(page->_sal_net_lbl), kind == 0 ? T["gold"] : T["red_light"]);
        }
        // Entries do not run the hub.
        QVERIFY(w.fixed_costs.empty());
    }

    void a_failed_entry_shows_its_error() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        // The amount is valid and an employee is chosen, so the entry fails in the write itself
        // and not in the checks before it. The typed amount must survive that.
        w.break_writes("employee_adjustments", "INSERT");
        w.click_row(QStringLiteral("علي"));
        page->_adj_amount->setText(QStringLiteral("1000"));
        w.click(QStringLiteral("حفظ القيد"));
        QCOMPARE(w.toast(), QStringLiteral("خطأ: disk is full"));
        QCOMPARE(page->_adj_amount->text(), QStringLiteral("1000"));
    }

    void the_log_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("with_entries");
        QTest::newRow("without entries") << "علي" << false;
        QTest::newRow("with entries") << "علي" << true;
        QTest::newRow("a name that looks like markup") << "<i>ليلى</i>" << true;
    }
    void the_log() {
        QFETCH(QString, name);
        QFETCH(bool, with_entries);
        EmployeesWindow w;
        w.db()->upsert_fc(QStringLiteral("<i>ليلى</i>"), 500000);
        // An entry of the month before. The log covers one month only, so neither 99 nor its
        // reason may turn up.
        add_adjustment(*w.db(), name, 2026, 2, {BONUS_TYPE, 99, QStringLiteral("الشهر الماضي")});
        if (with_entries) {
            add_adjustment(*w.db(), name, 2026, 3, {BONUS_TYPE, 50000, QStringLiteral("أداء")});
            // An entry without a reason, which the log has to show as a dash.
            add_adjustment(*w.db(), name, 2026, 3, {PENALTY_TYPE, 20000, QString()});
        }
        EmployeesPage* page = w.open();
        w.click_row(name);
        QCOMPARE(page->_sal_name_lbl->text(), name);
        QCOMPARE(page->_sal_name_lbl->textFormat(), Qt::PlainText);
        // These are filled from inside the pilot, because the dialog and its labels exist only
        // while the click on the log button is still running.
        QString title;
        QString header;
        Qt::TextFormat header_format = Qt::AutoText;
        QString empty;
        QStringList cells;
        QStringList summary;
        QSize size;
        ModalPilot pilot({[&](QWidget* dialog) {
            title = dialog->windowTitle();
            size = dialog->minimumSize();
            auto* band = dialog->findChild<QLabel*>(QStringLiteral("salary_log_header"));
            header = band->text();
            header_format = band->textFormat();
            // The dialog shows either this label or the table. Both lookups are conditional, so
            // the copied values tell afterwards which one was there.
            if (auto* none = dialog->findChild<QLabel*>(QStringLiteral("salary_log_empty"))) {
                empty = none->text();
            }
            if (auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("salary_log_table"))) {
                for (int r = 0; r < table->rowCount(); ++r) {
                    for (int c = 0; c < table->columnCount(); ++c) {
                        cells << table->item(r, c)->text();
                    }
                }
                QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("السبب"));
                QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
                // The four totals are looked up only along with the table; a month without entries
                // leaves the summary empty.
                for (const char* figure : {"log_base", "log_bonuses", "log_penalties", "log_net"}) {
                    summary << dialog->findChild<QLabel*>(QString::fromLatin1(figure))->text();
                }
            }
            // The dialog has to be closed here, or the click that opened it would not return.
            qobject_cast<QDialog*>(dialog)->reject();
        }});
        w.click(QStringLiteral("عرض السجل"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("سجل %1 — 3/2026").arg(name));
        QCOMPARE(header, QStringLiteral("سجل القيود — ") + name);
        // The name is part of the header, so plain text keeps one that looks like markup readable
        // as typed.
        QCOMPARE(header_format, Qt::PlainText);
        QVERIFY(size.width() >= 520 && size.height() >= 350);
        if (!with_entries) {
            QCOMPARE(empty, QStringLiteral("لا توجد قيود مسجلة لهذا الشهر"));
            QVERIFY(cells.isEmpty());
            // The checks below concern the table, which a month without entries does not have.
            return;
        }
        QCOMPARE(cells, (QStringList{"مكافأة", "50,000 د.ع", "أداء", "خصم", "20,000 د.ع", "—"}));
        // 500000 + 50000 - 20000 = 530000. The signs are part of the labels' text.
        QCOMPARE(summary, (QStringList{"500,000 د.ع", "+50,000 د.ع", "-20,000 د.ع", "530,000 د.ع"}));
    }

    void the_log_without_an_employee() {
        EmployeesWindow w;
        w.open();
        // No dialog may open without an employee; the toast takes its place.
        ModalPilot pilot;
        w.click(QStringLiteral("عرض السجل"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(w.toast(), QStringLiteral("اختر موظفاً أولاً"));
    }

    void a_comparison_that_fails() {
        EmployeesWindow w;
        EmployeesPage* page = w.open();
        // The two salaries, as no sales are recorded in this window. This shows that the chart was
        // filled before the failure.
        QCOMPARE(page->emp_pie->slices().size(), 2);
        // Renaming the table makes the query for the sales average fail, while the fixed costs
        // stay readable.
        w.db()->exec(QStringLiteral("ALTER TABLE daily_records RENAME TO daily_records_away"));
        // Called directly, so the failure happens in this fill and not in some other page's.
        page->_refresh_emp();
        // The old slices must go, since they would no longer match the message beside them.
        QVERIFY(page->emp_pie->slices().isEmpty());
        QCOMPARE(page->lbl_fc_total->text(), QStringLiteral("تعذر تجهيز مقارنة المصاريف بالمبيعات"));
        // The rest of the page is filled all the same.
        QCOMPARE(page->lbl_tsal->text(), QStringLiteral("900,000"));
    }

    void the_header_button_opens_users_and_roles() {
        EmployeesWindow w;
        w.open();
        QString opened;
        ModalPilot pilot({[&opened](QWidget* dialog) {
            // The class is read from the meta-object, so the test needs no header of the dialog,
            // and the name includes the namespace.
            opened = QString::fromLatin1(dialog->metaObject()->className());
            qobject_cast<QDialog*>(dialog)->reject();
        }});
        w.click(QStringLiteral("المستخدمون وإدارة الأدوار"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(opened, QStringLiteral("nuvra::UsersRolesDialog"));
    }
};

// Real widgets, clicks and dialogs need the full widget application, unlike the guiless main used
// for pure logic tests.
QTEST_MAIN(TestEmployeesPage)
#include "test_employees_page.moc"
