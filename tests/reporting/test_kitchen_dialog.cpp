/*
 * Drives the kitchen sales export through its dialogs and checks the box texts, the written
 * package, the folder around it and the error log. Each test fills a shop, opens the window and
 * gives ModalPilot one answer per expected dialog, in order of appearance, before it starts the
 * export. The answers run while the export call is still waiting on a dialog, so a failed check
 * inside one leaves only that answer; the tests therefore look at the pilot's problems as soon as
 * the export returns, before judging its results.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "core/config.h"
#include "core/errorlog.h"
#include "export_dialogs.h"
#include "kitchen_fixture.h"
#include "reporting/kitchen_export_dialog.h"
#include "reporting/long_work.h"
#include "reporting/report_centre.h"
#include "reporting/report_period_dialog.h"
#include "reporting/reporting_components.h"
#include "shell/api/reporting.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Both ends are used as written: as texts to find in the period dialog, and inside the proposed
// file name and the package.
const QString FROM = QStringLiteral("2026-01-01");
const QString TO = QStringLiteral("2026-01-31");
const QString GO_ON = QStringLiteral("متابعة التصدير");
const QString STOP = QStringLiteral("إلغاء");

// Sorted, so that the platform's own order of buttons doesn't matter. An expected list must be in
// sorted order too, which puts STOP before GO_ON.
QStringList button_texts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

// Answers the question box, after checking what it asks.
ModalPilot::Answer question(const QString& answer, bool tick_images = false) {
    // The answer and the tick are copied, because the pilot calls the lambda long after `question`
    // has returned.
    return [answer, tick_images](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("تأكيد التصدير إلى نوفرا مطبخ"));
        QCOMPARE(box->text(), QStringLiteral("سيتم تصدير دليل الأصناف ومبيعات الفترة المحددة."));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("يمكنك تضمين صور الأصناف داخل الملف نفسه. سيتم ضغط الصور لتقليل حجم الملف."));
        QVERIFY(box->checkBox() != nullptr);
        QCOMPARE(box->checkBox()->text(), QStringLiteral("تضمين صور الأصناف مع التصدير"));
        // Pictures are left out unless the user asks for them, so the box must come up unticked;
        // the tick is set only after this check.
        QVERIFY(!box->checkBox()->isChecked());
        QCOMPARE(button_texts(box), (QStringList{STOP, GO_ON}));
        QCOMPARE(box->defaultButton()->text(), GO_ON);
        box->checkBox()->setChecked(tick_images);
        // Has to come last: the click closes the box and lets the export go on.
        button_with_text(box, answer)->click();
    };
}

// Notes the result box's title and text, and that the wait cursor is gone by then.
ModalPilot::Answer result_box(QString* title, QString* text, QStringList* buttons, bool* cursor_left) {
    // Copies the pointers, not what they point to, so the caller's variables must live until the
    // export has returned.
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        *title = box->windowTitle();
        *text = box->text();
        *buttons = button_texts(box);
        *cursor_left = QApplication::overrideCursor() != nullptr;
        box->buttons().first()->click();
    };
}

}  // namespace

class TestKitchenDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // The rows are stored before the window is opened, so it starts on a filled shop. Without an
    // argument the window gets an empty component set, which is enough for tests that call the
    // export directly.
    MainWindow& open_shop(ComponentSet components = ComponentSet()) {
        {
            auto db = fixture->db();
            fill_kitchen_shop(*db);
        }
        MainWindow& window = fixture->open(std::move(components));
        window.hide_launch_screen();
        return window;
    }

    // Skips the period dialog and passes the fixed period; the way through that dialog's button
    // has a test of its own.
    void export_kitchen(MainWindow& window) { _export_kitchen(window, &window, FROM, TO); }

private Q_SLOTS:
    // Runs before each data row, which also undoes the zero delay that the cancelling test leaves
    // in this global.
    void init() {
        // These tests answer the boxes in order; on a loaded machine the progress of the work could
        // come between them (it has tests of its own).
        long_work_dialog_delay_ms = 60000;
        fixture = std::make_unique<WindowFixture>();
        // The log lies in the fixture's folder, so the fixture must exist first; `cleanup` goes
        // the other way round and closes the log before it drops the fixture.
        QVERIFY(error_log::open(fixture->dir.file(ERROR_LOG_FILE)));
    }
    void cleanup() {
        error_log::close();
        fixture.reset();
    }

    void a_cancelled_export_leaves_nothing() {
        MainWindow& window = open_shop();
        {
            auto db = fixture->db();
            Transaction transaction(*db);
            // 20,000 invoices inside the period, numbered 1000 to 20999, give the export enough
            // work to be still running when the cancel button is pressed. The single transaction
            // spares a commit for each row.
            for (int i = 0; i < 20000; ++i) {
                add_invoice(*db, 1000 + i, QStringLiteral("2026-01-25"), QStringLiteral("12:00:00"), 500.0,
                            0.0, QStringLiteral("sara"), QStringLiteral("[[\"شاي\", 500.0, 1]]"), 0,
                            QStringLiteral("2026-01-25 12:00:00"), QStringLiteral("صالة"));
            }
            transaction.commit();
        }
        const QString folder = fixture->dir.file(QStringLiteral("kitchen"));
        QVERIFY(QDir().mkpath(folder));
        // With no delay the progress dialog comes up at once, so the pilot can count on it as the
        // third dialog.
        long_work_dialog_delay_ms = 0;
        // No answer for a result box follows the progress dialog: a cancelled export is expected
        // to end without one.
        ModalPilot pilot(
            {question(GO_ON), save_as(QDir(folder).filePath(QStringLiteral("january"))), [](QWidget* modal) {
                 auto* progress = qobject_cast<QProgressDialog*>(modal);
                 QVERIFY(progress != nullptr);
                 QCOMPARE(progress->windowTitle(), QStringLiteral("تصدير مبيعات إلى نوفرا مطبخ"));
                 progress->findChild<QPushButton*>()->click();
             }});
        export_kitchen(window);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // Neither the package nor its temporary file, and nothing reported as a failure.
        QCOMPARE(folder_entries(folder), QStringList());
        QVERIFY(!file_bytes(fixture->dir.file(ERROR_LOG_FILE)).contains(" ERROR "));
    }

    // The ending is added unless the name already has it in whatever case: january.json becomes
    // january.json.nuvra-sales, while JANUARY.NUVRA-SALES stays as typed.
    void the_road_of_an_export_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("extension added") << QStringLiteral("يناير") << QStringLiteral("يناير.nuvra-sales");
        QTest::newRow("another extension")
            << QStringLiteral("january.json") << QStringLiteral("january.json.nuvra-sales");
        QTest::newRow("extension in capitals")
            << QStringLiteral("JANUARY.NUVRA-SALES") << QStringLiteral("JANUARY.NUVRA-SALES");
    }
    void the_road_of_an_export() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        MainWindow& window = open_shop();
        const QString folder = fixture->dir.file(QStringLiteral("kitchen"));
        QVERIFY(QDir().mkpath(folder));
        SaveDialogSeen seen;
        QString title;
        QString text;
        QStringList buttons;
        // Starts as true, so the check below fails if the result box never appeared and nothing
        // was noted.
        bool cursor_left = true;
        ModalPilot pilot({question(GO_ON), save_as(QDir(folder).filePath(typed), &seen),
                          result_box(&title, &text, &buttons, &cursor_left)});
        export_kitchen(window);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));

        QCOMPARE(seen.title, QStringLiteral("تصدير مبيعات إلى نوفرا مطبخ"));
        QCOMPARE(seen.proposed, QStringLiteral("مبيعات_نوفرا_2026-01-01_2026-01-31.nuvra-sales"));
        QCOMPARE(seen.filters, QStringList{QStringLiteral("Nuvra Kitchen Sales (*.nuvra-sales)")});

        const QString path = QDir(folder).filePath(written);
        // One entry and no more: the temporary file must be gone, and nothing may be left under
        // the typed name without its ending.
        QCOMPARE(folder_entries(folder), QStringList{written});
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
        QCOMPARE(title, QStringLiteral("تم التصدير"));
        // U+2066 and U+2069 isolate the path as left-to-right text, so that the Arabic around it
        // doesn't reorder its parts. The comparison is exact, so the counts and the warning about
        // the 5 old lines depend on what `fill_kitchen_shop` stores.
        QCOMPARE(text,
                 QStringLiteral("تم إنشاء ملف نوفرا مطبخ بنجاح.\nالفواتير: 5\nالأصناف: 5\nالصور المضمّنة: 0\n"
                                "المسار: \u2066%1\u2069\n\nتنبيه: 5 سطر قديم يحتاج ربط الصنف يدويًا في نوفرا "
                                "مطبخ بسبب تكرار الاسم.")
                     .arg(path));
        QCOMPARE(buttons, QStringList{QStringLiteral("حسنًا")});
        QVERIFY(!cursor_left);
        // Success is told by the box alone, not a second time by a toast.
        QCOMPARE(toast_text(window), QString());
    }

    void the_item_sales_dialog_exports_its_period() {
        ComponentSet reporting;
        add_reporting_components(reporting);
        MainWindow& window = open_shop(std::move(reporting));
        // The centre is found through the registry, so the reporting components have to be in the
        // set the window was opened with.
        auto* centre = dynamic_cast<ReportCentre*>(window.registry().reports);
        QVERIFY(centre != nullptr);
        // Shown without a modal loop of its own, so that only the export's dialogs are modal.
        ReportPeriodDialog dialog(window, *centre, QStringLiteral("items"), QStringLiteral("مبيعات الأصناف"),
                                  {QStringLiteral("2025-12-31"), FROM, QStringLiteral("2026-01-15"), TO},
                                  &window);
        dialog.show();
        // Looked up by text, so the order in which the dialog lists the dates doesn't matter. The
        // list also holds a day before the period and one inside it, neither of which may end up
        // as a bound.
        dialog.date_from->setCurrentIndex(dialog.date_from->findText(FROM));
        dialog.date_to->setCurrentIndex(dialog.date_to->findText(TO));
        QVERIFY(dialog.btn_kitchen != nullptr);
        const QString path = fixture->dir.file(QStringLiteral("from_the_dialog.nuvra-sales"));
        QString title;
        QString text;
        QStringList buttons;
        bool cursor_left = true;
        ModalPilot pilot({question(GO_ON), save_as(path), result_box(&title, &text, &buttons, &cursor_left)});
        dialog.btn_kitchen->click();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("تم التصدير"));
        QVERIFY2(text.startsWith(QStringLiteral("تم إنشاء ملف نوفرا مطبخ بنجاح.\nالفواتير: 5\n")),
                 qPrintable(text));
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
        // Shows that the chosen dates reached the package. The text must match to the byte, with
        // its CRLF line end and indentation.
        QVERIFY(file_bytes(path).contains("\"from\": \"2026-01-01\",\r\n    \"to\": \"2026-01-31\""));
    }

    void pictures_when_ticked_and_no_warning_without_unresolved_lines() {
        MainWindow& window = open_shop();
        {
            auto db = fixture->db();
            // Deleted while the window is open. With no invoices there are no old lines to link by
            // hand, so the expected text ends after the path, without the warning.
            db->exec(QStringLiteral("DELETE FROM invoices"));
            QImage picture(50, 50, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            picture.save(fixture->dir.file(QStringLiteral("tea.png")));
            // One item alone gets a picture that exists, hence 5 items but 1 embedded picture in
            // the result text.
            db->exec(QStringLiteral("UPDATE items SET image_path = ? WHERE id = 1"),
                     {fixture->dir.file(QStringLiteral("tea.png"))});
        }
        const QString path = fixture->dir.file(QStringLiteral("pictures.nuvra-sales"));
        QString title;
        QString text;
        QStringList buttons;
        bool cursor_left = true;
        ModalPilot pilot(
            {question(GO_ON, true), save_as(path), result_box(&title, &text, &buttons, &cursor_left)});
        export_kitchen(window);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(text,
                 QStringLiteral("تم إنشاء ملف نوفرا مطبخ بنجاح.\nالفواتير: 0\nالأصناف: 5\nالصور المضمّنة: 1\n"
                                "المسار: \u2066%1\u2069")
                     .arg(path));
        // The source was saved as PNG, so the WebP prefix shows that the picture was converted and
        // not copied in.
        QVERIFY(file_bytes(path).contains("\"image_data\": \"data:image/webp;base64,"));
    }

    void stopping_writes_nothing_data() {
        QTest::addColumn<bool>("at_question");
        QTest::newRow("at the question") << true;
        QTest::newRow("at the save dialog") << false;
    }
    void stopping_writes_nothing() {
        QFETCH(bool, at_question);
        MainWindow& window = open_shop();
        // Taken after the window has opened, so that files made by the opening are not blamed on
        // the export.
        const QStringList before = folder_entries(fixture->dir.path());
        ModalPilot pilot(at_question ? std::vector<ModalPilot::Answer>{question(STOP)}
                                     : std::vector<ModalPilot::Answer>{question(GO_ON), cancel_dialog()});
        export_kitchen(window);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(folder_entries(fixture->dir.path()), before);
        // Not even the device identity is made.
        QCOMPARE(fixture->db()->get(settings_key::kitchen_device_id), QStringLiteral("  kitchen-pc  "));
    }

    void the_appended_name_is_asked_about_before_it_is_replaced_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("keep it") << QStringLiteral("إلغاء");
        QTest::newRow("replace it") << QStringLiteral("استبدال");
    }
    // The save dialog is given "january", which doesn't exist, so it has no reason to ask. Only
    // the export knows that the ending leads to an existing file, and it must put the question
    // itself.
    void the_appended_name_is_asked_about_before_it_is_replaced() {
        QFETCH(QString, answer);
        MainWindow& window = open_shop();
        const QString typed = fixture->dir.file(QStringLiteral("january"));
        const QString path = typed + QStringLiteral(".nuvra-sales");
        const QByteArray earlier = "an earlier package";
        write_bytes(path, earlier);
        QString asked;
        QString title;
        QString text;
        QStringList buttons;
        bool cursor_left = true;
        std::vector<ModalPilot::Answer> answers{
            question(GO_ON), save_as(typed), [&asked, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                QCOMPARE(box->windowTitle(), QStringLiteral("تأكيد الاستبدال"));
                asked = box->text();
                button_with_text(box, answer)->click();
            }};
        // Refusing ends the export without a result box, so the fourth answer is added only for a
        // replacement.
        const bool replace = answer == QStringLiteral("استبدال");
        if (replace) {
            answers.push_back(result_box(&title, &text, &buttons, &cursor_left));
        }
        ModalPilot pilot(std::move(answers));
        export_kitchen(window);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // The question must name the file with its ending, not the name as typed; `asked` stays
        // empty when no question came.
        QVERIFY2(asked.contains(QStringLiteral("january.nuvra-sales")), qPrintable(asked));
        if (replace) {
            QCOMPARE(title, QStringLiteral("تم التصدير"));
            QCOMPARE(python_package_check(path), QStringLiteral("ok"));
        } else {
            QCOMPARE(file_bytes(path), earlier);
        }
    }

    // One failure comes before the file can be made, the other while it is being written; both
    // must end in the same box and log entry.
    void a_failure_is_logged_and_shown_data() {
        QTest::addColumn<bool>("size_limit");
        QTest::newRow("a file where the folder should be") << false;
        QTest::newRow("stopped midway") << true;
    }
    void a_failure_is_logged_and_shown() {
        QFETCH(bool, size_limit);
        MainWindow& window = open_shop();
        const QByteArray earlier = "an earlier package";
        const QString folder = fixture->dir.file(QStringLiteral("kitchen"));
        QString path;
        if (size_limit) {
            QVERIFY(QDir().mkpath(folder));
            path = QDir(folder).filePath(QStringLiteral("january.nuvra-sales"));
            write_bytes(path, earlier);
        } else {
            // A regular file takes the folder's name, so the path below it can't be created.
            write_bytes(folder, earlier);
            path = folder + QStringLiteral("/january.nuvra-sales");
        }
        QString title;
        QString text;
        QStringList buttons;
        bool cursor_left = true;
        std::vector<ModalPilot::Answer> answers{question(GO_ON), save_as(path)};
        if (size_limit) {
            // Here the full name was typed and the file exists, so the dialog does ask, unlike
            // with an appended ending.
            answers.push_back(press(QMessageBox::Yes));  // the save dialog's own question about the file
        }
        answers.push_back(result_box(&title, &text, &buttons, &cursor_left));
        ModalPilot pilot(std::move(answers));
        {
            // The optional lets one block serve both rows, and its end lifts the limit before the
            // results are checked. `emplace` builds the object in place, as it can't be copied.
            std::optional<FileSizeLimit> limit;
            if (size_limit) {
                // 4,096 bytes for each file of this process, the error log included; the log must
                // stay below that for the entry checked at the end to be written.
                limit.emplace(4 * 1024);
            }
            export_kitchen(window);
        }
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("فشل التصدير"));
        // The message must name what stood in the way: the package itself when the write was
        // stopped, the blocking file otherwise.
        QVERIFY2(text.contains(size_limit ? path : folder), qPrintable(text));
        QVERIFY(!cursor_left);
        QCOMPARE(toast_text(window), QString());
        if (size_limit) {
            QCOMPARE(file_bytes(path), earlier);
            QCOMPARE(folder_entries(folder), QStringList{QStringLiteral("january.nuvra-sales")});
        } else {
            QCOMPARE(file_bytes(folder), earlier);
        }
        // Closed before it is read, so that the whole entry is in the file. `cleanup` closes the
        // log again after this test.
        error_log::close();
        const QString log = QString::fromUtf8(file_bytes(fixture->dir.file(ERROR_LOG_FILE)));
        QVERIFY2(log.contains(QStringLiteral(" ERROR Kitchen sales export failed\n")), qPrintable(log));
        // The log must hold the box's whole text, so that what the user saw can be found there
        // word for word.
        QVERIFY2(log.contains(text), qPrintable(log));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestKitchenDialog)
#include "test_kitchen_dialog.moc"
