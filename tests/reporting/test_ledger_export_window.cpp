/*
 * Presses the CSV and Excel export buttons of the settings page in a main window and checks the
 * save dialog, the bytes on disk and the message shown. A test fills the database first, opens the
 * window, queues its answers in a ModalPilot and only then clicks, because the dialogs run inside
 * the click. Both kinds share the same test bodies, and the wording they expect comes from one
 * table. A new fixture for every data row keeps files and toasts of one run out of the next.
 */
#include <QTest>

#include "export_dialogs.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/reporting_components.h"
#include "shell/settings_page.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

ComponentSet settings_with_exports() {
    ComponentSet set;
    set.pages[P_SETTINGS] = _pg_settings;
    add_reporting_components(set);
    return set;
}

// What one export is expected to show, from the button's caption to the toast at the end. The
// toast repeats the name in file, so the two change together.
struct ExportKind {
    QString button;
    QString title;
    QString proposed;
    QString filter;
    QString file;
    QString toast;
};

// Every name but "csv" falls through to the Excel values. The structures are filled by position,
// so the strings must keep the order of the fields in ExportKind.
ExportKind kind_of(const QString& name) {
    if (name == QLatin1String("csv")) {
        return {QStringLiteral("تصدير CSV"),        QStringLiteral("تصدير"),
                QStringLiteral("nuvra_export.csv"), QStringLiteral("CSV Files (*.csv)"),
                QStringLiteral("دفتر.csv"),         QStringLiteral("تم حفظ الملف: دفتر.csv")};
    }
    return {QStringLiteral("تصدير Excel"),       QStringLiteral("تصدير Excel"),
            QStringLiteral("nuvra_export.xlsx"), QStringLiteral("Excel Files (*.xlsx)"),
            QStringLiteral("دفتر.xlsx"),         QStringLiteral("تم تصدير Excel: دفتر.xlsx")};
}

}  // namespace

class TestLedgerExportWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    MainWindow& open_settings() {
        {
            // The inner scope ends the transaction and then the connection, in reverse order of
            // declaration, before the window opens.
            auto db = fixture->db();
            Transaction all(*db);
            QDate day(2020, 1, 1);
            // Consecutive dates from 2020-01-01 to 2024-02-08, so no day overwrites another. The
            // number of rows matters to the cases stopped midway: a CSV line such as
            // 2020-01-01,95000.0,20000.0,500.0,0.0,28000.5 takes 46 bytes with its ending, about
            // 69,000 for all rows, well past their limit of 16 KiB.
            for (int i = 0; i < 1500; ++i, day = day.addDays(1)) {
                upsert_day(*db, day.toString(Qt::ISODate), 95000.0 + i, 20000, 30, 500, 0, 28000.5 + i);
            }
            upsert_inv(*db, QStringLiteral("سكر"), 1500, 10);
            all.commit();
        }
        MainWindow& window = fixture->open(settings_with_exports());
        window.hide_launch_screen();
        window._nav(P_SETTINGS);
        return window;
    }

    // A failed QVERIFY returns from this helper alone, so the calling test still goes on to its
    // own checks.
    void press_export(MainWindow& window, const ExportKind& kind) {
        QPushButton* button = button_with_text(window.stack()->widget(P_SETTINGS), kind.button);
        QVERIFY(button != nullptr);
        button->click();
    }

