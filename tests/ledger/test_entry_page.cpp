/*
 * Drives the ledger's entry page through a real window, checking both what the widgets show and
 * what reaches the database. A test usually seeds days in its own WindowFixture, opens the page,
 * selects a day by clicking its cell, fills the fields, saves, and reads the rows back with SQL.
 * Seeding comes before opening, so the first drawing of the calendar already sees the rows. The
 * expected cells and titles rest on the fixture's clock, which by default puts today at
 * 2026-03-16. A ModalPilot has to exist before the click that opens a dialog, because that click
 * does not return until the dialog is closed.
 */
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include "core/textforms.h"
#include "ledger/calendar.h"
#include "ledger/entry_page.h"
#include "ledger/ledger_components.h"
#include "ledger/logic/day_entry.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/day_summary.h"
#include "ledger/logic/finance_rules.h"
#include "text_lines.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The ledger without its dashboard, whose estimate of the margin factor would rewrite the day profits
// these tests read.
ComponentSet ledger_components() {
    ComponentSet set;
    add_ledger_components(set);
    // The erase has to follow add_ledger_components, which fills the set.
    set.pages.erase(P_DASH);
    return set;
}

// The entry page of a window opened on it, the launch screen put away as a user who chose a page.
EntryPage* open_entry(WindowFixture& fixture) {
    MainWindow& window = fixture.open(ledger_components());
    window.hide_launch_screen();
    window._nav(P_ENTRY);
    // The cast gives null if the widget at P_ENTRY is not an EntryPage, and most callers use the
    // result unchecked. Fields on the window, such as the margin factor, can be set only after
    // this call, since the window is created here.
    return qobject_cast<EntryPage*>(window.stack()->widget(P_ENTRY));
}

// The day cell of the last redraw (cells of earlier redraws linger until the event loop deletes them).
DayCell* cell(EntryPage* page, const QString& date) {
    // Walks the layout rather than the page's children, as the layout holds just the cells now
    // shown. An item without a widget is skipped, and the match is on the object name, for example
    // cal_day_2026-03-10.
    for (int i = 0; i < page->cal_grid_l->count(); ++i) {
        QWidget* found = page->cal_grid_l->itemAt(i)->widget();
        if (found != nullptr && found->objectName() == QStringLiteral("cal_day_") + date) {
            return qobject_cast<DayCell*>(found);
        }
    }
    // Null means that the shown month has no such day; one test relies on this to prove that 29
    // February 2026 is not drawn.
    return nullptr;
}

// A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but the caller
// carries on with its next line. Look a cell up again after a click, because a redraw replaces it.
void click_day(EntryPage* page, const QString& date) {
    DayCell* day = cell(page, date);
    QVERIFY2(day != nullptr, qPrintable(date));
    QTest::mouseClick(day, Qt::LeftButton);
}

// setText replaces the whole content and skips any validator, so text that keystrokes might not
// produce, such as "12a", still reaches the save.
void type(QLineEdit* field, const QString& text) {
    field->setText(text);
}

// The click runs the button's slots before it returns. If a slot opens a modal dialog, the call
// blocks here until something closes it.
void click(EntryPage* page, const QString& text) {
    QPushButton* button = button_with_text(page, text);
    QVERIFY2(button != nullptr, qPrintable(text));
    button->click();
}

// Gives nullopt when the day has no row, which is how tests tell "not written" from "written with
// zeros". A null day_profit stays visible through Row::is_null.
std::optional<Row> record(WindowFixture& fixture, const QString& date) {
    return fixture.db()->query_one(
        QStringLiteral(
            "SELECT sales, purchases, invoices, withdrawals, added_capital, day_profit FROM daily_records "
            "WHERE date = ?"),
        {date});
}

