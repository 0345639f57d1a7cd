/*
 * Serves scripted HTTP replies on a local port and records what was asked. Incoming bytes gather
 * per connection, in a property of the socket, until a head and its whole body are there; the
 * request is then stored, a reply is picked, the signal goes out and answer() sends the reply, at
 * once or after a delay. Everything is driven by socket signals and timers on one thread, so a
 * test that blocks without an event loop gets no answer.
 */
#include "http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace nuvra::testing {

namespace {

const char* reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// The bytes a connection has sent but that no complete request has used yet.
const char* const PENDING = "pending_bytes";

}  // namespace

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool LocalHttpServer::Request::has_header(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which url() reads back from the server.
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        qFatal("the local HTTP server cannot listen");
    }
    started_.start();
    connect(server_, &QTcpServer::newConnection, this, &LocalHttpServer::on_connection);
}

LocalHttpServer::~LocalHttpServer() {
    // abort() makes a connected socket emit disconnected(), whose handler changes
    // open_connections_. Doing it here runs that handler while the members still exist.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        socket->abort();
    }
}

QUrl LocalHttpServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()));
}

void LocalHttpServer::enqueue(const Reply& reply) {
    script_.push_back(reply);
}

void LocalHttpServer::on_connection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_ready_read(socket); });
        ++open_connections_;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open_connections_;
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::on_ready_read(QTcpSocket* socket) {
    // Joins what an earlier call left over with the new bytes, as a request can arrive in several
    // pieces.
    QByteArray pending = socket->property(PENDING).toByteArray() + socket->readAll();
    // Loops because one read can hold several requests on a kept connection.
    while (true) {
        const qsizetype head_end = pending.indexOf("\r\n\r\n");
        if (head_end < 0) {
            break;
        }
        const QList<QByteArray> lines = pending.left(head_end).split('\n');
        Request request;
        // "GET /a?b=1 HTTP/1.1" gives the method "GET", the path "/a" and the query "b=1"; value()
        // yields empty parts where a malformed line is too short.
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        const QByteArray target = start.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                length = value.toLongLong();
            }
        }
        const qsizetype body_start = head_end + 4;
        // With a Content-Length of 50 and 16 body bytes so far, nothing is consumed: the loop
        // ends, the bytes are kept and the head is parsed again on the next read.
        if (pending.size() - body_start < length) {
            break;
        }
        request.body = pending.mid(body_start, length);
        request.received_ms = started_.elapsed();
        pending = pending.mid(body_start + length);
        requests_.push_back(request);
        // The reply is chosen before the signal, so one enqueued by a slot of request_received()
        // serves the next request, not this one.
        Reply reply = fallback_;
        if (!script_.empty()) {
            reply = script_.front();
            script_.pop_front();
        }
        Q_EMIT request_received();
        if (reply.delay_ms > 0) {
            // The client may disconnect during the delay, which deletes the socket; the QPointer
            // then turns null and the reply is dropped.
            QPointer<QTcpSocket> guarded_socket(socket);
            QTimer::singleShot(reply.delay_ms, this, [this, guarded_socket, reply] {
                if (guarded_socket) {
                    answer(guarded_socket, reply);
                }
            });
        } else {
            answer(socket, reply);
        }
    }
    // Keeps the unused tail, an incomplete request or nothing, for the next read.
    socket->setProperty(PENDING, pending);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Reply& reply) {
    switch (reply.kind) {
        case Reply::Kind::Silence:
            return;
        case Reply::Kind::Close:
            // deleteLater() leaves the socket valid until control returns to the event loop, which
            // on_ready_read() needs, as it still stores the pending bytes afterwards.
            socket->abort();
            socket->deleteLater();
            return;
        case Reply::Kind::Respond:
            break;
    }
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_phrase(reply.status) + "\r\n";
    if (!reply.content_type.isEmpty()) {
        bytes += "Content-Type: " + reply.content_type + "\r\n";
    }
    if (reply.declared_length != -2) {
        const qint64 length = reply.declared_length >= 0 ? reply.declared_length : reply.body.size();
        bytes += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    bytes += reply.keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    bytes += reply.body;
    socket->write(bytes);
    // Declaring 10 bytes for a body of 4 keeps the connection open, so the client goes on waiting
    // for 6 more. With -1 or -2 the condition holds and the connection ends; disconnectFromHost()
    // first sends what is still buffered.
    if (!reply.keep_alive && reply.declared_length <= reply.body.size()) {
        socket->disconnectFromHost();
    }
}

}  // namespace nuvra::testing
