#include "reporting/logic/report_files.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>

#include "core/files.h"
#include "reporting/logic/read_snapshot.h"
#include "reporting/logic/report_pages.h"
#include "reporting/logic/work_progress.h"

namespace nuvra {

namespace {

const QSizeF PORTRAIT_PAGE(595.28, 841.89);

// The rows that decide the data table's column widths: for each column the row whose cell is widest and
// the one whose longest word is widest. A table lays its columns out from its cells' widths, so a
// document holding these rows gets the whole report's columns.
class WidthRows {
public:
    // `font` is the body cells' font.
    explicit WidthRows(const QFont& font) : metrics_(font) {}

    void add(const QStringList& row) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (size_t(c) >= widest_.size()) {
                widest_.resize(size_t(c) + 1);
                widest_word_.resize(size_t(c) + 1);
                measured_.resize(size_t(c) + 1);
            }
            // Most columns repeat a few texts (dates, amounts, names): each is measured once.
            QHash<QString, Widths>& measured = measured_[size_t(c)];
            auto found = measured.constFind(row[c]);
            const Widths widths = found != measured.constEnd() ? *found : measure(row[c]);
            if (found == measured.constEnd() && measured.size() < MEASURED_PER_COLUMN) {
                measured.insert(row[c], widths);
            }
            keep(widest_[size_t(c)], widths.whole, row);
            keep(widest_word_[size_t(c)], widths.word, row);
        }
    }

    // The kept rows, each once.
    std::vector<QStringList> rows() const {
        std::vector<QStringList> kept;
        for (const auto* side : {&widest_, &widest_word_}) {
            for (const Widest& widest : *side) {
                if (std::find(kept.begin(), kept.end(), widest.row) == kept.end()) {
                    kept.push_back(widest.row);
                }
            }
        }
        return kept;
    }

private:
    struct Widths {
        double whole = 0;
        double word = 0;
    };

    // Enough for the texts a column repeats; a column of numbers each row its own stays this small.
    static constexpr qsizetype MEASURED_PER_COLUMN = 4096;

    Widths measure(const QString& text) const {
        Widths widths{metrics_.horizontalAdvance(text), 0};
        // The widest piece between two places where a line may break ("-12,345" may after its minus).
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype to = breaks.position();
            widths.word =
                std::max(widths.word, metrics_.horizontalAdvance(text.mid(from, to - from).trimmed()));
            from = to;
        }
        return widths;
    }

    struct Widest {
        double width = -1;
        QStringList row;
    };

    static void keep(Widest& widest, double width, const QStringList& row) {
        if (width > widest.width) {
            widest.width = width;
            widest.row = row;
        }
    }

    QFontMetricsF metrics_;
    std::vector<QHash<QString, Widths>> measured_;
    std::vector<Widest> widest_;
    std::vector<Widest> widest_word_;
};

// The font of the data table's body cells, as the report's document lays them out.
QFont cell_font(const TabularReport& frame, const ReportHeading& heading) {
    const TabularDocumentParts parts = tabular_document_parts(frame, heading, true);
    QTextDocument probe;
    prepare_document(probe,
                     parts.start + parts.table_open +
                         tabular_row_html(QStringList(frame.headers.size(), QStringLiteral("0")), 0, true) +
                         parts.table_close + parts.end,
                     LANDSCAPE_PAGE);
    QTextTable* table = data_table(probe.rootFrame());
    if (table == nullptr || table->rows() < 2) {
        return probe.defaultFont();
    }
    QTextCursor cursor = table->cellAt(1, 0).firstCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().font();
}

