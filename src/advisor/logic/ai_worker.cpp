#include "advisor/logic/ai_worker.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cstring>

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
// How much of a reply the network library holds before the worker takes it.
constexpr qint64 READ_CHUNK_BYTES = 64 * 1024;

// A request body that can be read through once. The network library rewinds a body to send the
// request again when a connection closes before the reply; a provider that had the request already
// would then answer, and bill, it twice. This body refuses to rewind, so the library fails the
// attempt instead.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }

    qint64 size() const override { return bytes_.size(); }
    bool reset() override { return !started_ && QIODevice::reset(); }
    bool seek(qint64 position) override {
        if (started_ && position != offset_) {
            return false;
        }
        if (!QIODevice::seek(position)) {
            return false;
        }
        offset_ = position;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 count = std::min(max, bytes_.size() - offset_);
        if (count <= 0) {
            return count == 0 ? 0 : -1;
        }
        std::memcpy(data, bytes_.constData() + offset_, static_cast<size_t>(count));
        offset_ += count;
        started_ = true;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 offset_ = 0;
    bool started_ = false;
};

// Our own words for a failure without a usable reply.
QString describe(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("رفض الخادم الاتصال");
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ContentReSendError:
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
           error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ContentReSendError;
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
    const QUrl& base = provider == QStringLiteral("groq") ? options_.groq_base : options_.openai_base;
    const std::optional<HttpResult> result =
        post(openai_compat_request(base, provider, key, system, messages, model_name));
    if (result) {
        finish(openai_verdict(*result));
    }
}

void AIWorker::_run_gemini() {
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
    // A manager of its own for each attempt: no connection is kept from one attempt to the next.
    QNetworkAccessManager network;
    QNetworkRequest message(request.url);
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        message.setRawHeader(name, value);
    }
    message.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    OneShotBody body(request.body);
    QNetworkReply* reply = network.post(message, &body);
    reply->setReadBufferSize(READ_CHUNK_BYTES);
    QByteArray received;
    bool timed_out = false;
    bool interrupted = false;
    bool too_large = false;
    const auto refuse_when_too_large = [&](qint64 size) {
        if (size > MAX_REPLY_BYTES && !too_large) {
            too_large = true;
            reply->abort();
        }
    };
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer watch;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        refuse_when_too_large(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        received += reply->read(MAX_REPLY_BYTES + 1 - received.size());
        refuse_when_too_large(received.size() + reply->bytesAvailable());
    });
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
    if (!too_large) {
        received += reply->read(MAX_REPLY_BYTES + 1 - received.size());
        refuse_when_too_large(received.size() + reply->bytesAvailable());
    }

    HttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (interrupted) {
        delete reply;
        return std::nullopt;
    }
    if (too_large) {
        result.kind = HttpResult::Kind::TooLarge;
    } else if (timed_out || reply->error() == QNetworkReply::TimeoutError) {
        result.kind = HttpResult::Kind::TimedOut;
    } else if (status.isValid() && !is_transport_failure(reply->error())) {
        result.kind = HttpResult::Kind::Reply;
        result.status = status.toInt();
        result.body = without_key(received, key);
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
