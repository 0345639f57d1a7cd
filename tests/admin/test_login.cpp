/*
 * Checks the sign-in dialog: who is welcomed or picked, which passwords and PINs are accepted,
 * what the messages say, and how the window looks and takes focus. The dialog gets a path, not an
 * open database, so users and settings are written through a separate handle before it is
 * constructed. No test calls show(); the checks right after construction rely on the constructor
 * having put the window up. Keys and clicks lead to result(), logged_user, the message label and
 * what is left in the password field, and these together tell the outcomes apart.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "admin/login_dialog.h"
#include "core/config.h"
#include "core/database.h"
#include "fixtures.h"
#include "ui/touch.h"

using namespace nuvra;
using nuvra::testing::make_database;
using nuvra::testing::TempProgramDir;

namespace {

// The blank at the end belongs to the text on screen, and QCOMPARE takes it into account.
const QString WRONG = QStringLiteral("كلمة المرور غير صحيحة ");

void add_user(const TempProgramDir& dir, const QString& login, const QString& display,
              const QString& password, const std::optional<QString>& pin_hash = std::nullopt) {
    // Only digests are stored. The password gets one in any case, while a left-out pin_hash gives
    // an account without a PIN. The accounts made here are all administrators.
    auto db = dir.open_db();
    db->upsert_user(login, display, pin_hash, sha256(password), QStringLiteral("admin"));
}

template <typename T>
T* child(QDialog& dialog, const char* name) {
    auto* found = dialog.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found != nullptr);
    return found;
}

QLineEdit* password_field(QDialog& dialog) {
    return child<QLineEdit>(dialog, "txt_pwd");
}

QString message(QDialog& dialog) {
    return child<QLabel>(dialog, "lbl_err")->text();
}

void type_password(QDialog& dialog, const QString& text) {
    // keyClicks() sends real key events, which add to the text, so the field is emptied first.
    password_field(dialog)->clear();
    QTest::keyClicks(password_field(dialog), text);
}

void write_file(const QString& path, const QByteArray& bytes) {
    // A failed QVERIFY marks the test as failed but returns from this helper only. The QFile
    // destructor closes the file, so the bytes are written out when the caller goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps a widget from being painted while it lives.
class PaintBlocker : public QObject {
public:
    // The filter sits on this one widget; its children still get their own paint events. The
    // widget is borrowed and must outlive the blocker, whose destructor uses it again.
    explicit PaintBlocker(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintBlocker() override { widget_->removeEventFilter(this); }
    PaintBlocker(const PaintBlocker&) = delete;
    PaintBlocker& operator=(const PaintBlocker&) = delete;

    // True swallows the event before the widget sees it. All other events pass, so timers, focus
    // and exposure go on as usual.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return event->type() == QEvent::Paint; }

private:
    QWidget* widget_;
};

// The names of the widgets that Tab goes through, in its order, from the dialog on.
QStringList tab_order(QDialog& dialog) {
    QStringList names;
    // The focus chain is a ring, so the walk ends when it is back at the dialog. Hidden widgets
    // are part of it and get listed too, as visibility is not asked for.
    for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog;
         widget = widget->nextInFocusChain()) {
        // Qt::TabFocus is a single bit: StrongFocus contains it and passes, ClickFocus alone gives
        // 0 and is left out. Widgets without an object name are skipped as well.
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && !widget->objectName().isEmpty()) {
            names << widget->objectName();
        }
    }
    return names;
}

QImage filled_picture(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

}  // namespace

class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void one_user_is_welcomed_without_a_picker() {
        TempProgramDir dir;
        add_user(dir, QStringLiteral("admin"), QStringLiteral("أحمد"), QStringLiteral("1234"));
        LoginDialog dialog(dir.db_path());

        auto* welcome = child<QLabel>(dialog, "lbl_welcome");
        QVERIFY(welcome->isVisible());
        QCOMPARE(welcome->text(), QStringLiteral(" أحمد"));
        QCOMPARE(welcome->textFormat(), Qt::PlainText);
        QVERIFY(!child<QWidget>(dialog, "user_frame")->isVisible());

        type_password(dialog, QStringLiteral("1234"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.logged_user, std::optional<QString>(QStringLiteral("admin")));
    }

    // The account's password is 1234 in all rows. The field tells the endings apart: a wrong entry
    // empties it, blanks alone are answered with a request for a password and stay, and an
    // accepted entry stays as typed, outer blanks included.
    void password_check_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pin");  // the PIN whose digest is stored; empty for none
        QTest::addColumn<bool>("signed_in");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left_in_field");
        const auto row = [](const char* name, const char* typed, const char* pin, bool signed_in,
                            const QString& shown, const char* left_in_field) {
            QTest::newRow(name) << QString::fromUtf8(typed) << QString::fromUtf8(pin) << signed_in << shown
                                << QString::fromUtf8(left_in_field);
        };
        row("right password", "1234", "", true, "", "1234");
        row("blanks around it", "  1234 ", "", true, "", "  1234 ");
        row("wrong password", "4321", "", false, WRONG, "");
        row("blanks only", "   ", "", false, QStringLiteral("أدخل كلمة المرور"), "   ");
        // A stored PIN is a second way in and no replacement: with 9999 stored, both 9999 and 1234
        // sign in, and 5555 is refused.
        row("stored PIN", "9999", "9999", true, "", "9999");
        row("password beside a PIN", "1234", "9999", true, "", "1234");
        row("neither", "5555", "9999", false, WRONG, "");
    }

    void password_check() {
        QFETCH(QString, typed);
        QFETCH(QString, pin);
        QFETCH(bool, signed_in);
        QFETCH(QString, shown);
        QFETCH(QString, left_in_field);
        TempProgramDir dir;
        // An empty pin column must become nullopt. The digest of an empty text is an ordinary hash
        // string, and storing it would give the account a PIN.
        add_user(dir, QStringLiteral("admin"), QStringLiteral("أحمد"), QStringLiteral("1234"),
                 pin.isEmpty() ? std::nullopt : std::optional<QString>(sha256(pin)));
        LoginDialog dialog(dir.db_path());

        type_password(dialog, typed);
        QTest::mouseClick(child<QPushButton>(dialog, "btn_login"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(signed_in ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(dialog.logged_user.has_value(), signed_in);
        QCOMPARE(message(dialog), shown);
        QCOMPARE(password_field(dialog)->text(), left_in_field);
        if (!signed_in) {
            QVERIFY(dialog.isVisible());
        }
    }

    void enter_signs_in_once() {
        TempProgramDir dir;
        add_user(dir, QStringLiteral("admin"), QStringLiteral("أحمد"), QStringLiteral("1234"));
        add_user(dir, QStringLiteral("sara"), QStringLiteral("سارة"), QStringLiteral("5678"));
        LoginDialog dialog(dir.db_path());
        // Enter in the password field starts the sign-in by itself. QDialog would click a default
        // button for the same key press, which means a second attempt or a closed window.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        }

        // A second attempt by the same Enter would find the field emptied and ask for a password.
        type_password(dialog, QStringLiteral("0000"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        QCOMPARE(message(dialog), WRONG);
        QVERIFY(dialog.isVisible());

        // lineEdit() is null unless a combo box is editable, so this check needs the picker to
        // stay editable. Enter in it must neither sign in nor close the dialog.
        QTest::keyClick(child<QComboBox>(dialog, "cmb_user")->lineEdit(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void equal_display_names_sign_in_the_chosen_login() {
        TempProgramDir dir;
        // Both entries read alike in the picker, so only the index tells them apart. The passwords
        // differ: 2222 signs in ali2 and would be refused for ali1.
        add_user(dir, QStringLiteral("ali1"), QStringLiteral("علي"), QStringLiteral("1111"));
        add_user(dir, QStringLiteral("ali2"), QStringLiteral("علي"), QStringLiteral("2222"));
        LoginDialog dialog(dir.db_path());
        QVERIFY(child<QWidget>(dialog, "user_frame")->isVisible());
        QVERIFY(!child<QLabel>(dialog, "lbl_welcome")->isVisible());

        auto* picker = child<QComboBox>(dialog, "cmb_user");
        QCOMPARE(picker->count(), 2);
        QCOMPARE(picker->currentIndex(), 0);
        picker->setCurrentIndex(1);
        // Enter on the picker must not fall back to the first entry of that name.
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        QCOMPARE(picker->currentIndex(), 1);

        type_password(dialog, QStringLiteral("2222"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        QCOMPARE(dialog.logged_user, std::optional<QString>(QStringLiteral("ali2")));
    }

    void database_error_shows_sixty_characters() {
        TempProgramDir dir;
        const QString function =
            QStringLiteral("a_function_whose_name_is_long_enough_to_be_cut_off_in_the_message");
        // SQLite accepts a view that calls an unknown function and complains only when the view is
        // read. The file is therefore made without an error, and reading users fails with a
        // message known beforehand.
        make_database(
            dir.db_path(),
            {QStringLiteral("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)"),
             QStringLiteral("CREATE VIEW users AS SELECT 1 AS id, 'admin' AS username, 'x' AS display_name, "
                            "%1() AS password_hash, NULL AS pin_hash")
                 .arg(function)});
        LoginDialog dialog(dir.db_path());

        type_password(dialog, QStringLiteral("1234"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        // The English lead-in has 18 characters and the function name 65, together 83. left(60)
        // keeps 42 of the name, up to "to_be"; the Arabic prefix does not count towards the 60.
        const QString error = QStringLiteral("no such function: ") + function;
        QCOMPARE(message(dialog), QStringLiteral("خطأ: ") + error.left(60));
        // A failed read says nothing about the password, so it stays in the field, unlike after a
        // wrong one.
        QCOMPARE(password_field(dialog)->text(), QStringLiteral("1234"));
        QVERIFY(dialog.isVisible());
    }

    void an_unreadable_list_of_users_shows_its_error() {
        // A users table the program cannot read (here a column gone): the right password for the
        // only account is not "wrong", the read failed.
        TempProgramDir dir;
        make_database(
            dir.db_path(),
            {QStringLiteral("CREATE TABLE users(id INTEGER PRIMARY KEY, username TEXT, password_hash TEXT)"),
             QStringLiteral("INSERT INTO users(username, password_hash) VALUES('admin', '%1')")
                 .arg(sha256(QStringLiteral("1234")))});
        LoginDialog dialog(dir.db_path());
        type_password(dialog, QStringLiteral("1234"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        // With 28 characters the error is below the limit of 60 and shows in full.
        QCOMPARE(message(dialog), QStringLiteral("خطأ: no such column: display_name"));
        QVERIFY(!dialog.logged_user.has_value());
    }

    // The pointing hands and the list's look come once the window is on the screen, or as the list
    // opens when that comes first.
    void buttons_point_and_the_list_has_the_program_look() {
        TempProgramDir dir;
        add_user(dir, QStringLiteral("ali"), QStringLiteral("علي"), QStringLiteral("1111"));
        add_user(dir, QStringLiteral("sara"), QStringLiteral("سارة"), QStringLiteral("2222"));
        {
            // This dialog is gone at the end of the block, so the second half starts with a new
            // one whose setup is still to come.
            LoginDialog dialog(dir.db_path());
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTRY_VERIFY(child<QComboBox>(dialog, "cmb_user")->property(COMBO_FIXED_MARK).toBool());
            for (const char* name : {"btn_switch", "btn_show", "btn_login", "btn_close"}) {
                QCOMPARE(child<QPushButton>(dialog, name)->cursor().shape(), Qt::PointingHandCursor);
            }
            QCOMPARE(child<QComboBox>(dialog, "cmb_user")->lineEdit()->cursor().shape(),
                     Qt::PointingHandCursor);
        }
        LoginDialog dialog(dir.db_path());
        // click() acts at once, and the event loop has not been run here since the construction.
        // The list thus opens before the first picture is awaited, and the opening has to bring
        // the setup with it.
        child<QPushButton>(dialog, "btn_switch")->click();
        auto* picker = child<QComboBox>(dialog, "cmb_user");
        QVERIFY(picker->property(COMBO_FIXED_MARK).toBool());
        QVERIFY(picker->view()->isVisible());
        picker->hidePopup();
    }

    // The window reaches the screen when the event loop sends the window system's requests, after the
    // timers due: the setup that the first picture does not need waits until that picture is drawn.
    void the_setup_waits_for_the_first_picture() {
        TempProgramDir dir;
        add_user(dir, QStringLiteral("ali"), QStringLiteral("علي"), QStringLiteral("1111"));
        add_user(dir, QStringLiteral("sara"), QStringLiteral("سارة"), QStringLiteral("2222"));
        LoginDialog dialog(dir.db_path());
        auto* sign_in = child<QPushButton>(dialog, "btn_login");
        {
            // Events and timers run for 100 ms, but the dialog's own paint event never arrives.
            // The arrow cursor and the missing mark then show that the setup depends on painting
            // and not on elapsed time.
            const PaintBlocker blocker(&dialog);
            QTest::qWait(100);
            QCOMPARE(sign_in->cursor().shape(), Qt::ArrowCursor);
            QVERIFY(!child<QComboBox>(dialog, "cmb_user")->property(COMBO_FIXED_MARK).toBool());
        }
        // For Qt the swallowed paint event is done with, so a new one has to be requested once the
        // blocker is gone.
        dialog.update();
        QTRY_COMPARE(sign_in->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(child<QComboBox>(dialog, "cmb_user")->property(COMBO_FIXED_MARK).toBool());
    }

    void tab_goes_through_the_form_in_order_data() {
        QTest::addColumn<int>("users");
        QTest::newRow("two users") << 2;
        // Without a database file the picker has no entries, yet the Tab order must be the same as
        // with two users.
        QTest::newRow("no database file") << 0;
    }

    void tab_goes_through_the_form_in_order() {
        QFETCH(int, users);
        TempProgramDir dir;
        if (users > 0) {
            add_user(dir, QStringLiteral("ali"), QStringLiteral("علي"), QStringLiteral("1111"));
            add_user(dir, QStringLiteral("sara"), QStringLiteral("سارة"), QStringLiteral("2222"));
        }
        LoginDialog dialog(dir.db_path());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(tab_order(dialog), QStringList({QStringLiteral("btn_switch"), QStringLiteral("cmb_user"),
                                                 QStringLiteral("btn_show"), QStringLiteral("txt_pwd"),
                                                 QStringLiteral("btn_login"), QStringLiteral("btn_close")}));
    }

    void a_click_on_the_picker_leaves_its_list_open() {
        TempProgramDir dir;
        add_user(dir, QStringLiteral("ali"), QStringLiteral("علي"), QStringLiteral("1111"));
        add_user(dir, QStringLiteral("sara"), QStringLiteral("سارة"), QStringLiteral("2222"));
        LoginDialog dialog(dir.db_path());
        auto* picker = child<QComboBox>(dialog, "cmb_user");
        const QPoint point = picker->lineEdit()->rect().center();
        // The point is kept in screen coordinates as well, because the release may go to another
        // widget, which has its own coordinates.
        const QPoint global = picker->lineEdit()->mapToGlobal(point);
        QTest::mousePress(picker->lineEdit(), Qt::LeftButton, Qt::NoModifier, point);
        // The window system gives the release to a popup that opened under the pointer.
        QWidget* popup = QApplication::activePopupWidget();
        // childAt() finds the widget inside the popup that lies under the pointer. If there is
        // none, the popup itself takes the release, and without a popup the line edit does.
        QWidget* target = popup ? popup->childAt(popup->mapFromGlobal(global)) : nullptr;
        if (target == nullptr) {
            target = popup ? popup : picker->lineEdit();
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(global), 10);
        // The list may open only some time after the click, hence the wait. The release must
        // neither close it nor change the chosen entry.
        QTRY_VERIFY(picker->view()->isVisible());
        QCOMPARE(picker->currentIndex(), 0);
        picker->hidePopup();
    }

    void missing_database_file_is_not_created() {
        TempProgramDir dir;
        LoginDialog dialog(dir.db_path());
        QCOMPARE(child<QLabel>(dialog, "lbl_brand")->text(), APP_NAME);
        QCOMPARE(child<QComboBox>(dialog, "cmb_user")->count(), 0);
        QVERIFY(child<QWidget>(dialog, "user_frame")->isVisible());
        QVERIFY(!child<QLabel>(dialog, "lbl_welcome")->isVisible());

        type_password(dialog, QStringLiteral("1234"));
        QTest::keyClick(password_field(dialog), Qt::Key_Return);
        QVERIFY(message(dialog).startsWith(QStringLiteral("خطأ: ")));
        QVERIFY(!dialog.logged_user.has_value());
        // By default SQLite creates a missing file on opening it, so neither the reading of the
        // users nor the attempt to sign in may open the path that way.
        QVERIFY(!QFileInfo::exists(dir.db_path()));
    }

    void brand_and_logo_come_from_the_settings_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("with_logo");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("letter");
        const auto row = [](const char* name, const char* store, bool with_logo, const QString& brand,
                            const QString& letter) {
            QTest::newRow(name) << QString::fromUtf8(store) << with_logo << brand << letter;
        };
        // The stored name is trimmed for the brand line, and its first letter stands in for a
        // logo. Blanks and an empty value differ: "   " counts as a name, giving an empty brand
        // and the fixed letter, while "" falls back to APP_NAME and its first letter.
        row("shop name", " مقهى الزهور ", false, QStringLiteral("مقهى الزهور"), QStringLiteral("م"));
        row("blank shop name", "   ", false, QString(), QStringLiteral("ن"));
        row("no shop name", "", false, APP_NAME, APP_NAME.left(1));
        row("logo picture", "مقهى", true, QStringLiteral("مقهى"), QString());
    }

    void brand_and_logo_come_from_the_settings() {
        QFETCH(QString, store);
        QFETCH(bool, with_logo);
        QFETCH(QString, brand);
        QFETCH(QString, letter);
        TempProgramDir dir;
        // As the only account it is named in lbl_welcome, and the tags in the name are what plain
        // text keeps from being read as markup.
        add_user(dir, QStringLiteral("admin"), QStringLiteral("<b>أحمد</b>"), QStringLiteral("1234"));
        {
            auto db = dir.open_db();
            db->set(SettingKey("store_name"), store);
            if (with_logo) {
                const QString logo = dir.file(QStringLiteral("logo.png"));
                QVERIFY(filled_picture(QSize(200, 120), Qt::red).save(logo));
                db->set(SettingKey("logo_path"), logo);
            }
        }
        LoginDialog dialog(dir.db_path());

        auto* brand_line = child<QLabel>(dialog, "lbl_brand");
        QCOMPARE(brand_line->text(), brand);
        QCOMPARE(brand_line->textFormat(), Qt::PlainText);
        auto* logo = child<QLabel>(dialog, "hdr_logo");
        QCOMPARE(logo->text(), letter);
        // The 200x120 logo ends up as a square of 96x96. Without a logo the label has a null
        // pixmap, whose size is 0x0.
        QCOMPARE(logo->pixmap().size(), with_logo ? QSize(96, 96) : QSize(0, 0));
        QCOMPARE(child<QLabel>(dialog, "lbl_welcome")->textFormat(), Qt::PlainText);
    }

    void logo_rules_data() {
        QTest::addColumn<QString>("logo");  // none, picture, not a picture, deleted
        QTest::addColumn<QString>("icon");  // none, picture, not a picture
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("letter");
        const auto row = [](const char* name, const char* logo, const char* icon, const char* brand,
                            QSize picture, const char* letter) {
            QTest::newRow(name) << QString::fromUtf8(logo) << QString::fromUtf8(icon)
                                << QString::fromUtf8(brand) << picture << QString::fromUtf8(letter);
        };
        const QSize none(0, 0);
        // The shop logo comes first, then the program icon, then a letter. A path without a file
        // counts as no logo and lets the icon through. A logo file that is not a picture ends the
        // search: the icon is not tried, and the letter is the fixed one instead of the brand's
        // first.
        row("logo picture", "picture", "picture", "مقهى", QSize(96, 96), "");
        row("logo not a picture", "not a picture", "picture", "مقهى", none, "ن");
        // The 64x32 icon is enlarged by 1.5 to 96x48, whereas a shop logo of the same size gives
        // 96x96.
        row("deleted logo, icon", "deleted", "picture", "مقهى", QSize(96, 48), "");
        row("no logo, icon", "none", "picture", "مقهى", QSize(96, 48), "");
        row("icon not a picture", "none", "not a picture", "مقهى", none, "م");
        row("letter", "none", "none", "مقهى", none, "م");
        row("empty brand", "deleted", "none", "", none, "ن");
    }

    void logo_rules() {
        QFETCH(QString, logo);
        QFETCH(QString, icon);
        QFETCH(QString, brand);
        QFETCH(QSize, picture);
        QFETCH(QString, letter);
        TempProgramDir dir;
        // A "deleted" file is a path where no file is.
        const auto make_file = [&](const QString& kind, const QString& name, const char* format) {
            const QString path = dir.file(name);
            if (kind == "picture") {
                // 64x32: fitted into the circle it stays twice as wide as high.
                filled_picture(QSize(64, 32), Qt::blue).save(path, format);
            } else if (kind == "not a picture") {
                write_file(path, "this is not a picture");
            }
            // Two kinds leave no file: "none" gives an empty path, "deleted" a path at which
            // nothing was written.
            return kind == "none" ? QString() : path;
        };
        const QString logo_path = make_file(logo, QStringLiteral("logo.png"), "PNG");
        const QString icon_path = make_file(icon, QStringLiteral("nuvra_icon.ico"), "ICO");

        const LoginLogo shown = login_logo(logo_path, icon_path, brand);
        QCOMPARE(shown.picture.size(), picture);
        QCOMPARE(shown.letter, letter);
    }

    void escape_and_close_button_reject_data() {
        QTest::addColumn<bool>("by_escape");
        QTest::newRow("escape") << true;
        QTest::newRow("close button") << false;
    }

    void escape_and_close_button_reject() {
        QFETCH(bool, by_escape);
        TempProgramDir dir;
        add_user(dir, QStringLiteral("admin"), QStringLiteral("أحمد"), QStringLiteral("1234"));
        LoginDialog dialog(dir.db_path());
        // The right password is in the field, so a way out that signed in after all would show in
        // logged_user.
        type_password(dialog, QStringLiteral("1234"));

        if (by_escape) {
            QTest::keyClick(password_field(dialog), Qt::Key_Escape);
        } else {
            QTest::mouseClick(child<QPushButton>(dialog, "btn_close"), Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.logged_user.has_value());
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
