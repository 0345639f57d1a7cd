#include "reporting/logic/report_files.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/files.h"
#include "reporting/logic/read_snapshot.h"
#include "reporting/logic/work_progress.h"

namespace nuvra {

namespace {

// A4 in points; a document is laid out on pages of this size and scaled onto the paper.
const QSizeF LANDSCAPE_PAGE(841.89, 595.28);
const QSizeF PORTRAIT_PAGE(595.28, 841.89);

QPageLayout report_layout(ReportPaper paper) {
    const bool landscape = paper == ReportPaper::Landscape;
    const double margin_mm = landscape ? 10 : 12;
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter);
}

void prepare_document(QTextDocument& document, const QString& html, const QSizeF& page) {
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    document.setHtml(html);
    document.setPageSize(page);
}

// Draws one page (from 0) of a paginated document as QTextDocument::print draws it, on a painter
// scaled from the document's page to the paper's.
void draw_page(QPainter& painter, const QTextDocument& document, int page) {
    const QSizeF size = document.pageSize();
    painter.save();
    painter.translate(0, -page * size.height());
    const QRectF view(0, page * size.height(), size.width(), size.height());
    QAbstractTextDocumentLayout::PaintContext context;
    painter.setClipRect(view);
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The first table of the document whose first row repeats on every page: the report's data table.
QTextTable* data_table(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child); table && table->format().headerRowCount() > 0) {
            return table;
        }
        if (QTextTable* found = data_table(child)) {
            return found;
        }
    }
    return nullptr;
}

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

// The page (from 0) on which each body row of the document's data table begins.
std::vector<int> row_pages(const QTextDocument& document) {
    std::vector<int> pages;
    QTextTable* table = data_table(document.rootFrame());
    if (table == nullptr) {
        return pages;
    }
    const double page_height = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (int r = table->format().headerRowCount(); r < table->rows(); ++r) {
        const QTextBlock block = table->cellAt(r, 0).firstCursorPosition().block();
        pages.push_back(int(layout->blockBoundingRect(block).top() / page_height));
    }
    return pages;
}

// A run's document laid out, and the page (from 0) on which each body row of its data table begins.
struct LaidRun {
    std::unique_ptr<QTextDocument> document;
    std::vector<int> pages;
};

// Lays a run out on the calling thread, to be drawn by `drawer`.
LaidRun lay_out(const QString& html, QThread* drawer) {
    LaidRun run{std::make_unique<QTextDocument>(), {}};
    prepare_document(*run.document, html, LANDSCAPE_PAGE);
    run.pages = row_pages(*run.document);
    run.document->moveToThread(drawer);
    return run;
}

