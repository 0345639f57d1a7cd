/*
 * Tests the rules for user accounts first as plain functions on a database, then through the
 * dialogs that add, edit and delete accounts. init() gives each test a fresh fixture with one
 * administrator, owner, and cleanup() drops it, so no account passes from one test to the next.
 * The dialogs are modal and block their caller; a ModalPilot therefore gets its answers, in the
 * order in which they are needed, before the call that opens the window. Afterwards its
 * problems(), the database read through a new handle, the cards and the toast text show what
 * happened.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "admin/users_roles.h"
#include "admin_fixture.h"
#include "core/database.h"
#include "shell/blocked_dialog.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

template <typename T>
T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qWarning("no child %s", name);
    }
    return found;
}

// Types the password into the confirmation prompt and presses Enter in its field.
ModalPilot::Answer confirm_with(const QString& password, QString* error = nullptr) {
    // error is captured as a pointer, so the variable behind it must still exist when the pilot
    // runs the answer. A failed QCOMPARE in here leaves the lambda only, not the test.
    return [password, error](QWidget* modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("confirm_dialog"));
        QLineEdit* field = child<QLineEdit>(modal, "txt_confirm_pwd");
        field->setText(password);
        QTest::keyClick(field, Qt::Key_Return);
        if (error != nullptr) {
            *error = child<QLabel>(modal, "lbl_err")->text();
        }
    };
}

}  // namespace

class TestUsersRoles : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    // Borrowed from fixture: set by init() and valid until cleanup().
    TempProgramDir* dir = nullptr;

    // The window past its launch screen.
    MainWindow* open(const QString& user) {
        MainWindow& window = fixture->open(admin_components(), user);
        window.hide_launch_screen();
        return &window;
    }
    // Each call makes a new DB on the file, so the checks read what was stored and not what the
    // window holds. The temporary lasts to the end of the full expression, long enough for the
    // conversions chained to it.
    DB db() const { return DB(dir->db_path()); }
    qint64 id_of(const QString& username) {
        return db()
            .scalar(QStringLiteral("SELECT id FROM users WHERE username = ?"), {username})
            .toLongLong();
    }
    QString column(const QString& username, const char* name) {
        // SQL can bind a value but not a column, so name goes into the statement itself and must
        // be a plain column name; username is bound. A NULL turns into an empty string here and
        // cannot be told from one.
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM users WHERE username = ?").arg(QLatin1String(name)),
                    {username})
            .toString();
    }
    void add_user(const QString& username, const QString& role, const QString& pages = QString()) {
        // upsert_user() is given no page list, so a second statement writes it. An empty list
        // leaves the account unrestricted. The password is "pw" for all accounts made here, and
        // the login doubles as display name.
        DB store(dir->db_path());
        store.upsert_user(username, username, std::nullopt, sha256(QStringLiteral("pw")), role);
        store.exec(QStringLiteral("UPDATE users SET allowed_pages = ? WHERE username = ?"),
                   {pages, username});
    }
    static QStringList card_names(UsersRolesDialog& dialog) {
        QStringList names;
        // Starts at the scroll area's present contents, so the names are those of the list on
        // show. They come in child order, which the callers compare too.
        QWidget* list = dialog.findChild<QScrollArea*>(QStringLiteral("users_scroll"))->widget();
        for (QWidget* card : list->findChildren<QWidget*>(QStringLiteral("user_card"))) {
            names << card->property("username").toString();
        }
        return names;
    }

private Q_SLOTS:
    void init() {
        // With no fixture users, owner is the only account, and the user counts in the tests build
        // on that. QtTest calls init() before each data row as well, so rows do not see each
        // other's accounts.
        fixture = std::make_unique<WindowFixture>(QDateTime(QDate(2026, 3, 15), QTime(10, 0)),
                                                  std::vector<FixtureUser>{});
        dir = &fixture->dir;
        DB store(dir->db_path());
        store.upsert_user("owner", "المالك", std::nullopt, sha256("1234"), "admin");
    }
    void cleanup() { fixture.reset(); }

    // ---- rules

    void add_checks_in_order_data() {
        // The checks run in this order: name missing, password missing, confirmation different,
        // name taken. Some rows break several at once, such as a blank name with an empty password
        // and the confirmation "x", and the expected text fixes which one wins. An empty problem
        // means the account may be added.
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no name, no password") << "  "
                                              << ""
                                              << "x"
                                              << " اسم المستخدم مطلوب";
        QTest::newRow("no password, mismatch") << "sara"
                                               << ""
                                               << "x"
                                               << " كلمة المرور مطلوبة";
        QTest::newRow("blank password") << "sara"
                                        << "   "
                                        << "   "
                                        << " كلمة المرور مطلوبة";
        QTest::newRow("mismatch before taken name") << "owner"
                                                    << "abc"
                                                    << "abd"
                                                    << " كلمة المرور وتأكيدها غير متطابقتين";
        // Names are trimmed before the look-up: " owner " is taken, and the message has it without
        // the blanks. Letter case counts, so Owner in the next row is a free name.
        QTest::newRow("taken name") << " owner "
                                    << "abc"
                                    << "abc"
                                    << " اسم المستخدم @owner مستخدم مسبقاً";
        QTest::newRow("other letter case") << "Owner"
                                           << "abc"
                                           << "abc"
                                           << "";
        QTest::newRow("blanks around the password") << "sara"
                                                    << " abc"
                                                    << "abc  "
                                                    << "";
    }
    void add_checks_in_order() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        DB store(dir->db_path());
        QCOMPARE(add_account_problem(store, {username, QString(), password, confirmation, "cashier"}),
                 problem);
    }

    void page_keys_in_table_order() {
        // The result follows the table of pages, not the argument, and drops keys the table does
        // not have. The stored text is thus the same whatever the order in which pages were
        // chosen.
        QCOMPARE(join_page_keys({"printer", "pos", "entry", "nonsense"}),
                 QStringLiteral("pos,entry,printer"));
        QCOMPARE(join_page_keys({}), QString());
        QStringList all;
        for (const PageBox& box : page_boxes()) {
            all << QString::fromLatin1(box.key);
        }
        // These are eleven keys, the number of ticked boxes that the dialog tests expect for an
        // account with all pages.
        QCOMPARE(all.join(','),
                 QStringLiteral("pos,dash,entry,items,inv,notes,emp,ai,printer,settings,users_roles"));
        // The admin role ticks a box whatever the list says, and so does an empty list for a
        // cashier. A cashier with a list gets the pages named in it.
        QVERIFY(page_box_ticked("admin", "dash", "pos"));
        QVERIFY(page_box_ticked("cashier", "", "pos"));
        QVERIFY(page_box_ticked("cashier", "pos,entry", "entry"));
        QVERIFY(!page_box_ticked("cashier", "pos,entry", "dash"));
    }

    void delete_refusals_data() {
        QTest::addColumn<QString>("admins");  // administrators besides owner
        QTest::addColumn<QString>("signed_in");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("problem");
        // Only the last administrator is protected, and the wording depends on who asks: deleting
        // oneself reads differently from being deleted by somebody else. A cashier may go, the
        // signed-in one included, and so may one of two administrators.
        QTest::newRow("own account, only admin") << ""
                                                 << "owner"
                                                 << "owner"
                                                 << "لا يمكن حذف حسابك — أنت المسؤول الوحيد";
        QTest::newRow("only admin, by a cashier") << ""
                                                  << "sara"
                                                  << "owner"
                                                  << "لا يمكن حذف المسؤول الوحيد — عيّن مسؤولاً آخر أولاً";
        QTest::newRow("a cashier") << ""
                                   << "owner"
                                   << "sara"
                                   << "";
        QTest::newRow("a cashier's own account") << ""
                                                 << "sara"
                                                 << "sara"
                                                 << "";
        QTest::newRow("one of two admins") << "boss"
                                           << "owner"
                                           << "owner"
                                           << "";
    }
    void delete_refusals() {
        QFETCH(QString, admins);
        QFETCH(QString, signed_in);
        QFETCH(QString, deleted);
        QFETCH(QString, problem);
        add_user("sara", "cashier");
        if (!admins.isEmpty()) {
            add_user(admins, "admin");
        }
        DB store(dir->db_path());
        QCOMPARE(delete_account_problem(store, id_of(deleted), signed_in), problem);
    }

    void the_last_admin_cannot_go() {
        add_user("sara", "cashier");
        DB store(dir->db_path());
        // The page list holds pos, so the role change is the one thing left to refuse; a cashier
        // without a page would be turned down as well.
        AccountEdit demotion{id_of("owner"), "owner", "المالك", QString(), "cashier", {"pos"}};
        QCOMPARE(edit_account_problem(store, demotion),
                 QStringLiteral("لا يمكن تغيير دور المسؤول الوحيد — عيّن مسؤولاً آخر أولاً"));
        // The rule also holds where the data is written: a caller that skips the problem functions
        // gets an exception, and the stored role stays admin.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, save_account_edit(store, demotion));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, delete_account(store, id_of("owner")));
        QCOMPARE(column("owner", "role"), QStringLiteral("admin"));
        QVERIFY(is_only_admin(store, id_of("owner")));
        QVERIFY(!is_only_admin(store, id_of("sara")));
        add_user("boss", "admin");
        QVERIFY(!is_only_admin(store, id_of("owner")));
        // The same edit passes once a second administrator exists. The answer depends on the
        // accounts at the time of the call, so it must not be kept for later.
        QCOMPARE(edit_account_problem(store, demotion), QString());
    }

    void a_restricted_account_needs_a_page() {
        add_user("sara", "cashier", "pos");
        DB store(dir->db_path());
        // A stored empty list means all pages, so saving a cashier with nothing chosen would open
        // everything instead of closing it. An administrator has the pages by role and may come
        // without a list.
        QCOMPARE(edit_account_problem(store, {id_of("sara"), "sara", "", "", "cashier", {}}),
                 QStringLiteral("اختر صفحة واحدة على الأقل لهذا المستخدم"));
        QCOMPARE(edit_account_problem(store, {id_of("sara"), "sara", "", "", "admin", {}}), QString());
    }

    // ---- the dialog

    void who_may_open_it_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("opens");
        // The list decides only for a cashier who has one, and users_roles must then be in it. The
        // admin role outweighs a list without that key, an empty list opens the dialog, and a
        // login without an account is blocked.
        QTest::newRow("admin with a list") << "boss"
                                           << "admin"
                                           << "dash" << true;
        QTest::newRow("unrestricted cashier") << "sara"
                                              << "cashier"
                                              << "" << true;
        QTest::newRow("cashier with the key") << "sara"
                                              << "cashier"
                                              << "pos,users_roles" << true;
        QTest::newRow("cashier without it") << "sara"
                                            << "cashier"
                                            << "pos,emp" << false;
        QTest::newRow("no account") << ""
                                    << ""
                                    << "" << false;
    }
    void who_may_open_it() {
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(QString, pages);
        QFETCH(bool, opens);
        if (!user.isEmpty()) {
            add_user(user, role, pages);
        }
        // ghost has no row in users, which makes the case of a signed-in name without an account.
        auto window = open(user.isEmpty() ? QStringLiteral("ghost") : user);
        QString seen;
        // Both outcomes are modal windows, so one answer serves for both. It notes the class and
        // rejects the window, which lets the blocked call below return.
        ModalPilot pilot({[&seen](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            qobject_cast<QDialog*>(modal)->reject();
        }});
        QVERIFY(window->registry().users_roles != nullptr);
        window->registry().users_roles->_open_users_roles_dialog();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(seen, opens ? QStringLiteral("nuvra::UsersRolesDialog")
                             : QStringLiteral("nuvra::BlockedPageDialog"));
    }

    void adding_an_account() {
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        QCOMPARE(card_names(dialog), QStringList{"owner"});
        QString first_error;
        QString second_error;
        // Three answers for two windows: the add dialog, then the confirmation prompt twice. The
        // wrong password leaves the prompt open with a message, and the owner's password lets the
        // add go through.
        ModalPilot pilot({
            [&](QWidget* add) {
                QCOMPARE(add->objectName(), QStringLiteral("add_user_dialog"));
                QCOMPARE(child<QComboBox>(add, "cmb_role")->currentText(), QStringLiteral("cashier"));
                QLineEdit* name = child<QLineEdit>(add, "txt_new_user");
                name->setText(QStringLiteral("  sara "));
                // Enter in a field runs the add once: the first failed check shows and the dialog stays.
                QTest::keyClick(name, Qt::Key_Return);
                first_error = child<QLabel>(add, "lbl_err")->text();
                // " 5678 " and "5678" agree after trimming, and the digest checked below is that
                // of the trimmed text.
                child<QLineEdit>(add, "txt_new_pwd")->setText(QStringLiteral(" 5678 "));
                child<QLineEdit>(add, "txt_new_pwd2")->setText(QStringLiteral("5678"));
                QTest::keyClick(child<QLineEdit>(add, "txt_new_pwd2"), Qt::Key_Return);
            },
            confirm_with(QStringLiteral("wrong"), &second_error),
            confirm_with(QStringLiteral("1234")),
        });
        dialog._add_user_dialog();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(first_error, QStringLiteral(" كلمة المرور مطلوبة"));
        QCOMPARE(second_error, QStringLiteral("كلمة المرور غير صحيحة "));
        QCOMPARE(column("sara", "password_hash"), sha256(QStringLiteral("5678")));
        QCOMPARE(column("sara", "display_name"), QStringLiteral("sara"));
        QCOMPARE(column("sara", "role"), QStringLiteral("cashier"));
        QCOMPARE(column("sara", "allowed_pages"), QString());
        QCOMPARE(card_names(dialog), (QStringList{"owner", "sara"}));
        QCOMPARE(toast_text(*window), QStringLiteral(" تم إضافة @sara"));
    }

    void cancelling_the_confirmation_adds_nothing() {
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        bool still_open = false;
        ModalPilot pilot({
            [](QWidget* add) {
                child<QLineEdit>(add, "txt_new_user")->setText(QStringLiteral("sara"));
                child<QLineEdit>(add, "txt_new_pwd")->setText(QStringLiteral("5678"));
                child<QLineEdit>(add, "txt_new_pwd2")->setText(QStringLiteral("5678"));
                button_with_text(add, QStringLiteral("إضافة"))->click();
            },
            press_text(QStringLiteral("إلغاء")),
            [&still_open](QWidget* add) {
                // Cancelling goes back one step only, so the third answer meets the add dialog
                // again. It has to reject that dialog, or _add_user_dialog() would not return.
                still_open = add->objectName() == QLatin1String("add_user_dialog");
                qobject_cast<QDialog*>(add)->reject();
            },
        });
        dialog._add_user_dialog();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(still_open);
        QCOMPARE(db().user_count(), 1);
    }

    void editing_page_keys_and_password_data() {
        QTest::addColumn<QString>("typed_password");
        QTest::addColumn<QString>("password");
        // The password from add_user() is "pw". A field that is empty after trimming keeps it;
        // other text replaces it in trimmed form, so "  9999 " is stored as the digest of 9999.
        QTest::newRow("empty keeps") << ""
                                     << "pw";
        QTest::newRow("blanks keep") << "   "
                                     << "pw";
        QTest::newRow("trimmed") << "  9999 "
                                 << "9999";
    }
    void editing_page_keys_and_password() {
        QFETCH(QString, typed_password);
        QFETCH(QString, password);
        add_user("sara", "cashier");
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        int ticked_at_open = 0;
        bool role_enabled = false;
        ModalPilot pilot({
            [&](QWidget* edit) {
                QCOMPARE(edit->windowTitle(), QStringLiteral("صلاحيات: @sara"));
                role_enabled = child<QComboBox>(edit, "cmb_role")->isEnabled();
                for (QCheckBox* box : edit->findChildren<QCheckBox*>()) {
                    // One pass counts the ticks and clears them, so the count has to come before
                    // setChecked(false). The account has an empty page list, which shows as all 11
                    // boxes ticked.
                    ticked_at_open += box->isChecked() ? 1 : 0;
                    box->setChecked(false);
                }
                // Ticked in the order printer, pos, entry, but stored as pos,entry,printer, the
                // order of the page table.
                child<QCheckBox>(edit, "chk_page_printer")->setChecked(true);
                child<QCheckBox>(edit, "chk_page_pos")->setChecked(true);
                child<QCheckBox>(edit, "chk_page_entry")->setChecked(true);
                child<QLineEdit>(edit, "txt_edit_name")->setText(QStringLiteral("  سارة  "));
                child<QLineEdit>(edit, "txt_edit_pwd")->setText(typed_password);
                QTest::keyClick(child<QLineEdit>(edit, "txt_edit_name"), Qt::Key_Return);
            },
            confirm_with(QStringLiteral("1234")),
        });
        dialog._edit_user_dialog(id_of("sara"), "sara", "cashier", "sara");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(ticked_at_open, 11);
        QVERIFY(role_enabled);
        QCOMPARE(column("sara", "allowed_pages"), QStringLiteral("pos,entry,printer"));
        QCOMPARE(column("sara", "display_name"), QStringLiteral("سارة"));
        QCOMPARE(column("sara", "password_hash"), sha256(password));
        QCOMPARE(toast_text(*window), QStringLiteral(" تم تحديث @sara"));
    }

    void unticking_every_page_is_refused() {
        add_user("sara", "cashier", "pos,dash");
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        QStringList ticked;
        ModalPilot pilot({[&](QWidget* edit) {
            for (QCheckBox* box : edit->findChildren<QCheckBox*>()) {
                if (box->isChecked()) {
                    ticked << box->objectName();
                }
                box->setChecked(false);
            }
            // The refused save leaves the edit dialog open and puts its message into the window's
            // toast. reject() then ends the call, and the stored list is still pos,dash.
            button_with_text(edit, QStringLiteral("حفظ"))->click();
            qobject_cast<QDialog*>(edit)->reject();
        }});
        dialog._edit_user_dialog(id_of("sara"), "sara", "cashier", "sara");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(ticked, (QStringList{"chk_page_pos", "chk_page_dash"}));
        QCOMPARE(toast_text(*window), QStringLiteral("اختر صفحة واحدة على الأقل لهذا المستخدم"));
        QCOMPARE(column("sara", "allowed_pages"), QStringLiteral("pos,dash"));
    }

    void the_only_admin_keeps_the_role_data() {
        QTest::addColumn<QString>("signed_in");
        QTest::addColumn<bool>("second_admin");
        QTest::addColumn<bool>("enabled");
        // What locks the role is that the edited account is the last administrator, whoever is
        // signed in. As a cashier without a page list sara may open the dialog, yet she cannot
        // demote owner.
        QTest::newRow("own account") << "owner" << false << false;
        QTest::newRow("edited by a cashier") << "sara" << false << false;
        QTest::newRow("two admins") << "owner" << true << true;
    }
    void the_only_admin_keeps_the_role() {
        QFETCH(QString, signed_in);
        QFETCH(bool, second_admin);
        QFETCH(bool, enabled);
        add_user("sara", "cashier");
        if (second_admin) {
            add_user("boss", "admin");
        }
        auto window = open(signed_in);
        UsersRolesDialog dialog(*window, window);
        // Starts as the opposite of the expected value, so the comparison below fails if the
        // answer never ran.
        bool role_enabled = !enabled;
        int ticked = 0;
        ModalPilot pilot({[&](QWidget* edit) {
            role_enabled = child<QComboBox>(edit, "cmb_role")->isEnabled();
            for (QCheckBox* box : edit->findChildren<QCheckBox*>()) {
                // Reads as (checked && enabled) ? 1 : 0. All eleven count even where the role is
                // locked, so the lock leaves the page boxes enabled.
                ticked += box->isChecked() && box->isEnabled() ? 1 : 0;
            }
            qobject_cast<QDialog*>(edit)->reject();
        }});
        dialog._edit_user_dialog(id_of("owner"), "owner", "admin", "المالك");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(role_enabled, enabled);
        QCOMPARE(ticked, 11);
    }

    void deleting_an_account() {
        add_user("sara", "cashier");
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        QString question;
        // No ends the deletion before a password is asked for: the pilot holds a single answer,
        // and both accounts remain.
        ModalPilot pilot({press(QMessageBox::No, nullptr, &question)});
        dialog._delete_user(id_of("sara"), "sara");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(question, QStringLiteral("هل تريد حذف المستخدم @sara؟"));
        QCOMPARE(db().user_count(), 2);

        pilot.expect(press(QMessageBox::Yes));
        pilot.expect(confirm_with(QStringLiteral("1234")));
        dialog._delete_user(id_of("sara"), "sara");
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(db().user_count(), 1);
        QCOMPARE(card_names(dialog), QStringList{"owner"});
        QCOMPARE(toast_text(*window), QStringLiteral("تم حذف @sara"));
    }

    void the_trash_button_refuses_the_only_admin() {
        auto window = open("owner");
        UsersRolesDialog dialog(*window, window);
        QWidget* card = dialog.findChild<QWidget*>(QStringLiteral("user_card"));
        auto* trash = card->findChild<QPushButton*>(QStringLiteral("btn_delete_user"));
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter could then
        // click one of them, which on a card might start a deletion.
        QVERIFY(!trash->autoDefault() && !trash->isDefault());
        QVERIFY(!card->findChild<QPushButton*>(QStringLiteral("btn_rights"))->autoDefault());
        // No pilot is needed: the refusal comes as a toast before a question opens, so click()
        // returns by itself.
        trash->click();
        QCOMPARE(toast_text(*window), QStringLiteral("لا يمكن حذف حسابك — أنت المسؤول الوحيد"));
        QCOMPARE(db().user_count(), 1);
    }
};

QTEST_MAIN(TestUsersRoles)
#include "test_users_roles.moc"
