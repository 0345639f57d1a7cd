// libxlsxwriter, opened when a workbook is first written.

#include <xlsxwriter.h>

#include "core/lazy_library.h"

namespace {
// As a versioned name it ties the calls below to one ABI, which has to be that of the header they
// are compiled against.
constexpr const char* XLSXWRITER = "libxlsxwriter.so.4";
}  // namespace

extern "C" {

// These definitions bear the library's own names with C linkage, so ordinary calls land here. A
// parameter list that differs from the header's declaration does not compile.
lxw_workbook* workbook_new(const char* filename) {
    NUVRA_LAZY_CALL(XLSXWRITER, workbook_new, filename);
}

lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
    NUVRA_LAZY_CALL(XLSXWRITER, workbook_add_worksheet, workbook, sheetname);
}

lxw_format* workbook_add_format(lxw_workbook* workbook) {
    NUVRA_LAZY_CALL(XLSXWRITER, workbook_add_format, workbook);
}

// The library writes the file at this point and frees the workbook with its worksheets and
// formats, so no pointer obtained from it may be used afterwards.
lxw_error workbook_close(lxw_workbook* workbook) {
    NUVRA_LAZY_CALL(XLSXWRITER, workbook_close, workbook);
}

void format_set_bold(lxw_format* format) {
    NUVRA_LAZY_CALL(XLSXWRITER, format_set_bold, format);
}

void worksheet_right_to_left(lxw_worksheet* worksheet) {
    NUVRA_LAZY_CALL(XLSXWRITER, worksheet_right_to_left, worksheet);
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
    NUVRA_LAZY_CALL(XLSXWRITER, worksheet_write_number, worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
    NUVRA_LAZY_CALL(XLSXWRITER, worksheet_write_string, worksheet, row, col, string, format);
}

char* lxw_strerror(lxw_error error_num) {
    NUVRA_LAZY_CALL(XLSXWRITER, lxw_strerror, error_num);
}

}  // extern "C"
