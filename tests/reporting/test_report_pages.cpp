/*
 * Checks that report pages drawn row by row by StraightPages match what QTextDocument makes of the
 * same HTML. The page test first lays out a probe to learn where a page begins with none of the
 * earlier rows on it, then builds the fast drawer from that prefix. Both results go through the
 * same PDF writer and are compared as extracted text and as rendered pixels. A second test asks
 * which single rows the fast drawer accepts.
 */
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <deque>
#include <functional>

#include "report_fixture.h"
#include "reporting/logic/report_pages.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// Every value is fixed, the time included, so the two drawings under comparison carry the same
// heading.
const ReportHeading HEADING{QStringLiteral("Cafe Nuvra"), std::nullopt, QStringLiteral("2025-03-01"),
                            QStringLiteral("2025-03-31"), QStringLiteral("2026/03/16 10:00")};

// Cells depend on the row number alone, so each run gives the same table. Row 21 is divisible by 7
// and by 3 but not by 5: it reads 300021, 2026-03-01, 12:21:05, the Arabic user, 31,250, 0,
// -30,750 and the returned status.
TabularReport cash_closing(int rows) {
    TabularReport report;
    report.title = QStringLiteral("تقرير إغلاق الصندوق والفواتير");
    report.headers = {QStringLiteral("رقم"),         QStringLiteral("التاريخ"),   QStringLiteral("الوقت"),
                      QStringLiteral("المستخدم"),    QStringLiteral("قبل الخصم"), QStringLiteral("الخصم"),
                      QStringLiteral("صافي الحركة"), QStringLiteral("الحالة")};
    for (int i = 1; i <= rows; ++i) {
        const bool returned = i % 7 == 0;
        report.rows.push_back(
            {QString::number(300000 + i),
             QStringLiteral("2026-03-%1").arg(1 + i / 40, 2, 10, QLatin1Char('0')),
             QStringLiteral("12:%1:05").arg(i % 60, 2, 10, QLatin1Char('0')),
             i % 3 == 0 ? QStringLiteral("مدير") : QStringLiteral("sara"),
             QStringLiteral("%1,250").arg(i % 90 + 10),
             i % 5 == 0 ? QStringLiteral("500") : QStringLiteral("0"),
             returned ? QStringLiteral("-%1,750").arg(i % 90 + 9) : QStringLiteral("%1,750").arg(i % 90 + 9),
             returned ? QStringLiteral("مرتجعة") : QStringLiteral("مكتملة")});
    }
    return report;
}

// Draws into a PDF as the report's writer does: A4 landscape, the document's page scaled onto it.
void draw_pdf(const QString& path, const std::function<void(QPainter&)>& draw) {
    QPdfWriter writer(path);
    // The resolution and layout are set before the painter starts and before width() and height()
    // are read, as the scale below is computed from the device size they give.
    writer.setResolution(1200);
    writer.setPageLayout(report_layout(ReportPaper::Landscape));
    // Declared after the writer, so it is destroyed first and the PDF is finished when the
    // function returns.
    QPainter painter(&writer);
    painter.scale(writer.width() / LANDSCAPE_PAGE.width(), writer.height() / LANDSCAPE_PAGE.height());
    draw(painter);
}

// Cuts the four characters of ".pdf" to get the output base, so the path must end in such a
// suffix. With -singlefile, pdftoppm adds ".png" and no page number: straight.pdf becomes
// straight.png. At 60 dpi an A4 landscape page is about 702 by 496 pixels.
QByteArray picture(const QString& pdf) {
    const QString base = pdf.chopped(4);
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, base});
    return file_bytes(base + QStringLiteral(".png"));
}

QString rows_html(const std::vector<QStringList>& rows, qint64 first) {
    QString html;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The number passed on continues from `first`, which lets a caller shift the shading
        // without changing the rows.
        html += tabular_row_html(rows[i], first + qint64(i), true);
    }
    return html;
}

}  // namespace

class TestReportPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_straight_page_looks_as_the_document_draws_it_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("first");
        QTest::newRow("item sales") << QStringLiteral("items") << qint64(0);
        QTest::newRow("cash closing") << QStringLiteral("cash") << qint64(0);
        QTest::newRow("cash closing, shaded the other way") << QStringLiteral("cash") << qint64(1);
    }
    void a_straight_page_looks_as_the_document_draws_it() {
        QFETCH(QString, kind);
        QFETCH(qint64, first);
        const TabularReport report = kind == QStringLiteral("cash") ? cash_closing(60) : many_rows(60);
        const TabularDocumentParts parts = tabular_document_parts(report, HEADING, true);
        // As a report's later documents begin: with pages of rows that give the table its columns (here
        // every row), ended exactly by rows of one line.
        const QString filler =
            tabular_row_html(QStringList(report.headers.size(), QStringLiteral("0")), 0, true);
        // The fillers must run past the end of the page that holds the last report row, so that
        // the following page exists in the probe.
        QString fillers;
        for (int i = 0; i < 64; ++i) {
            fillers += filler;
        }
        QTextDocument probe;
        prepare_document(probe,
                         parts.start + parts.table_open + rows_html(report.rows, 0) + fillers +
                             parts.table_close + parts.end,
                         LANDSCAPE_PAGE);
        const std::vector<int> probe_pages = row_pages(probe);
        // The page after the one with the last report row holds none of the report's rows.
        const int page = probe_pages[report.rows.size() - 1] + 1;
        // Counts the rows on all pages before that one: the report rows and the fillers that
        // complete their last page. If 60 rows were followed by 10 fillers before the break, this
        // would be 70.
        const auto hidden_rows = qsizetype(
            std::count_if(probe_pages.begin(), probe_pages.end(), [page](int on) { return on < page; }));
        QString hidden = rows_html(report.rows, 0);
        // Starts at the report's own size because those rows are already in `hidden`; in the
        // example above, rows 60 to 69 are added.
        for (qsizetype i = qsizetype(report.rows.size()); i < hidden_rows; ++i) {
            hidden += filler;
        }
        // The sample is not one of the rows drawn.
        const QStringList& sample = report.rows.back();
        const std::deque<QStringList> rows(report.rows.begin(), report.rows.end() - 1);
        const std::unique_ptr<StraightPages> straight =
            StraightPages::make(parts, hidden, hidden_rows, page, sample);
        QVERIFY(straight != nullptr);
        // The bound is inclusive, so one row more than a page holds is checked, and `rows` must
        // have at least rows_per_page() + 1 entries.
        for (qsizetype i = 0; i <= straight->rows_per_page(); ++i) {
            QVERIFY(straight->fits(rows[size_t(i)], first + i));
        }

        QTemporaryDir dir;
        const QString drawn = dir.filePath(QStringLiteral("straight.pdf"));
        draw_pdf(drawn, [&](QPainter& painter) { straight->draw(painter, rows, 0, first); });
        QTextDocument document;
        // The same hidden prefix pushes the visible rows to the top of `page`, and numbering
        // restarts at `first` as in the direct drawing.
        prepare_document(document,
                         parts.start + parts.table_open + hidden +
                             rows_html(std::vector<QStringList>(rows.begin(), rows.end()), first) +
                             parts.table_close + parts.end,
                         LANDSCAPE_PAGE);
        const std::vector<int> pages = row_pages(document);
        // The document must put exactly as many rows on the page as the fast drawer claims;
        // otherwise the two would part at the page's end.
        QCOMPARE(qsizetype(std::count(pages.begin(), pages.end(), page)), straight->rows_per_page());
        const QString laid_out = dir.filePath(QStringLiteral("document.pdf"));
        draw_pdf(laid_out, [&](QPainter& painter) { draw_page(painter, document, page); });

        // Text is compared first, since a mismatch there prints both strings, while the picture
        // check reports only that the images differ.
        QCOMPARE(pdf_text(drawn), pdf_text(laid_out));
        QVERIFY(picture(drawn) == picture(laid_out));
    }

    void which_rows_fit_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<bool>("fits");
        QTest::newRow("another item")
            << QStringList{QStringLiteral("Item-77"), QStringLiteral("-12,345")} << true;
        QTest::newRow("an Arabic name")
            << QStringList{QStringLiteral("قهوة تركية"), QStringLiteral("3")} << true;
        // Forty repeats of five characters, less the trimmed last blank, make 199 characters, too
        // many for one line of the column.
        QTest::newRow("a name that wraps")
            << QStringList{QStringLiteral("Item ").repeated(40).trimmed(), QStringLiteral("1")} << false;
        // HTML folds leading and repeated blanks, so text drawn as it stands would differ from the
        // document's.
        QTest::newRow("blanks the document folds")
            << QStringList{QStringLiteral(" Item-1"), QStringLiteral("1")} << false;
        QTest::newRow("two blanks inside")
            << QStringList{QStringLiteral("Item  1"), QStringLiteral("1")} << false;
        QTest::newRow("an empty cell") << QStringList{QString(), QStringLiteral("1")} << false;
        QTest::newRow("a cell more") << QStringList{QStringLiteral("Item-1"), QStringLiteral("1"),
                                                    QStringLiteral("1")}
                                     << false;
    }
    void which_rows_fit() {
        QFETCH(QStringList, row);
        QFETCH(bool, fits);
        const TabularReport report = many_rows(1);
        // With no hidden rows and page 0, the drawer is built for the document's first page, and
        // the only report row serves as the sample.
        const std::unique_ptr<StraightPages> straight = StraightPages::make(
            tabular_document_parts(report, HEADING, true), QString(), 0, 0, report.rows.front());
        QVERIFY(straight != nullptr);
        QCOMPARE(straight->fits(row, 0), fits);
    }
};

// Laying out and painting text needs a GUI application object, which this macro creates before the
// slots run.
QTEST_MAIN(TestReportPages)
#include "test_report_pages.moc"
