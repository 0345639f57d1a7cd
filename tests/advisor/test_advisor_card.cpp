#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "advisor/advisor_card.h"
#include "core/settings_keys.h"
#include "shell/settings_page.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

class TestAdvisorCard : public QObject {
    Q_OBJECT

    static ComponentSet components() {
        ComponentSet set;
        set.pages[P_SETTINGS] = _pg_settings;
        set.settings_cards[SettingsCard::Advisor] = _advisor_card;
        return set;
    }

    static AdvisorCard* card(MainWindow& window) {
        window.hide_launch_screen();
        return window.stack()->widget(P_SETTINGS)->findChild<AdvisorCard*>();
    }

private Q_SLOTS:
    void the_eye_buttons_are_independent() {
        WindowFixture fixture;
        {
            auto db = fixture.db();
            db->set(QString::fromUtf8(settings_key::groq_key),
                    FakeSecrets().protect(QStringLiteral("gsk_secret")));
            db->set(QString::fromUtf8(settings_key::openai_key), QStringLiteral("sk-plain-from-before"));
            db->set(QString::fromUtf8(settings_key::ai_key), FakeSecrets::PREFIX + QStringLiteral("broken"));
        }
        AdvisorCard* advisor = card(fixture.open(components()));
        auto* gemini = advisor->findChild<QLineEdit*>(QStringLiteral("txt_aikey"));
        auto* groq = advisor->findChild<QLineEdit*>(QStringLiteral("txt_groqkey"));
        auto* openai = advisor->findChild<QLineEdit*>(QStringLiteral("txt_openaikey"));
        QCOMPARE(gemini->text(), QString());
        QCOMPARE(groq->text(), QStringLiteral("gsk_secret"));
        QCOMPARE(openai->text(), QStringLiteral("sk-plain-from-before"));
        QCOMPARE(gemini->echoMode(), QLineEdit::Password);
        auto* eye2 = advisor->findChild<QPushButton*>(QStringLiteral("btn_eye2"));
        QVERIFY(!eye2->autoDefault());
        eye2->click();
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
        QCOMPARE(fixture.db()->get(QString::fromUtf8(settings_key::ai_data), QStringLiteral("<none>")),
                 QStringLiteral("<none>"));
    }

    void the_data_switch_starts_as_stored() {
        WindowFixture fixture;
        fixture.db()->set(QString::fromUtf8(settings_key::ai_data), QStringLiteral("true"));
        AdvisorCard* advisor = card(fixture.open(components()));
        QVERIFY(advisor->findChild<QCheckBox*>(QStringLiteral("chk_aidata"))->isChecked());
        QVERIFY(!advisor->findChild<QWidget*>(QStringLiteral("ai_warn"))->isHidden());
    }
};

QTEST_MAIN(TestAdvisorCard)
#include "test_advisor_card.moc"
