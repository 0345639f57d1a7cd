#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <deque>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace nuvra::testing {

// An HTTP/1.1 server on 127.0.0.1 (a free port) for tests of outside services. It records every
// request whole and answers each with the next scripted reply (the fallback once the script is
// used up). It runs on the thread that made it, so the test's event loop must turn.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;   // as sent, before "?"
        QByteArray query;  // as sent, after "?"; empty without one
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qint64 received_ms = 0;  // since the server started

        // The value of the first header of that name (case-insensitive); empty when there is none.
        QByteArray header(const QByteArray& name) const;
        bool has_header(const QByteArray& name) const;
    };

    struct Reply {
        enum class Kind {
            Respond,  // the status, headers and body below
            Close,    // closes the connection without a reply
            Silence,  // keeps the connection open and never answers
        };
        Kind kind = Kind::Respond;
        int status = 200;
        QByteArray body;
        QByteArray content_type = "application/json";
        int delay_ms = 0;         // before answering or closing
        bool keep_alive = false;  // the connection stays open for the next request
        // The Content-Length sent: -1 for the body's own, -2 for none (the body ends with the
        // connection). A length above the body's leaves the connection open after it.
        qint64 declared_length = -1;

        static Reply json(int status, const QByteArray& body, int delay_ms = 0) {
            return {Kind::Respond, status, body, "application/json", delay_ms};
        }
        static Reply kept_alive(int status, const QByteArray& body) {
            Reply reply = json(status, body);
            reply.keep_alive = true;
            return reply;
        }
        static Reply declaring(qint64 length, const QByteArray& body) {
            Reply reply = json(200, body);
            reply.declared_length = length;
            return reply;
        }
        static Reply close(int delay_ms = 0) { return {Kind::Close, 0, {}, {}, delay_ms}; }
        static Reply silence() { return {Kind::Silence, 0, {}, {}, 0}; }
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // http://127.0.0.1:<port>
    QUrl url() const;
    void enqueue(const Reply& reply);
    void set_fallback(const Reply& reply) { fallback_ = reply; }

    const std::vector<Request>& requests() const { return requests_; }
    // Connections open at the moment, whichever side closes them.
    int open_connections() const { return open_connections_; }

Q_SIGNALS:
    void request_received();

private:
    void on_connection();
    void on_ready_read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer* server_ = nullptr;
    QElapsedTimer started_;
    std::deque<Reply> script_;
    Reply fallback_ = Reply::json(500, "{\"error\": \"no scripted reply\"}");
    std::vector<Request> requests_;
    int open_connections_ = 0;
};

}  // namespace nuvra::testing
