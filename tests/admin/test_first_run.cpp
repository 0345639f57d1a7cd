/*
 * Drives the set-up dialog of a first run with simulated clicks and keys and checks what ends up
 * in the database. Each run makes its own temporary program directory, opens a database in it and
 * hands that to a dialog which is shown, not executed, so the test keeps control between the
 * steps. Form holds input that passes the checks; a test changes the fields it is about and
 * type_form() puts them into the widgets by object name. The dialog's result, its error label and
 * the stored rows then tell whether the set-up was refused, completed or failed.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/first_run_dialog.h"
#include "core/config.h"
#include "core/database.h"
#include "fixtures.h"
#include "ledger/logic/ledger_store.h"

using namespace nuvra;
using nuvra::testing::TempProgramDir;

namespace {

struct Form {
    QString store = QStringLiteral("مقهى الزهور");
    QString user = QStringLiteral("admin");
    QString name = QStringLiteral("أحمد المدير");
    QString password = QStringLiteral("1234");
    QString confirmation = QStringLiteral("1234");
};

QLineEdit* field(QDialog& dialog, const char* name) {
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    Q_ASSERT(edit != nullptr);
    return edit;
}

QPushButton* button(QDialog& dialog, const char* name) {
    auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    Q_ASSERT(found != nullptr);
    return found;
}

QString error_line(QDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("lbl_err"))->text();
}

// The object names do not follow the members: the password goes into txt_pin and its repetition
// into txt_pwd. setText() replaces what a field held, so a later call on the same dialog leaves
// nothing of the old form.
void type_form(QDialog& dialog, const Form& form) {
    const std::pair<const char*, QString> values[] = {{"txt_store", form.store},
                                                      {"txt_user", form.user},
                                                      {"txt_name", form.name},
                                                      {"txt_pin", form.password},
                                                      {"txt_pwd", form.confirmation}};
    for (const auto& [name, text] : values) {
        field(dialog, name)->setText(text);
    }
}

}  // namespace

class TestFirstRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before the function of the same name without _data, then runs that one
    // once per row. A row may break several checks and expects the message of the first: shop
    // name, user name, display name, password length, confirmation.
    void checks_stop_at_the_first_problem_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const Form& form, const char* message) {
            QTest::newRow(name) << form.store << form.user << form.name << form.password << form.confirmation
                                << QString::fromUtf8(message);
        };
        const QString store = Form().store;
        const QString name = Form().name;
        row("everything empty", {"", "", "", "", ""}, "أدخل اسم الشركة / المتجر");
        row("shop name of blanks", {"   ", "admin", name, "1234", "1234"}, "أدخل اسم الشركة / المتجر");
        row("no user name", {store, " ", name, "1234", "1234"}, "أدخل اسم المستخدم");
        row("no display name", {store, "admin", "", "1234", "1234"}, "أدخل الاسم الظاهر");
        row("password of four blanks", {store, "admin", name, "    ", "    "},
            "كلمة المرور يجب أن تكون 4 أحرف على الأقل");
        // The length counts after trimming: " 123 " has five characters, of which three are left,
        // and four are needed. Both fields agree, so the confirmation is not what stops it.
        row("three characters", {store, "admin", name, " 123 ", " 123 "},
            "كلمة المرور يجب أن تكون 4 أحرف على الأقل");
        row("confirmation differs", {store, "admin", name, "1234", "1235"}, "كلمتا المرور غير متطابقتين ");
    }

    void checks_stop_at_the_first_problem() {
        QFETCH(QString, store);
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        TempProgramDir dir;
        auto db = dir.open_db();
        // Locals are destroyed in reverse order, so the dialog goes before the database it was
        // given, and that before its directory.
        FirstRunDialog dialog(*db);
        dialog.show();
        type_form(dialog, {store, user, name, password, confirmation});

        QTest::mouseClick(button(dialog, "btn_create"), Qt::LeftButton);
        QCOMPARE(error_line(dialog), message);
        // The result of a QDialog is Rejected from the start, so it takes the visible window to
        // show that the refusal left the dialog open.
        QVERIFY(dialog.isVisible());
        QCOMPARE(field(dialog, "txt_store")->text(), store);  // everything typed stays
        QCOMPARE(db->user_count(), 0);
        QVERIFY(!db->get(SettingKey("store_name")).has_value());
    }

    void set_up_writes_the_shop_and_its_first_administrator() {
        TempProgramDir dir;
        auto db = dir.open_db();
        FirstRunDialog dialog(*db);
        dialog.show();
        Form form;
        form.store = QStringLiteral("  مقهى الزهور ");
        form.password = QStringLiteral("1234 ");  // a trailing blank is not part of the password
        form.confirmation = QStringLiteral("1234");
        type_form(dialog, form);

        QTest::mouseClick(button(dialog, "btn_create"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(db->get(SettingKey("store_name")), std::optional<QString>(QStringLiteral("مقهى الزهور")));
        QCOMPARE(db->get(SettingKey("setup_done")), std::optional<QString>(QStringLiteral("true")));

        const Rows users = db->get_users();
        // QCOMPARE leaves the test function on a mismatch, so the row is indexed only once the
        // size is known to be 1.
        QCOMPARE(users.size(), size_t(1));
        QCOMPARE(users[0].text("username"), QStringLiteral("admin"));
        QCOMPARE(users[0].text("display_name"), QStringLiteral("أحمد المدير"));
        QCOMPARE(users[0].text("role"), QStringLiteral("admin"));
        QCOMPARE(users[0].text("allowed_pages"), QString());
        QCOMPARE(users[0].text("password_hash"), sha256(QStringLiteral("1234")));
        // Although the password was typed into txt_pin, it is stored as password_hash alone and
        // the account gets no PIN.
        QVERIFY(users[0].is_null("pin_hash"));

        const Rows costs = db->get_fc();
        QCOMPARE(costs.size(), size_t(2));
        QCOMPARE(costs[0].text("label"), QStringLiteral("الإيجار"));
        QCOMPARE(costs[0].real("value"), 0.0);
        QCOMPARE(costs[1].text("label"), QStringLiteral("راتب الموظف 1"));
        QCOMPARE(costs[1].real("value"), 0.0);

        const Rows stock = get_inv(*db);
        QCOMPARE(stock.size(), size_t(1));
        QCOMPARE(stock[0].text("name"), QStringLiteral("أخرى"));
        QCOMPARE(inv_total(*db), 0.0);
    }

    void enter_runs_the_checks_once_and_never_closes() {
        TempProgramDir dir;
        auto db = dir.open_db();
        FirstRunDialog dialog(*db);
        dialog.show();
        // A line edit passes Enter on to its dialog after its own returnPressed, and QDialog
        // answers by clicking the default button. A close button that could become the default
        // would thus shut the window.
        QVERIFY(!button(dialog, "btn_close")->isDefault());
        QVERIFY(!button(dialog, "btn_close")->autoDefault());

        QTest::keyClick(field(dialog, "txt_store"), Qt::Key_Return);
        QCOMPARE(error_line(dialog), QStringLiteral("أدخل اسم الشركة / المتجر"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open, not closed by the Enter

        type_form(dialog, Form());
        QTest::keyClick(field(dialog, "txt_pwd"), Qt::Key_Enter);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(db->user_count(), 1);
    }

    void close_button_writes_nothing() {
        TempProgramDir dir;
        auto db = dir.open_db();
        FirstRunDialog dialog(*db);
        dialog.show();
        // The form is complete, so an empty database afterwards is owed to the close button and
        // not to a failed check.
        type_form(dialog, Form());

        QTest::mouseClick(button(dialog, "btn_close"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(db->user_count(), 0);
        QVERIFY(!db->get(SettingKey("store_name")).has_value());
        QVERIFY(db->get_fc().empty());
    }

    void failed_write_shows_the_error_and_a_retry_succeeds() {
        TempProgramDir dir;
        auto db = dir.open_db();
        // RAISE(ABORT) makes the first insert into fixed_costs fail with this text. SQLite itself
        // undoes only the failing statement, so the checks below for no user and no shop name hold
        // only if the set-up leaves none of its other writes behind.
        db->exec(
            "CREATE TRIGGER refuse_costs BEFORE INSERT ON fixed_costs "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        FirstRunDialog dialog(*db);
        dialog.show();
        type_form(dialog, Form());

        QTest::mouseClick(button(dialog, "btn_create"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(error_line(dialog), QStringLiteral("خطأ: database or disk is full"));
        // Nothing of the failed attempt stays behind.
        QCOMPARE(db->user_count(), 0);
        QVERIFY(!db->get(SettingKey("store_name")).has_value());

        // The retry, under another user name, leaves exactly one administrator.
        db->exec("DROP TRIGGER refuse_costs");
        // Under the same name a leftover row could go unnoticed; a leftover admin next to owner
        // would make the count 2.
        field(dialog, "txt_user")->setText(QStringLiteral("owner"));
        QTest::mouseClick(button(dialog, "btn_create"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const Rows users = db->get_users();
        QCOMPARE(users.size(), size_t(1));
        QCOMPARE(users[0].text("username"), QStringLiteral("owner"));
        QCOMPARE(db->get_fc().size(), size_t(2));
    }
};

// Generates main() with a QApplication, which widgets need. The .moc include has to follow the
// class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"