// Renders each variable expense as note=amount, with the amount grouped by fmt, so 2000 under the
// note غاز becomes "غاز=2,000". Ordering by id keeps insertion order, so an exact list comparison
// is stable.
QStringList variable_rows(WindowFixture& fixture, const QString& date) {
    QStringList rows;
    for (const Row& row : fixture.db()->query(
             QStringLiteral(
                 "SELECT note, amount FROM expenses WHERE date = ? AND type = 'variable' ORDER BY id"),
             {date})) {
        rows << row.text(QStringLiteral("note")) + QLatin1Char('=') + fmt(row.real(QStringLiteral("amount")));
    }
    return rows;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH.
class TestEntryPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The page exists as soon as the window opens but draws no calendar until it is visited, hence
    // zero cells before the shortcut and 31 after it.
    void navigation_draws_the_month() {
        WindowFixture fixture;
        // The figures after the date are sales, purchases, invoices, withdrawals, added capital
        // and day profit; nullopt in the last place stores no day profit.
        upsert_day(*fixture.db(), QStringLiteral("2026-03-10"), 250000, 40000, 80, 0, 0, 1.0);
        MainWindow& window = fixture.open(ledger_components());
        auto* page = qobject_cast<EntryPage*>(window.stack()->widget(P_ENTRY));
        QVERIFY(page != nullptr);
        QCOMPARE(page->findChildren<DayCell*>().size(), 0);
        QCOMPARE(page->lbl_sel_day->text(), QStringLiteral(" اختر يوماً من التقويم"));
        window.hide_launch_screen();
        // Ctrl+2 has to reach the entry page by itself, so this test does not use open_entry,
        // which navigates by a direct call.
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(window.stack()->currentIndex(), int(P_ENTRY));
        QCOMPARE(page->cal_title->text(), QStringLiteral("مارس 2026"));
        QCOMPARE(page->findChildren<DayCell*>().size(), 31);
        // March 2026 starts on a Sunday: one placeholder before the 1st, three after the 31st.
        QCOMPARE(page->cal_grid_l->count(), 35);
        int row = 0;
        int column = 0;
        int span = 0;
        // The week starts on Saturday in column 0, so Sunday the 1st sits at row 0, column 1. Both
        // spans go into one variable because neither is checked.
        page->cal_grid_l->getItemPosition(page->cal_grid_l->indexOf(cell(page, "2026-03-01")), &row, &column,
                                          &span, &span);
        QCOMPARE(std::pair(row, column), std::pair(0, 1));
        QCOMPARE(cell(page, "2026-03-10")->day_class(), DayClass::Excellent);  // no fixed costs: bep 0
        QCOMPARE(cell(page, "2026-03-11")->day_class(), DayClass::NoRecord);
        QVERIFY(cell(page, "2026-03-11")->findChild<QLabel*>() != nullptr);
        // The 17th is the first day after the fixture's today, so it is the nearest date that must
        // count as future.
        QCOMPARE(cell(page, "2026-03-17")->day_class(), DayClass::Future);

        // A redraw replaces the cells; the old ones go once the event loop runs.
        page->_refresh_calendar();
        // Deferred deletions have to be delivered explicitly here. Without this call the replaced
        // cells would still be children of the page, and the count could be 62 instead of 31.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page->findChildren<DayCell*>().size(), 31);
    }

    // full_height says whether the cells reach 90 pixels; in the smallest window they must shrink
    // below that instead of overlapping.
    void a_short_window_squeezes_the_rows_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("full_height");
        QTest::newRow("the smallest window") << QSize(1100, 680) << false;
        QTest::newRow("a tall window") << QSize(1300, 1100) << true;
    }
    // Uses a month that needs six rows, the tallest calendar there is. 1 May 2026 is a Friday, so
    // six places come before it, and 6 + 31 = 37 places do not fit in five rows of seven.
    void a_short_window_squeezes_the_rows() {
        QFETCH(QSize, size);
        QFETCH(bool, full_height);
        WindowFixture fixture;
        MainWindow& window = fixture.open(ledger_components(), QStringLiteral("admin"), size);
        window.hide_launch_screen();
        window._nav(P_ENTRY);
        auto* page = qobject_cast<EntryPage*>(window.stack()->widget(P_ENTRY));
        page->_cal_next();
        page->_cal_next();  // May 2026: six rows
        // Compares each day with the one a week later, which lies directly below it.
        // QRect::bottom() is the last pixel inside the rectangle, so rows that merely touch pass:
        // a bottom of 89 above a top of 90 is accepted. The minimum of 20 pixels stops rows from
        // passing by collapsing to almost nothing.
        const auto rows_apart = [page] {
            for (int day = 1; day + 7 <= 31; ++day) {
                const QRect upper = cell(page, QDate(2026, 5, day).toString(Qt::ISODate))->geometry();
                const QRect lower = cell(page, QDate(2026, 5, day + 7).toString(Qt::ISODate))->geometry();
                if (upper.bottom() >= lower.top() || upper.height() < 20) {
                    return false;
                }
            }
            return true;
        };
        // The layout settles only as events are processed, so the check is retried while the event
        // loop runs. Each attempt looks the cells up again.
        QTRY_VERIFY(rows_apart());
        // The 31st is in the sixth row, so it shows whether even the last row got its full height.
        QCOMPARE(cell(page, "2026-05-31")->height() >= 90, full_height);
    }

    // Covers the three kinds of cell: a recorded day loads its figures, an unrecorded day clears
    // the fields, and a future day ignores the click.
    void cell_clicks() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-10"), 1500.7, 250.25, 12, 100, 0, std::nullopt);
        upsert_day(*fixture.db(), QStringLiteral("2026-03-20"), 9000, 0, 0, 0, 0, std::nullopt);
        EntryPage* page = open_entry(fixture);

        click_day(page, "2026-03-10");
        QCOMPARE(page->_cal_selected, std::optional(QStringLiteral("2026-03-10")));
        QCOMPARE(page->lbl_sel_day->text(),
                 QStringLiteral("الثلاثاء\n") + ltr_isolated(QStringLiteral("2026-03-10")));
        QCOMPARE(page->txt_s->text(), QStringLiteral("1500.7"));
        QCOMPARE(page->txt_p->text(), QStringLiteral("250.25"));
        QCOMPARE(page->txt_w->text(), QStringLiteral("100"));
        QCOMPARE(page->txt_a->text(), QStringLiteral("0"));
        // The thicker border marks the selected cell. It is read from a fresh lookup, as the click
        // may have redrawn the calendar.
        QVERIFY(cell(page, "2026-03-10")->styleSheet().contains(QStringLiteral("2.5px")));
        // Choosing a recorded day raises no toast; the announcement that follows belongs to days
        // without a record.
        QCOMPARE(toast_text(*fixture.window), QString());

        click_day(page, "2026-03-12");
        QCOMPARE(toast_text(*fixture.window), QStringLiteral("يوم جديد — %1 — أدخل البيانات واحفظ")
                                                  .arg(ltr_isolated(QStringLiteral("2026-03-12"))));
        // The fields still held the figures of the 10th. Had they not been reset, saving would
        // have copied that day's figures to the 12th.
        for (QLineEdit* field : {page->txt_s, page->txt_p, page->txt_w, page->txt_a, page->txt_vc}) {
            QCOMPARE(field->text(), QStringLiteral("0"));
        }

        // A future day, with or without a record, shows no figures and cannot be chosen.
        click_day(page, "2026-03-20");
        QCOMPARE(page->_cal_selected, std::optional(QStringLiteral("2026-03-12")));
        // The 20th has a record with sales of 9000, yet its cell holds a single label, so the
        // figures are hidden because the day is in the future and not because they are missing.
        QCOMPARE(cell(page, "2026-03-20")->findChildren<QLabel*>().size(), 1);
    }

    void arrows_cross_the_year_end() {
        // A clock in January makes one step back change both month and year, and two steps forward
        // from there cross into 2026 again and reach February.
        WindowFixture fixture(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
        upsert_day(*fixture.db(), QStringLiteral("2025-12-31"), 700, 0, 0, 0, 0, 1.0);
        EntryPage* page = open_entry(fixture);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("cal_prev")), Qt::LeftButton);
        QCOMPARE(page->cal_title->text(), QStringLiteral("ديسمبر 2025"));
        click_day(page, "2025-12-31");
        // A day of an earlier month can still be selected and read; only saving it is refused.
        QCOMPARE(page->txt_s->text(), QStringLiteral("700"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("cal_next")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("cal_next")), Qt::LeftButton);
        QCOMPARE(page->cal_title->text(), QStringLiteral("فبراير 2026"));
        QVERIFY(cell(page, "2026-02-28") != nullptr);
        QVERIFY(cell(page, "2026-02-29") == nullptr);
        // The shown month and the selection survive a trip to another page.
        fixture.window->_nav(P_DASH);
        fixture.window->_nav(P_ENTRY);
        QCOMPARE(page->cal_title->text(), QStringLiteral("فبراير 2026"));
        // The selected day lies outside the shown month, so the selection is kept separately from
        // the cells.
        QCOMPARE(page->_cal_selected, std::optional(QStringLiteral("2025-12-31")));
    }

    // The refusal comes at save time: the old day can be opened and its field changed, but the
    // stored sales stay at 700 although the field holds 99999.
    void a_past_month_is_refused() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-02-27"), 700, 0, 9, 0, 0, 1.0);
        EntryPage* page = open_entry(fixture);
        page->_cal_prev();
        click_day(page, "2026-02-27");
        type(page->txt_s, QStringLiteral("99999"));
        QString title;
        QString text;
        // The pilot presses OK and copies the box's title and text first, since the box may be
        // gone by the time the click returns.
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        click(page, QStringLiteral("حفظ اليوم"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تنبيه"));
        QCOMPARE(text, QStringLiteral("يمكن تعديل بيانات الشهر الحالي فقط."));
        QCOMPARE(record(fixture, "2026-02-27")->real(QStringLiteral("sales")), 700.0);
    }

    void saving_a_day_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("typed");  // sales, purchases, withdrawals, added capital, variable
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("has_profit");
        // Today may still bring sales, so a zero leaves day_profit null instead of recording a
        // loss. The next row is the counterpart: for an earlier day the missing sales are final,
        // so a profit is stored even with blank fields.
        QTest::newRow("today without sales: no day profit")
            << "2026-03-16" << QStringList{"0", "500", "0", "0", "0"} << true << false;
        QTest::newRow("an earlier day without sales")
            << "2026-03-02" << QStringList{"", "", "", "", ""} << true << true;
        // Arabic-Indic digits, surrounding blanks and a minus sign all have to be readable.
        QTest::newRow("decimals and negatives as typed")
            << "2026-03-05" << QStringList{"1500.5", "-20", "٣٠٠", " 7 ", "0"} << true << true;
        QTest::newRow("letters: nothing written")
            << "2026-03-05" << QStringList{"12a", "0", "0", "0", "0"} << false << false;
        // A separator is refused rather than interpreted, although fmt itself writes amounts with
        // one. For the refused rows has_profit is not looked at.
        QTest::newRow("a thousands separator: nothing written")
            << "2026-03-05" << QStringList{"1,000", "0", "0", "0", "0"} << false << false;
    }
    void saving_a_day() {
        QFETCH(QString, date);
        QFETCH(QStringList, typed);
        QFETCH(bool, written);
        QFETCH(bool, has_profit);
        WindowFixture fixture;
        // Rent of 310000 over the 31 days of March gives a daily share of 10000, the last argument
        // of day_profit in the check below.
        fixture.db()->upsert_fc(RENT_LABEL, 310000);
        EntryPage* page = open_entry(fixture);
        fixture.window->fields().margin_factor = 0.5;
        click_day(page, date);
        // This order has to match the columns of typed, as the two lists are paired by index.
        const QList<QLineEdit*> fields = {page->txt_s, page->txt_p, page->txt_w, page->txt_a, page->txt_vc};
        for (int i = 0; i < fields.size(); ++i) {
            type(fields[i], typed[i]);
        }
        click(page, QStringLiteral("حفظ اليوم"));
        const std::optional<Row> row = record(fixture, date);
        QCOMPARE(row.has_value(), written);
        if (!written) {
            // Unreadable input must not be reported with the error prefix used for a failed write.
            QCOMPARE(toast_text(*fixture.window).startsWith(QStringLiteral("خطأ")), false);
            return;
        }
        // The expected figures come from the parser, so this compares the stored row with
        // read_day_fields and not with numbers written out here.
        const std::optional<DayFigures> figures =
            read_day_fields(typed[0], typed[1], typed[2], typed[3], typed[4]);
        QCOMPARE(row->real(QStringLiteral("sales")), figures->sales);
        QCOMPARE(row->real(QStringLiteral("purchases")), figures->purchases);
        QCOMPARE(row->real(QStringLiteral("withdrawals")), figures->withdrawals);
        QCOMPARE(row->real(QStringLiteral("added_capital")), figures->added_capital);
        QCOMPARE(!row->is_null(QStringLiteral("day_profit")), has_profit);
        if (has_profit) {
            QCOMPARE(row->real(QStringLiteral("day_profit")), day_profit(figures->sales, 0.5, 10000));
        }
        // The calendar shows the saved day.
        QVERIFY(cell(page, date)->day_class() != DayClass::NoRecord);
    }

    // Loading a day and saving it untouched must not change it, which guards against rounding in
    // the fields and against losing values that the form does not show.
    void an_unchanged_save_keeps_every_figure() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-10"), 1500.7, 0.1, 57, 33.25, 0, std::nullopt);
        auto db = fixture.db();
        db->exec(QStringLiteral(
                     "INSERT INTO expenses(date, type, amount, note) VALUES('2026-03-10', 'variable', 0.2, "
                     "'الكاشير'), ('2026-03-10', 'variable', 0.1, ?)"),
                 {MANUAL_EXPENSE_NOTE});
        db->close();
        EntryPage* page = open_entry(fixture);
        click_day(page, "2026-03-10");
        // The field shows the cashier's 0.2 plus the manual 0.1 at full double precision, where
        // the sum is 0.30000000000000004 and not 0.3.
        QCOMPARE(page->txt_vc->text(), QStringLiteral("0.30000000000000004"));
        click(page, QStringLiteral("حفظ اليوم"));
        const std::optional<Row> row = record(fixture, "2026-03-10");
        QCOMPARE(row->real(QStringLiteral("sales")), 1500.7);
        QCOMPARE(row->real(QStringLiteral("purchases")), 0.1);
        QCOMPARE(row->real(QStringLiteral("withdrawals")), 33.25);
        // The form has no field for invoices, so the save has to carry the stored 57 over.
        QCOMPARE(row->real(QStringLiteral("invoices")), 57.0);
        // QCOMPARE allows a tiny relative difference between doubles, so a manual share recomputed
        // from the total need not match 0.1 to the last bit.
        QCOMPARE(variable_expenses(*fixture.db(), "2026-03-10").manual, 0.1);
    }

    // The variable field holds the day's total, while a save may alter only the manual row. With
    // 2000 from the cashier, typing 5000 leaves that row alone and stores the difference, 3000, as
    // the manual one.
    void the_manual_row_beside_a_cashier_row() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-10"), 90000, 0, 40, 0, 0, std::nullopt);
        fixture.db()->exec(
            QStringLiteral("INSERT INTO expenses(date, type, amount, note) VALUES('2026-03-10', "
                           "'variable', 2000, 'غاز')"));
        EntryPage* page = open_entry(fixture);
        click_day(page, "2026-03-10");
        QCOMPARE(page->txt_vc->text(), QStringLiteral("2000"));
        type(page->txt_vc, QStringLiteral("5000"));
        click(page, QStringLiteral("حفظ اليوم"));
        const QStringList both = {QStringLiteral("غاز=2,000"),
                                  MANUAL_EXPENSE_NOTE + QStringLiteral("=3,000")};
        QCOMPARE(variable_rows(fixture, "2026-03-10"), both);
        // Saving the same total again must give the same two rows. Were the manual row added to
        // instead of replaced, or the total stored whole, the second pass would show it.
        for (int again = 0; again < 2; ++again) {
            click_day(page, "2026-03-10");
            QCOMPARE(page->txt_vc->text(), QStringLiteral("5000"));
            click(page, QStringLiteral("حفظ اليوم"));
            QCOMPARE(variable_rows(fixture, "2026-03-10"), both);
        }
        // A total of 0 is less than the cashier's 2000. The manual row disappears, no negative row
        // is stored, and the cashier's row stays.
        type(page->txt_vc, QStringLiteral("0"));
        click(page, QStringLiteral("حفظ اليوم"));
        QCOMPARE(variable_rows(fixture, "2026-03-10"), QStringList{QStringLiteral("غاز=2,000")});
        QCOMPARE(record(fixture, "2026-03-10")->real(QStringLiteral("invoices")), 40.0);
    }

    // The two ways of saving report differently: Ctrl+S confirms with a toast while the button
    // stays silent on success, and both show the error when the write fails.
    void save_outcomes_data() {
        QTest::addColumn<bool>("by_key");  // Ctrl+S, else the button "حفظ اليوم"
        QTest::addColumn<QString>("day");  // empty: none selected
        QTest::addColumn<QString>("sales");
        QTest::addColumn<bool>("broken");  // the manual row's write fails
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("toast");
        QTest::newRow("Ctrl+S, no day selected") << true << ""
                                                 << "100" << false << false << "";
        QTest::newRow("Ctrl+S, a field that does not read") << true << "2026-03-10"
                                                            << "abc" << false << false << "";
        QTest::newRow("Ctrl+S, saved") << true << "2026-03-10"
                                       << "100" << false << true << "تم حفظ قيود اليوم";
        QTest::newRow("Ctrl+S, a failed write") << true << "2026-03-10"
                                                << "100" << true << false << "خطأ: disk is full";
        QTest::newRow("button, saved") << false << "2026-03-10"
                                       << "100" << false << true << "";
        QTest::newRow("button, a failed write") << false << "2026-03-10"
                                                << "100" << true << false << "خطأ: disk is full";
    }
    void save_outcomes() {
        QFETCH(bool, by_key);
        QFETCH(QString, day);
        QFETCH(QString, sales);
        QFETCH(bool, broken);
        QFETCH(bool, written);
        QFETCH(QString, toast);
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-01"), 10, 0, 0, 0, 0, 1.0);
        EntryPage* page = open_entry(fixture);
        if (!day.isEmpty()) {
            click_day(page, day);
        }
        type(page->txt_s, sales);
        // A non-zero variable expense makes the save insert a manual row, and that insert is what
        // the trigger below can stop.
        type(page->txt_vc, QStringLiteral("900"));
        if (broken) {
            // RAISE(ABORT) undoes only the statement that failed, not the transaction around it.
            // The day record can therefore be absent afterwards only if the save rolls back or
            // never wrote it. The trigger is added after the page is open, so it affects the save
            // alone.
            fixture.db()->exec_script(
                QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON expenses "
                               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"));
        }
        // Selecting a day without a record has just raised its own toast. Hiding the bar makes
        // sure that the text read below comes from the save.
        fixture.window->notif_bar()->hide();
        if (by_key) {
            QTest::keyClick(fixture.window.get(), Qt::Key_S, Qt::ControlModifier);
        } else {
            click(page, QStringLiteral("حفظ اليوم"));
        }
        QCOMPARE(toast_text(*fixture.window), toast);
        // The record and its manual row are one unit: a failed write leaves neither.
        QCOMPARE(record(fixture, "2026-03-10").has_value(), written);
        QCOMPARE(variable_rows(fixture, "2026-03-10").size(), written ? 1 : 0);
        // The button redraws the calendar after its save; Ctrl+S leaves that to the next redraw.
        if (!day.isEmpty()) {
            QCOMPARE(cell(page, day)->day_class() != DayClass::NoRecord, written && !by_key);
        }
    }

    void the_summary_of_the_selected_day() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-10"), 40000, 10000, 12, 2000, 500, -250.0);
        EntryPage* page = open_entry(fixture);
        click_day(page, "2026-03-10");
        // The expected text is built from the same record and the fixture's clock, so the test
        // checks that the dialog shows it unaltered, not how it is worded.
        const QString expected =
            day_summary_text(*read_day_summary(*fixture.db(), "2026-03-10", 0, fixture.clock.now()));
        QString title;
        QString shown;
        QString copied_note;
        QStringList off_the_right;
        // The handlers answer the dialogs in the order they open, and the second runs inside the
        // first: the click on the copy button blocks until its message box is dismissed. What the
        // test needs later is captured in local variables while the widgets exist.
        ModalPilot pilot({
            [&](QWidget* dialog) {
                title = dialog->windowTitle();
                shown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("day_summary_text"))->toPlainText();
                off_the_right = lines_off_the_right(dialog->findChild<QPlainTextEdit*>());
                QVERIFY(dialog->findChild<QPlainTextEdit*>()->isReadOnly());
                QVERIFY(dialog->findChild<QPlainTextEdit*>()->font().fixedPitch());
                // The font drawn, under the window's style sheet, is a fixed-width one that lines up the
                // figures.
                QVERIFY(QFontInfo(dialog->findChild<QPlainTextEdit*>()->font()).fixedPitch());
                button_with_text(dialog, QStringLiteral("نسخ"))->click();
            },
            [&](QWidget* box) {
                copied_note = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                // The summary is reached as the parent of the message box, so this also requires
                // the box to be opened over the summary. Closing it here lets the outer click on
                // the page return.
                button_with_text(box->parentWidget(), QStringLiteral("إغلاق"))->click();
            },
        });
        click(page, QStringLiteral("ملخص اليوم"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("ملخص 2026-03-10"));
        QCOMPARE(shown, expected);
        // Every line reads from the right, the rules and the lines that begin with a figure included.
        QVERIFY2(off_the_right.isEmpty(), qPrintable(off_the_right.join(QLatin1Char('\n'))));
        // The seeded day profit is -250, so the line has to carry the red mark.
        QVERIFY(shown.contains(QStringLiteral("🔴 ربح / خسارة اليوم:")));
        QCOMPARE(copied_note, QStringLiteral("تم النسخ إلى الحافظة"));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    void the_summary_without_a_selected_day_data() {
        QTest::addColumn<bool>("today_recorded");
        QTest::addColumn<QString>("title");  // empty: nothing opens
        QTest::newRow("today's record, not the oldest") << true << "ملخص 2026-03-16";
        QTest::newRow("no record today: nothing") << false << "";
    }
    // With no day selected the summary is that of today. The date list shows 2026-03-01 at that
    // moment, which proves that its current entry is not what decides.
    void the_summary_without_a_selected_day() {
        QFETCH(bool, today_recorded);
        QFETCH(QString, title);
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-01"), 10, 0, 0, 0, 0, 1.0);
        if (today_recorded) {
            upsert_day(*fixture.db(), QStringLiteral("2026-03-16"), 20, 0, 0, 0, 0, std::nullopt);
        }
        EntryPage* page = open_entry(fixture);
        QCOMPARE(page->cmb_dates->currentText(), QStringLiteral("2026-03-01"));
        QString opened;
        // A pilot with no handler expects no dialog; one that opens anyway is recorded in
        // problems().
        ModalPilot pilot;
        if (!title.isEmpty()) {
            pilot.expect([&opened](QWidget* dialog) {
                opened = dialog->windowTitle();
                button_with_text(dialog, QStringLiteral("إغلاق"))->click();
            });
        }
        // The dialog is modal: by the time the click returns it has been answered (or refused).
        click(page, QStringLiteral("ملخص اليوم"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(opened, title);
    }

    // Today has a record here, so an empty result shows that a selected day without one does not
    // fall back to today.
    void a_selected_day_without_a_record_opens_nothing() {
        WindowFixture fixture;
        upsert_day(*fixture.db(), QStringLiteral("2026-03-16"), 20, 0, 0, 0, 0, std::nullopt);
        EntryPage* page = open_entry(fixture);
        click_day(page, "2026-03-11");
        ModalPilot pilot;
        click(page, QStringLiteral("ملخص اليوم"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }
};

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so the moc output has to be included after it.
QTEST_MAIN(TestEntryPage)
#include "test_entry_page.moc"
