/*
 * Runs one advisor question on a worker thread: run() picks the provider's path, post() makes each
 * network attempt, a verdict function judges the result, and finish() emits the matching signal.
 * Gemini requests may be repeated after a wait, while the other two providers get a single
 * attempt. An empty result from post() means interruption and travels up as a plain return, so no
 * signal follows it.
 */
#include "advisor/logic/ai_worker.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <stdexcept>

#include "advisor/logic/http_poster.h"
#include "core/errorlog.h"

namespace nuvra {

// The provider strings must stay the ones run() compares against. Row 0 matches the constructor's
// default provider and model.
const std::array<AIWorker::Model, 7> AIWorker::MODELS = {{
    {QStringLiteral("Gemini 2.5 Flash (مجاني) "), QStringLiteral("gemini"),
     QStringLiteral("gemini-2.5-flash")},
    {QStringLiteral("Gemini 1.5 Flash (مجاني) "), QStringLiteral("gemini"),
     QStringLiteral("gemini-1.5-flash")},
    {QStringLiteral("Groq \u2013 Llama3 70B (مجاني) "), QStringLiteral("groq"),
     QStringLiteral("llama3-70b-8192")},
    {QStringLiteral("Groq \u2013 Mixtral 8x7B (مجاني) "), QStringLiteral("groq"),
     QStringLiteral("mixtral-8x7b-32768")},
    {QStringLiteral("Groq \u2013 Llama3 8B (مجاني) "), QStringLiteral("groq"),
     QStringLiteral("llama3-8b-8192")},
    {QStringLiteral("OpenAI GPT-4o-mini "), QStringLiteral("openai"), QStringLiteral("gpt-4o-mini")},
    {QStringLiteral("OpenAI GPT-4o "), QStringLiteral("openai"), QStringLiteral("gpt-4o")},
}};

namespace {

constexpr int INTERRUPTION_POLL_MS = 20;

}  // namespace

// The parameters share the members' names and are moved from here, so code added to the body would
// have to read the members through this->.
AIWorker::AIWorker(QString key, QString system, ChatMessages messages, QString provider, QString model,
                   AIWorkerOptions options)
    : key(std::move(key)),
      system(std::move(system)),
      messages(std::move(messages)),
      provider(std::move(provider)),
      model_name(std::move(model)),
      options_(std::move(options)) {}

// An exception leaving a thread's run() would end the program, so the catch-all turns it into an
// error signal.
void AIWorker::run() {
    try {
        if (!is_sendable_key(key)) {
            finish(Verdict::error(QStringLiteral("خطأ: مفتاح API غير صالح — أدخله من جديد في الإعدادات")));
        } else if (provider == QStringLiteral("gemini")) {
            _run_gemini();
        } else if (provider == QStringLiteral("groq") || provider == QStringLiteral("openai")) {
            _run_openai_compat();
        } else {
            finish(Verdict::error(QStringLiteral("مزوّد غير معروف: ") + provider));
        }
    } catch (...) {
        finish(Verdict::error(QStringLiteral("خطأ: تعذّر إكمال الطلب")));
    }
}

void AIWorker::_run_openai_compat() {
    // run() lets just two providers in here, so whatever is not groq is openai.
    const QUrl& base = provider == QStringLiteral("groq") ? options_.groq_base : options_.openai_base;
    const std::optional<HttpResult> result =
        post(openai_compat_request(base, provider, key, system, messages, model_name));
    if (result) {
        finish(openai_verdict(*result));
    }
}

void AIWorker::_run_gemini() {
    // Built once, since each attempt sends the same request; the attempt number, counted from 1,
    // matters to the verdict alone.
    const ProviderRequest request = gemini_request(options_.gemini_base, key, system, messages, model_name);
    for (int attempt = 1; attempt <= GEMINI_ATTEMPTS; ++attempt) {
        const std::optional<HttpResult> result = post(request);
        if (!result) {
            return;
        }
        const Verdict verdict = gemini_verdict(*result, attempt, options_);
        if (verdict.kind != Verdict::Kind::Retry) {
            finish(verdict);
            return;
        }
        if (!pause(verdict.wait_ms)) {
            return;
        }
    }
}

std::optional<HttpResult> AIWorker::post(const ProviderRequest& request) {
    if (isInterruptionRequested()) {
        return std::nullopt;
    }
    std::unique_ptr<HttpPoster> network;
    try {
        network = new_http_poster(options_.network_module);
    } catch (const std::runtime_error& failure) {
        error_log::error(QStringLiteral("The network module is not available"), failure);
        // A module that cannot be opened becomes a result with a description, so the caller judges
        // it like any other outcome.
        HttpResult missing;
        missing.description = QStringLiteral("تعذّر فتح وحدة الشبكة (%1)").arg(options_.network_module);
        return missing;
    }
    std::optional<HttpResult> result =
        network->post(request, options_.attempt_timeout_ms, [this] { return isInterruptionRequested(); });
    // The poster hands the body over as received, and a service may echo the key in it.
    if (result && result->kind == HttpResult::Kind::Reply) {
        result->body = without_key(result->body, key);
    }
    return result;
}

bool AIWorker::pause(int ms) {
    // A negative wait counts as zero; passed on as it is, -1 would make a deadline that never
    // expires.
    const QDeadlineTimer until(std::max(ms, 0));
    while (!until.hasExpired()) {
        if (isInterruptionRequested()) {
            return false;
        }
        // A 50 ms wait sleeps in slices of about 20, 20 and 10 ms, checking for interruption
        // before each.
        QThread::msleep(
            static_cast<unsigned long>(std::clamp<qint64>(until.remainingTime(), 1, INTERRUPTION_POLL_MS)));
    }
    return !isInterruptionRequested();
}

void AIWorker::finish(const Verdict& verdict) {
    if (verdict.kind == Verdict::Kind::Done) {
        Q_EMIT done(without_key(verdict.text, key));
    } else {
        Q_EMIT error(without_key(verdict.text, key));
    }
}

}  // namespace nuvra
