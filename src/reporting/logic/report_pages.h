#pragma once

// Report documents on A4 pages, drawn one page at a time, and the pages of a report's data table that
// are drawn straight, without laying out a document.

#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "reporting/logic/report_html.h"

class QPainter;
class QTextDocument;
class QTextFrame;
class QTextTable;

namespace nuvra {

enum class ReportPaper {
    Landscape,  // A4 landscape, 10 mm margins: the tabular reports
    Portrait,   // A4 portrait, 12 mm margins: the full report
};

// A4 in points; a document is laid out on pages of this size and scaled onto the paper.
inline const QSizeF LANDSCAPE_PAGE(841.89, 595.28);

QPageLayout report_layout(ReportPaper paper);

// Gives the document its HTML, laid out on pages of `page` with right to left as the default direction.
void prepare_document(QTextDocument& document, const QString& html, const QSizeF& page);

// Draws one page (from 0) of a paginated document as QTextDocument::print draws it, on a painter
// scaled from the document's page to the paper's.
void draw_page(QPainter& painter, const QTextDocument& document, int page);

// The first table of the document whose first row repeats on every page: the report's data table.
QTextTable* data_table(QTextFrame* frame);

// The page (from 0) on which each body row of the document's data table begins.
std::vector<int> row_pages(const QTextDocument& document);

// The pages of a report's data table that continue it with rows of one line each, every row as high as
// a sample row, drawn straight onto the painter as a document of copies of the sample draws the first
// page after `hidden_page` (the rows that begin the document's table, taking `hidden_pages` pages): the
// header row from that document, then each cell's shading, its bottom line and its text laid out with
// the document's font, formats and line width, where the document puts the copy's. A page costs the
// drawing of its texts, not the layout of a document.
class StraightPages {
public:
    // Null when the sample does not make such pages: a cell that wraps or a text that is not shown as it
    // stands, or a document whose drawing this cannot follow.
    static std::unique_ptr<StraightPages> make(const TabularDocumentParts& parts, const QString& hidden_page,
                                               qsizetype hidden_rows, int hidden_pages,
                                               const QStringList& sample);
    ~StraightPages();

    qsizetype rows_per_page() const;

    // Whether the row at `index` of the report (every second row is shaded) goes on such a page.
    bool fits(const QStringList& row, qint64 index);

    // Draws one page of `rows_per_page()` rows that fit, from `rows[from]`, the report's row `first`, on a
    // painter scaled from the document's page to the paper's.
    void draw(QPainter& painter, const std::deque<QStringList>& rows, size_t from, qint64 first);

private:
    class Drawing;
    explicit StraightPages(std::unique_ptr<Drawing> drawing);

    std::unique_ptr<Drawing> drawing_;
};

}  // namespace nuvra
