// A language-model service's reply as the advisor reads it: the first byte picks the status, the rest
// is the body. Every reply ends in one verdict; an answer is non-empty and trimmed, an error says
// something.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "advisor/logic/ai_protocol.h"

using namespace nuvra;

namespace {

void check(const Verdict& verdict) {
    const bool sound = verdict.kind == Verdict::Kind::Retry ||
                       (!verdict.text.isEmpty() &&
                        (verdict.kind != Verdict::Kind::Done || trim_space(verdict.text) == verdict.text));
    if (!sound) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const int STATUSES[] = {200, 201, 204, 299, 400, 401, 403, 404, 429, 500, 503, 302};
    HttpResult result;
    result.kind = HttpResult::Kind::Reply;
    result.status = STATUSES[data[0] % (sizeof STATUSES / sizeof STATUSES[0])];
    result.body =
        without_key(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
                    QStringLiteral("AIzaKey"));
    check(openai_verdict(result));
    const AIWorkerOptions options;
    for (int attempt = 1; attempt <= GEMINI_ATTEMPTS; ++attempt) {
        check(gemini_verdict(result, attempt, options));
    }
    return 0;
}
