/*
 * Opens the main window on a temporary database and checks what its settings page shows, stores
 * and passes on to other parts of the window. Values the page reads while it is being built are
 * written with store() before open(). Results are read back with stored() over a separate
 * connection, so they show what really reached the file. The last tests call the text helpers for
 * the database path and the backup panel directly, without a window.
 */
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "admin_fixture.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "shell/api/pos.h"
#include "shell/launch_screen.h"
#include "shell/store_identity.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Stands in for a component that fails, to show what the settings page does with an exception
// thrown behind one of its buttons.
class FailingPrinterSettings : public PrinterSettingsComponent {
public:
    void _open_printer_settings() override {
        // Counted before the throw, so the test can tell a failed call from one that was never
        // made.
        ++opened;
        throw DbError(QStringLiteral("database is locked"));
    }
    int opened = 0;
};

}  // namespace

// Each test holds its window in a local variable, so the window is destroyed before cleanup()
// removes the folder with its database.
class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<FakeClock> clock;

    // Hands the window's ownership to the caller. The default user is the admin that init()
    // creates.
    std::unique_ptr<MainWindow> open(const QString& user = QStringLiteral("owner")) {
        return open_window(*dir, *platform, *clock, user);
    }
    // Uses a short-lived connection of its own, which is gone before the window opens the same
    // file.
    void store(SettingKey key, const QString& value) {
        DB db(dir->db_path());
        db.set(key, value);
    }
    QString stored(SettingKey key) { return DB(dir->db_path()).get(key, QStringLiteral("<none>")); }
    // The picture is twice as wide as it is high, so the tests can tell from the scaled size
    // whether the proportions were kept.
    QString write_picture(const QString& name) {
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = dir->file(name);
        picture.save(path);
        return path;
    }
    // Callers give it a .png name, so the file looks like a picture by name but cannot be decoded
    // as one.
    QString write_text_file(const QString& name) {
        const QString path = dir->file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempProgramDir>();
        platform = std::make_unique<FakePlatform>();
        clock = std::make_unique<FakeClock>();
        auto db = dir->open_db();
        db->upsert_user("owner", "المالك", std::nullopt, sha256("1234"), "admin");
    }
    void cleanup() { dir.reset(); }

    // Fixes what the page shows before anything was stored: the placeholder letter, an empty name
    // and no backups.
    void a_fresh_database() {
        auto window = open();
        SettingsPage* page = settings_page(*window);
        QVERIFY(page != nullptr);
        const StoreFields& w = page->store_fields();
        for (const char* name : {"lbl_logo_prev", "txt_sname", "txt_sphone", "_settings_section_stack"}) {
            QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);
        }
        QCOMPARE(w.lbl_logo_prev->text(), QStringLiteral("ن"));
        // The pointer in store_fields() and the widget found by name must be the same object, or
        // tests using one would miss changes made through the other.
        QCOMPARE(w.lbl_logo_prev, page->findChild<QLabel*>(QStringLiteral("lbl_logo_prev")));
        QCOMPARE(w.txt_sname->text(), QString());

        QWidget* backups = page->findChild<QWidget*>(QStringLiteral("backup_info_box"));
        // The texts are gathered from all labels in the box, so the check does not depend on their
        // order or names.
        QStringList shown;
        for (QLabel* label : backups->findChildren<QLabel*>()) {
            shown << label->text();
        }
        QVERIFY2(shown.contains(QStringLiteral("لا توجد نسخ بعد")), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(QStringLiteral("0/7")), qPrintable(shown.join('|')));

        QCOMPARE(page->_settings_section_stack->currentIndex(), 0);
        // The about index holds only a placeholder widget, and navigating to it shows the settings
        // page instead.
        QCOMPARE(window->stack()->widget(P_ABOUT)->objectName(), QStringLiteral("about_placeholder"));
        window->_nav(P_ABOUT);
        QCOMPARE(window->stack()->currentIndex(), int(P_SETTINGS));
    }

    // Markup in a stored name must come back unchanged as plain text, with its tags intact.
    void values_read_at_build() {
        store(settings_key::store_name, QStringLiteral("مقهى <b>الورد</b>"));
        auto window = open();
        QCOMPARE(settings_page(*window)->store_fields().txt_sname->text(),
                 QStringLiteral("مقهى <b>الورد</b>"));
    }

    // Three outcomes: a readable picture gives a pixmap, a file that is not a picture leaves the
    // preview without letter or pixmap, and a missing file brings back the placeholder letter.
    void the_logo_at_build_data() {
        QTest::addColumn<QString>("file");  // "picture", "text" or "missing"
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("picture");
        QTest::newRow("a picture") << "picture"
                                   << "" << true;
        QTest::newRow("not a picture") << "text"
                                       << "" << false;
        QTest::newRow("a missing file") << "missing"
                                        << "ن" << false;
    }
    void the_logo_at_build() {
        QFETCH(QString, file);
        QFETCH(QString, letter);
        QFETCH(bool, picture);
        const QString path = file == QLatin1String("picture") ? write_picture(QStringLiteral("logo.png"))
                             : file == QLatin1String("text")  ? write_text_file(QStringLiteral("logo.png"))
                                                              : dir->file(QStringLiteral("gone.png"));
        store(settings_key::logo_path, path);
        auto window = open();
        QLabel* preview = settings_page(*window)->store_fields().lbl_logo_prev;
        QCOMPARE(preview->text(), letter);
        QCOMPARE(!preview->pixmap().isNull(), picture);
        if (picture) {
            // The 120 by 60 picture is scaled to a width of 76, which makes the height 60 * 76 /
            // 120 = 38.
            QCOMPARE(preview->pixmap().size(), QSize(76, 38));
        }
    }

    // Outer spaces are removed but the one inside "0770 123" stays. A name of spaces alone is
    // stored as empty, and the launch screen then falls back to the program's title.
    void saving_the_store_data() {
        QTest::addColumn<QString>("typed_name");
        QTest::addColumn<QString>("typed_phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("launch_name");
        QTest::newRow("trimmed") << "  مقهى الورد  "
                                 << " 0770 123 "
                                 << "مقهى الورد"
                                 << "0770 123"
                                 << "مقهى الورد";
        QTest::newRow("empty") << "   "
                               << ""
                               << ""
                               << ""
                               << "نظام نوفرا الإداري";
    }
    void saving_the_store() {
        QFETCH(QString, typed_name);
        QFETCH(QString, typed_phone);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, launch_name);
        // An old name is stored first, so the "empty" row shows that saving really overwrites it
        // with an empty value.
        store(settings_key::store_name, QStringLiteral("القديم"));
        auto window = open();
        SettingsPage* page = settings_page(*window);
        page->store_fields().txt_sname->setText(typed_name);
        page->store_fields().txt_sphone->setText(typed_phone);
        button_with_text(page, QStringLiteral("حفظ"))->click();
        QCOMPARE(stored(settings_key::store_name), name);
        QCOMPARE(stored(settings_key::store_phone), phone);
        // The launch screen must take the new name at once, without the window being opened again.
        QCOMPARE(window->launch_screen()->launch_store->text(), launch_name);
        QCOMPARE(toast_text(*window), QStringLiteral(" تم حفظ معلومات المتجر"));
    }

    // Return in the field has to save by itself, as no button is clicked here.
    void enter_in_the_name_field_saves() {
        auto window = open();
        QLineEdit* name = settings_page(*window)->store_fields().txt_sname;
        name->setText(QStringLiteral("فرن الحي"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(stored(settings_key::store_name), QStringLiteral("فرن الحي"));
    }

    void a_failed_save_says_so() {
        auto window = open();
        // Dropping the table through the window's own connection makes the next save fail with a
        // predictable error, whose text must then appear in the toast.
        window->db().exec(QStringLiteral("DROP TABLE settings"));
        settings_page(*window)->store_identity()._save_store();
        QCOMPARE(toast_text(*window), QStringLiteral("خطأ: no such table: settings"));
    }

    // An empty path stands for a file dialog that the user cancelled.
    void choosing_the_logo_data() {
        QTest::addColumn<QString>("file");  // "picture", "text" or "" (cancelled)
        QTest::newRow("a picture") << "picture";
        QTest::newRow("not a picture") << "text";
        QTest::newRow("cancelled") << "";
    }
    void choosing_the_logo() {
        QFETCH(QString, file);
        QString path;
        if (file == QLatin1String("picture")) {
            path = write_picture(QStringLiteral("new_logo.png"));
        } else if (file == QLatin1String("text")) {
            path = write_text_file(QStringLiteral("notes.png"));
        }
        auto window = open();
        SettingsPage* page = settings_page(*window);
        // Replaces the file dialog with a function that returns the prepared path at once. It must
        // be set before the click.
        page->store_identity().choose_logo_file = [path] { return path; };
        button_with_text(page, QStringLiteral("رفع الشعار"))->click();
        QLabel* preview = page->store_fields().lbl_logo_prev;
        // Cancelling changes nothing: the letter stays, no path is stored and no toast appears.
        if (path.isEmpty()) {
            QCOMPARE(preview->text(), QStringLiteral("ن"));
            QCOMPARE(stored(settings_key::logo_path), QStringLiteral("<none>"));
            QCOMPARE(toast_text(*window), QString());
            return;
        }
        QCOMPARE(stored(settings_key::logo_path), path);
        QCOMPARE(preview->text(), QString());
        // The path is stored in both remaining cases and the letter disappears, but only the real
        // picture gives a pixmap.
        QCOMPARE(preview->pixmap().isNull(), file != QLatin1String("picture"));
        if (file == QLatin1String("picture")) {
            // Here the width is 84, so the height is 60 * 84 / 120 = 42. This differs from the 76
            // by 38 of a preview made while the page is built.
            QCOMPARE(preview->pixmap().size(), QSize(84, 42));
            QVERIFY(!window->launch_screen()->launch_logo->pixmap().isNull());
        }
        QCOMPARE(toast_text(*window), QStringLiteral(" تم حفظ الشعار"));
    }

    // The page finds other components through registry slots, so a button must work both with an
    // empty slot and with one filled later.
    void buttons_call_other_components_through_the_registry() {
        auto window = open();
        SettingsPage* page = settings_page(*window);
        // Nothing is registered yet: the buttons do nothing.
        button_with_text(page, QStringLiteral("فتح إعدادات الطابعة"))->click();
        button_with_text(page, QStringLiteral("تصدير CSV"))->click();
        QCOMPARE(toast_text(*window), QString());

        FailingPrinterSettings printer;
        // Declared after the printer and the window, so it is destroyed before them and empties
        // the slot while both still exist.
        Registration<PrinterSettingsComponent> registration(window->registry().printer_settings, &printer);
        button_with_text(page, QStringLiteral("فتح إعدادات الطابعة"))->click();
        QCOMPARE(printer.opened, 1);
        // The exception must end as a toast and not leave the click handler.
        QCOMPARE(toast_text(*window), QStringLiteral("خطأ: database is locked"));
    }

    // Leaving the settings page and coming back must not return it to the first section.
    void the_chosen_section_stays() {
        auto window = open();
        SettingsPage* page = settings_page(*window);
        page->_settings_section_buttons[1]->click();
        QCOMPARE(page->_settings_section_stack->currentIndex(), 1);
        window->_nav(P_DASH);
        window->_nav(P_SETTINGS);
        QCOMPARE(page->_settings_section_stack->currentIndex(), 1);
        auto* about = page->findChild<QLabel*>(QStringLiteral("about_text"));
        QVERIFY(about->text().startsWith(
            QStringLiteral("<b style=\"color: #2563EB;\">نظام نوفرا الإداري</b> هو")));
        QCOMPARE(page->findChildren<QFrame*>(QStringLiteral("feature_tile")).size(), 6);
    }

    // The last row has no folder in its path, so the text says that the file is in the program's
    // own folder.
    void database_texts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute") << "/srv/shop/nuvra_admin.db"
                                  << "nuvra_admin.db"
                                  << "/srv/shop";
        QTest::newRow("windows") << "C:\\Nuvra\\nuvra_admin.db"
                                 << "nuvra_admin.db"
                                 << "C:\\Nuvra";
        QTest::newRow("no folder part") << "nuvra_admin.db"
                                        << "nuvra_admin.db"
                                        << "نفس مجلد البرنامج";
    }
    void database_texts() {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QCOMPARE(db_folder_text(path), folder);
        // The file name is compared only for paths without a backslash, so the "windows" row tests
        // the folder text alone.
        if (!path.contains(QLatin1Char('\\'))) {
            QCOMPARE(db_file_text(path), file);
        }
    }

    // The time is cut to minutes and padded, so 9:07:30 becomes "09:07", with two spaces after the
    // date. Without a backup, the text is the same one that a fresh database shows.
    void backup_panel_texts() {
        QCOMPARE(last_backup_text(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30))),
                 QStringLiteral("2026-03-05  09:07"));
        QCOMPARE(last_backup_text(std::nullopt), QStringLiteral("لا توجد نسخ بعد"));
        QCOMPARE(backup_count_text(3), QStringLiteral("3/7"));
    }
};

// As this macro defines main(), the test has to be built as a program of its own.
QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