private Q_SLOTS:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void an_export_asks_where_and_reports_in_a_toast_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("csv") << QStringLiteral("csv");
        QTest::newRow("excel") << QStringLiteral("excel");
    }
    void an_export_asks_where_and_reports_in_a_toast() {
        QFETCH(QString, kind);
        const ExportKind what = kind_of(kind);
        MainWindow& window = open_settings();
        const QString path = fixture->dir.file(what.file);
        SaveDialogSeen seen;
        // The pilot must be in place before the click. The answer fills seen while the dialog is
        // open, so seen is read only after the press.
        ModalPilot pilot({save_as(path, &seen)});
        press_export(window, what);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(seen.title, what.title);
        QCOMPARE(seen.proposed, what.proposed);
        QCOMPARE(seen.filters, QStringList{what.filter});
        const QByteArray written = file_bytes(path);
        // The CSV must open with the UTF-8 byte order mark; an xlsx file is a zip archive, whose
        // first two bytes are PK.
        QVERIFY(
            written.startsWith(kind == QLatin1String("csv") ? QByteArray("\xEF\xBB\xBF") : QByteArray("PK")));
        QCOMPARE(toast_text(window), what.toast);
    }

    void a_cancelled_dialog_does_nothing_data() { an_export_asks_where_and_reports_in_a_toast_data(); }
    void a_cancelled_dialog_does_nothing() {
        QFETCH(QString, kind);
        MainWindow& window = open_settings();
        // Listed after the window has opened, so files made by opening it are not taken for output
        // of the export.
        const QStringList before = folder_entries(fixture->dir.path());
        ModalPilot pilot({cancel_dialog()});
        press_export(window, kind_of(kind));
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(folder_entries(fixture->dir.path()), before);
        QCOMPARE(toast_text(window), QString());
    }

    void a_failed_write_shows_the_box_and_no_toast_data() {
        QTest::addColumn<QString>("kind");
        // True caps the file size, so that writing starts and then fails; false makes the target's
        // folder impossible to use.
        QTest::addColumn<bool>("size_limit");
        QTest::newRow("csv, a file where the folder should be") << QStringLiteral("csv") << false;
        QTest::newRow("csv, stopped midway") << QStringLiteral("csv") << true;
        QTest::newRow("excel, a file where the folder should be") << QStringLiteral("excel") << false;
        QTest::newRow("excel, stopped midway") << QStringLiteral("excel") << true;
    }
    void a_failed_write_shows_the_box_and_no_toast() {
        QFETCH(QString, kind);
        QFETCH(bool, size_limit);
        const ExportKind what = kind_of(kind);
        MainWindow& window = open_settings();
        const QByteArray earlier = "an earlier export\r\n";
        const QString folder = fixture->dir.file(QStringLiteral("exports"));
        QString path;
        if (size_limit) {
            QVERIFY(QDir().mkpath(folder));
            path = QDir(folder).filePath(what.file);
            write_bytes(path, earlier);
        } else {
            // The bytes go to the path exports itself. The target exports/<name> then has a plain
            // file as its parent and cannot be created.
            write_bytes(folder, earlier);
            path = folder + QLatin1Char('/') + what.file;
        }
        QString title;
        QString text;
        // An existing file makes the save dialog ask before replacing it.
        std::vector<ModalPilot::Answer> answers{save_as(path)};
        // Answers are used in the order in which the boxes appear, so this one must stand between
        // the save dialog and the error box.
        if (size_limit) {
            answers.push_back(press(QMessageBox::Yes));
        }
        answers.push_back(press(QMessageBox::Ok, &title, &text));
        ModalPilot pilot(std::move(answers));
        {
            // The limit lasts for this block only and is lifted before the checks. It is set after
            // the 19 bytes of the earlier export were written.
            std::optional<FileSizeLimit> limit;
            if (size_limit) {
                limit.emplace(16 * 1024);
            }
            press_export(window, what);
        }
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("خطأ في التصدير"));
        QVERIFY2(!text.isEmpty(), qPrintable(text));
        QCOMPARE(toast_text(window), QString());
        if (size_limit) {
            // The earlier export must survive whole and alone in its folder: a write that stops
            // midway may neither cut the target short nor leave a second file beside it.
            QCOMPARE(file_bytes(path), earlier);
            QCOMPARE(folder_entries(folder), QStringList{what.file});
        } else {
            QCOMPARE(file_bytes(folder), earlier);
        }
    }
};

QTEST_MAIN(TestLedgerExportWindow)
#include "test_ledger_export_window.moc"
