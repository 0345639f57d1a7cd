/*
 * Opens a window whose component set holds the settings page and the finance card, then checks the
 * texts the card shows right after opening. Each row seeds the database before the window opens,
 * because the card reads the margin and the stock while it is built and the test never refreshes
 * it.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/settings_keys.h"
#include "ledger/finance_card.h"
#include "ledger/logic/ledger_store.h"
#include "shell/settings_page.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

class TestFinanceCard : public QObject {
    Q_OBJECT

    static ComponentSet components() {
        ComponentSet set;
        set.pages[P_SETTINGS] = _pg_settings;
        set.settings_cards[SettingsCard::Finance] = _finance_card;
        return set;
    }

private Q_SLOTS:
    void values_read_at_build_data() {
        QTest::addColumn<QString>("margin");
        QTest::addColumn<QString>("label");
        // An empty margin marks the case without a stored setting: the test skips the write, and
        // the label shows 0 rather than an estimate.
        QTest::newRow("nothing stored") << QString() << "0.0000 (0.0%)";
        QTest::newRow("default estimate") << "0.688"
                                          << "0.6880 (68.8%)";
        // 0.12345 rounds to 0.1235 at four decimals and to 12.3% at one.
        QTest::newRow("rounded") << "0.12345"
                                 << "0.1235 (12.3%)";
    }
    void values_read_at_build() {
        QFETCH(QString, margin);
        QFETCH(QString, label);
        WindowFixture fixture;
        if (!margin.isEmpty()) {
            fixture.db()->set(settings_key::margin_factor, margin);
        }
        // 12,500 × 100 gives the closing stock of 1,250,000 expected below.
        upsert_inv(*fixture.db(), QStringLiteral("بن"), 12500, 100);
        MainWindow& window = fixture.open(components());
        QWidget* page = window.stack()->widget(P_SETTINGS);
        auto* card = page->findChild<FinanceCard*>();
        QVERIFY(card != nullptr);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("lbl_marg_cur"))->text(), label);
        QCOMPARE(card->findChild<QLineEdit*>(QStringLiteral("txt_calc_inv_close"))->text(),
                 QStringLiteral("1,250,000"));
        QCOMPARE(card->findChild<QLineEdit*>(QStringLiteral("txt_calc_sales"))->text(), QString());
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("lbl_calc_val"))->text(),
                 QStringLiteral("أدخل الأرقام ثم اضغط احتساب"));
        QVERIFY(card->findChild<QWidget*>(QStringLiteral("lbl_calc_result")) != nullptr);
    }
};

QTEST_MAIN(TestFinanceCard)
#include "test_finance_card.moc"
