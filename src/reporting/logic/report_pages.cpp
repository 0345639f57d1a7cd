/*
 * Turns report HTML into paged Qt text documents, paints single pages of them, and can paint full
 * table pages without laying out a document for each. StraightPages::make lays out two trial
 * documents filled with copies of a sample row, records how Qt draws one page, and keeps the cell
 * places, formats and row count only when its own text layout agrees with that drawing. After
 * that, fits tells whether a row can stand in such a page, and draw puts rows into the measured
 * places under the header row taken from the kept trial document. Rows should pass fits before
 * draw, which checks neither their cell count nor their height.
 */
#include "reporting/logic/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QHash>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace nuvra {

QPageLayout report_layout(ReportPaper paper) {
    const bool landscape = paper == ReportPaper::Landscape;
    // Millimetres on all four sides: an A4 landscape page of 297 × 210 keeps 277 × 190 for its
    // content, a portrait one of 210 × 297 keeps 186 × 273.
    const double margin_mm = landscape ? 10 : 12;
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter);
}

// The direction is set as the document's default, so it reaches blocks whose HTML names none. The
// page size is what splits the layout into pages; draw_page and row_pages both divide the document
// by it, so they need a document prepared here.
void prepare_document(QTextDocument& document, const QString& html, const QSizeF& page) {
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    document.setHtml(html);
    document.setPageSize(page);
}

// Pages count from 0 and lie below one another in one tall coordinate space. With a page height of
// 500, page 2 covers 1000 to 1500, and moving the painter by -1000 brings it to the top of the
// paper.
void draw_page(QPainter& painter, const QTextDocument& document, int page) {
    const QSizeF size = document.pageSize();
    painter.save();
    painter.translate(0, -page * size.height());
    const QRectF view(0, page * size.height(), size.width(), size.height());
    QAbstractTextDocumentLayout::PaintContext context;
    // Set after the translation, so the rectangle is in document coordinates. The two clips do
    // different work: the painter's cuts off what reaches over the page's edge, the context's lets
    // the layout pass over blocks outside the page.
    painter.setClipRect(view);
    context.clip = view;
    // Text without a colour of its own takes the palette's, which would otherwise follow the
    // application's theme and could be light on white paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// Searches depth first and returns the first table with a header row, or null. Tables that only
// arrange boxes are passed over because they have no header rows, though their cells are still
// searched, so the data table has to keep its header row to be found.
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

// Gives the page of each body row, in row order, judged by the top of the first text block in the
// row's leftmost cell. With a page height of 500, a block at 1240 is on page 2. The result is
// empty when there is no data table or it has no body rows.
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

namespace {

// The solid rectangles a painter fills and the places where it draws texts, in its own coordinates.
class FillRecorder final : public QPaintEngine {
public:
    struct Fill {
        QRectF rect;
        QColor colour;
    };

    // With every feature the painter hands over its coordinates untransformed.
    FillRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // The engine hears only of changes, so the last brush and pen are kept for the drawing calls
    // that follow.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyBrush) {
            brush_ = state.brush();
        }
        if (state.state() & DirtyPen) {
            pen_ = state.pen();
        }
    }
    // A filled rectangle reaches the engine with no pen and a solid brush; outlined or patterned
    // ones are left out, since cells_drawn compares plain colours. The order of the calls is kept,
    // because a cell's shading is recognised by coming just before its bottom line.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            if (pen_.style() == Qt::NoPen && brush_.style() == Qt::SolidPattern) {
                fills.push_back({rects[i], brush_.color()});
            }
        }
    }
    void drawTextItem(const QPointF& at, const QTextItem&) override { texts.push_back(at); }
    // Pictures, paths and lines leave no trace, so they cannot be taken for a shading or a cell's
    // border.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawEllipse(const QRectF&) override {}

    std::vector<Fill> fills;
    std::vector<QPointF> texts;

private:
    QBrush brush_;
    QPen pen_;
};