// The PDF of a tabular report, drawn from the rows handed to it a page or a few pages at a time. The
// first pages are one document holding the heading and the first rows. Every later page whose rows are
// plain (one line per cell, as high as the others) is drawn straight as a StraightPages page; the others,
// and the last pages with the note and the footer, are a document that begins with a hidden page of the
// width rows and enough copies of one of them to fill it, so that its rows continue on the next page as
// the whole report's table continues from page to page (the header row repeated, the same columns), and
// only that page and those after it are drawn.
class TabularPages {
public:
    TabularPages(const TabularReport& frame, const ReportHeading& heading,
                 std::vector<QStringList> width_rows, QIODevice& out, WorkProgress* progress)
        : parts_(tabular_document_parts(frame, heading, true)), writer_(&out), progress_(progress) {
        for (const QStringList& row : width_rows) {
            width_rows_ += tabular_row_html(row, 0, true);
        }
        writer_.setResolution(1200);
        writer_.setPageLayout(report_layout(ReportPaper::Landscape));
        if (!painter_.begin(&writer_)) {
            throw std::runtime_error("the PDF could not be drawn");
        }
        // What QTextDocument::print sets: the document's page scaled onto the paper's printable part.
        painter_.scale(writer_.width() / LANDSCAPE_PAGE.width(), writer_.height() / LANDSCAPE_PAGE.height());
        width_row_count_ = qsizetype(width_rows.size());
        // As low as a row can be, so that no row of the run fits below the copies.
        filler_ = tabular_row_html(QStringList(frame.headers.size(), QStringLiteral("0")), 0, true);
    }

    void add(const QStringList& row) {
        rows_.push_back(row);
        pump(false);
    }

    void finish() {
        pump(true);
        if (!painter_.end()) {
            throw std::runtime_error("the PDF could not be drawn");
        }
    }

private:
    const QStringList& row(qint64 index) const { return rows_[size_t(index - base_)]; }

    // The document of the run of `count` rows from `first`; `last` runs end the report.
    QString run_html(qint64 first, qint64 count, bool last) const {
        QString html = parts_.start;
        if (first_run_) {
            html += parts_.heading;
        }
        html += parts_.table_open;
        if (!first_run_) {
            html += hidden_page_;
        }
        for (qint64 i = first; i < first + count; ++i) {
            html += tabular_row_html(row(i), i, true);
        }
        if (first_run_ && !last) {
            // After rows that go on past this run: on a page that is not drawn.
            html += width_rows_;
        }
        html += parts_.table_close;
        if (last) {
            html += parts_.closing;
        }
        return html + parts_.end;
    }

    // The width rows and as many one-line rows as end their pages exactly, and the number of pages
    // they take.
    void make_hidden_page() {
        constexpr int COPIES = 64;
        QString copies;
        for (int i = 0; i < COPIES; ++i) {
            copies += filler_;
        }
        QTextDocument probe;
        prepare_document(
            probe, parts_.start + parts_.table_open + width_rows_ + copies + parts_.table_close + parts_.end,
            LANDSCAPE_PAGE);
        const std::vector<int> pages = row_pages(probe);
        const int last_page = pages.empty() ? 0 : pages[size_t(width_row_count_ - 1)];
        const auto on_pages = qsizetype(
            std::count_if(pages.begin(), pages.end(), [last_page](int page) { return page <= last_page; }));
        hidden_page_ = width_rows_;
        for (qsizetype i = width_row_count_; i < on_pages; ++i) {
            hidden_page_ += filler_;
        }
        hidden_rows_ = on_pages;
        hidden_pages_ = last_page + 1;
    }

    void new_page() {
        if (pages_ > 0 && !writer_.newPage()) {
            throw std::runtime_error("the PDF could not be drawn");
        }
    }

    void page_done() {
        ++pages_;
        if (progress_ != nullptr) {
            progress_->add_done();
            progress_->check();
        }
    }

    void draw(const QTextDocument& document, int from, int to) {
        for (int page = from; page < to; ++page) {
            new_page();
            draw_page(painter_, document, page);
            page_done();
        }
    }

    // Whether the page beginning with row `first_row_` is drawn straight: its rows and the one
    // after it (which decides where the page ends) are plain. A sample is looked for among the rows that
    // begin pages, a few times.
    bool straight_page_next(qint64 end) {
        if (straight_ == nullptr && sample_tries_ < 3 && sampled_at_ != first_row_) {
            ++sample_tries_;
            sampled_at_ = first_row_;
            straight_ =
                StraightPages::make(parts_, hidden_page_, hidden_rows_, hidden_pages_, row(first_row_));
        }
        if (straight_ == nullptr || end - first_row_ <= straight_->rows_per_page() ||
            misfit_at_ == first_row_) {
            return false;
        }
        for (qint64 i = first_row_; i <= first_row_ + straight_->rows_per_page(); ++i) {
            if (!straight_->fits(row(i), i)) {
                misfit_at_ = first_row_;
                return false;
            }
        }
        return true;
    }

