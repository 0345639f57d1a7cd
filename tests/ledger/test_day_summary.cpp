#include <QTest>

#include "core/config.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/day_summary.h"
#include "ledger/logic/finance_rules.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The sample has 16 lines when printed. Its cash is 1250000 + 25000 - 300000 - 50000 - 15000 =
// 910000, so the variable expenses count although they have no line of their own.
DaySummary a_day() {
    DaySummary summary;
    summary.store = QStringLiteral("مقهى الندى");
    summary.date = QStringLiteral("2026-03-16");
    summary.sales = 1250000;
    summary.purchases = 300000;
    summary.withdrawals = 50000;
    summary.added_capital = 25000;
    // The fractions here and in break_even show rounding both ways: 412345.6 prints as 412,346 and
    // 660000.4 as 660,000.
    summary.day_profit = 412345.6;
    summary.break_even = 660000.4;
    summary.variable = 15000;
    // An empty list means the notes were read and there were none, which prints no withdrawal
    // block.
    summary.notes = std::vector<WithdrawalNote>{};
    // The 30 seconds are there to be dropped: the issue line ends at 21:05.
    summary.issued = QDateTime(QDate(2026, 3, 16), QTime(21, 5, 30));
    return summary;
}

QStringList lines_of(const DaySummary& summary) {
    return day_summary_text(summary).split(QLatin1Char('\n'));
}

const QString WIDE = QString(38, QChar(0x2550));

}  // namespace

class TestDaySummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_whole_text() {
        // Compared as one string, so the padding, the blank lines and both kinds of rule count
        // too. Amounts are right-aligned, which is why the gap after a label varies with the
        // length of the number.
        const QString expected =
            QStringList{
                WIDE,
                "  مقهى الندى",
                "  ملخص يوم: " + ltr_isolated("2026-03-16"),
                WIDE,
                "",
                "  المبيعات:                1,250,000 د.ع",
                "  المشتريات:                 300,000 د.ع",
                "  السحوبات:                   50,000 د.ع",
                "  رأس مال مضاف:               25,000 د.ع",
                "",
                QString(38, QChar(0x2500)),
                "  الكاش:                     910,000 د.ع",
                "  نقطة التعادل:              660,000 د.ع",
                "  ✅ ربح / خسارة اليوم:      412,346 د.ع",
                WIDE,
                "  تم الإصدار: " + ltr_isolated("2026-03-16 21:05"),
            }
                .join(QLatin1Char('\n'));
        QCOMPARE(day_summary_text(a_day()), expected);
    }

    void profit_line_data() {
        QTest::addColumn<bool>("has_profit");
        QTest::addColumn<double>("profit");
        QTest::addColumn<QString>("line");
        // A missing profit prints a dash but keeps the same mark as a gain. 0 keeps it too, so
        // only a negative figure switches to the red one.
        QTest::newRow("no stored profit") << false << 0.0 << "  ✅ ربح / خسارة اليوم:            — د.ع";
        QTest::newRow("break-even day") << true << 0.0 << "  ✅ ربح / خسارة اليوم:            0 د.ع";
        // The exact half goes to -1,500 and not to -1,501.
        QTest::newRow("a loss") << true << -1500.5 << "  🔴 ربح / خسارة اليوم:       -1,500 د.ع";
        // The figure has 14 characters, more than the padding allows for. It must be printed whole
        // and push the unit along, not be cut.
        QTest::newRow("wider than its column")
            << true << 12345678901.0 << "  ✅ ربح / خسارة اليوم: 12,345,678,901 د.ع";
    }
    void profit_line() {
        QFETCH(bool, has_profit);
        QFETCH(double, profit);
        QFETCH(QString, line);
        DaySummary summary = a_day();
        summary.day_profit = has_profit ? std::optional(profit) : std::nullopt;
        // Index 13 is the profit line, two below the cash line at 11.
        QCOMPARE(lines_of(summary).at(13), line);
    }

    void withdrawal_block_data() {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("block");
        // The time is the hour and minute of created_at: "2026-03-16 09:15:42" gives 09:15. The
        // stamp with a T in place of the space yields no time, and an empty note leaves its gap,
        // so both lines keep the surrounding spaces.
        QTest::newRow("two notes") << true
                                   << QStringList{"  سجل السحوبات:", "  20,000 د.ع — إيجار المولد 09:15",
                                                  "  5,000 د.ع —  17:40", "  1,250 د.ع — نثريات ", WIDE};
        QTest::newRow("notes that could not be read") << false << QStringList();
    }
    void withdrawal_block() {
        QFETCH(bool, readable);
        QFETCH(QStringList, block);
        DaySummary summary = a_day();
        if (readable) {
            summary.notes = std::vector<WithdrawalNote>{{20000, "إيجار المولد", "2026-03-16 09:15:42"},
                                                        {5000, "", "2026-03-16 17:40:00"},
                                                        {1250, "نثريات", "2026-03-16T10:00"}};
        } else {
            summary.notes = std::nullopt;
        }
        const QStringList lines = lines_of(summary);
        // The block starts at 15, right after the rule that closes the figures, and brings its own
        // closing rule. The issue line follows it, hence 16 lines plus the block.
        QCOMPARE(lines.mid(15, block.size()), block);
        QVERIFY(lines.last().startsWith(QStringLiteral("  تم الإصدار: ")));
        QCOMPARE(lines.size(), 16 + block.size());
    }

    void read_from_the_database() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_fc(RENT_LABEL, 310000);  // 10,000 a day in March
        upsert_day(*db, QStringLiteral("2026-03-10"), 40000, 10000, 12, 2000, 500, std::nullopt);
        db->exec(QStringLiteral(
            "INSERT INTO expenses(date, type, amount, note) VALUES('2026-03-10', 'variable', 3000, ''),"
            " ('2026-03-10', 'purchase', 9999, ''), ('2026-03-11', 'variable', 7777, '')"));
        db->exec(
            QStringLiteral("INSERT INTO withdrawal_notes(date, amount, note, created_at) VALUES"
                           " ('2026-03-10', 1500, 'ب', '2026-03-10 18:00:00'),"
                           " ('2026-03-10', 500, 'أ', '2026-03-10 08:30:00')"));
        const QDateTime now(QDate(2026, 3, 16), QTime(9, 0));

        std::optional<DaySummary> summary = read_day_summary(*db, QStringLiteral("2026-03-10"), 0.25, now);
        QVERIFY(summary.has_value());
        QCOMPARE(summary->store, APP_NAME);
        QCOMPARE(summary->break_even, 40000.0);
        QCOMPARE(summary->variable, 3000.0);
        QVERIFY(!summary->day_profit.has_value());
        QCOMPARE(summary->notes->size(), size_t(2));
        QCOMPARE(summary->notes->front().note, QStringLiteral("أ"));
        // Cash: sales + added − purchases − withdrawals − variable expenses.
        QCOMPARE(lines_of(*summary).at(11), QStringLiteral("  الكاش:                      25,500 د.ع"));

        db->set(settings_key::store_name, QStringLiteral("مطعم الواحة"));
        summary = read_day_summary(*db, QStringLiteral("2026-03-10"), 0, now);
        QCOMPARE(summary->store, QStringLiteral("مطعم الواحة"));
        QCOMPARE(summary->break_even, 0.0);
        QVERIFY(!read_day_summary(*db, QStringLiteral("2026-03-11"), 0.25, now).has_value());
    }
};

QTEST_GUILESS_MAIN(TestDaySummary)
#include "test_day_summary.moc"