class RecordingDevice final : public QPaintDevice {
public:
    // paintEngine() is const but has to hand out a changeable engine, hence the mutable member.
    // The recordings stay readable after the painter has ended.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable FillRecorder engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return int(LANDSCAPE_PAGE.width());
            case PdmHeight:
                return int(LANDSCAPE_PAGE.height());
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                // At 72 dots to the inch, one unit of this device is one point.
                return 72;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }
};

// A text that a document shows as it stands: HTML folds runs of blanks and drops those at the ends.
bool shown_as_it_stands(const QString& text) {
    // For example, "a  b" with two blanks is refused, as HTML would show "a b" while a direct
    // layout keeps both blanks and comes out wider.
    return !text.isEmpty() && text == text.simplified() && !text.contains(QChar::Nbsp);
}

// Recorded places are sums and differences of floating point numbers, so they are compared to
// within a thousandth of a unit instead of exactly.
bool near(qreal a, qreal b) {
    return std::abs(a - b) < 1e-3;
}

bool near(const QRectF& a, const QRectF& b) {
    return near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

bool near(const QPointF& a, const QPointF& b) {
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

}  // namespace

// The document rounds some places to whole points of its own coordinates, so a page is drawn in them.
class StraightPages::Drawing {
public:
    // Measures page `hidden_pages`, counted from 0: with one hidden page it is the second page of
    // the trial documents, which the rows of `hidden_page` lead up to. Returns null whenever a
    // check fails, so a Drawing that exists has had its places confirmed for the sample.
    static std::unique_ptr<Drawing> make(const TabularDocumentParts& parts, const QString& hidden_page,
                                         qsizetype hidden_rows, int hidden_pages, const QStringList& sample) {
        if (!std::all_of(sample.begin(), sample.end(), shown_as_it_stands)) {
            return nullptr;
        }
        std::unique_ptr<Drawing> pages(new Drawing);
        pages->page_ = hidden_pages;
        // Two documents whose rows are shaded the other way round, for the places of both shadings.
        std::unique_ptr<QTextDocument> probes[2];
        std::vector<int> row_page;
        // Doubles the copies from 64 up to 1024 until the measured page is full, building both
        // documents anew each round.
        for (int copies = 64; copies <= 1024 && row_page.empty(); copies *= 2) {
            for (int shift = 0; shift < 2; ++shift) {
                QString html = parts.start + parts.table_open + hidden_page;
                for (int i = 0; i < copies; ++i) {
                    html += tabular_row_html(sample, shift + i, true);
                }
                probes[shift] = std::make_unique<QTextDocument>();
                prepare_document(*probes[shift], html + parts.table_close + parts.end, LANDSCAPE_PAGE);
            }
            row_page = row_pages(*probes[0]);
            // A row beyond the measured page proves that page full; without one, the count of its
            // rows would be too low. The size test comes first and also keeps back() from being
            // called on an empty vector. Both shadings must break pages at the same rows, or one
            // set of places could not serve both.
            if (row_page.size() <= size_t(hidden_rows) || row_page.back() <= hidden_pages ||
                row_page != row_pages(*probes[1])) {
                row_page.clear();
            }
        }
        if (row_page.empty()) {
            return nullptr;
        }
        const auto on_page = std::find(row_page.begin() + hidden_rows, row_page.end(), hidden_pages);
        // Counts among the sample copies. With 20 hidden rows and the page's first row at 23 this
        // is 3: the copy has index 3 in document 0 and 4 in document 1, so document 0 is the one
        // that shades it. For 4 it would be document 1, where the index is 5.
        const qint64 first_copy = on_page - row_page.begin() - hidden_rows;
        // The document whose first row on the page is shaded.
        const int shaded = parity(first_copy) == 1 ? 0 : 1;
        pages->rows_ = qsizetype(std::count(row_page.begin(), row_page.end(), hidden_pages));
        // The order matters: two rows are needed to read both shadings, take_formats fills the
        // columns and the line height, and take_places relies on them. A page without any row
        // gives a count of 0 and stops before a row is looked up.
        if (pages->rows_ < 2 ||
            !pages->take_formats(*probes[shaded], int(on_page - row_page.begin()), sample) ||
            !pages->take_places(*probes[shaded], *probes[1 - shaded], sample)) {
            return nullptr;
        }
        // The kept document supplies the header row in every later draw, so it has to be in place
        // before header_stands_alone draws from it.
        pages->probe_ = std::move(probes[shaded]);
        return pages->header_stands_alone() ? std::move(pages) : nullptr;
    }

    qsizetype rows_per_page() const { return rows_; }

    // A row fits when it has the table's number of cells, each text takes a single line, and the
    // tallest line is as high as the sample's. The layouts made here stay in the cache for draw,
    // which asks for the same text and shading if it is given the same index.
    bool fits(const QStringList& row, qint64 index) {
        if (row.size() != qsizetype(columns_.size())) {
            return false;
        }
        qreal height = 0;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const QString& text = text_of(row, c);
            if (!shown_as_it_stands(text)) {
                return false;
            }
            const QTextLayout& layout = laid_out(c, parity(index), text);
            if (layout.lineCount() != 1) {
                return false;
            }
            height = std::max(height, layout.lineAt(0).height());
        }
        // A taller line, such as one from a substitute font for an unusual character, would make
        // the row higher in a real document and push the rows below it out of their places; a
        // lower one would pull them up.
        return height == line_height_;
    }

    // Fills one whole page: `rows` must hold at least rows_per_page() rows from position `from`
    // on. `first` is the index of the first of them over the whole report and decides the shading
    // only: with 37 the top row is shaded, the next one plain, and so on.
    void draw(QPainter& painter, const std::deque<QStringList>& rows, size_t from, qint64 first) {
        // Everything below is painted in the trial document's coordinates, in which the places
        // were recorded and the header row is drawn.
        const QRectF page(QPointF(0, page_top()), LANDSCAPE_PAGE);
        painter.save();
        painter.translate(0, -page_top());
        painter.setClipRect(page);
        // Later steps cover earlier ones: background, header, then for each cell its shading, its
        // bottom line and its text.
        painter.fillRect(page, page_background_);
        draw_header(painter);
        for (size_t s = 0; s < places_.size(); ++s) {
            const int odd = parity(first + qint64(s));
            for (size_t c = 0; c < columns_.size(); ++c) {
                const Column& column = columns_[c];
                const Place& place = places_[s][c];
                if (odd == SHADED) {
                    painter.fillRect(place.shade, column.shade);
                }
                painter.fillRect(place.line, column.line);
                painter.setPen(Qt::black);
                laid_out(c, odd, text_of(rows[from + s], c)).draw(&painter, place.text);
            }
        }
        painter.restore();
    }

private:
    // Rows at an odd index are shaded.
    static constexpr int SHADED = 1;

    // What one table column needs to lay out and paint a cell. `line_width` is the width open to
    // the text, while `line_height` and `line` are the thickness and brush of the cell's bottom
    // border. The arrays are indexed by parity: 1 for shaded rows, 0 for plain ones.
    struct Column {
        qreal line_width = 0;
        QTextOption option;
        QTextCharFormat format[2];
        QBrush shade;
        qreal line_height = 0;
        QBrush line;
        // Laid out texts, by the row's shading.
        QHash<QString, std::shared_ptr<QTextLayout>> laid[2];
    };
    // Where a cell of a row on the page is drawn.
    struct Place {
        // Null for a plain cell while a drawing is being read; in the places kept for drawing it
        // is set for every cell, since any row may turn out shaded.
        QRectF shade;
        QRectF line;
        // The point to draw the cell's text layout at, not the place of its first glyph.
        QPointF text;
    };

    Drawing() = default;

    // Needs an index of 0 or more: a negative odd one would give -1, which is outside the arrays
    // it selects from.
    static int parity(qint64 index) { return int(index % 2); }

    qreal page_top() const { return page_ * LANDSCAPE_PAGE.height(); }

    // The table's columns run from the left; a row's cells are in reading order, from the right.
    const QString& text_of(const QStringList& row, size_t column) const {
        // In a table of five columns, column 0 at the left edge shows row[4] and column 4 shows
        // row[0].
        return row[qsizetype(columns_.size() - 1 - column)];
    }

    // Lays a text out in its column's format, or returns the kept layout. The reference holds
    // until the store for this column and shading is cleared by a later call, so callers use it at
    // once; growth of the hash does not move the layout, which the shared pointer owns.
    const QTextLayout& laid_out(size_t c, int odd, const QString& text) {
        Column& column = columns_[c];
        QHash<QString, std::shared_ptr<QTextLayout>>& laid = column.laid[odd];
        if (const auto found = laid.constFind(text); found != laid.constEnd()) {
            return **found;
        }
        // Most columns repeat a few texts (dates, names, states); a column of numbers each its own is
        // laid out anew once the kept ones are many.
        if (laid.size() >= 1024) {
            laid.clear();
        }
        auto layout = std::make_shared<QTextLayout>(text, column.format[odd].font());
        layout->setTextOption(column.option);
        layout->setFormats({QTextLayout::FormatRange{0, int(text.size()), column.format[odd]}});
        // Keeps the shaped glyphs after endLayout, so drawing a repeated text does not shape it
        // again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        // Runs until the text is used up, so a text too wide for the column ends with a lineCount
        // above 1, which is how the callers notice it. The lines get no positions of their own;
        // only single-line layouts are ever accepted.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(column.line_width);
        }
        layout->endLayout();
        return *laid.insert(text, layout).value();
    }

    // The places where a layout's texts are drawn from the point where the layout is drawn.
    static std::vector<QPointF> text_places(const QTextLayout& layout) {
        RecordingDevice device;
        {
            // The inner block ends the painter before the device it paints on goes out of scope.
            QPainter recording(&device);
            layout.draw(&recording, QPointF(0, 0));
        }
        return device.engine.texts;
    }

    // The formats of the cells of the first two rows on the page (`row`, from 0 among the body rows, is
    // the first; it is shaded), checked against the sample laid out here.
    bool take_formats(const QTextDocument& probe, int row, const QStringList& sample) {
        QTextTable* table = data_table(probe.rootFrame());
        if (table->columns() != sample.size()) {
            return false;
        }
        const int first = table->format().headerRowCount() + row;
        columns_.resize(size_t(table->columns()));
        for (int c = 0; c < table->columns(); ++c) {
            Column& column = columns_[size_t(c)];
            const QTextTableCell shaded = table->cellAt(first, c);
            const QTextBlock block = shaded.firstCursorPosition().block();
            column.option = block.layout()->textOption();
            column.line_width = block.layout()->lineAt(0).width();
            const QTextTableCellFormat cell = shaded.format().toTableCellFormat();
            column.shade = cell.background();
            column.line_height = cell.bottomBorder();
            column.line = cell.bottomBorderBrush();
            // Without a visible solid bottom line and a solid shading, cells_drawn would have
            // nothing to find the cells by.
            if (column.line_height <= 0 || column.line.style() != Qt::SolidPattern ||
                column.shade.style() != Qt::SolidPattern) {
                return false;
            }
            for (int odd = 0; odd < 2; ++odd) {
                const QTextTableCell theirs = table->cellAt(first + (odd == SHADED ? 0 : 1), c);
                QTextCursor cursor = theirs.firstCursorPosition();
                // charFormat() describes the character before the cursor, so the cursor steps past
                // the first character of the cell.
                cursor.movePosition(QTextCursor::NextCharacter);
                column.format[odd] = cursor.charFormat();
                const QTextLayout& mine = laid_out(size_t(c), odd, text_of(sample, size_t(c)));
                const QTextLayout* their_layout = theirs.firstCursorPosition().block().layout();
                if (mine.lineCount() != 1 || their_layout->lineCount() != 1 ||
                    mine.lineAt(0).height() != their_layout->lineAt(0).height() ||
                    mine.lineAt(0).naturalTextWidth() != their_layout->lineAt(0).naturalTextWidth()) {
                    return false;
                }
                line_height_ = std::max(line_height_, mine.lineAt(0).height());
            }
        }
        return true;
    }

    // The cells of a drawing of the page, row by row, from the left: each ends with its bottom line, the
    // shading drawn just before it when the row is shaded.
    std::optional<std::vector<std::vector<Place>>> cells_drawn(
        const std::vector<FillRecorder::Fill>& fills) const {
        std::vector<std::vector<Place>> rows;
        const Column& column = columns_.front();
        for (size_t i = 0; i < fills.size(); ++i) {
            const FillRecorder::Fill& fill = fills[i];
            if (!near(fill.rect.height(), column.line_height) || fill.colour != column.line.color()) {
                continue;
            }
            if (rows.empty() || !near(rows.back().front().line.bottom(), fill.rect.bottom())) {
                rows.emplace_back();
            }
            Place place;
            place.line = fill.rect;
            // Only the fill directly before the line counts, and only with the shading's colour
            // and the line's left edge and width; otherwise the cell stays plain.
            if (i > 0 && fills[i - 1].colour == column.shade.color() &&
                near(fills[i - 1].rect.left(), fill.rect.left()) &&
                near(fills[i - 1].rect.width(), fill.rect.width())) {
                place.shade = fills[i - 1].rect;
            }
            rows.back().push_back(place);
        }
        // Wrong counts of rows or cells mean that something else matched or a line was missed, so
        // the drawing is not used.
        if (rows.size() != size_t(rows_)) {
            return std::nullopt;
        }
        for (std::vector<Place>& row : rows) {
            // Sorting by the left edge makes the position in the row equal the column's number,
            // whatever order the document painted its cells in.
            std::sort(row.begin(), row.end(),
                      [](const Place& a, const Place& b) { return a.line.left() < b.line.left(); });
            if (row.size() != columns_.size()) {
                return std::nullopt;
            }
        }
        return rows;
    }

    // The places of the page's cells from the drawings of both documents, each row shaded in one of
    // them; checked to be the same in both, and each text where the document drew the sample's.
    bool take_places(const QTextDocument& shaded_first, const QTextDocument& plain_first,
                     const QStringList& sample) {
        RecordingDevice drawn[2];
        const QTextDocument* probes[2] = {&shaded_first, &plain_first};
        std::optional<std::vector<std::vector<Place>>> cells[2];
        for (int d = 0; d < 2; ++d) {
            {
                QPainter recording(&drawn[d]);
                draw_page(recording, *probes[d], page_);
            }
            const std::vector<FillRecorder::Fill>& fills = drawn[d].engine.fills;
            // The first fill has to be the whole page; its colour becomes the background that draw
            // paints.
            if (fills.empty() || !near(fills.front().rect, QRectF(QPointF(0, page_top()), LANDSCAPE_PAGE))) {
                return false;
            }
            page_background_ = fills.front().colour;
            cells[d] = cells_drawn(fills);
            if (!cells[d]) {
                return false;
            }
        }
        places_.assign(size_t(rows_), std::vector<Place>(columns_.size()));
        for (size_t s = 0; s < places_.size(); ++s) {
            const int shaded_in = s % 2 == 0 ? 0 : 1;
            for (size_t c = 0; c < columns_.size(); ++c) {
                const Place& shaded = (*cells[shaded_in])[s][c];
                const Place& other = (*cells[1 - shaded_in])[s][c];
                // The row must be shaded in one document and plain in the other, with its bottom
                // line in the same place in both. Each column must also start where it does in the
                // top row, and the shading must begin above the line.
                if (shaded.shade.isNull() || !other.shade.isNull() || !near(shaded.line, other.line) ||
                    !near(shaded.line.left(), (*cells[0])[0][c].line.left()) ||
                    shaded.shade.top() >= shaded.line.top()) {
                    return false;
                }
                places_[s][c] = shaded;
            }
        }
        for (size_t s = 0; s < places_.size(); ++s) {
            const int odd = s % 2 == 0 ? SHADED : 1 - SHADED;
            for (size_t c = 0; c < columns_.size(); ++c) {
                Place& place = places_[s][c];
                // Spans from the shading's top left corner to the end of the bottom line; a
                // recorded text belongs to the cell when its place lies inside.
                const QRectF cell(place.shade.topLeft(), place.line.bottomRight());
                const std::vector<QPointF> mine = text_places(laid_out(c, odd, text_of(sample, c)));
                for (int d = 0; d < 2; ++d) {
                    std::vector<QPointF> theirs;
                    std::copy_if(drawn[d].engine.texts.begin(), drawn[d].engine.texts.end(),
                                 std::back_inserter(theirs),
                                 [&cell](const QPointF& at) { return cell.contains(at); });
                    if (theirs.empty() || theirs.size() != mine.size()) {
                        return false;
                    }
                    // The shift from the layout's own origin to the document's drawing. If the
                    // layout draws its first text at (3, 10) and the document at (103, 610), the
                    // cell's layout belongs at (100, 600). The second document must give the same
                    // shift, and all further texts of the cell must follow it.
                    const QPointF at = theirs.front() - mine.front();
                    if (d == 1 && !near(at, place.text)) {
                        return false;
                    }
                    place.text = at;
                    for (size_t i = 0; i < theirs.size(); ++i) {
                        if (!near(theirs[i], at + mine[i])) {
                            return false;
                        }
                    }
                }
            }
        }
        // The first row's shading begins where the header row ends, so this edge limits what
        // draw_header shows.
        header_bottom_ = places_.front().front().shade.top();
        return true;
    }

    // Draws the document's repeated header row, on a painter in the document's coordinates.
    void draw_header(QPainter& painter) const {
        painter.save();
        const QRectF view(0, page_top(), LANDSCAPE_PAGE.width(), header_bottom_ - page_top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        probe_->documentLayout()->draw(&painter, context);
        painter.restore();
    }

    // Nothing of the first row on the page shows with the header row.
    bool header_stands_alone() const {
        RecordingDevice header;
        {
            QPainter recording(&header);
            draw_header(recording);
        }
        // The recorder ignores clipping, so a sample text drawn along with the header is still
        // recorded, at or below the header's edge. Such a page is refused, as the clip would be
        // all that separates the header from the sample's rows.
        return std::all_of(header.engine.texts.begin(), header.engine.texts.end(),
                           [this](const QPointF& at) { return at.y() < header_bottom_; });
    }

    std::unique_ptr<QTextDocument> probe_;
    int page_ = 0;
    qsizetype rows_ = 0;
    std::vector<Column> columns_;
    // Indexed by row on the page, then by column from the left.
    std::vector<std::vector<Place>> places_;
    // Height of the tallest text line of the sample, not the thickness of a border.
    qreal line_height_ = 0;
    qreal header_bottom_ = 0;
    QColor page_background_;
};

StraightPages::StraightPages(std::unique_ptr<Drawing> drawing) : drawing_(std::move(drawing)) {}

// Defined here because destroying the unique_ptr needs the complete Drawing class.
StraightPages::~StraightPages() = default;

std::unique_ptr<StraightPages> StraightPages::make(const TabularDocumentParts& parts,
                                                   const QString& hidden_page, qsizetype hidden_rows,
                                                   int hidden_pages, const QStringList& sample) {
    std::unique_ptr<Drawing> drawing = Drawing::make(parts, hidden_page, hidden_rows, hidden_pages, sample);
    // Passes on a null result, so a StraightPages object always has a Drawing and the methods
    // below use it without a check.
    return drawing ? std::unique_ptr<StraightPages>(new StraightPages(std::move(drawing))) : nullptr;
}

qsizetype StraightPages::rows_per_page() const {
    return drawing_->rows_per_page();
}

bool StraightPages::fits(const QStringList& row, qint64 index) {
    return drawing_->fits(row, index);
}

void StraightPages::draw(QPainter& painter, const std::deque<QStringList>& rows, size_t from, qint64 first) {
    drawing_->draw(painter, rows, from, first);
}

}  // namespace nuvra