// Takes in a run laid out on another thread: the layout's timers move with it, registered again on
// this thread so that they stop here.
LaidRun taken_in(LaidRun run) {
    QCoreApplication::sendPostedEvents(run.document.get(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(run.document->documentLayout(), QEvent::MetaCall);
    return run;
}

// The PDF of a tabular report, drawn from the rows handed to it a few pages at a time. Each run of
// pages is one document: the first holds the heading and the first rows; every later one begins with a
// hidden page of the width rows and enough copies of one of them to fill it, so that its rows continue
// on the next page as the whole report's table continues from page to page (the header row repeated,
// the same columns), and only that page and those after it are drawn.
//
// Laying a run out is most of the work, and a run depends on the one before only through the row its
// first page begins with. Later runs are laid out ahead on other threads from the row they would begin
// with if the runs before them draw as many rows as the last one did; a run whose guess was wrong is laid
// out again from its true first row, so the pages are the same either way.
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
        // The timers of a run laid out elsewhere need an event dispatcher here to stop on.
        ahead_count_ = QThread::currentThread()->eventDispatcher() != nullptr
                           ? std::clamp(QThread::idealThreadCount(), 2, 8)
                           : 1;
        threads_.setMaxThreadCount(ahead_count_);
    }

    void add(const QStringList& row) {
        rows_.push_back(tabular_row_html(row, base_ + qint64(rows_.size()), true));
        pump(false);
    }

    void finish() {
        pump(true);
        if (!painter_.end()) {
            throw std::runtime_error("the PDF could not be drawn");
        }
    }

private:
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
            html += rows_[size_t(i - base_)];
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

    void draw(const QTextDocument& document, int from, int to) {
        for (int page = from; page < to; ++page) {
            if (pages_ > 0 && !writer_.newPage()) {
                throw std::runtime_error("the PDF could not be drawn");
            }
            draw_page(painter_, document, page);
            ++pages_;
            if (progress_ != nullptr) {
                progress_->add_done();
                progress_->check();
            }
        }
    }

    // A run laid out ahead from a row no run begins with, or left when the drawing stops.
    static void discard(std::future<LaidRun>& run) noexcept {
        try {
            taken_in(run.get());
        } catch (...) {
            // It failed to lay out: nothing of it is left.
        }
    }

    void discard_ahead() noexcept {
        for (auto& [first, run] : ahead_) {
            discard(run);
        }
        ahead_.clear();
    }

    // Starts laying out the later runs that the rows read so far allow.
    void lay_out_ahead(qint64 end) {
        while (!ahead_.empty() && ahead_.begin()->first < first_row_) {
            discard(ahead_.begin()->second);
            ahead_.erase(ahead_.begin());
        }
        // Until a later run is drawn, how many rows one draws is not known.
        const int guesses = last_drawn_ > 0 ? ahead_count_ : 1;
        for (int i = 0; i < guesses; ++i) {
            const qint64 first = first_row_ + i * last_drawn_;
            if (first + run_rows_ > end) {
                break;
            }
            if (!ahead_.contains(first)) {
                auto task = std::make_shared<std::packaged_task<LaidRun()>>(
                    [html = run_html(first, run_rows_, false), drawer = QThread::currentThread()] {
                        return lay_out(html, drawer);
                    });
                ahead_.emplace(first, task->get_future());
                if (ahead_count_ > 1) {
                    threads_.start([task] { (*task)(); });
                } else {
                    (*task)();
                }
            }
        }
    }

    // Draws the whole pages of the runs the rows read so far complete; `at_end` draws every page that
    // is left, the note and the footer with them.
    void pump(bool at_end) {
        for (;;) {
            const qint64 end = base_ + qint64(rows_.size());
            const bool last = end - first_row_ < run_rows_;
            if (!at_end && (last || (!first_run_ && end < first_row_ + run_rows_ * ahead_count_))) {
                return;
            }
            const int first_page = first_run_ ? 0 : hidden_pages_;
            if (last) {
                const LaidRun run =
                    lay_out(run_html(first_row_, end - first_row_, true), QThread::currentThread());
                draw(*run.document, first_page, run.document->pageCount());
                return;
            }
            LaidRun run;
            if (first_run_) {
                run = lay_out(run_html(first_row_, run_rows_, false), QThread::currentThread());
            } else {
                lay_out_ahead(end);
                run = taken_in(ahead_.extract(first_row_).mapped().get());
            }
            const size_t skipped = first_run_ ? 0 : size_t(hidden_rows_);
            const int open_page = run.pages[skipped + size_t(run_rows_) - 1];
            if (open_page == first_page) {
                // Not one page is whole yet.
                run_rows_ *= 2;
                discard_ahead();
                continue;
            }
            draw(*run.document, first_page, open_page);
            // The rows of the page still open begin the next run.
            const auto drawn = qint64(std::count_if(run.pages.begin() + qsizetype(skipped),
                                                    run.pages.begin() + qsizetype(skipped) + run_rows_,
                                                    [open_page](int page) { return page < open_page; }));
            first_row_ += drawn;
            while (base_ < first_row_) {
                rows_.pop_front();
                ++base_;
            }
            if (first_run_) {
                first_run_ = false;
                make_hidden_page();
            } else {
                last_drawn_ = drawn;
            }
        }
    }

    TabularDocumentParts parts_;
    QPdfWriter writer_;
    QPainter painter_;
    WorkProgress* progress_;
    // Qt's text layout starts timers, which need threads started by Qt.
    QThreadPool threads_;
    QString width_rows_;
    qsizetype width_row_count_ = 0;
    QString filler_;
    QString hidden_page_;
    qsizetype hidden_rows_ = 0;
    int hidden_pages_ = 0;
    // The rows not drawn yet, from row `base_`; the next run begins with row `first_row_`.
    std::deque<QString> rows_;
    qint64 base_ = 0;
    qint64 first_row_ = 0;
    // About ten pages of rows.
    qint64 run_rows_ = 200;
    qint64 last_drawn_ = 0;
    // How many runs are laid out at once; 1 lays each out here when it is drawn.
    int ahead_count_ = 1;
    // Later runs being laid out, by their first row; each destroyed only once laid out.
    std::map<qint64, std::future<LaidRun>> ahead_;
    // Drops the runs not begun and takes in those being laid out, so that none outlives this.
    struct Discard {
        TabularPages& pages;
        ~Discard() {
            pages.threads_.clear();
            pages.discard_ahead();
        }
    } discard_{*this};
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
    for (QChar& ch : part) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) {
            ch = QLatin1Char('_');
        }
    }
    return part;
}

QString report_copy_name(const QString& d1) {
    const QStringList parts = d1.split(QLatin1Char('-'));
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
