/*
 * Drives the program's start-up through run_program() with a temporary program folder, a fake
 * platform and a fake clock, then checks the exit code, the dialogs that came up and what was left
 * on disk. Since run_program() blocks in dialogs and in the event loop, whatever has to act
 * meanwhile is prepared before the call: a ModalPilot holding the answers, and for the full
 * sign-in a timer that closes the main window. The answers write into local variables, which the
 * test reads once the call has returned. The tests of language and tool tips leave run_program()
 * aside and use the helpers directly.
 */
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include "admin/admin_components.h"
#include "core/config.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/main_window.h"
#include "shell/startup.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The program's sign-in and first-run, with the rest of the administration.
ComponentSet with_administration() {
    ComponentSet set;
    add_admin_components(set);
    return set;
}

void type_into(QWidget* dialog, const char* name, const QString& text) {
    // insert() runs the field's validator, which setText() would bypass, and adds to text already
    // there unless it is selected. The name must match a QLineEdit in the dialog, as the result of
    // findChild() is used unchecked.
    dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->insert(text);
}

// Rejects the dialog, keeping its class name in `shown`.
ModalPilot::Answer reject_noting(QString& shown) {
    // The answer holds a reference, so `shown` has to outlive the pilot; the tests declare it
    // first. The recorded name includes the namespace, as in "nuvra::LoginDialog".
    return [&shown](QWidget* modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        qobject_cast<QDialog*>(modal)->reject();
    };
}

// Closes the main window once it is on screen, ending the event loop.
void close_main_window_when_shown(bool& seen) {
    // Started before the window exists, the timer looks again every 20 ms, also while a dialog
    // runs its own event loop. `seen` is held by reference and must live until the timer has
    // stopped.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A window that is built but not yet shown is passed over, so `seen` proves that it
            // really reached the screen.
            if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible()) {
                seen = true;
                timer->stop();
                timer->deleteLater();
                window->close();
            }
        }
    });
    timer->start(20);
}

