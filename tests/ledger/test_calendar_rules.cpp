/*
 * Checks the arithmetic and wording behind a month calendar: where the first day falls in the
 * grid, which class a day gets from its sales, and how days and months are named. The rules are
 * plain functions, so the tests need neither a database nor a window. The current date is passed
 * in as text, which keeps the expected classes the same on whatever day the tests run.
 */
#include <QTest>

#include "core/textforms.h"
#include "ledger/logic/calendar_rules.h"

using namespace nuvra;

// Lets the enum travel as a QTest column; QFETCH reads it back as the same type.
Q_DECLARE_METATYPE(nuvra::DayClass)

class TestCalendarRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data() {
        // Column 0 is Saturday, and the rows are (first_column + days) / 7 rounded up. May 2026
        // gives 37 / 7, so six rows; February 2025 fills 28 / 7 = 4 exactly and must not get an
        // empty fifth.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first_column");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        QTest::newRow("August 2026: the 1st on a Saturday") << 2026 << 8 << 0 << 31 << 5;
        QTest::newRow("February 2026: the 1st on a Sunday") << 2026 << 2 << 1 << 28 << 5;
        QTest::newRow("May 2026: the 1st on a Friday, six rows") << 2026 << 5 << 6 << 31 << 6;
        QTest::newRow("February 2025: four full rows") << 2025 << 2 << 0 << 28 << 4;
        QTest::newRow("February 2024: leap year") << 2024 << 2 << 5 << 29 << 5;
        QTest::newRow("March 2026: the 1st on a Sunday") << 2026 << 3 << 1 << 31 << 5;
    }
    void layout() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, first_column);
        QFETCH(int, days);
        QFETCH(int, rows);
        const MonthGrid grid = month_grid(year, month);
        QCOMPARE(grid.first_column, first_column);
        QCOMPARE(grid.days, days);
        QCOMPARE(grid.rows, rows);
    }

    void classes_data() {
        // The checks have an order. A date after 2026-03-16 is Future even with a record, then a
        // missing record, then sales of exactly 0; the break-even is compared last. Negative sales
        // are not "no sales" and fall below the break-even. Both limits belong to the better
        // class: 100 against 100 is BelowDoubleBep and 200 is Excellent.
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("has_record");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("bep");
        QTest::addColumn<DayClass>("expected");
        QTest::newRow("future with a record") << "2026-03-17" << true << 90000.0 << 100.0 << DayClass::Future;
        QTest::newRow("future without") << "2026-04-01" << false << 0.0 << 100.0 << DayClass::Future;
        QTest::newRow("no record") << "2026-03-02" << false << 0.0 << 100.0 << DayClass::NoRecord;
        QTest::newRow("today without sales") << "2026-03-16" << true << 0.0 << 100.0 << DayClass::NoSales;
        QTest::newRow("below the break-even") << "2026-03-10" << true << 99.0 << 100.0 << DayClass::BelowBep;
        QTest::newRow("negative sales") << "2026-03-10" << true << -5.0 << 100.0 << DayClass::BelowBep;
        QTest::newRow("at the break-even")
            << "2026-03-10" << true << 100.0 << 100.0 << DayClass::BelowDoubleBep;
        QTest::newRow("twice the break-even")
            << "2026-03-10" << true << 200.0 << 100.0 << DayClass::Excellent;
        // With a break-even of 0 both limits are 0, so a sale of 1 already reaches the double.
        QTest::newRow("no fixed costs: any sale is excellent")
            << "2026-03-10" << true << 1.0 << 0.0 << DayClass::Excellent;
        QTest::newRow("a past month") << "2025-12-31" << true << 150.0 << 100.0 << DayClass::BelowDoubleBep;
    }
    void classes() {
        QFETCH(QString, date);
        QFETCH(bool, has_record);
        QFETCH(double, sales);
        QFETCH(double, bep);
        QFETCH(DayClass, expected);
        // A missing record is passed as an empty optional, which keeps it apart from a record with
        // sales of 0.
        QCOMPARE(day_class(date, QStringLiteral("2026-03-16"),
                           has_record ? std::optional(sales) : std::nullopt, bep),
                 expected);
    }

    void labels() {
        QCOMPARE(selected_day_label(QStringLiteral("2026-03-16")),
                 QStringLiteral("الإثنين\n") + ltr_isolated(QStringLiteral("2026-03-16")));
        QCOMPARE(selected_day_label(QStringLiteral("2026-03-21")),
                 QStringLiteral("السبت\n") + ltr_isolated(QStringLiteral("2026-03-21")));
        QCOMPARE(selected_day_label(QStringLiteral("2026-03-22")),
                 QStringLiteral("الأحد\n") + ltr_isolated(QStringLiteral("2026-03-22")));
        // A date without padded month and day is not taken as a date: the text comes back
        // unchanged, with no weekday and no isolation marks.
        QCOMPARE(selected_day_label(QStringLiteral("2026-3-5")), QStringLiteral("2026-3-5"));
        QCOMPARE(month_title(2026, 3), QStringLiteral("مارس 2026"));
        // Both steps carry the year at its edge, in January going back and in December going
        // forward.
        QCOMPARE(previous_month(2026, 1), std::pair(2025, 12));
        QCOMPARE(next_month(2025, 12), std::pair(2026, 1));
        QCOMPARE(next_month(2026, 3), std::pair(2026, 4));
    }
};

QTEST_GUILESS_MAIN(TestCalendarRules)
#include "test_calendar_rules.moc"
