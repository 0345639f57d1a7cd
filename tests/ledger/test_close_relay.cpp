/*
 * Checks the offer made when the window closes to relay the day to the ledger, and the log left
 * behind when that relay fails. Each test opens a real window over a fixed clock, with a fake
 * cashier supplying the sales and a recording midnight controller whose close hook calls
 * offer_relay_at_close. The test pilots are armed before window.close(), because the question is a
 * modal box answered inside that call. Afterwards the recorder tells which days were relayed, and
 * the database must be closed whatever the outcome.
 */
#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include "core/errorlog.h"

#include "ledger/logic/day_records.h"
#include "ledger/relay/close_relay.h"
#include "shell/api/ledger.h"
#include "stand_ins.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

class TestCloseRelay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The box depends on three things together: the hour, a day record with sales above zero, and
    // a built cashier page. The row at 21:00 with recorded sales of 0.0 still expects the
    // question, while the one with 15,000 does not, so a record alone is not enough to silence it.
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
            upsert_day(*fixture.db(), "2026-03-16", recorded_sales, 0, 0, 0, 0, std::nullopt);
        }
        FakeCashier* cashier = nullptr;
        RecordingMidnight* midnight = nullptr;
        ComponentSet set;
        // The factories run inside fixture.open, so they capture the test's pointers by reference
        // to hand the created controllers out. Both pointers stay null until the window is open,
        // which is why the fakes are configured after it.
        set.controllers.push_back([&cashier](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        set.controllers.push_back([&midnight](Shell& shell, QObject* parent) {
            midnight = new RecordingMidnight(shell, parent);
            midnight->at_close = [&shell] { offer_relay_at_close(shell); };
            return midnight;
        });
        MainWindow& window = fixture.open(std::move(set));
        cashier->built = page_built;
        cashier->sales = 15000;

        QString box_title;
        ModalPilot pilot;
        // With no answer in the row, the pilot expects no box and box_title stays null, which is
        // what the later comparison asks for.
        if (!answer.isEmpty()) {
            pilot.expect([&box_title, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                box_title = modal->windowTitle();
                // The button is found by its exact caption, so a changed caption leaves the box
                // without this click.
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == answer) {
                        button->click();
                    }
                }
            });
        }
        window.close();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(box_title, answer.isEmpty() ? QString() : QStringLiteral("تذكير بالترحيل"));
        QCOMPARE(midnight->relayed, relayed ? QStringList{"2026-03-16"} : QStringList{});
        // Holds for every row: neither declining nor skipping the relay may stop the window from
        // closing its database.
        QVERIFY(!window.db_open());
    }

    void a_failed_relay_is_logged() {
        WindowFixture fixture(QDateTime(QDate(2026, 3, 16), QTime(21, 0)));
        const QString log_path = fixture.dir.file(QStringLiteral("nuvra_error.log"));
        QVERIFY(error_log::open(log_path));
        FakeCashier* cashier = nullptr;
        RecordingMidnight* midnight = nullptr;
        ComponentSet set;
        set.controllers.push_back([&cashier](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        set.controllers.push_back([&midnight](Shell& shell, QObject* parent) {
            midnight = new RecordingMidnight(shell, parent);
            midnight->at_close = [&shell] { offer_relay_at_close(shell); };
            return midnight;
        });
        MainWindow& window = fixture.open(std::move(set));
        cashier->sales = 15000;
        midnight->fails = true;
        ModalPilot pilot({press_text(QStringLiteral("نعم، أرحّل الآن"))});
        window.close();
        // The log is closed before it is read back, so that the records written during the close
        // are complete on disk.
        error_log::close();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(!window.db_open());

        QFile log(log_path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only lines that start with a timestamp and ERROR are records; the trace lines that
        // follow the second one do not match, so four lines yield two messages.
        const QRegularExpression record(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} ERROR (.*)$"));
        QStringList messages;
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = record.match(line);
            if (match.hasMatch()) {
                messages << match.captured(1);
            }
        }
        QCOMPARE(messages, (QStringList{"Relay error: the disk is full", "error"}));
        // The second record carries the trace: the failure's kind and text on the lines after it.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(1).endsWith(QStringLiteral(" ERROR error")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("runtime_error: the disk is full")));
        QVERIFY(lines.at(3).contains(QStringLiteral("close_relay.cpp")));
    }
};

QTEST_MAIN(TestCloseRelay)
#include "test_close_relay.moc"