// While it lives, the thread lacks the override by which root opens any file for writing, so that a
// file without write access is one for root too; for other users it changes nothing.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        // Header version 3 describes the capabilities as two 32-bit words, hence the arrays of
        // two; the pid 0 in the header means the calling thread.
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective bit is cleared. The permitted set keeps it, which is what allows the
        // destructor to put the saved state back without extra rights.
        reduced[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutFileOverride() { syscall(SYS_capset, &header_, saved_); }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cancelling_the_first_run_leaves_an_empty_database() {
        TempProgramDir dir;
        FakePlatform platform;
        FakeClock clock;
        QString shown;
        ModalPilot pilot({reject_noting(shown)});
        QCOMPARE(run_program(platform, clock, with_administration()), 0);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(shown, QStringLiteral("nuvra::FirstRunDialog"));
        QVERIFY(QFile::exists(dir.db_path()));
        DB db(dir.db_path());
        // No user was stored, yet the table checked next exists: the schema is created before the
        // first-run dialog is answered, and cancelling does not undo it.
        QCOMPARE(db.user_count(), 0);
        QVERIFY(db.table_exists("cash_box"));
    }

    void set_up_then_sign_in_opens_the_window() {
        TempProgramDir dir;
        FakePlatform platform;
        FakeClock clock;
        const ModalPilot::Answer set_up = [](QWidget* setup) {
            type_into(setup, "txt_store", QStringLiteral("مقهى الزاوية"));
            type_into(setup, "txt_user", QStringLiteral("admin"));
            type_into(setup, "txt_name", QStringLiteral("أحمد"));
            // Only this field gets a trailing blank. The set-up must still be accepted, since the
            // next answer expects the sign-in dialog.
            type_into(setup, "txt_pin", QStringLiteral("1234 "));
            type_into(setup, "txt_pwd", QStringLiteral("1234"));
            for (QPushButton* button : setup->findChildren<QPushButton*>()) {
                // The button is found by its caption, so a changed wording here means that nothing
                // is clicked and the set-up stays open.
                if (button->text() == QStringLiteral("إنشاء الحساب والبدء")) {
                    button->click();
                }
            }
        };
        // The sign-in follows the set-up.
        const ModalPilot::Answer sign_in = [](QWidget* login) {
            QCOMPARE(QString::fromLatin1(login->metaObject()->className()),
                     QStringLiteral("nuvra::LoginDialog"));
            type_into(login, "txt_pwd", QStringLiteral("1234"));
            // Return is sent to the password field itself, so this also covers signing in from the
            // keyboard without touching a button.
            QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("txt_pwd")), Qt::Key_Return);
        };
        ModalPilot pilot({set_up, sign_in});
        bool window_seen = false;
        // Has to come before run_program(), which returns only after the window has been closed.
        close_main_window_when_shown(window_seen);
        QCOMPARE(run_program(platform, clock, with_administration()), 0);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(window_seen);
        // A fresh connection reads the file after the program has ended, so the checks see what
        // was really saved and not state held in memory.
        DB db(dir.db_path());
        QCOMPARE(db.get(SettingKey("store_name")), std::optional<QString>(QStringLiteral("مقهى الزاوية")));
        QVERIFY(db.verify_pwd("admin", "1234"));
    }

    void cancelling_the_sign_in_builds_no_window() {
        TempProgramDir dir;
        // With a user present the program asks for a sign-in and not for the first run. The
        // returned DB is a temporary, destroyed at the end of this statement, before the program
        // opens the same file.
        dir.open_db()->upsert_user("admin", "أحمد", std::nullopt, sha256("1234"));
        FakePlatform platform;
        FakeClock clock;
        QString shown;
        ModalPilot pilot({reject_noting(shown)});
        QCOMPARE(run_program(platform, clock, with_administration()), 0);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(shown, QStringLiteral("nuvra::LoginDialog"));
        // topLevelWidgets() lists hidden widgets too, so this rules out a window that was built
        // but never shown.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY(qobject_cast<MainWindow*>(widget) == nullptr);
        }
    }

    void a_damaged_database_is_reported() {
        TempProgramDir dir;
        {
            // The inner block closes the file before the program reads it. The content matters:
            // SQLite takes an empty file for a new database, whereas 4096 bytes without its header
            // give "file is not a database".
            QFile junk(dir.db_path());
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(4096, 'x'));
        }
        QVERIFY(error_log::open(dir.file(ERROR_LOG_FILE)));
        FakePlatform platform;
        FakeClock clock;
        QString message;
        ModalPilot pilot({[&message](QWidget* modal) {
            message = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
        }});
        // A database that cannot be used ends with 1, while a user who cancels a dialog ends with
        // 0.
        QCOMPARE(run_program(platform, clock, with_administration()), 1);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // The log is closed before the test reads it back from disk.
        error_log::close();
        QVERIFY(message.contains(QStringLiteral("file is not a database")));
        QFile log(dir.file(ERROR_LOG_FILE));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("ERROR Database open failed: file is not a database")));
    }

    void a_read_only_database_without_users_is_reported() {
        TempProgramDir dir;
        // Creates the file with its schema but no user, and closes it again at once. The program
        // therefore gets as far as needing to write, which the permissions set next forbid.
        dir.open_db();
        QVERIFY(QFile::setPermissions(
            dir.db_path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Without this, a test run as root would write to the file in spite of its permissions.
        // Declared after `dir`, it is destroyed first, so the capability is back before the folder
        // is removed.
        const WithoutFileOverride as_any_user;
        FakePlatform platform;
        FakeClock clock;
        QString shown;
        QString message;
        ModalPilot pilot({[&shown, &message](QWidget* modal) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
            }
            // Rejects any dialog, not just a message box, so that an unexpected first-run dialog
            // would show up by its class name in the comparison below.
            qobject_cast<QDialog*>(modal)->reject();
        }});
        QCOMPARE(run_program(platform, clock, with_administration()), 1);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(shown, QStringLiteral("QMessageBox"));
        QCOMPARE(message, QStringLiteral("تعذر فتح قاعدة البيانات:\nattempt to write a readonly database"));
    }

    void qt_dialogs_speak_arabic_right_to_left() {
        QVERIFY2(install_language(*qApp), "Qt's Arabic translation (qt6-translations-l10n) is missing");
        QMessageBox box(QMessageBox::Question, QStringLiteral("تأكيد"), QStringLiteral("متابعة؟"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.layoutDirection(), Qt::RightToLeft);
        for (const QMessageBox::StandardButton which :
             {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            // The shortcut mark goes first: in "&نعم" the front character would be "&", which
            // belongs to no Arabic script, and the check would fail on a correct translation.
            const QString text = box.button(which)->text().remove(QLatin1Char('&'));
            QVERIFY2(!text.isEmpty() && text.front().script() == QChar::Script_Arabic, qPrintable(text));
        }
    }

    // The translation's "&نعم" and "&لا": an underlined shortcut letter would be shaped apart from its
    // word. Each button is drawn exactly as a button showing the bare word is.
    void the_boxes_buttons_keep_their_words_joined() {
        // A fixed style keeps the drawing independent of the desktop the test runs on. It is set
        // for the whole application and stays in force after this test.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(install_language(*qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("تأكيد"), QStringLiteral("متابعة؟"),
                        QMessageBox::Yes | QMessageBox::No);
        for (const QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No}) {
            auto* translated = qobject_cast<QPushButton*>(box.button(which));
            // Without the mark in the translation, both buttons would hold the same text and the
            // comparison would prove nothing.
            QVERIFY(translated->text().contains(QLatin1Char('&')));
            QPushButton bare(translated->text().remove(QLatin1Char('&')));
            // Levels everything else that can differ between a button placed by the message box
            // and a free-standing one, such as direction, size, icon and default frame, so only
            // the text can change the picture.
            for (QPushButton* button : {translated, &bare}) {
                button->setLayoutDirection(Qt::RightToLeft);
                button->setFont(QFont(QStringLiteral("Noto Sans Arabic"), 14));
                button->setFixedSize(120, 40);
                button->setIcon(QIcon());
                button->setAutoDefault(false);
                button->setDefault(false);
            }
            const auto picture = [](QPushButton* button) {
                // One common pixel format lets QCOMPARE compare the two images pixel by pixel.
                return button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            };
            QCOMPARE(picture(translated), picture(&bare));
        }
    }

    void tool_tips_are_never_shown() {
        DisableToolTips filter;
        QWidget widget;
        widget.setToolTip(QStringLiteral("تلميح"));
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        // True means the event is swallowed and the widget never receives it. The filter is called
        // directly, without being installed.
        QVERIFY(filter.eventFilter(&widget, &tip));
        QEvent paint(QEvent::Show);
        // Any other event, here a Show event, has to pass through, or the filter would block
        // normal work of the widgets.
        QVERIFY(!filter.eventFilter(&widget, &paint));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
