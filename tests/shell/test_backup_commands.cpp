/*
 * Drives the backup and restore commands of the settings page in a real main window, with a fake
 * clock and a fake platform behind it. The commands block in modal dialogs, so each test queues
 * its answers in a ModalPilot before it calls a command and looks at the results afterwards. The
 * store_name setting marks which state of the database is in place: one text before a copy, others
 * after it. Restarting and quitting are counted instead of carried out, which lets a test inspect
 * the window and the file after a restore.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include "admin_fixture.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/textforms.h"
#include "shell/backup_commands.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A file that cannot be opened reads as an empty array; no failure is raised here.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Picks entry `index` of the restore list and notes what the list offered.
ModalPilot::Answer choose_copy(int index, QStringList* offered = nullptr, QString* preselected = nullptr) {
    // The pointers are written when the dialog opens, so the variables behind them must outlive
    // the pilot that holds this answer.
    return [index, offered, preselected](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("اختر نسخة للاستعادة"));
        // The user may pick a listed copy but not type a name of their own.
        QVERIFY(!dialog->isComboBoxEditable());
        if (offered != nullptr) {
            *offered = dialog->comboBoxItems();
        }
        // Must be read before setTextValue() below, which replaces the dialog's initial choice.
        if (preselected != nullptr) {
            *preselected = dialog->textValue();
        }
        // Selecting by text works because the entry comes from the dialog's own list. Index 0 is
        // the newest copy, and the index must be within the list.
        dialog->setTextValue(dialog->comboBoxItems().at(index));
        dialog->accept();
    };
}

// Accepts the dialog with whatever is given, an empty string included, which is how the empty
// password case is played.
ModalPilot::Answer type_password(const QString& password) {
    return [password](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("تأكيد الاستعادة"));
        QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
        dialog->setTextValue(password);
        dialog->accept();
    };
}

// Rejecting through QDialog serves the list and the password prompt alike.
ModalPilot::Answer cancel() {
    return [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
}

}  // namespace

class TestBackupCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    // These four point into the fixture and are valid from init() to cleanup(); a test that
    // destroys the window early must not use `window` afterwards.
    TempProgramDir* dir = nullptr;
    FakePlatform* platform = nullptr;
    FakeClock* clock = nullptr;
    MainWindow* window = nullptr;
    // Counts calls of quit_program, which init() replaces so that a restore does not end the test
    // program.
    int quits = 0;

    BackupCommands& commands() { return settings_page(*window)->backup_commands(); }
    BackupManager& backups() { return window->backup_manager(); }

    // A copy of the database as it is now, made through the page's own button.
    QString backup_now() {
        QString text;
        // Must exist before the click: click() returns only after the message box has been
        // answered.
        ModalPilot pilot({press(QMessageBox::Ok, nullptr, &text)});
        button_with_text(settings_page(*window), QStringLiteral("نسخ احتياطي"))->click();
        // The list runs from newest to oldest, so the first entry is the copy just made. value(0)
        // gives an empty path, not an assertion, when the list is empty.
        const QString path = backups().list_backups().value(0);
        // The test macros leave their function with a bare return, which a function returning
        // QString does not allow, so they sit in a void lambda. A failure there marks the test as
        // failed but still returns the path.
        [&] {
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
            QCOMPARE(text, QStringLiteral("تم حفظ النسخة الاحتياطية:\n") + ltr_isolated(path));
        }();
        return path;
    }

private Q_SLOTS:
    void init() {
        // The fixed clock makes the copies' file names and the panel's times predictable.
        fixture = std::make_unique<WindowFixture>(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0)),
                                                  std::vector<FixtureUser>{});
        dir = &fixture->dir;
        platform = &fixture->platform;
        clock = &fixture->clock;
        {
            // The inner block ends this handle's scope before the window opens the database for
            // itself.
            auto db = dir->open_db();
            // Two users with different passwords let the tests tell the signed-in user's password,
            // 5678, from another valid one, 1234.
            db->upsert_user("owner", "المالك", std::nullopt, sha256("1234"), "admin");
            db->upsert_user("sara", "سارة", std::nullopt, sha256("5678"), "cashier");
            db->set(SettingKey("store_name"), QStringLiteral("قبل النسخ"));
        }
        window = &fixture->open(admin_components(), QStringLiteral("sara"));
        window->hide_launch_screen();
        quits = 0;
        // Set before any command runs, since a completed restore calls it.
        commands().quit_program = [this] { ++quits; };
    }
    void cleanup() { fixture.reset(); }

    void the_commands_check_the_settings_right_themselves() {
        {
            auto db = dir->open_db();
            // The right is withdrawn through another connection while the window is already open,
            // so a check made only at sign-in would not notice it.
            db->exec(QStringLiteral("UPDATE users SET allowed_pages = 'pos' WHERE username = 'sara'"));
        }
        std::vector<QString> seen;
        // Both queued answers are copies of this lambda but share `seen` by reference, so the
        // class names collect in one list in the order shown.
        const auto blocked = [&seen](QWidget* modal) {
            seen.push_back(QString::fromLatin1(modal->metaObject()->className()));
            qobject_cast<QDialog*>(modal)->accept();
        };
        ModalPilot pilot({blocked, blocked});
        // Called directly, not through the page's buttons, so nothing but the commands' own check
        // can stop them.
        commands()._manual_backup();
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(seen, (std::vector<QString>{"nuvra::BlockedPageDialog", "nuvra::BlockedPageDialog"}));
        QVERIFY(backups().list_backups().isEmpty());
    }

    // The panel names the newest copy at once: after "نسخ احتياطي", and, for a copy made elsewhere, when
    // the page is next shown.
    void the_panel_shows_the_new_copy() {
        // Reads the labels anew at each call, so it reports what the panel shows at that moment
        // and keeps no pointer to a label.
        const auto panel = [this] {
            QStringList shown;
            for (QLabel* label :
                 settings_page(*window)->findChild<QWidget*>("backup_info_box")->findChildren<QLabel*>()) {
                shown << label->text();
            }
            return shown;
        };
        window->hide_launch_screen();
        window->_nav(P_SETTINGS);
        QVERIFY(panel().contains(QStringLiteral("لا توجد نسخ بعد")));
        QVERIFY(panel().contains(QStringLiteral("0/7")));

        const QString path = backup_now();
        QVERIFY(QFileInfo(path).isFile());
        // The name carries the fake clock's time: 15 March 2026, 10:00:00 becomes 20260315_100000.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("nuvra_admin_backup_20260315_100000.db"));
        QVERIFY2(panel().contains(QStringLiteral("2026-03-15  10:00")), qPrintable(panel().join('|')));
        QVERIFY2(panel().contains(QStringLiteral("1/7")), qPrintable(panel().join('|')));

        // A later time gives the second copy its own name and a time in the panel that differs
        // from the first.
        clock->set(QDateTime(QDate(2026, 3, 15), QTime(11, 30, 0)));
        // Leaving the page first means the copy is made while the panel is hidden; the return to
        // the page must then bring it up to date.
        window->_nav(P_DASH);
        {
            ModalPilot pilot({press(QMessageBox::Ok)});
            commands()._manual_backup();
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        }
        window->_nav(P_SETTINGS);
        QVERIFY2(panel().contains(QStringLiteral("2026-03-15  11:30")), qPrintable(panel().join('|')));
        QVERIFY2(panel().contains(QStringLiteral("2/7")), qPrintable(panel().join('|')));
    }

    void a_failed_backup_says_why() {
        // The window keeps its connection, but the path the backup would copy from is gone.
        QFile::remove(dir->db_path());
        QString title;
        QString text;
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        commands()._manual_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("خطأ"));
        QCOMPARE(text, QStringLiteral("فشل النسخ: ملف قاعدة البيانات غير موجود"));
    }

    void no_backups_yet() {
        QString title;
        QString text;
        // One answer is queued because the command should stop at this notice, before any list or
        // password prompt.
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("ℹ"));
        QCOMPARE(text, QStringLiteral("لا توجد نسخ احتياطية بعد."));
        QVERIFY(window->db_open());
    }

    void the_folder_is_created_and_opened() {
        // The folder must not exist beforehand, which shows that the button itself creates it.
        QVERIFY(!QFileInfo::exists(backups().backup_dir()));
        button_with_text(settings_page(*window), QStringLiteral("فتح المجلد"))->click();
        QVERIFY(QFileInfo(backups().backup_dir()).isDir());
        QCOMPARE(platform->desktop_.opened.size(), size_t(1));
        QCOMPARE(platform->desktop_.opened.front(), QUrl::fromLocalFile(backups().backup_dir()));
    }

    // A name with a time stamp is led by the readable time: 20260315_093005 becomes 2026-03-15,
    // 09:30:05. A name without one is shown alone. Only text is handled, so the paths need not
    // exist.
    void restore_choice_texts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("timed") << "/x/backups/nuvra_admin_backup_20260315_093005.db"
                               << "2026-03-15  09:30:05  —  nuvra_admin_backup_20260315_093005.db";
        QTest::newRow("no time") << "/x/backups/nuvra_admin_backup_copy.db"
                                 << "nuvra_admin_backup_copy.db";
    }
    void restore_choice_texts() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(restore_choice_text(path), text);
    }

    // Each way out before the copy leaves the database open and as it was.
    void stops_before_the_copy_data() {
        // `way` selects the script of answers in the test, and `warning` is the text of the last
        // box; it stays empty where the command ends without one.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("warning");  // the box shown, if any
        QTest::newRow("list cancelled") << "list"
                                        << "";
        QTest::newRow("password cancelled") << "cancel password"
                                            << "";
        // An empty password ends the command silently, as cancelling does, and is not reported as
        // wrong.
        QTest::newRow("empty password") << "empty password"
                                        << "";
        QTest::newRow("wrong password") << "wrong"
                                        << "كلمة المرور غير صحيحة ";
        // The owner's password is valid in the database, yet it is refused: the restore wants that
        // of sara, who is signed in.
        QTest::newRow("another user's password") << "admin's"
                                                 << "كلمة المرور غير صحيحة ";
        // The right password with a blank after it is refused, so the input is not trimmed before
        // the check.
        QTest::newRow("trailing blank") << "blank"
                                        << "كلمة المرور غير صحيحة ";
        QTest::newRow("no at the last warning") << "no"
                                                << "ستُستبدل قاعدة البيانات الحالية بالنسخة المختارة.\n"
                                                   "سيُعاد تشغيل البرنامج بعد الاستعادة. هل تريد المتابعة؟";
    }
    void stops_before_the_copy() {
        QFETCH(QString, way);
        QFETCH(QString, warning);
        backup_now();
        // Changed after the copy was made, so a restore that went ahead would bring the old value
        // back and be noticed.
        window->db().set(SettingKey("store_name"), QStringLiteral("بعد النسخ"));
        // Taken after the test's last write, so any later difference comes from the command.
        const QByteArray live = file_bytes(dir->db_path());

        QString text;
        std::vector<ModalPilot::Answer> answers;
        // Each script has one answer for every dialog its way should open, from one for a
        // cancelled list to three where a box follows the password.
        if (way == QLatin1String("list")) {
            answers = {cancel()};
        } else if (way == QLatin1String("cancel password")) {
            answers = {choose_copy(0), cancel()};
        } else if (way == QLatin1String("empty password")) {
            answers = {choose_copy(0), type_password(QString())};
        } else if (way == QLatin1String("no")) {
            answers = {choose_copy(0), type_password(QStringLiteral("5678")),
                       press(QMessageBox::No, nullptr, &text)};
        } else {
            // The three refused passwords share one script: "wrong" types 0000, "admin's" types
            // 1234, and the remaining way types 5678 with a blank.
            const QString typed = way == QLatin1String("wrong")     ? QStringLiteral("0000")
                                  : way == QLatin1String("admin's") ? QStringLiteral("1234")
                                                                    : QStringLiteral("5678 ");
            answers = {choose_copy(0), type_password(typed), press(QMessageBox::Ok, nullptr, &text)};
        }
        ModalPilot pilot(answers);
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        // Where no message box is scripted, `text` is still empty and equals the empty `warning`.
        QCOMPARE(text, warning);
        QVERIFY(window->db_open());
        QCOMPARE(window->db().get(SettingKey("store_name"), QString()), QStringLiteral("بعد النسخ"));
        // The setting shows that the open database still answers with the new value; the bytes
        // show that the file on disk was not touched either.
        QCOMPARE(file_bytes(dir->db_path()), live);
        QCOMPARE(platform->process_.restarts, 0);
        QCOMPARE(quits, 0);
    }

    // The default button is the one that Enter presses, so a hasty Enter at this point must not
    // replace the database.
    void the_last_warning_defaults_to_no() {
        backup_now();
        QMessageBox::StandardButton preselected = QMessageBox::NoButton;
        ModalPilot pilot({choose_copy(0), type_password(QStringLiteral("5678")), [&](QWidget* modal) {
                              auto* box = qobject_cast<QMessageBox*>(modal);
                              // Read before the click below closes the box; standardButton() turns
                              // the button object into the enum value compared at the end.
                              preselected = box->standardButton(box->defaultButton());
                              QCOMPARE(box->windowTitle(), QStringLiteral("تحذير — استعادة النسخة"));
                              box->button(QMessageBox::No)->click();
                          }});
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(preselected, QMessageBox::No);
    }

    void a_damaged_copy_is_refused_while_everything_runs() {
        backup_now();
        // Dated a day after the real copy, so it heads the list and is the one preselected.
        const QString damaged =
            QDir(backups().backup_dir()).filePath(QStringLiteral("nuvra_admin_backup_20260316_080000.db"));
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' lack the header of an SQLite file, so this cannot be opened as a
            // database. The block closes the file, and so flushes it, before the command reads it.
            file.write(QByteArray(4096, 'x'));
        }
        const QByteArray live = file_bytes(dir->db_path());
        // A temporary table lives only as long as the connection that made it.
        window->db().exec(QStringLiteral("CREATE TEMP TABLE still_open (x)"));
        QString preselected;
        QString title;
        QString text;
        // The damage is reported after the user has agreed to the last warning, hence four
        // answers: list, password, Yes and the error box.
        ModalPilot pilot({choose_copy(0, nullptr, &preselected), type_password(QStringLiteral("5678")),
                          press(QMessageBox::Yes), press(QMessageBox::Ok, &title, &text)});
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(preselected.endsWith(QFileInfo(damaged).fileName()));
        QCOMPARE(title, QStringLiteral("خطأ"));
        // The prefix is 16 characters long with its final blank, so a longer text means that a
        // reason follows it.
        QVERIFY2(text.startsWith(QStringLiteral("فشلت الاستعادة: ")) && text.size() > 16, qPrintable(text));
        QVERIFY(window->db_open());
        // A count of 1 proves that the connection is the same one as before the command; closing
        // and reopening the database would have lost the table.
        QCOMPARE(
            window->db()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'still_open'"))
                .toInt(),
            1);
        QCOMPARE(window->db().get(SettingKey("store_name"), QString()), QStringLiteral("قبل النسخ"));
        QCOMPARE(file_bytes(dir->db_path()), live);
        QCOMPARE(platform->process_.restarts, 0);
        QCOMPARE(quits, 0);
    }

    void a_good_copy_replaces_the_database_and_restarts() {
        const QString older = backup_now();
        // An hour on, from 10:00:00 to 11:00:00, gives the second copy a different name and puts
        // it ahead of the first.
        clock->advance_seconds(3600);
        window->db().set(SettingKey("store_name"), QStringLiteral("بعد النسخ"));
        const QString newer = backup_now();
        // The live database now differs from both copies, so the final value tells which of the
        // three states is in place.
        window->db().set(SettingKey("store_name"), QStringLiteral("آخر تعديل"));
        // Read before the restore, so that the comparison does not depend on what the command does
        // to the copy itself.
        const QByteArray copy = file_bytes(older);

        QStringList offered;
        QString done_title;
        // Index 1 takes the older copy, not the preselected newest, which shows that the user's
        // choice is followed.
        ModalPilot pilot({choose_copy(1, &offered), type_password(QStringLiteral("5678")),
                          press(QMessageBox::Yes), press(QMessageBox::Ok, &done_title)});
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(offered, (QStringList{restore_choice_text(newer), restore_choice_text(older)}));
        QCOMPARE(done_title, QStringLiteral(" تمت الاستعادة"));
        QCOMPARE(platform->process_.restarts, 1);
        QCOMPARE(quits, 1);
        // The database must stay closed after the file has been replaced, as the old connection
        // belongs to the earlier contents.
        QVERIFY(!window->db_open());
        QCOMPARE(file_bytes(dir->db_path()), copy);

        // Closing the old run writes nothing into the restored file.
        window->close();
        // Destroys the window and its objects, so from here on the test uses the file path alone
        // and not `window`.
        fixture->window.reset();
        QCOMPARE(file_bytes(dir->db_path()), copy);
        // Opened only after the byte comparison, because opening the database could itself change
        // the file.
        QCOMPARE(DB(dir->db_path()).get(SettingKey("store_name"), QString()), QStringLiteral("قبل النسخ"));
    }

    void a_failed_restart_asks_for_a_manual_start() {
        backup_now();
        // The fake then reports that the restart failed, while still counting the attempt.
        platform->process_.succeed = false;
        QString title;
        QString text;
        // Five dialogs come in turn: the list, the password, the warning, the notice of success
        // and then the error about the restart.
        ModalPilot pilot({choose_copy(0), type_password(QStringLiteral("5678")), press(QMessageBox::Yes),
                          press(QMessageBox::Ok), press(QMessageBox::Ok, &title, &text)});
        commands()._restore_backup();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(platform->process_.restarts, 1);
        QCOMPARE(title, QStringLiteral("خطأ"));
        QVERIFY(text.contains(QStringLiteral("شغّل البرنامج يدوياً")));
        // The program quits even so: the file has been replaced and the database is closed, so the
        // running window cannot carry on.
        QCOMPARE(quits, 1);
        QVERIFY(!window->db_open());
    }
};

// The dialogs and the window are widgets, so they need the QApplication that this macro sets up
// when Qt Widgets is in use.
QTEST_MAIN(TestBackupCommands)
#include "test_backup_commands.moc"
