/*
 * Opens the printer settings dialog in a real window over a test database and checks who may open
 * it, what it shows, and what saving or cancelling leaves stored. A test first prepares stored
 * values or printers on the fixture, then calls open() to build the window for a user, and then
 * with_dialog(), which opens the dialog and runs the test's answer inside it. Results are read
 * back afterwards from the database, the toast text and the fixture's record of played sounds.
 * with_dialog() uses the window that open() made, so that order must be kept.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings_keys.h"
#include "pos/printing/print_controller.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Searches the whole tree below root by object name. Callers use the result at once, so the
// warning is what tells which name was not found, or was found with another widget type.
template <typename T>
T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qWarning("no child %s", name);
    }
    return found;
}

// The window gets the print controller and no other component from this set, so the tests depend
// on no other screen.
ComponentSet print_components() {
    ComponentSet set;
    set.controllers.push_back(
        [](Shell& shell, QObject* parent) { return new PrintController(shell, parent); });
    return set;
}

// The last field is a comma-separated list of what the user may open. The rows cover a list
// without "printer", a list with it, and an empty list, which for a cashier means no restriction
// rather than no access.
std::vector<FixtureUser> users() {
    return {{QStringLiteral("admin"), QStringLiteral("1234"), QStringLiteral("admin"), QString()},
            {QStringLiteral("kasim"), QStringLiteral("1"), QStringLiteral("cashier"),
             QStringLiteral("cashier,items")},
            {QStringLiteral("huda"), QStringLiteral("1"), QStringLiteral("cashier"),
             QStringLiteral("cashier,printer")},
            {QStringLiteral("rana"), QStringLiteral("1"), QStringLiteral("cashier"), QString()}};
}

// The seven settings that saving the dialog writes. A setting added to the dialog belongs here
// too, or cancel_stores_nothing() will not notice when it is written.
const std::vector<SettingKey> PRINT_KEYS = {settings_key::print_text_w, settings_key::print_copies,
                                            settings_key::print_delay,  settings_key::print_printer,
                                            settings_key::print_auto,   settings_key::print_sound,
                                            settings_key::print_drawer};

}  // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so no
// setting, toast or played sound carries over to the next.
class TestPrinterSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    std::unique_ptr<QTemporaryDir> temp;
    QByteArray previous_temp;

    MainWindow& open(const QString& user = QStringLiteral("admin")) {
        MainWindow& window = fixture->open(print_components(), user);
        window.hide_launch_screen();
        return window;
    }
    // Opens the dialog and hands it to `answer`; the dialog is closed after the answer when it is still open.
    void with_dialog(const std::function<void(QDialog*)>& answer) {
        // The pilot must exist before the dialog is opened, because the dialog is answered while
        // the opening call is still running. Its problems are read once that call has returned.
        ModalPilot pilot({[answer](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("printer_settings_dialog"));
            // A failed QVERIFY or QCOMPARE inside an answer normally returns from that lambda
            // only. Control comes back here, so the dialog is still closed and the test does not
            // hang on it.
            answer(dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        }});
        fixture->window->registry().printer_settings->_open_printer_settings();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }
    // Gives std::nullopt for a key that was never written, which differs from an empty string that
    // was stored.
    std::optional<QString> stored(SettingKey key) { return fixture->db()->get(key); }

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<WindowFixture>(QDateTime(QDate(2026, 3, 16), QTime(10, 0)), users());
        // The beep file goes to a temporary folder of the test's own.
        temp = std::make_unique<QTemporaryDir>();
        // Kept so that cleanup() can put it back; the variable belongs to the whole process, not
        // to one test.
        previous_temp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp->path()));
    }
    void cleanup() {
        // The fixture goes first, while TMPDIR still names an existing folder; the folder itself
        // is removed last.
        fixture.reset();
        qputenv("TMPDIR", previous_temp);
        temp.reset();
    }

    void a_blocked_user_gets_nothing_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("opens");
        QTest::newRow("admin") << QStringLiteral("admin") << true;
        QTest::newRow("cashier without printer") << QStringLiteral("kasim") << false;
        QTest::newRow("cashier with printer") << QStringLiteral("huda") << true;
        QTest::newRow("cashier without a list") << QStringLiteral("rana") << true;
        QTest::newRow("no such user") << QStringLiteral("ghost") << false;
    }
    void a_blocked_user_gets_nothing() {
        QFETCH(QString, user);
        QFETCH(bool, opens);
        MainWindow& window = open(user);
        if (opens) {
            with_dialog([](QDialog*) {});
        } else {
            // A dialog that opened would be refused and noted as unexpected.
            ModalPilot pilot;
            window.registry().printer_settings->_open_printer_settings();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        // Holds for both outcomes: a blocked user is told nothing, and closing the dialog without
        // saving shows no message either.
        QCOMPARE(toast_text(window), QString());
    }

    void the_dialog_shows_the_defaults_and_stores_them_for_emptied_inputs() {
        MainWindow& window = open();
        with_dialog([](QDialog* dialog) {
            // Nothing has been stored yet, so all the values below are the dialog's own defaults.
            QCOMPARE(dialog->size(), QSize(440, 520));
            QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
            QCOMPARE(child<QLineEdit>(dialog, "txt_print_text_w")->text(), QStringLiteral("32"));
            QCOMPARE(child<QLineEdit>(dialog, "txt_print_copies")->text(), QStringLiteral("1"));
            QCOMPARE(child<QLineEdit>(dialog, "txt_print_delay")->text(), QStringLiteral("0"));
            QCOMPARE(child<QComboBox>(dialog, "cmb_print_printer")->currentText(), QStringLiteral("Thermal"));
            for (const char* name : {"chk_print_auto", "chk_print_sound", "chk_print_drawer"}) {
                QVERIFY(child<QCheckBox>(dialog, name)->isChecked());
            }
            for (const char* name : {"txt_print_text_w", "txt_print_copies", "txt_print_delay"}) {
                // Blanks alone count as empty: saving writes the default, not the blanks and not
                // an empty string.
                child<QLineEdit>(dialog, name)->setText(QStringLiteral("   "));
            }
            // One box is changed so that the stored values show the boxes being read: sound
            // becomes "false" while the other two stay "true".
            child<QCheckBox>(dialog, "chk_print_sound")->setChecked(false);
            QVERIFY(button_with_text(dialog, QStringLiteral("حفظ")) != nullptr);
            button_with_text(dialog, QStringLiteral("حفظ"))->click();
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(stored(settings_key::print_text_w), QStringLiteral("32"));
        QCOMPARE(stored(settings_key::print_copies), QStringLiteral("1"));
        QCOMPARE(stored(settings_key::print_delay), QStringLiteral("0"));
        QCOMPARE(stored(settings_key::print_printer), QStringLiteral("Thermal"));
        QCOMPARE(stored(settings_key::print_auto), QStringLiteral("true"));
        QCOMPARE(stored(settings_key::print_sound), QStringLiteral("false"));
        QCOMPARE(stored(settings_key::print_drawer), QStringLiteral("true"));
        QCOMPARE(toast_text(window), QStringLiteral(" تم حفظ إعدادات الطابعة"));
    }

    void inputs_are_stored_as_typed() {
        {
            auto db = fixture->db();
            db->set(settings_key::print_copies, QStringLiteral("2"));
            db->set(settings_key::print_auto, QStringLiteral("false"));
            db->set(settings_key::print_drawer, QStringLiteral("yes"));
        }
        open();
        with_dialog([](QDialog* dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "txt_print_copies")->text(), QStringLiteral("2"));
            QVERIFY(!child<QCheckBox>(dialog, "chk_print_auto")->isChecked());
            // The stored "yes" leaves the box unchecked, and saving then replaces it with "false".
            QVERIFY(!child<QCheckBox>(dialog, "chk_print_drawer")->isChecked());
            // Text is trimmed but not checked as a number: " 48 " becomes "48", while a word or
            // "1.5" is stored unchanged.
            child<QLineEdit>(dialog, "txt_print_text_w")->setText(QStringLiteral(" 48 "));
            child<QLineEdit>(dialog, "txt_print_copies")->setText(QStringLiteral("ثلاث"));
            child<QLineEdit>(dialog, "txt_print_delay")->setText(QStringLiteral("1.5"));
            button_with_text(dialog, QStringLiteral("حفظ"))->click();
        });
        QCOMPARE(stored(settings_key::print_text_w), QStringLiteral("48"));
        QCOMPARE(stored(settings_key::print_copies), QStringLiteral("ثلاث"));
        QCOMPARE(stored(settings_key::print_delay), QStringLiteral("1.5"));
        QCOMPARE(stored(settings_key::print_auto), QStringLiteral("false"));
        QCOMPARE(stored(settings_key::print_drawer), QStringLiteral("false"));
    }

    void the_printer_chosen_data() {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("default_printer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const QStringList three = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("the stored one")
            << three << QStringLiteral("B") << QStringLiteral("C") << QStringLiteral("C");
        QTest::newRow("gone: the default")
            << three << QStringLiteral("B") << QStringLiteral("X") << QStringLiteral("B");
        QTest::newRow("no default among them: the first")
            << three << QStringLiteral("Z") << QString() << QStringLiteral("A");
        // With an empty list nothing can be shown, and saving overwrites the stored "A" with an
        // empty string.
        QTest::newRow("no printer at all") << QStringList() << QString() << QStringLiteral("A") << QString();
    }
    void the_printer_chosen() {
        QFETCH(QStringList, printers);
        QFETCH(QString, default_printer);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Printers, default and stored choice must all be in place before the dialog fills its
        // list.
        fixture->platform.printer_.set_printers(printers);
        fixture->platform.printer_.set_default_printer(default_printer);
        fixture->db()->set(settings_key::print_printer, stored);
        open();
        with_dialog([&](QDialog* dialog) {
            auto* combo = child<QComboBox>(dialog, "cmb_print_printer");
            QCOMPARE(combo->count(), printers.size());
            QCOMPARE(combo->currentText(), shown);
            button_with_text(dialog, QStringLiteral("حفظ"))->click();
        });
        // The local variable that QFETCH declares hides the method of the same name, hence this->.
        QCOMPARE(this->stored(settings_key::print_printer), shown);
    }

    void cancel_stores_nothing() {
        MainWindow& window = open();
        with_dialog([](QDialog* dialog) {
            child<QLineEdit>(dialog, "txt_print_copies")->setText(QStringLiteral("5"));
            button_with_text(dialog, QStringLiteral("إلغاء"))->click();
            QVERIFY(!dialog->isVisible());
        });
        // The database started without these keys, so this also shows that merely opening the
        // dialog writes no defaults.
        for (SettingKey key : PRINT_KEYS) {
            QCOMPARE(stored(key), std::nullopt);
        }
        QCOMPARE(toast_text(window), QString());
    }

    void the_test_button_beeps_whatever_the_switch_says() {
        fixture->db()->set(settings_key::print_sound, QStringLiteral("false"));
        open();
        with_dialog(
            [](QDialog* dialog) { button_with_text(dialog, QStringLiteral("تجربة الصوت"))->click(); });
        // The click does not save or cancel, so with_dialog() is left to close the dialog. Exactly
        // one sound is expected, played from the folder that init() put in TMPDIR.
        QCOMPARE(fixture->platform.sound_.played.size(), 1);
        QCOMPARE(fixture->platform.sound_.played.front(), temp->filePath(QStringLiteral("nuvra_beep.wav")));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPrinterSettings)
#include "test_printer_settings.moc"
