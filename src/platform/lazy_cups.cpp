// libcups, opened when a printer is first listed or printed to.

#include <cups/cups.h>

#include "core/lazy_library.h"

namespace {
// The name carries the major version, which is how the runtime library itself is installed; the
// bare libcups.so usually comes with development packages only.
constexpr const char* CUPS = "libcups.so.2";
}  // namespace

extern "C" {

// Each definition here has to repeat the signature in cups.h exactly. With C linkage there are no
// overloads, so the compiler rejects a parameter list that differs.
cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance) {
    NUVRA_LAZY_CALL(CUPS, cupsGetNamedDest, http, name, instance);
}

int cupsGetDests(cups_dest_t** dests) {
    NUVRA_LAZY_CALL(CUPS, cupsGetDests, dests);
}

// Releases both the array from cupsGetDests and the single entry from cupsGetNamedDest, which is
// passed with a count of 1.
void cupsFreeDests(int num_dests, cups_dest_t* dests) {
    NUVRA_LAZY_CALL(CUPS, cupsFreeDests, num_dests, dests);
}

const char* cupsGetOption(const char* name, int num_options, cups_option_t* options) {
    NUVRA_LAZY_CALL(CUPS, cupsGetOption, name, num_options, options);
}

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options,
                  cups_option_t* options) {
    NUVRA_LAZY_CALL(CUPS, cupsCreateJob, http, name, title, num_options, options);
}

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document) {
    NUVRA_LAZY_CALL(CUPS, cupsStartDocument, http, name, job_id, docname, format, last_document);
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
    NUVRA_LAZY_CALL(CUPS, cupsWriteRequestData, http, buffer, length);
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
    NUVRA_LAZY_CALL(CUPS, cupsFinishDocument, http, name);
}

int cupsCancelJob(const char* name, int job_id) {
    NUVRA_LAZY_CALL(CUPS, cupsCancelJob, name, job_id);
}

// The macro gets no call arguments here, so it must accept an empty list.
const char* cupsLastErrorString(void) {
    NUVRA_LAZY_CALL(CUPS, cupsLastErrorString);
}

}  // extern "C"