    void drop_drawn_rows() {
        while (base_ < first_row_) {
            rows_.pop_front();
            ++base_;
        }
    }

    // Draws the whole pages that the rows read so far complete; `at_end` draws every page that is left,
    // the note and the footer with them.
    void pump(bool at_end) {
        for (;;) {
            const qint64 end = base_ + qint64(rows_.size());
            if (!first_run_) {
                const qsizetype per_page = straight_ != nullptr ? straight_->rows_per_page() : 0;
                if (!at_end && end - first_row_ <= per_page) {
                    return;
                }
                if (end > first_row_ && straight_page_next(end)) {
                    new_page();
                    straight_->draw(painter_, rows_, size_t(first_row_ - base_), first_row_);
                    page_done();
                    first_row_ += straight_->rows_per_page();
                    drop_drawn_rows();
                    continue;
                }
            }
            const bool last = end - first_row_ < run_rows_;
            if (!at_end && last) {
                return;
            }
            const int first_page = first_run_ ? 0 : hidden_pages_;
            QTextDocument document;
            prepare_document(document, run_html(first_row_, last ? end - first_row_ : run_rows_, last),
                             LANDSCAPE_PAGE);
            if (last) {
                draw(document, first_page, document.pageCount());
                return;
            }
            const std::vector<int> pages = row_pages(document);
            const size_t skipped = first_run_ ? 0 : size_t(hidden_rows_);
            const int open_page = pages[skipped + size_t(run_rows_) - 1];
            if (open_page == first_page) {
                // Not one page is whole yet.
                run_rows_ *= 2;
                continue;
            }
            draw(document, first_page, open_page);
            // The rows of the page still open begin the next run.
            first_row_ += qint64(std::count_if(pages.begin() + qsizetype(skipped),
                                               pages.begin() + qsizetype(skipped) + run_rows_,
                                               [open_page](int page) { return page < open_page; }));
            drop_drawn_rows();
            if (first_run_) {
                first_run_ = false;
                make_hidden_page();
            }
        }
    }

    TabularDocumentParts parts_;
    QPdfWriter writer_;
    QPainter painter_;
    WorkProgress* progress_;
    QString width_rows_;
    qsizetype width_row_count_ = 0;
    QString filler_;
    QString hidden_page_;
    qsizetype hidden_rows_ = 0;
    int hidden_pages_ = 0;
    std::unique_ptr<StraightPages> straight_;
    int sample_tries_ = 0;
    // The page's first row whose rows were found not to be plain, and the last row tried as a sample.
    qint64 misfit_at_ = -1;
    qint64 sampled_at_ = -1;
    // The rows not drawn yet, from row `base_`; the next page begins with row `first_row_`.
    std::deque<QStringList> rows_;
    qint64 base_ = 0;
    qint64 first_row_ = 0;
    // About ten pages of rows.
    qint64 run_rows_ = 200;
    qint64 pages_ = 0;
    bool first_run_ = true;
};

}  // namespace

void write_tabular_pdf(Connection& db, const TabularRows& source, const ReportHeading& heading,
                       QIODevice& out, WorkProgress* progress) {
    WidthRows widths(cell_font(source.frame, heading));
    source.each(db, [&widths](const QStringList& row) { widths.add(row); });
    TabularPages pages(source.frame, heading, widths.rows(), out, progress);
    source.each(db, [&pages](const QStringList& row) { pages.add(row); });
    pages.finish();
}

void write_tabular_preview(Connection& db, const TabularRows& source, const ReportHeading& heading,
                           QIODevice& out, WorkProgress* progress) {
    const TabularDocumentParts parts = tabular_document_parts(source.frame, heading, false);
    const auto put = [&out](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (out.write(bytes) != bytes.size()) {
            throw std::runtime_error(out.errorString().isEmpty() ? std::string("cannot write the preview")
                                                                 : out.errorString().toStdString());
        }
    };
    put(parts.start + parts.heading + parts.table_open);
    qint64 index = 0;
    source.each(db, [&](const QStringList& row) {
        put(tabular_row_html(row, index++, false));
        if (progress != nullptr) {
            progress->add_done();
            if (index % 256 == 0) {
                progress->check();
            }
        }
    });
    put(parts.table_close + parts.closing + parts.end);
}

