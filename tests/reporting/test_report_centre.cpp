/*
 * Follows reports from the choice of a period through the browser preview and the save dialog to
 * the PDF and its toast. Each test has its own window and temporary folder, and TMPDIR points into
 * that folder so that previews can be counted. Tests either open the period dialog, with a
 * ModalPilot answering the boxes in order, or call _run_report_request and _export_pdf directly. A
 * lambda in choose_pdf_path takes the place of the save dialog: it records the question and
 * returns chosen_path. The full report draws on the dashboard's figures, kept in _last_summary,
 * while the others read the database.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "report_fixture.h"
#include "reporting/long_work.h"
#include "reporting/report_centre.h"
#include "reporting/report_period_dialog.h"
#include "reporting/reporting_components.h"
#include "shell/topbar.h"
#include "stand_ins.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Wide enough to hold every date that cash_invoices and march_summary use.
const ReportPeriod MARCH{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")};

ComponentSet report_components() {
    ComponentSet set;
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new RecordingRefresh(shell, parent); });
    add_reporting_components(set);
    return set;
}

QStringList items_of(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// Runs `steps` on the period dialog and closes it when the steps leave it open.
ModalPilot::Answer on_dialog(std::function<void(ReportPeriodDialog*)> steps) {
    // The steps are moved into the answer because it runs later, when the dialog opens. A modal of
    // another kind is closed first, so that the code waiting on it can return, and QFAIL then
    // leaves before the steps could receive a null pointer.
    return [steps = std::move(steps)](QWidget* modal) {
        auto* dialog = qobject_cast<ReportPeriodDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            QFAIL("the period dialog was expected");
        }
        steps(dialog);
        // A check that fails inside the steps returns from the steps only. Without this the dialog
        // would stay open and the test would wait on it.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    };
}

// The figures are easy to find again in the printed text: 1234567 must show as 1,234,567 and a
// gross_mg of 31.5 as 31.5%.
PeriodSummary march_summary(const QString& store = QStringLiteral("Cafe Nuvra")) {
    PeriodSummary summary;
    summary.store = store;
    summary.d1 = MARCH.first;
    summary.d2 = MARCH.last;
    summary.sales = 1234567;
    summary.purchases = 400000;
    summary.fixed = 300000;
    summary.net = 98765;
    summary.margin = 0.688;
    summary.wd = 5000;
    summary.gross_mg = 31.5;
    summary.days_with_sales = 2;
    for (const char* date : {"2025-03-01", "2025-03-02", "2025-03-03"}) {
        DayRecord record;
        record.date = QString::fromLatin1(date);
        // The date ending in 3 gets no sales. The other two get 617283.5 each, which adds up to
        // the 1234567 above and agrees with days_with_sales = 2.
        record.sales = record.date.endsWith(QLatin1Char('3')) ? 0 : 617283.5;
        summary.recs.push_back(record);
    }
    return summary;
}

}  // namespace

class TestReportCentre : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temp;
    // Declared after temp so that the window is destroyed before the folder it writes to.
    std::unique_ptr<WindowFixture> fixture;
    // Borrowed, like the two pointers below: the window lives in fixture, and init takes all three
    // anew for each test.
    MainWindow* window = nullptr;
    ReportCentre* centre = nullptr;
    RecordingRefresh* refresh = nullptr;
    QStringList choices;  // "title|proposal" of every save dialog
    // What the replaced save dialog answers. An empty string plays a user who cancels.
    QString chosen_path;

    std::unique_ptr<DB> db() { return fixture->db(); }
    QString out(const QString& name) const { return temp->filePath(QStringLiteral("out/") + name); }
    // Finds the previews only because init points TMPDIR at this folder. The list is sorted by
    // name and not by age, so first() identifies a preview only while there is just one.
    QStringList preview_files() const {
        return QDir(temp->filePath(QStringLiteral("tmp")))
            .entryList({QStringLiteral("nuvra_report_preview_*.html")}, QDir::Files, QDir::Name);
    }
    const std::vector<QUrl>& opened() const { return fixture->platform.desktop_.opened; }
    // Three days with one invoice each. In the dialog's lists they become index 0 for 2025-03-01
    // up to index 2 for 2025-03-03, which the tests rely on when they pick a period by index.
    void cash_invoices() {
        auto store = db();
        add_invoice(*store, QStringLiteral("2025-03-01"), QStringLiteral("10:00:00"), 4000);
        add_invoice(*store, QStringLiteral("2025-03-02"), QStringLiteral("11:00:00"), 6000, 500);
        add_invoice(*store, QStringLiteral("2025-03-03"), QStringLiteral("12:00:00"), 2500);
    }

private Q_SLOTS:
    void init() {
        // These tests answer the boxes in order; on a loaded machine the progress of the work could
        // come between them (it has tests of its own).
        long_work_dialog_delay_ms = 60000;
        temp = std::make_unique<QTemporaryDir>();
        QDir().mkpath(temp->filePath(QStringLiteral("tmp")));
        QDir().mkpath(temp->filePath(QStringLiteral("out")));
        // Previews go to the system's temporary folder, which follows TMPDIR.
        qputenv("TMPDIR", temp->filePath(QStringLiteral("tmp")).toUtf8());
        fixture = std::make_unique<WindowFixture>();
        window = &fixture->open(report_components());
        window->hide_launch_screen();
        centre = dynamic_cast<ReportCentre*>(window->registry().reports);
        refresh = dynamic_cast<RecordingRefresh*>(window->registry().refresh);
        // The casts give null when the registry holds something else. A failure in init makes Qt
        // Test skip the test function, so no test runs with a null pointer.
        QVERIFY(centre != nullptr);
        QVERIFY(refresh != nullptr);
        choices.clear();
        chosen_path = out(QStringLiteral("chosen.pdf"));
        // Captures this and not the path, so chosen_path is read when the question is asked. A
        // test may therefore change it between two exports.
        centre->choose_pdf_path = [this](const QString& title, const QString& proposal) {
            choices << title + QLatin1Char('|') + proposal;
            return chosen_path;
        };
    }
    void cleanup() {
        // The window goes while its folders still exist, and TMPDIR is unset before the folder it
        // names is deleted.
        fixture.reset();
        qunsetenv("TMPDIR");
        temp.reset();
    }

    void the_dialog_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // Whether the dialog has the kitchen button, which the items report alone offers.
        QTest::addColumn<bool>("kitchen");
        QTest::newRow("full") << "full"
                              << "التقرير الشامل" << false;
        QTest::newRow("cash") << "cash"
                              << "تقرير إغلاق الصندوق" << false;
        QTest::newRow("items") << "items"
                               << "تقرير مبيعات المواد" << true;
        QTest::newRow("employees") << "employees"
                                   << "تقرير الموظفين" << false;
    }
    void the_dialog() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(bool, kitchen);
        {
            auto store = db();
            upsert_day(*store, QStringLiteral("2025-03-04"), 100, 0, 0, 0, 0, std::nullopt);
            add_invoice(*store, QStringLiteral("2025-03-02"), QStringLiteral("10:00:00"), 100);
            // There is no month 13, so this date must not reach the lists; neither must the word
            // yesterday below.
            add_invoice(*store, QStringLiteral("2025-13-02"), QStringLiteral("10:00:00"), 100);
            add_line(*store, QStringLiteral("Tea"), 1, 100, 0, QStringLiteral("2025-03-03"));
            add_line(*store, QStringLiteral("Tea"), 1, 100, 0, QStringLiteral("yesterday"));
        }
        // One date comes from an invoice, one from a sold line and one from a day record. The
        // lists must merge the three sources in date order.
        const QStringList dates = {"2025-03-02", "2025-03-03", "2025-03-04"};
        ModalPilot pilot({on_dialog([&](ReportPeriodDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("إعداد ") + title);
            QCOMPARE(dialog->size(), QSize(500, 300));
            QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
            QCOMPARE(items_of(dialog->date_from), dates);
            QCOMPARE(items_of(dialog->date_to), dates);
            QCOMPARE(dialog->date_from->currentText(), QStringLiteral("2025-03-02"));
            QCOMPARE(dialog->date_to->currentText(), QStringLiteral("2025-03-04"));
            QCOMPARE(dialog->status->text(), QStringLiteral("يجب إجراء المعاينة قبل التصدير"));
            QVERIFY(!dialog->btn_export->isEnabled());
            // The pointer itself is null for reports without the button; it is not just hidden.
            QCOMPARE(dialog->btn_kitchen != nullptr, kitchen);
            if (kitchen) {
                QCOMPARE(dialog->btn_kitchen->text(), QStringLiteral("تصدير لنوفرا مطبخ"));
            }
            QCOMPARE(dialog->btn_preview->text(), QStringLiteral("معاينة التقرير"));
            QCOMPARE(dialog->btn_export->text(), QStringLiteral("تصدير PDF"));
            QPushButton* cancel = button_with_text(dialog, QStringLiteral("إلغاء"));
            QVERIFY(cancel != nullptr);
            // Cancel closes the dialog here, so on_dialog finds it hidden and does not reject it a
            // second time.
            cancel->click();
            QVERIFY(!dialog->isVisible());
        })});
        centre->_open_report_period_dialog(key);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    void today_alone_on_an_empty_file() {
        ModalPilot pilot({on_dialog([](ReportPeriodDialog* dialog) {
            // With nothing recorded the lists fall back to the current day. That day is fixed for
            // these tests and not taken from the machine: the PDFs below expect 2026/03/16 10:00
            // as well.
            QCOMPARE(items_of(dialog->date_from), QStringList{QStringLiteral("2026-03-16")});
            QCOMPARE(items_of(dialog->date_to), QStringList{QStringLiteral("2026-03-16")});
        })});
        centre->_open_report_period_dialog(QStringLiteral("cash"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    void preselection_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("the dashboard's period") << "2025-03-02"
                                                << "2025-03-04"
                                                << "2025-03-02"
                                                << "2025-03-04";
        // Neither end is among the recorded days, so the dialog falls back to the first and the
        // last day it lists.
        QTest::newRow("dates the list does not hold") << "2025-02-01"
                                                      << "2025-04-01"
                                                      << "2025-03-01"
                                                      << "2025-03-05";
    }
    void preselection() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QStringList days;
        {
            auto store = db();
            for (int d = 1; d <= 5; ++d) {
                days << QStringLiteral("2025-03-0%1").arg(d);
                upsert_day(*store, days.last(), 100, 0, 0, 0, 0, std::nullopt);
            }
        }
        const QStringList top = {from, QStringLiteral("2025-03-03"), to};
        // Indexes 0 and 2 select from and to in the top bar. In the second case these are
        // 2025-02-01 and 2025-04-01, which the top bar holds but the dialog's own list of 1 to 5
        // March does not.
        window->period().set_state({top, 0, top, 2});
        ModalPilot pilot({on_dialog([&](ReportPeriodDialog* dialog) {
            QCOMPARE(items_of(dialog->date_from), days);
            QCOMPARE(dialog->date_from->currentText(), first);
            QCOMPARE(dialog->date_to->currentText(), last);
            QCOMPARE(dialog->status->text(), QStringLiteral("يجب إجراء المعاينة قبل التصدير"));
        })});
        centre->_open_report_period_dialog(QStringLiteral("employees"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    void the_preview_gate() {
        cash_invoices();
        chosen_path = out(QStringLiteral("cash.pdf"));
        QString box_title;
        QString box_text;
        bool accepted = false;
        // The dialog's steps and the warning box are separate answers. The box opens while the
        // steps are still running, when export_report is called without a valid preview, so its
        // answer must come second.
        ModalPilot pilot(
            {on_dialog([&](ReportPeriodDialog* dialog) {
                 dialog->btn_preview->click();
                 QCOMPARE(opened().size(), size_t(1));
                 QCOMPARE(preview_files().size(), 1);
                 // Safe to take the first name here because the line above has just shown that
                 // there is only one preview.
                 const QString preview = temp->filePath(QStringLiteral("tmp/") + preview_files().first());
                 QCOMPARE(opened().front(), QUrl::fromLocalFile(preview));
                 QVERIFY(file_bytes(preview).contains("تقرير إغلاق الصندوق والفواتير"));
                 // The report is the shop's business: no other account may read it.
                 QCOMPARE((QFileInfo(preview).permissions() & 0x0777).toInt(),
                          (QFileDevice::ReadUser | QFileDevice::WriteUser).toInt());
                 QVERIFY(dialog->btn_export->isEnabled());
                 QCOMPARE(dialog->status->text(),
                          QStringLiteral("فُتحت المعاينة في المتصفح؛ يمكنك طباعتها أو تصدير PDF"));
                 // Nothing was chosen by hand, so the period previewed runs from the first to the
                 // last invoice.
                 QCOMPARE(dialog->previewed()->first, QStringLiteral("2025-03-01"));
                 QCOMPARE(dialog->previewed()->last, QStringLiteral("2025-03-03"));

                 // A change, even back to the period previewed, asks for a new preview.
                 dialog->date_from->setCurrentIndex(1);
                 dialog->date_from->setCurrentIndex(0);
                 QVERIFY(!dialog->btn_export->isEnabled());
                 QVERIFY(!dialog->previewed().has_value());
                 QCOMPARE(dialog->status->text(), QStringLiteral("تغيّرت الفترة؛ أعد المعاينة قبل التصدير"));
                 // Called directly because a click on the disabled button would do nothing. The
                 // method must refuse by itself, with the warning box and before any path is asked
                 // for.
                 dialog->export_report();
                 QVERIFY(choices.isEmpty());

                 // Two previews, two files.
                 dialog->btn_preview->click();
                 QCOMPARE(preview_files().size(), 2);
                 QCOMPARE(opened().size(), size_t(2));
                 QVERIFY(opened().at(0) != opened().at(1));

                 dialog->btn_export->click();
                 // Copied out while the dialog is certain to exist; the test reads the flag after
                 // the call has returned.
                 accepted = dialog->result() == QDialog::Accepted && !dialog->isVisible();
             }),
             press(QMessageBox::Ok, &box_title, &box_text)});
        centre->_open_report_period_dialog(QStringLiteral("cash"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, QStringLiteral("المعاينة مطلوبة"));
        QCOMPARE(box_text, QStringLiteral("عاين التقرير للفترة الحالية قبل التصدير."));
        QVERIFY(accepted);
        // Exactly one question: the refused export must not have reached the save dialog. The
        // proposed name carries the period, with its dates as the dialog had them.
        QCOMPARE(choices, QStringList{QStringLiteral("حفظ تقرير إغلاق الصندوق والفواتير|"
                                                     "تقرير_إغلاق_الصندوق_2025-03-01_2025-03-03.pdf")});
        QVERIFY(file_bytes(out(QStringLiteral("cash.pdf"))).startsWith("%PDF"));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: cash.pdf"));
        // Still the two previews. Exporting a PDF opens nothing.
        QCOMPARE(opened().size(), size_t(2));
    }

    void a_reversed_period_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("warnings");
        // The number of boxes expected. The items report gives two because its kitchen button
        // checks the period as well as the preview button.
        QTest::newRow("cash") << "cash" << 1;
        QTest::newRow("items, with the kitchen button") << "items" << 2;
    }
    void a_reversed_period() {
        QFETCH(QString, key);
        QFETCH(int, warnings);
        cash_invoices();
        add_line(*db(), QStringLiteral("Tea"), 1, 100, 0, QStringLiteral("2025-03-02"));
        QStringList seen;
        // One answer serves every warning. It records the title and the text before it closes the
        // box, so the boxes can be compared as a list afterwards.
        const ModalPilot::Answer warning = [&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        };
        std::vector<ModalPilot::Answer> answers = {on_dialog([&](ReportPeriodDialog* dialog) {
            // From 2025-03-03 to 2025-03-01. The line added for Tea falls on a date the invoices
            // already have, so the lists keep three entries for both reports.
            dialog->date_from->setCurrentIndex(2);
            dialog->date_to->setCurrentIndex(0);
            dialog->btn_preview->click();
            if (dialog->btn_kitchen != nullptr) {
                dialog->btn_kitchen->click();
            }
            QVERIFY(!dialog->btn_export->isEnabled());
            QVERIFY(dialog->isVisible());
        })};
        // Each box needs an answer of its own, so the same answer is queued once for each warning
        // expected.
        for (int i = 0; i < warnings; ++i) {
            answers.push_back(warning);
        }
        ModalPilot pilot(answers);
        centre->_open_report_period_dialog(key);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // This constructor repeats the text warnings times, so both the wording and the number of
        // boxes are checked at once.
        QCOMPARE(
            seen,
            QStringList(warnings, QStringLiteral("فترة غير صحيحة|تاريخ البداية يجب أن يسبق تاريخ النهاية.")));
        // The period is checked before anything is written: there is neither a page in the browser
        // nor a file in the temporary folder.
        QVERIFY(opened().empty());
        QVERIFY(preview_files().isEmpty());
    }

    void a_cancelled_save_keeps_the_dialog() {
        cash_invoices();
        chosen_path.clear();
        ModalPilot pilot({on_dialog([&](ReportPeriodDialog* dialog) {
            dialog->btn_preview->click();
            dialog->btn_export->click();
            // Cancelling the save is not an error. The dialog stays with its preview still valid,
            // so the user can export again without a new one.
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->btn_export->isEnabled());
            QVERIFY(dialog->previewed().has_value());
        })});
        centre->_open_report_period_dialog(QStringLiteral("cash"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(choices.size(), 1);
        QCOMPARE(toast_text(*window), QString());
    }

    void an_empty_report_is_refused() {
        // The rent is stored with the same call as the employee in the_tabular_pdfs, but it must
        // not count as one. The employees report therefore has nothing to show.
        db()->upsert_fc(QStringLiteral("الإيجار"), 500000);
        QString box_title;
        QString box_text;
        ModalPilot pilot({on_dialog([](ReportPeriodDialog* dialog) {
                              dialog->btn_preview->click();
                              QVERIFY(!dialog->btn_export->isEnabled());
                              // The status is still the one the dialog opened with, since a
                              // refused preview does not count as a preview.
                              QCOMPARE(dialog->status->text(),
                                       QStringLiteral("يجب إجراء المعاينة قبل التصدير"));
                          }),
                          press(QMessageBox::Ok, &box_title, &box_text)});
        centre->_open_report_period_dialog(QStringLiteral("employees"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, QStringLiteral("لا توجد بيانات"));
        QCOMPARE(box_text, QStringLiteral("لا توجد بيانات لـ تقرير الموظفين خلال الفترة المختارة."));
        // The refused preview leaves its empty file behind.
        QCOMPARE(preview_files().size(), 1);
        QCOMPARE(QFileInfo(temp->filePath(QStringLiteral("tmp/") + preview_files().first())).size(), 0);
        QVERIFY(opened().empty());
    }

    void the_preview_document() {
        auto store = db();
        // Holds all five characters that have a meaning in HTML, to check that a shop's name
        // cannot break the page.
        store->set(settings_key::store_name, QStringLiteral("A<&>'\"B"));
        add_line(*store, QStringLiteral("<b>Tea & \"Cake\"</b>"), 3, 500, 200, QStringLiteral("2025-03-02"));
        const QString path = out(QStringLiteral("preview"));
        fixture->platform.desktop_.succeed = false;  // no browser on this machine
        // The request succeeds although the browser does not open, because the page itself was
        // written.
        QVERIFY(centre->_run_report_request(QStringLiteral("items"), MARCH, path, true));
        // The path was given without an ending, and a preview gets .html.
        const QString written = path + QStringLiteral(".html");
        QCOMPARE(opened().size(), size_t(1));
        QCOMPARE(opened().front(), QUrl::fromLocalFile(written));
        const QByteArray bytes = file_bytes(written);
        // No byte order mark here, unlike the CSV export; the page names its encoding in the meta
        // tag checked below.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const QString html = QString::fromUtf8(bytes);
        QVERIFY(html.contains(QStringLiteral("<html lang=\"ar\" dir=\"rtl\">")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        // The raw name would show that it was put into the page without escaping.
        QVERIFY(!html.contains(QStringLiteral("A<&>")));
        const auto rows = html_table_with(
            html, {"المادة", "الكمية المباعة", "سعر البيع", "التكلفة", "قيمة المبيعات", "الربح"});
        QCOMPARE(rows.size(), size_t(1));
        // Three sold at 500 make 1,500, and the profit is 3 × (500 − 200) = 900. The item's name
        // comes back as it was typed, tags included.
        QCOMPARE(rows[0], QStringList({"<b>Tea & \"Cake\"</b>", "3", "500", "200", "1,500", "900"}));
        QTextDocument document;
        document.setHtml(html);
        // Reading the page as a browser would turns the escapes back into characters, so the whole
        // name must reappear.
        QVERIFY(document.toPlainText().contains(QStringLiteral("A<&>'\"B")));
        QCOMPARE(toast_text(*window), QString());
    }

    void a_preview_that_cannot_be_written() {
        // A plain file under this name makes blocked/p.html impossible to create.
        write_bytes(out(QStringLiteral("blocked")), "a file, not a folder");
        cash_invoices();
        QString box_title;
        QString box_text;
        ModalPilot pilot({press(QMessageBox::Ok, &box_title, &box_text)});
        QVERIFY(!centre->_run_report_request(QStringLiteral("cash"), MARCH,
                                             out(QStringLiteral("blocked/p.html")), true));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, QStringLiteral("خطأ في المعاينة"));
        // Only the fixed first line is compared, as the reason after it depends on the system.
        QVERIFY2(box_text.startsWith(QStringLiteral("تعذر فتح معاينة التقرير:\n")), qPrintable(box_text));
        QVERIFY(opened().empty());
    }

    void the_tabular_pdfs_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("markers");
        // Texts that must be found in each PDF. For the items report, 1,500 is the value of 3 sold
        // at 500.
        QTest::newRow("cash") << "cash" << QStringList{"2025-03-02", "11:00:00", "6,500", "admin"};
        QTest::newRow("items") << "items" << QStringList{"Espresso", "1,500"};
        QTest::newRow("employees") << "employees" << QStringList{"Sara", "900,000"};
    }
    void the_tabular_pdfs() {
        QFETCH(QString, key);
        QFETCH(QStringList, markers);
        cash_invoices();
        {
            auto store = db();
            add_line(*store, QStringLiteral("Espresso"), 3, 500, 100, QStringLiteral("2025-03-02"));
            store->upsert_fc(QStringLiteral("Sara"), 900000);
        }
        // A name typed without its ending gets it.
        QVERIFY(centre->_run_report_request(key, MARCH, out(QStringLiteral("report")), false));
        const QString path = out(QStringLiteral("report.pdf"));
        const PdfPages pages = pdf_pages(path);
        QVERIFY(pages.count >= 1);
        // A4 on its side in points, on every page. The full report is upright instead, at 595 x
        // 842.
        QCOMPARE(pages.sizes, QStringList(pages.count, QStringLiteral("842 x 595")));
        const QString text = pdf_text(path);
        // The ends of the period and the time of printing must appear in all three reports, next
        // to the markers of their own.
        for (const QString& marker : markers + QStringList{"2025-03-01", "2025-03-31", "2026/03/16 10:00"}) {
            QVERIFY2(text.contains(marker), qPrintable(marker));
        }
        QVERIFY(!text.contains(QStringLiteral("PDF")));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: report.pdf"));
        QVERIFY(opened().empty());
    }

    void the_pdf_text_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("invoices");
        QTest::newRow("cash, a busy month") << "cash" << 170;
        QTest::newRow("cash, a page and a little") << "cash" << 40;
        QTest::newRow("items") << "items" << 0;
    }
    void the_pdf_text() {
        QFETCH(QString, key);
        QFETCH(int, invoices);
        {
            auto store = db();
            // Arabic text with characters that are special in HTML, so that the comparison also
            // covers the escaping of the name.
            store->set(settings_key::store_name, QStringLiteral("مقهى <الندى> & شركاه"));
            Transaction transaction(*store);
            for (int i = 0; i < invoices; ++i) {
                // Spreads the invoices over the month in date order by integer division. With 170
                // of them, i = 169 gives 1 + 169 × 30 / 170 = 30, so the last date is 30 March.
                const QString date = QStringLiteral("2025-03-%1")
                                         .arg(1 + i * 30 / std::max(invoices, 1), 2, 10, QLatin1Char('0'));
                // Hours run from 08 to 21 and minutes go up by 7 within the hour: i = 10 gives
                // 18:10:00.
                const QString time = QStringLiteral("%1:%2:00")
                                         .arg(8 + i % 14, 2, 10, QLatin1Char('0'))
                                         .arg(i * 7 % 60, 2, 10, QLatin1Char('0'));
                // Mixes empty, long and short names to vary the width of the column. The test for
                // 11 comes first, so i = 55 has no name although 5 divides it too.
                const QString user = i % 11 == 0  ? QString()
                                     : i % 5 == 0 ? QStringLiteral("مدير الوردية الصباحية")
                                                  : QStringLiteral("sara");
                // The product is taken first and then the remainder, so amounts lie between 1000
                // and 9999: i = 13 gives 9581 % 9000 = 581 and an amount of 1581.
                add_invoice(*store, date, time, 1000 + i * 737 % 9000, i % 7 == 0 ? 250 : 0, user,
                            i % 13 == 0 ? 1 : 0);
            }
            for (int i = 0; i < 12; ++i) {
                // Twelve different items on 1 to 12 March, with quantities of 1 to 4. Price and
                // cost rise with i, so no two rows are alike: the last has a price of 3250 and a
                // cost of 1100.
                add_line(*store, QStringLiteral("صنف رقم %1").arg(i), 1 + i % 4, 500 + 250 * i, 100 * i,
                         QStringLiteral("2025-03-%1").arg(1 + i, 2, 10, QLatin1Char('0')));
            }
            transaction.commit();
        }
        const QString path = out(QStringLiteral("report.pdf"));
        QVERIFY(centre->_run_report_request(key, MARCH, path, false));
        // The text as poppler reads it from the PDF drawn before the pages were drawn one by one: the same
        // words at the same places on the same pages.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // The row's name becomes the file's name, without commas and with underscores for spaces:
        // "cash, a busy month" reads report_cash_a_busy_month.txt. Renaming a row therefore means
        // renaming its file.
        const QString expected =
            QStringLiteral(NUVRA_REPORTING_TEST_DATA "/report_%1.txt")
                .arg(QString(tag).remove(QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QStringList expected_lines = QString::fromUtf8(file_bytes(expected)).split(QLatin1Char('\n'));
        // Even an empty text splits into one line, so more than one line shows that the expected
        // text was really read.
        QVERIFY(expected_lines.size() > 1);
        const QStringList lines = pdf_text(path).split(QLatin1Char('\n'));
        // Compares only the lines both texts have, so that the first one that differs is reported
        // by number. The check after the loop catches lines missing or added at the end.
        for (qsizetype i = 0; i < std::min(lines.size(), expected_lines.size()); ++i) {
            QVERIFY2(lines[i] == expected_lines[i], qPrintable(QStringLiteral("line %1").arg(i + 1)));
        }
        QCOMPARE(lines.size(), expected_lines.size());
    }

    void the_save_dialog_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("written");
        // An ending in capitals counts as the ending: cash.PDF stays as typed and gets no second
        // one. The proposed name of this report leaves the shop's name out.
        QTest::newRow("cash")
            << "cash"
            << "Cafe"
            << "cash.PDF"
            << "حفظ تقرير إغلاق الصندوق والفواتير|تقرير_إغلاق_الصندوق_2025-03-01_2025-03-31.pdf"
            << "cash.PDF";
        // The slash, the backslash and the control character each become an underscore, so
        // A_B_C_D. The escape takes exactly four digits, which makes the D after it a letter of
        // the name. The typed name has no ending and gets .pdf.
        QTest::newRow("full, a shop name no file name can hold")
            << "full"
            << "A/B\\C\u0007D"
            << "full"
            << "حفظ التقرير كـ PDF|تقرير_A_B_C_D_2025-03-01_2025-03-31.pdf"
            << "full.pdf";
        // Without a shop name the program's own name fills its place in the proposal.
        QTest::newRow("full, no shop name") << "full"
                                            << ""
                                            << "full.pdf"
                                            << "حفظ التقرير كـ PDF|تقرير_نوفرا_2025-03-01_2025-03-31.pdf"
                                            << "full.pdf";
    }
    void the_save_dialog() {
        QFETCH(QString, key);
        QFETCH(QString, store);
        QFETCH(QString, typed);
        QFETCH(QString, choice);
        QFETCH(QString, written);
        cash_invoices();
        window->fields()._last_summary = march_summary(store);
        chosen_path = out(typed);
        // The two ways to a save dialog: the full report by _export_pdf, with the figures set
        // above, and the others by _run_report_request without a path.
        if (key == QStringLiteral("full")) {
            QVERIFY(centre->_export_pdf());
        } else {
            QVERIFY(centre->_run_report_request(key, MARCH));
        }
        QCOMPARE(choices, QStringList{choice});
        QVERIFY(file_bytes(out(written)).startsWith("%PDF"));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: ") + written);
    }

    void the_appended_ending_asks_before_replacing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("replace");
        QTest::newRow("cash, kept") << "cash" << false;
        QTest::newRow("cash, replaced") << "cash" << true;
        QTest::newRow("full, kept") << "full" << false;
        QTest::newRow("full, replaced") << "full" << true;
    }
    void the_appended_ending_asks_before_replacing() {
        QFETCH(QString, key);
        QFETCH(bool, replace);
        cash_invoices();
        window->fields()._last_summary = march_summary();
        write_bytes(out(QStringLiteral("report.pdf")), "the earlier report");
        // Chosen without an ending, so the file written is report.pdf, which exists. The save
        // dialog was only asked about the name report, so the program has to ask about the other
        // itself.
        chosen_path = out(QStringLiteral("report"));
        QString box_title;
        QString box_text;
        ModalPilot pilot({press(replace ? QMessageBox::Yes : QMessageBox::No, &box_title, &box_text)});
        const bool written =
            key == QStringLiteral("full") ? centre->_export_pdf() : centre->_run_report_request(key, MARCH);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, QStringLiteral("استبدال الملف"));
        QCOMPARE(box_text, QStringLiteral("الملف \"report.pdf\" موجود مسبقاً. هل تريد استبداله؟"));
        // A refusal is reported to the caller as false, just as a failure is; the earlier file is
        // then still in place and no toast appears.
        QCOMPARE(written, replace);
        QCOMPARE(file_bytes(out(QStringLiteral("report.pdf"))).startsWith("%PDF"), replace);
        QCOMPARE(toast_text(*window).isEmpty(), !replace);

        // A name chosen with its ending was the save dialog's own question: no box this time.
        chosen_path = out(QStringLiteral("report.pdf"));
        // The pilot has used its one answer, so a box opening here would have none left and would
        // show among the problems.
        QVERIFY(key == QStringLiteral("full") ? centre->_export_pdf()
                                              : centre->_run_report_request(key, MARCH));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    void a_failing_target_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("size_limit");  // else a file stands where the folder should be
        // The two ways of exporting word their error boxes differently, so title and text are part
        // of each row.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("cash, no folder") << "cash" << false << "خطأ في التقرير"
                                         << "تعذر إنشاء التقرير:\n";
        QTest::newRow("cash, the disk fills up") << "cash" << true << "خطأ في التقرير"
                                                 << "تعذر إنشاء التقرير:\n";
        QTest::newRow("full, no folder") << "full" << false << "خطأ"
                                         << "فشل التصدير:\n";
        QTest::newRow("full, the disk fills up") << "full" << true << "خطأ"
                                                 << "فشل التصدير:\n";
    }
    void a_failing_target() {
        QFETCH(QString, key);
        QFETCH(bool, size_limit);
        QFETCH(QString, title);
        QFETCH(QString, text);
        cash_invoices();
        window->fields()._last_summary = march_summary();
        QString target = out(QStringLiteral("report.pdf"));
        if (size_limit) {
            // The earlier report is written before the limit applies, and at 4000 bytes it is also
            // smaller than the limit.
            write_bytes(target, QByteArray(4000, 'x'));
        } else {
            write_bytes(out(QStringLiteral("blocked")), "a file, not a folder");
            // The folder part of this path is a plain file, so the report cannot be created there.
            target = out(QStringLiteral("blocked/report.pdf"));
        }
        QString box_title;
        QString box_text;
        ModalPilot pilot({press(QMessageBox::Ok, &box_title, &box_text)});
        bool written = true;
        {
            // Lifted at the end of the block, before the files are read and compared.
            std::optional<FileSizeLimit> limit;
            if (size_limit) {
                limit.emplace(12000);
            }
            written = key == QStringLiteral("full") ? centre->_export_pdf(target)
                                                    : centre->_run_report_request(key, MARCH, target);
        }
        QVERIFY(!written);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, title);
        // The text must go on after its fixed first line, so that the user is given a reason.
        QVERIFY2(box_text.startsWith(text) && box_text.size() > text.size(), qPrintable(box_text));
        QCOMPARE(toast_text(*window), QString());
        // The copy in the program's folder belongs to finished reports only.
        QVERIFY(!QFileInfo::exists(fixture->dir.file(QStringLiteral("pages/reports/report_2025_03.pdf"))));
        if (size_limit) {
            // A report that fails midway must leave the earlier one whole, with no other file next
            // to it.
            QCOMPARE(file_bytes(target), QByteArray(4000, 'x'));
            QCOMPARE(QDir(out(QString())).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
        }
    }

    void the_full_report() {
        // Two lines, looked for separately below, because a line break in the notes must not lose
        // the second.
        save_notes(*db(), QStringLiteral("Order more beans\nPay the rent"));
        window->fields()._last_summary = march_summary();
        chosen_path = out(QStringLiteral("full.pdf"));
        QVERIFY(centre->_export_pdf());
        const QString path = out(QStringLiteral("full.pdf"));
        const PdfPages pages = pdf_pages(path);
        QCOMPARE(pages.count, 3);
        QCOMPARE(pages.sizes, QStringList(3, QStringLiteral("595 x 842")));
        const QString text = pdf_text(path);
        // A day's 617283.5 is printed in whole units and rounded up to 617,284, while the total is
        // printed from its own value.
        for (const char* marker : {"Cafe Nuvra", "1,234,567", "98,765", "31.5%", "617,284", "2025-03-03",
                                   "Order more beans", "Pay the rent", "2026/03/16 10:00"}) {
            QVERIFY2(text.contains(QString::fromLatin1(marker)), marker);
        }
        QVERIFY(!text.contains(QStringLiteral("PDF")));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: full.pdf"));
        QVERIFY(opened().empty());

        // The copy in the program's folder: the same bytes and time.
        const QString copy = fixture->dir.file(QStringLiteral("pages/reports/report_2025_03.pdf"));
        QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(path).lastModified());
        QCOMPARE(file_bytes(copy), file_bytes(path));

        // A later report of a period that starts in the same month replaces it.
        PdfPages earlier = pages;
        // A later start in the same month gives the same name for the copy, since the name takes
        // only the year and month of d1: 2025-03-10 also leads to report_2025_03.pdf.
        PeriodSummary later = march_summary(QStringLiteral("Cafe Later"));
        later.d1 = QStringLiteral("2025-03-10");
        window->fields()._last_summary = later;
        chosen_path = out(QStringLiteral("later.pdf"));
        QVERIFY(centre->_export_pdf());
        QCOMPARE(file_bytes(copy), file_bytes(out(QStringLiteral("later.pdf"))));
        QCOMPARE(QDir(fixture->dir.file(QStringLiteral("pages/reports"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("report_2025_03.pdf")});

        // A period without a month leaves no copy.
        PeriodSummary empty = march_summary();
        // With no first date there is no year and month to name a copy by. The export still
        // succeeds, and the folder keeps the one file it had.
        empty.d1.clear();
        empty.d2.clear();
        window->fields()._last_summary = empty;
        chosen_path = out(QStringLiteral("empty.pdf"));
        QVERIFY(centre->_export_pdf());
        QCOMPARE(QDir(fixture->dir.file(QStringLiteral("pages/reports"))).entryList(QDir::Files).size(), 1);
    }

    void the_days_with_sales_are_the_periods() {
        PeriodSummary summary = march_summary();
        // The dashboard counts an archived month's recorded days whole.
        summary.days_with_sales = 31;
        // The summary now says 31 days with sales, while its list of days holds three, two of them
        // with sales.
        window->fields()._last_summary = summary;
        fixture->platform.desktop_.succeed = false;
        QVERIFY(centre->_export_pdf(out(QStringLiteral("full")), true));
        const QString html = QString::fromUtf8(file_bytes(out(QStringLiteral("full.html"))));
        // Counted from the listed days and not taken from days_with_sales, so 2 of 3 and not 31.
        QVERIFY(html.contains(QStringLiteral("2 / 3 يوم")));
        QVERIFY(html.contains(QStringLiteral("بمبيعات: 2")));
    }

    void a_report_saved_as_its_own_copy() {
        window->fields()._last_summary = march_summary();
        const QString copy = fixture->dir.file(QStringLiteral("pages/reports/report_2025_03.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        // The user picks the very file that the program would copy to. Source and target are then
        // the same, and clearing the target before copying would destroy the report just saved.
        chosen_path = copy;
        QVERIFY(centre->_export_pdf());
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: report_2025_03.pdf"));
        QVERIFY(file_bytes(copy).startsWith("%PDF"));
        // The page count shows that the file is complete and not merely started.
        QCOMPARE(pdf_pages(copy).count, 3);
    }

    void the_copy_fails_quietly() {
        // The name pages is taken by a file, so the folder for the copy cannot be made.
        write_bytes(fixture->dir.file(QStringLiteral("pages")), "a file where the folder should be");
        window->fields()._last_summary = march_summary();
        // Has no answers queued: any box that opened would be listed among its problems. The
        // user's own file was saved, so a failed copy must not disturb them.
        ModalPilot no_box;
        QVERIFY(centre->_export_pdf(out(QStringLiteral("full.pdf"))));
        QVERIFY2(no_box.problems().isEmpty(), qPrintable(no_box.problems()));
        QVERIFY(file_bytes(out(QStringLiteral("full.pdf"))).startsWith("%PDF"));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: full.pdf"));
    }

    void no_dashboard_figures_yet() {
        QString box_title;
        QString box_text;
        ModalPilot pilot({press(QMessageBox::Ok, &box_title, &box_text)});
        // _last_summary is not set in this test, so there are no figures to print; a message asks
        // the user to open the dashboard first.
        QVERIFY(!centre->_export_pdf(out(QStringLiteral("full.pdf"))));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, QStringLiteral("ℹ"));
        QCOMPARE(box_text, QStringLiteral("افتح اللوحة المالية أولاً ليتم تجميع البيانات."));
        QVERIFY(!QFileInfo::exists(out(QStringLiteral("full.pdf"))));
        QVERIFY(choices.isEmpty());
    }

    void the_full_report_takes_the_period_the_dashboard_can_hold() {
        const QStringList days = {"2025-03-01", "2025-03-05", "2025-03-10"};
        window->period().set_state({days, 0, days, 2});
        // Given to the refresh controller, which supplies the figures when the report has the
        // dashboard calculated again for its period.
        refresh->figures = march_summary();
        // Forgets the periods asked for while the window opened, so that the entries below come
        // from the reports.
        refresh->periods.clear();

        const QString first = out(QStringLiteral("first.html"));
        QVERIFY(
            centre->_run_report_request(QStringLiteral("full"), {"2025-03-05", "2025-03-10"}, first, true));
        // The report moves the dashboard's own period to the one requested, and the refresh is
        // then asked for exactly that.
        QCOMPARE(window->period().from(), QStringLiteral("2025-03-05"));
        QCOMPARE(window->period().to(), QStringLiteral("2025-03-10"));
        QCOMPARE(refresh->periods.last(), QStringLiteral("2025-03-05|2025-03-10"));
        // U+2066 and U+2069 enclose the date, so that it reads from left to right inside the
        // Arabic text.
        QVERIFY(QString::fromUtf8(file_bytes(first)).contains(QStringLiteral("\u20662025-03-05\u2069")));

        // A date the dashboard's lists do not hold leaves that end as it was: the report says so.
        const QString second = out(QStringLiteral("second.html"));
        QVERIFY(
            centre->_run_report_request(QStringLiteral("full"), {"2025-03-02", "2025-03-05"}, second, true));
        // The start stays at 2025-03-05 from the first report, because 2025-03-02 is not in the
        // lists, and the end moves to 2025-03-05. The period is thus a single day.
        QCOMPARE(refresh->periods.last(), QStringLiteral("2025-03-05|2025-03-05"));
        // No-break spaces hold the two dates and the arrow together on one line.
        QVERIFY(QString::fromUtf8(file_bytes(second))
                    .contains(
                        QStringLiteral("الفترة: \u20662025-03-05\u2069\u00A0←\u00A0\u20662025-03-05\u2069")));
        QCOMPARE(opened().size(), size_t(2));
        QCOMPARE(toast_text(*window), QString());
        // Previews make no copy in the program's folder.
        QVERIFY(!QFileInfo::exists(fixture->dir.file(QStringLiteral("pages"))));
    }

    void the_full_report_through_the_dialog() {
        {
            auto store = db();
            for (const char* date : {"2025-03-01", "2025-03-05", "2025-03-10"}) {
                // These days fill the dialog's lists, and the top bar is given the same three, so
                // the period chosen in the dialog can also be set on the dashboard.
                upsert_day(*store, QString::fromLatin1(date), 100, 0, 0, 0, 0, std::nullopt);
            }
        }
        const QStringList days = {"2025-03-01", "2025-03-05", "2025-03-10"};
        window->period().set_state({days, 0, days, 2});
        refresh->figures = march_summary();
        chosen_path = out(QStringLiteral("full.pdf"));
        ModalPilot pilot({on_dialog([&](ReportPeriodDialog* dialog) {
            // Moves the start to 2025-03-05 before the preview; changing it afterwards would
            // disable the export again.
            dialog->date_from->setCurrentIndex(1);
            dialog->btn_preview->click();
            QVERIFY(dialog->btn_export->isEnabled());
            dialog->btn_export->click();
            QVERIFY(!dialog->isVisible());
        })});
        centre->_open_report_period_dialog(QStringLiteral("full"));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // The choice made in the dialog has reached the dashboard.
        QCOMPARE(window->period().from(), QStringLiteral("2025-03-05"));
        QCOMPARE(opened().size(), size_t(1));
        QCOMPARE(pdf_pages(out(QStringLiteral("full.pdf"))).count, 3);
        // The copy is named by the summary's first date, 2025-03-01, which lies in the same month
        // as the chosen start.
        QVERIFY(QFileInfo::exists(fixture->dir.file(QStringLiteral("pages/reports/report_2025_03.pdf"))));
    }

    void the_top_bar_button() {
        // Set before the click, because the button exports the figures the dashboard already has
        // and asks for no period.
        window->fields()._last_summary = march_summary();
        chosen_path = out(QStringLiteral("from_the_bar.pdf"));
        QTest::mouseClick(window->top_bar()->_btn_export_pdf, Qt::LeftButton);
        QCOMPARE(choices.size(), 1);
        // Only the title is compared here; the_save_dialog covers the proposed names.
        QVERIFY(choices.first().startsWith(QStringLiteral("حفظ التقرير كـ PDF|")));
        QCOMPARE(pdf_pages(chosen_path).count, 3);
        QVERIFY(opened().empty());
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ التقرير: from_the_bar.pdf"));
    }
};

QTEST_MAIN(TestReportCentre)
#include "test_report_centre.moc"
