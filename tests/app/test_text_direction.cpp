#include <QApplication>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

#include "core/textforms.h"
#include "ledger/logic/calendar_rules.h"
#include "ledger/logic/day_summary.h"
#include "pos/logic/daily_report_rules.h"
#include "reporting/logic/ledger_export_file.h"

using namespace nuvra;

namespace {

// Whether `piece` reads as written where `paragraph` shows it, laid out as one right-to-left paragraph
// the way a label of the program lays it out (a line break inside a label does not end the paragraph):
// every character of the piece other than a blank is drawn to the right of the one before it.
bool reads_as_written(QString paragraph, const QString& piece) {
    const qsizetype start = paragraph.indexOf(piece);
    if (start < 0) {
        return false;
    }
    paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(paragraph, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(100000);
    }
    layout.endLayout();
    qreal previous = -1e9;
    for (qsizetype i = start; i < start + piece.size(); ++i) {
        if (paragraph.at(i).isSpace()) {
            continue;
        }
        const QList<QGlyphRun> drawn = layout.glyphRuns(static_cast<int>(i), 1);
        if (drawn.isEmpty()) {
            return false;
        }
        const qreal centre = drawn.first().boundingRect().center().x();
        if (centre <= previous) {
            return false;
        }
        previous = centre;
    }
    return true;
}

QString line_with(const QString& text, const QString& start) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(start)) {
            return line;
        }
    }
    return {};
}

}  // namespace

// Dates, times and paths that the pages show inside Arabic text read as they are written.
class TestTextDirection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bare_dates_and_paths_are_turned_around() {
        // What the isolation mends: after Arabic letters the parts of a date change places, and a path's
        // first slash moves to its other end. (A label that shows a date or a path alone takes its
        // direction from that text and reads it right already.)
        QVERIFY(!reads_as_written(QStringLiteral("ملخص يوم: 2026-03-04"), QStringLiteral("2026-03-04")));
        QVERIFY(!reads_as_written(QStringLiteral("الأربعاء\n2026-03-04"), QStringLiteral("2026-03-04")));
        QVERIFY(!reads_as_written(QStringLiteral("تعذر فتح المجلد: /srv/shop"), QStringLiteral("/srv/shop")));
    }

    void shown_texts_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("piece");

        QTest::newRow("the selected day")
            << selected_day_label(QStringLiteral("2026-03-04")) << QStringLiteral("2026-03-04");

        DaySummary day;
        day.store = QStringLiteral("مقهى الندى");
        day.date = QStringLiteral("2026-03-04");
        day.issued = QDateTime(QDate(2026, 3, 15), QTime(14, 30));
        const QString summary = day_summary_text(day);
        QTest::newRow("the day summary's date")
            << line_with(summary, QStringLiteral("  ملخص يوم")) << QStringLiteral("2026-03-04");
        QTest::newRow("the day summary's issue time")
            << line_with(summary, QStringLiteral("  تم الإصدار")) << QStringLiteral("2026-03-15 14:30");

        DailyReportData report;
        report.date = QStringLiteral("2026-03-16");
        QTest::newRow("the daily report's date")
            << line_with(daily_report_text(report), QStringLiteral("  التقرير اليومي"))
            << QStringLiteral("2026-03-16");

        QTest::newRow("an export's path")
            << QStringLiteral("تعذّرت كتابة الملف: ") + isolated_path(QStringLiteral("/home/shop/ledger.csv"))
            << QStringLiteral("/home/shop/ledger.csv");
    }
    void shown_texts() {
        QFETCH(QString, shown);
        QFETCH(QString, piece);
        QVERIFY2(reads_as_written(shown, piece), qPrintable(shown));
    }
};

QTEST_MAIN(TestTextDirection)
#include "test_text_direction.moc"