QByteArray render_report_pdf(const QString& html, ReportPaper paper) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageLayout(report_layout(paper));
        QTextDocument document;
        prepare_document(document, html, paper == ReportPaper::Landscape ? LANDSCAPE_PAGE : PORTRAIT_PAGE);
        document.print(&writer);
    }
    if (buffer.data().isEmpty()) {
        throw std::runtime_error("the PDF could not be drawn");
    }
    return buffer.data();
}

WrittenReport write_tabular_report_file(Connection& db, const std::function<TabularRows(Connection&)>& make,
                                        const ReportHeading& heading, const QString& path, bool preview,
                                        WorkProgress* progress) {
    WrittenReport written;
    TabularRows source;
    auto spool = std::make_shared<RowSpool>();
    {
        ReadSnapshot snapshot(db);
        source = make(db);
        source.each(db, [&](const QStringList& row) {
            spool->add(row);
            if (progress != nullptr && spool->size() % 1024 == 0) {
                progress->check();
            }
        });
    }
    written.frame = source.frame;
    written.rows = spool->size();
    if (written.rows == 0) {
        return written;
    }
    source.each = [spool](Connection&, const RowTaker& take) { spool->each(take); };
    WholeFileWriter out(path, preview ? PREVIEW_MODE : SAVED_REPORT_MODE);
    if (preview) {
        if (progress != nullptr) {
            progress->set_total(written.rows);
        }
        write_tabular_preview(db, source, heading, out, progress);
    } else {
        write_tabular_pdf(db, source, heading, out, progress);
    }
    out.commit();
    return written;
}

void write_report_file(const QString& path, const QByteArray& bytes, unsigned mode) {
    write_whole_file(path, bytes, mode);
}

QString with_report_ending(const QString& path, bool preview) {
    const QString ending = preview ? QStringLiteral(".html") : QStringLiteral(".pdf");
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

QString file_name_part(const QString& text) {
    QString part = text;
    // Works in place on the copy and swaps one character for one, so the length stays the same.
    for (QChar& ch : part) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) {
            ch = QLatin1Char('_');
        }
    }
    return part;
}

QString report_copy_name(const QString& d1) {
    const QStringList parts = d1.split(QLatin1Char('-'));
    // "2025-3-01" passes and gives report_2025_03.pdf, the month padded to two digits.
    if (d1.size() < 7 || parts.size() < 2 || parts.at(1).isEmpty()) {
        return QString();
    }
    return QStringLiteral("report_%1_%2.pdf")
        .arg(parts.at(0), parts.at(1).rightJustified(2, QLatin1Char('0')));
}

bool copy_report(const QString& pdf_path, const QString& folder, const QString& d1) {
    const QString name = report_copy_name(d1);
    if (name.isEmpty() || !QDir().mkpath(folder)) {
        return false;
    }
    const QFileInfo source(pdf_path);
    const QDateTime modified = source.lastModified();
    const QDateTime read = source.lastRead();
    const QString target = QDir(folder).filePath(name);
    if (source.canonicalFilePath() == QFileInfo(target).canonicalFilePath() &&
        !source.canonicalFilePath().isEmpty()) {
        return true;  // saved as its own copy: replacing the target would remove the report
    }
    // QFile::copy neither replaces a file nor keeps the time stamps.
    if (QFileInfo(target).isFile() && !QFile::remove(target)) {
        return false;
    }
    if (!QFile::copy(pdf_path, target)) {
        return false;
    }
    QFile copy(target);
    if (!copy.open(QIODevice::ReadWrite)) {
        return false;
    }
    return copy.setFileTime(modified, QFileDevice::FileModificationTime) &&
           copy.setFileTime(read, QFileDevice::FileAccessTime);
}

}  // namespace nuvra
