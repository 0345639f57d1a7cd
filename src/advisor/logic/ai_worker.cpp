#include "advisor/logic/ai_worker.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

namespace nuvra {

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

// Our own words for a failure without a usable reply.
QString describe(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("رفض الخادم الاتصال");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("أغلق الخادم الاتصال قبل اكتمال الرد");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("تعذّر العثور على الخادم");
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("فشل الاتصال الآمن بالخادم");
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return QStringLiteral("الشبكة غير متاحة");
        default:
            break;
    }
    if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError) {
        return QStringLiteral("تعذّر الاتصال عبر الخادم الوسيط");
    }
    return QStringLiteral("تعذّر إكمال الطلب");
}

// Failures of the transport itself, which leave a reply incomplete even when its status came.
bool is_transport_failure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError) ||
           error == QNetworkReply::ProtocolFailure;
}

}  // namespace

AIWorker::AIWorker(QString key, QString system, ChatMessages messages, QString provider, QString model,
                   AIWorkerOptions options)
    : key(std::move(key)),
      system(std::move(system)),
      messages(std::move(messages)),
      provider(std::move(provider)),
      model_name(std::move(model)),
      options_(std::move(options)) {}

void AIWorker::run() {
    try {
        QNetworkAccessManager network;
        if (!is_sendable_key(key)) {
            finish(Verdict::error(QStringLiteral("خطأ: مفتاح API غير صالح — أدخله من جديد في الإعدادات")));
        } else if (provider == QStringLiteral("gemini")) {
            _run_gemini(network);
        } else if (provider == QStringLiteral("groq") || provider == QStringLiteral("openai")) {
            _run_openai_compat(network);
        } else {
            finish(Verdict::error(QStringLiteral("مزوّد غير معروف: ") + provider));
        }
    } catch (...) {
        finish(Verdict::error(QStringLiteral("خطأ: تعذّر إكمال الطلب")));
    }
}

void AIWorker::_run_openai_compat(QNetworkAccessManager& network) {
    const QUrl& base = provider == QStringLiteral("groq") ? options_.groq_base : options_.openai_base;
    const std::optional<HttpResult> result =
        post(network, openai_compat_request(base, provider, key, system, messages, model_name));
    if (result) {
        finish(openai_verdict(*result));
    }
}

void AIWorker::_run_gemini(QNetworkAccessManager& network) {
    const ProviderRequest request = gemini_request(options_.gemini_base, key, system, messages, model_name);
    for (int attempt = 1; attempt <= GEMINI_ATTEMPTS; ++attempt) {
        const std::optional<HttpResult> result = post(network, request);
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

std::optional<HttpResult> AIWorker::post(QNetworkAccessManager& network, const ProviderRequest& request) {
    if (isInterruptionRequested()) {
        return std::nullopt;
    }
    QNetworkRequest message(request.url);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        message.setRawHeader(name, value);
    }
    QNetworkReply* reply = network.post(message, request.body);
    bool timed_out = false;
    bool interrupted = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer watch;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        reply->abort();
    });
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested()) {
            interrupted = true;
            reply->abort();
        }
    });
    deadline.start(options_.attempt_timeout_ms);
    watch.start(INTERRUPTION_POLL_MS);
    if (!reply->isFinished()) {
        loop.exec();
    }
    deadline.stop();
    watch.stop();

    HttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (interrupted) {
        delete reply;
        return std::nullopt;
    }
    if (timed_out || reply->error() == QNetworkReply::TimeoutError) {
        result.kind = HttpResult::Kind::TimedOut;
    } else if (status.isValid() && !is_transport_failure(reply->error())) {
        result.kind = HttpResult::Kind::Reply;
        result.status = status.toInt();
        result.body = without_key(reply->readAll(), key);
    } else {
        result.kind = HttpResult::Kind::Failed;
        result.description = describe(reply->error());
    }
    delete reply;
    return result;
}

bool AIWorker::pause(int ms) {
    const QDeadlineTimer until(std::max(ms, 0));
    while (!until.hasExpired()) {
        if (isInterruptionRequested()) {
            return false;
        }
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
