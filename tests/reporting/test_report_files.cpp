/*
 * Checks how reports become files: their names, the monthly copy, the PDF and the HTML preview.
 * HTML from tabular_report_html or full_report_html goes through render_report_pdf to bytes and
 * through write_report_file to a path, and poppler's tools read the PDF back for page counts,
 * sizes, text and pictures. The writers that take rows one by one are held against that
 * whole-document path as their reference. Tests that touch the disk do so in a QTemporaryDir of
 * their own, so none depends on another's files.
 */
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/database.h"
#include "report_fixture.h"
#include "reporting/logic/report_files.h"
#include "reporting/logic/report_html.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The total matches the daily records, 31 × 40,000 = 1,240,000, while net and margin are set
// directly and not derived from them. the_full_pdf() looks for these figures in the printed text,
// so changing them here means changing its markers.
FullReportFigures a_month() {
    FullReportFigures figures;
    figures.store = QStringLiteral("Cafe Nuvra");
    figures.d1 = QStringLiteral("2025-03-01");
    figures.d2 = QStringLiteral("2025-03-31");
    figures.sales = 31 * 40000;
    figures.net = 98765;
    figures.gross_mg = 30;
    figures.days_with_sales = 31;
    for (int d = 1; d <= 31; ++d) {
        DayRecord record;
        // Pads the day to two digits, so 3 gives 2025-03-03.
        record.date = QStringLiteral("2025-03-%1").arg(d, 2, 10, QLatin1Char('0'));
        record.sales = 40000;
        record.purchases = 1000 * d;
        record.withdrawals = d % 7 == 0 ? 5000 : 0;
        record.day_profit = 1500;
        figures.recs.push_back(record);
    }
    return figures;
}

// The time of printing is a fixed text, so two renderings of one report can be compared byte for
// byte.
const ReportHeading HEADING{QStringLiteral("Cafe Nuvra"), std::nullopt, QStringLiteral("2025-03-01"),
                            QStringLiteral("2025-03-31"), QStringLiteral("2026/03/16 10:00")};

}  // namespace

class TestReportFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An ending is matched without regard to case and then left as typed. A wrong ending is kept
    // and the right one added after it, so nothing of the chosen name is lost.
    void endings_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("result");
        QTest::newRow("no ending") << "/x/report" << false << "/x/report.pdf";
        QTest::newRow("upper case kept") << "/x/report.PDF" << false << "/x/report.PDF";
        QTest::newRow("preview") << "/x/report" << true << "/x/report.html";
        QTest::newRow("preview in upper case") << "/x/report.HTML" << true << "/x/report.HTML";
        QTest::newRow("a PDF ending in preview") << "/x/report.pdf" << true << "/x/report.pdf.html";
        QTest::newRow("an HTML ending for a PDF") << "/x/report.html" << false << "/x/report.html.pdf";
    }
    void endings() {
        QFETCH(QString, path);
        QFETCH(bool, preview);
        QFETCH(QString, result);
        QCOMPARE(with_report_ending(path, preview), result);
    }

    // Slash, backslash and control characters each become one underscore, which is why the two
    // before E leave two. Letters outside ASCII and spaces stay.
    void names() {
        QCOMPARE(file_name_part(QStringLiteral("مقهى A/B\\C\u0001D\u007F\nE")),
                 QStringLiteral("مقهى A_B_C_D__E"));
        // Quotes and markup characters are kept, as the text becomes part of a file name and not
        // of HTML.
        QCOMPARE(file_name_part(QStringLiteral("A<&>'\"B")), QStringLiteral("A<&>'\"B"));
        // The name comes from the year and month of the period's first day. A one-digit month is
        // padded when a day follows it, and 2025-12 does without a day; 2025-1, an empty text and
        // a date without dashes give an empty name.
        QCOMPARE(report_copy_name(QStringLiteral("2025-03-01")), QStringLiteral("report_2025_03.pdf"));
        QCOMPARE(report_copy_name(QStringLiteral("2025-3-01")), QStringLiteral("report_2025_03.pdf"));
        QCOMPARE(report_copy_name(QStringLiteral("2025-12")), QStringLiteral("report_2025_12.pdf"));
        QCOMPARE(report_copy_name(QStringLiteral("2025-1")), QString());
        QCOMPARE(report_copy_name(QString()), QString());
        QCOMPARE(report_copy_name(QStringLiteral("20250301")), QString());
    }

    void the_copy_keeps_bytes_and_times() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("saved.pdf"));
        write_bytes(pdf, "first report");
        {
            // setFileTime needs an open file, and the block closes it before the copy is made. The
            // two times differ, so mixing them up would show, and the 250 milliseconds catch a
            // copy that keeps whole seconds only.
            QFile file(pdf);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime(QDate(2025, 3, 2), QTime(8, 30, 15, 250)),
                             QFileDevice::FileModificationTime);
            file.setFileTime(QDateTime(QDate(2025, 3, 3), QTime(9, 0)), QFileDevice::FileAccessTime);
        }
        // Neither folder exists yet, so copy_report has to create both.
        const QString folder = dir.filePath(QStringLiteral("pages/reports"));
        QVERIFY(copy_report(pdf, folder, QStringLiteral("2025-03-01")));
        const QString copy = QDir(folder).filePath(QStringLiteral("report_2025_03.pdf"));
        // Read before the bytes are, which moves the access time.
        QCOMPARE(QFileInfo(copy).lastRead(), QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        QCOMPARE(QFileInfo(copy).lastModified(), QDateTime(QDate(2025, 3, 2), QTime(8, 30, 15, 250)));
        QCOMPARE(file_bytes(copy), QByteArray("first report"));

        // A later report of a period starting in the same month replaces the copy.
        write_bytes(pdf, "second report");
        QVERIFY(copy_report(pdf, folder, QStringLiteral("2025-03-15")));
        QCOMPARE(file_bytes(copy), QByteArray("second report"));
        QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(pdf).lastModified());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("report_2025_03.pdf")});

        // No copy for a period without a month, nor where a file stands in for the folder.
        QVERIFY(!copy_report(pdf, folder, QStringLiteral("2025")));
        // A file named blocked makes it impossible to create blocked/reports. The failure comes
        // back as false, not as an exception.
        write_bytes(dir.filePath(QStringLiteral("blocked")), "a file, not a folder");
        QVERIFY(
            !copy_report(pdf, dir.filePath(QStringLiteral("blocked/reports")), QStringLiteral("2025-03-01")));
    }

    void a_report_saved_as_its_own_copy_stays_data() {
        QTest::addColumn<QString>("saved");  // where the report was saved, inside the test folder
        QTest::newRow("the copy's own path") << "pages/reports/report_2025_03.pdf";
        QTest::newRow("the same file by another way") << "pages/../pages/reports/./report_2025_03.pdf";
        QTest::newRow("through a linked folder") << "linked/report_2025_03.pdf";
    }
    // Here source and target are one file. Opening the target for writing, or removing it first,
    // would destroy the report before it was read. Two of the three paths differ from the target
    // as text, so comparing strings would not be enough.
    void a_report_saved_as_its_own_copy_stays() {
        QFETCH(QString, saved);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pages/reports"));
        // The folder must exist before the link to it is used and before a report is written
        // inside it.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(folder, dir.filePath(QStringLiteral("linked"))));
        const QString pdf = dir.filePath(saved);
        write_bytes(pdf, "the report");
        QVERIFY(copy_report(pdf, folder, QStringLiteral("2025-03-01")));
        QCOMPARE(file_bytes(QDir(folder).filePath(QStringLiteral("report_2025_03.pdf"))),
                 QByteArray("the report"));
    }

    void the_tabular_pdf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("items.pdf"));
        // The last argument of tabular_report_html is true for the PDF's form of the document and
        // false for the preview's.
        write_report_file(path, render_report_pdf(tabular_report_html(many_rows(60), HEADING, true),
                                                  ReportPaper::Landscape));
        const PdfPages pages = pdf_pages(path);
        QVERIFY2(pages.count >= 2, qPrintable(QString::number(pages.count)));
        // A4 on its side, in points. The size is checked on each page, not only the first.
        for (const QString& size : pages.sizes) {
            QCOMPARE(size, QStringLiteral("842 x 595"));
        }
        const QString text = pdf_text(path);
        for (const char* marker :
             {"Item-1", "Item-60", "1,060", "Cafe Nuvra", "2025-03-01", "2026/03/16 10:00"}) {
            QVERIFY2(text.contains(QString::fromLatin1(marker)), marker);
        }
        QVERIFY(!text.contains(QStringLiteral("PDF")));
    }

    void the_preview_written_row_by_row_is_the_whole_document() {
        TabularReport report = many_rows(300);
        // The angle brackets and the ampersand need escaping in HTML, so both ways of writing must
        // escape the note alike.
        report.note = QStringLiteral("ملاحظة <التقرير> & غيرها");
        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The rows come from stored_rows(report), so an empty in-memory database is enough for the
        // connection argument.
        Connection none(QStringLiteral(":memory:"));
        write_tabular_preview(none, stored_rows(report), HEADING, out);
        QCOMPARE(out.data(), tabular_report_html(report, HEADING, false).toUtf8());
    }

    void pages_drawn_one_by_one_look_as_the_whole_document_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("same_pixels");
        // Pages of later runs may place a line a fraction of a point apart, which a picture can show.
        QTest::newRow("one page") << 12 << true;
        QTest::newRow("one run of pages") << 120 << true;
        QTest::newRow("many runs") << 700 << false;
    }
    void pages_drawn_one_by_one_look_as_the_whole_document() {
        QFETCH(int, rows);
        QFETCH(bool, same_pixels);
        // Cells of every width, the widest far from the first page, a wrapping one, a note.
        TabularReport report = many_rows(rows);
        // The extra header matches the extra cell that each row gets below.
        report.headers << QStringLiteral("المستخدم");
        // The widest cell sits third from the end, so a writer that sized its columns from the
        // first pages alone would lay them out differently. With 12 rows, row 9 meets both
        // conditions and gets the long text, because that one is tested first.
        for (int i = 0; i < rows; ++i) {
            report.rows[size_t(i)] << (i == rows - 3 ? QStringLiteral("مدير الوردية الصباحية والمسائية")
                                       : i % 9 == 0 ? QStringLiteral("-12,345")
                                                    : QStringLiteral("sara"));
        }
        report.note = QStringLiteral("ملاحظة التقرير");
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        write_report_file(
            whole, render_report_pdf(tabular_report_html(report, HEADING, true), ReportPaper::Landscape));
        const QString paged = dir.filePath(QStringLiteral("paged.pdf"));
        {
            // The block closes the file, which flushes it, before poppler opens it.
            QFile out(paged);
            QVERIFY(out.open(QIODevice::WriteOnly));
            Connection none(QStringLiteral(":memory:"));
            write_tabular_pdf(none, stored_rows(report), HEADING, out);
        }
        // Equal page counts also make pdftoppm number the pictures of both files alike, which the
        // pairing by name below relies on.
        QCOMPARE(pdf_pages(paged).count, pdf_pages(whole).count);
        QCOMPARE(pdf_text(paged), pdf_text(whole));
        if (!same_pixels) {
            return;
        }
        for (const QString& name : {QStringLiteral("whole"), QStringLiteral("paged")}) {
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                               dir.filePath(name + QStringLiteral(".pdf")), dir.filePath(name)});
        }
        const QStringList pages =
            QDir(dir.path()).entryList({QStringLiteral("whole-*.png")}, QDir::Files, QDir::Name);
        // If pdftoppm produced nothing, the loop below would compare no pictures and pass; this
        // count prevents that.
        QCOMPARE(qsizetype(pages.size()), qsizetype(pdf_pages(whole).count));
        for (const QString& page : pages) {
            QString drawn = page;
            drawn.replace(QStringLiteral("whole"), QStringLiteral("paged"));
            QVERIFY2(file_bytes(dir.filePath(drawn)) == file_bytes(dir.filePath(page)), qPrintable(page));
        }
    }

    void the_full_pdf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.pdf"));
        write_report_file(
            path, render_report_pdf(full_report_html(a_month(), QStringLiteral("Note line one\nsecond"),
                                                     std::nullopt, QStringLiteral("2026/03/16 10:00"), true),
                                    ReportPaper::Portrait));
        const PdfPages pages = pdf_pages(path);
        // The 31 daily records and the two-line note fill exactly three portrait pages, so a
        // layout change that spills over fails here.
        QCOMPARE(pages.count, 3);
        QCOMPARE(pages.sizes, QStringList(3, QStringLiteral("595 x 842")));
        const QString text = pdf_text(path);
        for (const char* marker :
             {"Cafe Nuvra", "1,240,000", "98,765", "30.0%", "2025-03-31", "Note line one"}) {
            QVERIFY2(text.contains(QString::fromLatin1(marker)), marker);
        }
        QVERIFY(!text.contains(QStringLiteral("PDF")));
        // Each page carries its own header.
        for (int page = 1; page <= 3; ++page) {
            // Extracts one page at a time, with the same first and last page and output to stdout.
            // A search through the whole text would pass with a header on the first page alone.
            const QString page_text =
                poppler(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), path, QStringLiteral("-")});
            QVERIFY2(page_text.contains(QStringLiteral("Cafe Nuvra")), qPrintable(QString::number(page)));
        }
    }

    void a_failed_write_leaves_the_earlier_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        write_bytes(path, "the earlier report");
        const QByteArray bytes =
            render_report_pdf(tabular_report_html(many_rows(40), HEADING, true), ReportPaper::Landscape);
        // Makes sure the report is large enough for half its size to be a real cut through the
        // file.
        QVERIFY(bytes.size() > 20000);
        bool failed = false;
        {
            // The disk fills up halfway through the file.
            FileSizeLimit limit(bytes.size() / 2);
            // The limit lasts until the enclosing block ends, so the writes further down are not
            // affected by it.
            try {
                write_report_file(path, bytes);
            } catch (const std::runtime_error&) {
                failed = true;
            }
        }
        QVERIFY(failed);
        // The old content must be whole, and the folder must hold no partial or temporary file.
        // The listing comes before the next write, which adds a second file.
        QCOMPARE(file_bytes(path), QByteArray("the earlier report"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});

        write_bytes(dir.filePath(QStringLiteral("folder")), "a file where the folder should be");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 write_report_file(dir.filePath(QStringLiteral("folder/report.pdf")), bytes));

        // The same bytes now go through, which shows that the size limit caused the failure and
        // that an existing report is replaced.
        write_report_file(path, bytes);
        QCOMPARE(file_bytes(path), bytes);
    }
};

QTEST_MAIN(TestReportFiles)
#include "test_report_files.moc"
