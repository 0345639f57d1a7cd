/*
 * Drives the advisor's settings card inside a real main window and checks what its controls show,
 * what a save writes and what the window then does. Each test builds its own fixture, may seed the
 * database first, opens the window with a set of components, and finds the widgets by object name.
 * A save is a click on the card's button, answered by a pilot that is already waiting for the
 * message box. The results are then read from three places: the database, the window's fields and
 * the advisor page. Seeding has to come before the window opens, since the card shows the values
 * stored by then.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "advisor/advisor_card.h"
#include "advisor/advisor_components.h"
#include "core/settings_keys.h"
#include "platform/ai_keys.h"
#include "shell/settings_page.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. The static helpers above the slots are not run
// as tests.
class TestAdvisorCard : public QObject {
    Q_OBJECT

    static ComponentSet components() {
        // Only the settings page and the card are registered, which is enough for tests that never
        // look at the advisor's own page. Tests that call advisor_open use advisor_components
        // instead.
        ComponentSet set;
        set.pages[P_SETTINGS] = _pg_settings;
        set.settings_cards[SettingsCard::Advisor] = _advisor_card;
        return set;
    }

    // The settings page with the advisor's page and card.
    static ComponentSet advisor_components() {
        ComponentSet set;
        set.pages[P_SETTINGS] = _pg_settings;
        add_advisor_components(set);
        return set;
    }

    // Reads a key back through the loader with the fixture's own secret store, so a comparison
    // covers the whole round trip, while a direct db->get shows the raw stored form.
    static QString key_of(WindowFixture& fixture, SettingKey name) {
        auto db = fixture.db();
        return _load_ai_key(*db, fixture.platform.secrets_, name);
    }

    static bool advisor_open(MainWindow& window) {
        // isHidden tells whether the widget itself was hidden. isVisible would also be false
        // whenever the stack shows another page, as it may after a save on the settings page. The
        // child ai_on must exist, because the result of findChild is used unchecked.
        return !window.stack()->widget(P_AI)->findChild<QWidget*>(QStringLiteral("ai_on"))->isHidden();
    }

    static AdvisorCard* card(MainWindow& window) {
        // The launch screen is put away first, so that the card is used as it would be after
        // startup. The returned card belongs to its parent widget and must not be deleted by the
        // caller.
        window.hide_launch_screen();
        return window.stack()->widget(P_SETTINGS)->findChild<AdvisorCard*>();
    }

private Q_SLOTS:
    void the_eye_buttons_are_independent() {
        WindowFixture fixture;
        {
            // Three stored forms are seeded: a protected key, a plain one and one that has the
            // prefix but no valid content. The block ends the handle's life before the window
            // opens.
            auto db = fixture.db();
            db->set(settings_key::groq_key, FakeSecrets().protect(QStringLiteral("gsk_secret")));
            db->set(settings_key::openai_key, QStringLiteral("sk-plain-from-before"));
            db->set(settings_key::ai_key, FakeSecrets::PREFIX + QStringLiteral("broken"));
        }
        AdvisorCard* advisor = card(fixture.open(components()));
        auto* gemini = advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"));
        auto* groq = advisor->findChild<QLineEdit*>(QStringLiteral("txt_groqkey"));
        auto* openai = advisor->findChild<QLineEdit*>(QStringLiteral("txt_openaikey"));
        // The broken value gives an empty field rather than its raw text, and it does not keep the
        // other two keys from loading. The Groq key was protected by a separate FakeSecrets
        // object, so reading it back does not depend on the instance.
        QCOMPARE(gemini->text(), QString());
        QCOMPARE(groq->text(), QStringLiteral("gsk_secret"));
        QCOMPARE(openai->text(), QStringLiteral("sk-plain-from-before"));
        QCOMPARE(gemini->echoMode(), QLineEdit::Password);
        auto* eye2 = advisor->findChild<QPushButton*>(QStringLiteral("btn_eye2"));
        // Inside a dialog, an auto-default button can be pressed by Enter in a text field, which
        // here would reveal a key.
        QVERIFY(!eye2->autoDefault());
        eye2->click();
        // Only the Groq field changes its echo mode. Checking both neighbours catches a button
        // wired to the wrong field or to all of them.
        QCOMPARE(groq->echoMode(), QLineEdit::Normal);
        QCOMPARE(gemini->echoMode(), QLineEdit::Password);
        QCOMPARE(openai->echoMode(), QLineEdit::Password);
        eye2->click();
        QCOMPARE(groq->echoMode(), QLineEdit::Password);
    }

    void the_data_switch_shows_the_notice_without_saving() {
        WindowFixture fixture;
        AdvisorCard* advisor = card(fixture.open(components()));
        auto* data = advisor->findChild<QCheckBox*>(QStringLiteral("chk_aidata"));
        QWidget* notice = advisor->findChild<QWidget*>(QStringLiteral("ai_warn"));
        QVERIFY(!advisor->findChild<QCheckBox*>(QStringLiteral("chk_ai"))->isChecked());
        QVERIFY(notice->isHidden());
        data->click();
        QVERIFY(!notice->isHidden());
        data->click();
        QVERIFY(notice->isHidden());
        data->click();
        QCOMPARE(fixture.db()->get(settings_key::ai_data, QStringLiteral("<none>")),
                 QStringLiteral("<none>"));
    }

    void the_data_switch_starts_as_stored() {
        WindowFixture fixture;
        fixture.db()->set(settings_key::ai_data, QStringLiteral("true"));
        AdvisorCard* advisor = card(fixture.open(components()));
        QVERIFY(advisor->findChild<QCheckBox*>(QStringLiteral("chk_aidata"))->isChecked());
        // The notice must follow the stored state at load, without any click to trigger it.
        QVERIFY(!advisor->findChild<QWidget*>(QStringLiteral("ai_warn"))->isHidden());
    }

    void saving_protects_every_key_and_opens_the_advisor_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("gemini");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("open");
        // The blanks around the key are deliberate: the save trims them, so the expected key is
        // "AIzaNewKey".
        QTest::newRow("on with a key") << true << "  AIzaNewKey  "
                                       << " تم حفظ إعدادات الذكاء الاصطناعي" << true;
        // Switching on without a key still saves, but the message gains a second line asking for
        // one and the advisor stays closed.
        QTest::newRow("on without a key")
            << true << ""
            << " تم حفظ إعدادات الذكاء الاصطناعي\n أدخل مفتاح API لتفعيل المستشار" << false;
        // The key is stored even while the advisor is off. Opening needs both the switch and a
        // key.
        QTest::newRow("off") << false << "AIzaNewKey"
                             << " تم حفظ إعدادات الذكاء الاصطناعي" << false;
    }
    void saving_protects_every_key_and_opens_the_advisor() {
        QFETCH(bool, enabled);
        QFETCH(QString, gemini);
        QFETCH(QString, message);
        QFETCH(bool, open);
        WindowFixture fixture;
        MainWindow& window = fixture.open(advisor_components());
        AdvisorCard* advisor = card(window);
        // Confirms the closed state first, so an open advisor at the end can only come from the
        // save.
        QVERIFY(!advisor_open(window));
        advisor->findChild<QCheckBox*>(QStringLiteral("chk_ai"))->setChecked(enabled);
        advisor->findChild<QCheckBox*>(QStringLiteral("chk_aidata"))->setChecked(true);
        advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"))->setText(gemini);
        advisor->findChild<QLineEdit*>(QStringLiteral("txt_groqkey"))->setText(QStringLiteral(" gsk_groq "));
        advisor->findChild<QLineEdit*>(QStringLiteral("txt_openaikey"))->setText(QString());
        QString title;
        QString text;
        // The pilot is created before the click because the click itself brings up the message
        // box. It presses Ok and copies the title and text into the two strings.
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        advisor->findChild<QPushButton*>(QStringLiteral("btn_save_ai"))->click();
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("الإعدادات"));
        QCOMPARE(text, message);

        auto db = fixture.db();
        QCOMPARE(db->get(settings_key::ai_enabled, QString()),
                 enabled ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(db->get(settings_key::ai_data, QString()), QStringLiteral("true"));
        const QString stored_gemini = db->get(settings_key::ai_key, QStringLiteral("<none>"));
        // Both sides are booleans: a protected value is expected exactly when the trimmed key is
        // not empty. For the row with no key, the stored value must therefore lack the prefix.
        QCOMPARE(stored_gemini.startsWith(FakeSecrets::PREFIX), !gemini.trimmed().isEmpty());
        // The prefix alone would not prove protection, since plain text could still follow it.
        QVERIFY(!stored_gemini.contains(QStringLiteral("AIzaNewKey")));
        QVERIFY(db->get(settings_key::groq_key, QString()).startsWith(FakeSecrets::PREFIX));
        QCOMPARE(db->get(settings_key::openai_key, QStringLiteral("<none>")), QString());
        QCOMPARE(key_of(fixture, settings_key::ai_key), gemini.trimmed());
        QCOMPARE(key_of(fixture, settings_key::groq_key), QStringLiteral("gsk_groq"));
        // The running window must take over the new values at once, without being reopened.
        QCOMPARE(window.fields().ai_key, gemini.trimmed());
        QCOMPARE(window.fields().ai_enabled, enabled);
        QVERIFY(window.fields().ai_data);
        QCOMPARE(advisor_open(window), open);
    }

    void a_plain_key_from_before_is_used_and_protected_at_the_next_save() {
        WindowFixture fixture;
        {
            auto db = fixture.db();
            db->set(settings_key::ai_enabled, QStringLiteral("true"));
            db->set(settings_key::ai_key, QStringLiteral("AIzaPlainFromBefore"));
        }
        MainWindow& window = fixture.open(advisor_components());
        AdvisorCard* advisor = card(window);
        // A value without the prefix is accepted as the key itself, so the advisor opens before
        // any save has happened.
        QCOMPARE(window.fields().ai_key, QStringLiteral("AIzaPlainFromBefore"));
        QVERIFY(advisor_open(window));
        QCOMPARE(advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"))->text(),
                 QStringLiteral("AIzaPlainFromBefore"));
        ModalPilot pilot({press(QMessageBox::Ok)});
        // Nothing is edited before this save. Saving alone turns the plain value into a protected
        // one, and the key read back stays the same.
        advisor->findChild<QPushButton*>(QStringLiteral("btn_save_ai"))->click();
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(fixture.db()->get(settings_key::ai_key, QString()).startsWith(FakeSecrets::PREFIX));
        QCOMPARE(key_of(fixture, settings_key::ai_key), QStringLiteral("AIzaPlainFromBefore"));
    }

    void a_key_that_cannot_be_protected_changes_nothing() {
        WindowFixture fixture;
        // Protected while the store still works. The exact string is kept so that the raw stored
        // value can be compared after the failed save.
        const QString before = fixture.platform.secrets_.protect(QStringLiteral("AIzaOld"));
        {
            auto db = fixture.db();
            db->set(settings_key::ai_enabled, QStringLiteral("false"));
            db->set(settings_key::ai_key, before);
        }
        MainWindow& window = fixture.open(advisor_components());
        AdvisorCard* advisor = card(window);
        advisor->findChild<QCheckBox*>(QStringLiteral("chk_ai"))->setChecked(true);
        advisor->findChild<QCheckBox*>(QStringLiteral("chk_aidata"))->setChecked(true);
        advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"))->setText(QStringLiteral("AIzaNew"));
        // The failure is switched on only after the window has loaded the old key, so it affects
        // the save and not the loading.
        fixture.platform.secrets_.fail = true;
        QString title;
        QString text;
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        advisor->findChild<QPushButton*>(QStringLiteral("btn_save_ai"))->click();
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("خطأ"));
        QCOMPARE(text, QStringLiteral("the secret store is locked"));
        auto db = fixture.db();
        // The switches need no protection themselves, yet they must stay unwritten too: a failed
        // key stops the whole save. The seeded "false" remains and ai_data is still absent.
        QCOMPARE(db->get(settings_key::ai_enabled, QString()), QStringLiteral("false"));
        QCOMPARE(db->get(settings_key::ai_data, QStringLiteral("<none>")), QStringLiteral("<none>"));
        QCOMPARE(db->get(settings_key::ai_key, QString()), before);
        QVERIFY(!window.fields().ai_enabled);
        // The window keeps working with the old key, although the field on the card was changed to
        // "AIzaNew".
        QCOMPARE(window.fields().ai_key, QStringLiteral("AIzaOld"));
        QVERIFY(!advisor_open(window));
    }

    // A key with a blank or a control character inside is refused at saving, and nothing is written.
    void a_key_with_a_break_inside_is_refused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        // The service name that the error message must contain, so the user learns which of the
        // three fields to correct.
        QTest::addColumn<QString>("name");
        // Unlike blanks at the ends, which are trimmed, a break in the middle cannot be removed
        // without changing the key, so it is refused.
        QTest::newRow("groq, a header after a line break") << "txt_groqkey"
                                                           << "gsk_a\r\nX-Injected: 1"
                                                           << "Groq API";
        QTest::newRow("openai, a blank inside") << "txt_openaikey"
                                                << "sk-a b"
                                                << "OpenAI API";
        QTest::newRow("gemini, a control character") << "txt_aikey"
                                                     << "AIza\x01b"
                                                     << "Google Gemini API";
    }
    void a_key_with_a_break_inside_is_refused() {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, name);
        WindowFixture fixture;
        MainWindow& window = fixture.open(advisor_components());
        AdvisorCard* advisor = card(window);
        advisor->findChild<QCheckBox*>(QStringLiteral("chk_ai"))->setChecked(true);
        advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"))->setText(QStringLiteral("AIzaGood"));
        // In the Gemini row this replaces the good key. In the other rows the good Gemini key
        // stays, which shows that one bad key also holds back a valid one.
        advisor->findChild<QLineEdit*>(field)->setText(key);
        // Makes sure the line edit kept the characters as given. Otherwise the save would be
        // tested with a different key.
        QCOMPARE(advisor->findChild<QLineEdit*>(field)->text(), key);
        QString title;
        QString text;
        ModalPilot pilot({press(QMessageBox::Ok, &title, &text)});
        advisor->findChild<QPushButton*>(QStringLiteral("btn_save_ai"))->click();
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(title, QStringLiteral("خطأ"));
        QCOMPARE(text,
                 QStringLiteral("مفتاح %1 يحوي مسافة أو رمز تحكم — أدخل المفتاح كما هو دون فواصل").arg(name));
        auto db = fixture.db();
        for (SettingKey setting : {settings_key::ai_enabled, settings_key::ai_key, settings_key::groq_key,
                                   settings_key::openai_key}) {
            QCOMPARE(db->get(setting, QStringLiteral("<none>")), QStringLiteral("<none>"));
        }
        QVERIFY(!window.fields().ai_enabled);
        QVERIFY(!advisor_open(window));
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAdvisorCard)
#include "test_advisor_card.moc"
