// The advisor's POSTs on Qt Network, built as a module of its own that the program opens at its first
// request, so that the start does not load Qt Network and the libraries under it (Kerberos, libproxy...).

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "advisor/logic/http_poster.h"

namespace {

using nuvra::HttpResult;
using nuvra::MAX_REPLY_BYTES;
using nuvra::ProviderRequest;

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

class QtHttpPoster final : public nuvra::HttpPoster {
public:
    std::optional<HttpResult> post(const ProviderRequest& request, int timeout_ms,
                                   const std::function<bool()>& interrupted_now) override {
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
            if (interrupted_now()) {
                interrupted = true;
                reply->abort();
            }
        });
        deadline.start(timeout_ms);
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
            result.body = received;
        } else {
            result.kind = HttpResult::Kind::Failed;
            result.description = describe(reply->error());
        }
        delete reply;
        return result;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT nuvra::HttpPoster* nuvra_new_http_poster() {
    return new QtHttpPoster();
}
