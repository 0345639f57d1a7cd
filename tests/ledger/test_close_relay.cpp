#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "ledger/close_relay.h"
#include "shell/api/ledger.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

class RecordingMidnight : public QObject, public MidnightComponent {
public:
    RecordingMidnight(Shell& shell, QObject* parent)
        : QObject(parent), shell_(shell), registration_(shell.registry().midnight, this) {}
    void _start_midnight_timer() override {}
    void _check_auto_relay_card() override {}
    void _do_auto_relay(const QString& date) override { relayed << date; }
    void _relay_reminder_at_close() override { offer_relay_at_close(shell_); }

    QStringList relayed;

private:
    Shell& shell_;
    Registration<MidnightComponent> registration_;
};

}  // namespace

class TestCloseRelay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void close_sequence_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("recorded_sales");  // negative: no day record
        QTest::addColumn<bool>("page_built");
        QTest::addColumn<QString>("answer");  // button pressed, empty when no box is expected
        QTest::addColumn<bool>("relayed");
        QTest::newRow("before six") << QTime(17, 59) << -1.0 << true << "" << false;
        QTest::newRow("after six, relay") << QTime(18, 30) << -1.0 << true << "نعم، أرحّل الآن" << true;
        QTest::newRow("after six, close") << QTime(21, 0) << 0.0 << true << "لا، أغلق" << false;
        QTest::newRow("after six, already in the ledger") << QTime(21, 0) << 15000.0 << true << "" << false;
        QTest::newRow("cashier page never built") << QTime(21, 0) << -1.0 << false << "" << false;
    }
    void close_sequence() {
        QFETCH(QTime, time);
        QFETCH(double, recorded_sales);
        QFETCH(bool, page_built);
        QFETCH(QString, answer);
        QFETCH(bool, relayed);
        WindowFixture fixture(QDateTime(QDate(2026, 3, 16), time));
        if (recorded_sales >= 0) {
            fixture.db()->upsert_day("2026-03-16", recorded_sales, 0, 0, 0, 0, std::nullopt);
        }
        FakeCashier* cashier = nullptr;
        RecordingMidnight* midnight = nullptr;
        ComponentSet set;
        set.controllers.push_back([&cashier](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        set.controllers.push_back([&midnight](Shell& shell, QObject* parent) {
            midnight = new RecordingMidnight(shell, parent);
            return midnight;
        });
        MainWindow& window = fixture.open(std::move(set));
        cashier->built = page_built;
        cashier->sales = 15000;

        QString box_title;
        on_next_modal(
            [&box_title, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                box_title = modal->windowTitle();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == answer) {
                        button->click();
                    }
                }
            },
            answer.isEmpty() ? 300 : 5000);
        window.close();
        QTest::qWait(answer.isEmpty() ? 350 : 0);
        QCOMPARE(box_title, answer.isEmpty() ? QString() : QStringLiteral("تذكير بالترحيل"));
        QCOMPARE(midnight->relayed, relayed ? QStringList{"2026-03-16"} : QStringList{});
        QVERIFY(!window.db_open());
    }
};

QTEST_MAIN(TestCloseRelay)
#include "test_close_relay.moc"
