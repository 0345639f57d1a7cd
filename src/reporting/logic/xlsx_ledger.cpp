/*
 * Reads the day records and stock items from the database, writes them as a two-sheet workbook
 * under a temporary name, checks that file and renames it over the target. Library error codes
 * travel as WorkbookError from the sheet helpers up to write_ledger_workbook, which turns them
 * into a std::runtime_error naming the target. The order of write, check, sync and rename matters:
 * until the rename, a failure leaves the target untouched.
 */
#include "reporting/logic/xlsx_ledger.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include "core/files.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/ledger_store.h"
#include "reporting/logic/ledger_export_file.h"
#include "reporting/logic/xlsx_archive.h"

namespace nuvra {

namespace {

const char* const LEDGER_SHEET = "السجل اليومي";
const char* const STOCK_SHEET = "المخزون";

const QStringList LEDGER_HEADER = {QStringLiteral("التاريخ"),          QStringLiteral("المبيعات"),
                                   QStringLiteral("المشتريات"),        QStringLiteral("السحوبات"),
                                   QStringLiteral("رأس المال المضاف"), QStringLiteral("ربح اليوم")};
// The order must follow LEDGER_HEADER without its first entry: write_figures puts entry i in
// column i + 1, so "sales" (0) lands in column 1, under the second heading. STOCK_FIGURES pairs
// with STOCK_HEADER in the same way.
const QStringList LEDGER_FIGURES = {QStringLiteral("sales"), QStringLiteral("purchases"),
                                    QStringLiteral("withdrawals"), QStringLiteral("added_capital"),
                                    QStringLiteral("day_profit")};
const QStringList STOCK_HEADER = {QStringLiteral("الصنف"), QStringLiteral("سعر الوحدة"),
                                  QStringLiteral("الكمية"), QStringLiteral("القيمة الإجمالية")};
const QStringList STOCK_FIGURES = {QStringLiteral("unit_price"), QStringLiteral("quantity"),
                                   QStringLiteral("total_value")};

// A failure of the workbook writer, named with its file at the top.
struct WorkbookError {
    lxw_error error;
};

[[noreturn]] void fail(lxw_error error) {
    throw WorkbookError{error};
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR) {
        fail(error);
    }
}

// The sheets of one workbook; the workbook is closed (and written) exactly once.
class Workbook {
public:
    explicit Workbook(const QString& path) : book_(workbook_new(QFile::encodeName(path).constData())) {
        if (book_ == nullptr) {
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
    }
    // Still holds a book only when an exception left write_workbook before close(). Closing also
    // frees the library's memory; its result is dropped because a throw during unwinding would end
    // the program. A file may still be written here, which write_ledger_workbook then removes.
    ~Workbook() {
        if (book_ != nullptr) {
            workbook_close(book_);
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* add_sheet(const char* name, const QStringList& header) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name);
        if (sheet == nullptr) {
            fail(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        }
        worksheet_right_to_left(sheet);
        for (qsizetype column = 0; column < header.size(); ++column) {
            check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                         header.at(column).toUtf8().constData(), bold_));
        }
        return sheet;
    }

    void close() {
        lxw_workbook* book = book_;
        // Cleared before the call because workbook_close frees the book even when it returns an
        // error: the throw from check() runs the destructor, which must not close it a second
        // time.
        book_ = nullptr;
        check(workbook_close(book));
    }

private:
    lxw_workbook* book_;
    lxw_format* bold_ = nullptr;
};

void write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text) {
    check(worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr));
}

void write_figures(lxw_worksheet* sheet, lxw_row_t row, const Row& values, const QStringList& columns) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A figure without value, such as a day without profit, counts as 0.
        check(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(i + 1), values.real(columns.at(i)),
                                     nullptr));
    }
}

void write_workbook(const QString& path, const Rows& days, const Rows& stock) {
    Workbook book(path);
    lxw_worksheet* ledger = book.add_sheet(LEDGER_SHEET, LEDGER_HEADER);
    // Row 0 holds the header from add_sheet, so the first record goes to row 1; without records
    // the sheet has its header alone.
    lxw_row_t row = 1;
    for (const Row& day : days) {
        write_text(ledger, row, 0, day.text(QStringLiteral("date")));
        write_figures(ledger, row, day, LEDGER_FIGURES);
        ++row;
    }
    lxw_worksheet* items = book.add_sheet(STOCK_SHEET, STOCK_HEADER);
    row = 1;
    for (const Row& item : stock) {
        write_text(items, row, 0, item.text(QStringLiteral("name")));
        write_figures(items, row, item, STOCK_FIGURES);
        ++row;
    }
    // The file is written on closing, so a full disk shows up here; left to the destructor, the
    // error would be lost.
    book.close();
}

std::filesystem::path file_system_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

void write_ledger_workbook(DB& db, const QString& path) {
    // Both reads come before the file work, so a failing query leaves no temporary behind.
    const Rows days = get_all_days(db);
    const Rows stock = get_inv(db);
    const QFileInfo target(path);
    remove_stale_temporaries(path);
    const QString temporary = temporary_path_for(path);
    try {
        // By the time the inner handler runs, unwinding has closed the workbook. The exception it
        // throws goes on to the outer handler, which removes the temporary.
        try {
            write_workbook(temporary, days, stock);
        } catch (const WorkbookError& failed) {
            throw std::runtime_error(
                QStringLiteral("تعذّرت كتابة ملف Excel: %1 (%2)")
                    .arg(isolated_path(path), ltr_isolated(QString::fromUtf8(lxw_strerror(failed.error))))
                    .toStdString());
        }
        check_xlsx_archive(temporary, path);
        sync_file(temporary);
        std::error_code renamed;
        // Replaces an existing target, which QFile::rename would refuse to do. The contents are
        // synced first so that the new name does not reach the disk ahead of them.
        std::filesystem::rename(file_system_path(temporary), file_system_path(target.absoluteFilePath()),
                                renamed);
        if (renamed) {
            throw std::runtime_error(
                QStringLiteral("تعذّر حفظ ملف Excel: %1 (%2)")
                    .arg(isolated_path(path), ltr_isolated(QString::fromStdString(renamed.message())))
                    .toStdString());
        }
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // Outside the try because the temporary name is gone after the rename. The folder is what
    // records the new name, so it gets a sync of its own.
    sync_folder(target.absolutePath());
}

}  // namespace nuvra
