#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

#include "advisor/logic/chat_message.h"

// The two request forms the advisor speaks (Gemini's generateContent and the OpenAI-compatible chat
// completions of Groq and OpenAI), built and read back as pure functions; AIWorker only moves bytes.
namespace nuvra {

inline const QString GEMINI_DEFAULT_BASE = QStringLiteral("https://generativelanguage.googleapis.com");
inline const QString GROQ_DEFAULT_BASE = QStringLiteral("https://api.groq.com");
inline const QString OPENAI_DEFAULT_BASE = QStringLiteral("https://api.openai.com");

// What one AIWorker may be told besides its request: the services' addresses and its timings.
struct AIWorkerOptions {
    QUrl gemini_base = QUrl(GEMINI_DEFAULT_BASE);
    QUrl groq_base = QUrl(GROQ_DEFAULT_BASE);
    QUrl openai_base = QUrl(OPENAI_DEFAULT_BASE);
    int attempt_timeout_ms = 45000;  // per attempt, connection and reading together
    int rate_limit_wait_ms = 8000;   // after a Gemini 429, times the attempt's number
    int timeout_wait_ms = 5000;      // after a Gemini time-out
    QString network_module = QStringLiteral("nuvra_network.so");  // beside the program
};

// Whether `host`, as QUrl gives it, is a loopback address: 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into
// IPv6 (::ffff:127.x.x.x), with or without an IPv6 zone. A name, "localhost" too, is not.
bool is_loopback_host(const QString& host);

// The configured address when it is https, or http to a loopback address, without user, query or
// fragment; otherwise the fallback. A trailing slash is dropped.
QUrl accepted_base_url(const QString& configured, const QString& fallback);

// One POST: the full address, the headers the protocol sets, and the body.
struct ProviderRequest {
    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Groq ("groq") and OpenAI ("openai"): the system message, then the last 10 messages.
ProviderRequest openai_compat_request(const QUrl& base, const QString& provider, const QString& key,
                                      const QString& system, const ChatMessages& messages,
                                      const QString& model);
// Gemini: the last user question as the only turn, the earlier messages summarised into the system
// instruction, the key as the query parameter "key".
ProviderRequest gemini_request(const QUrl& base, const QString& key, const QString& system,
                               const ChatMessages& messages, const QString& model);
// The system prompt followed by the summary of the messages before the last one.
QString gemini_system_instruction(const QString& system, const ChatMessages& messages);

// How one attempt ended, in the worker's own words (never the network library's, which carry the
// address and with it Gemini's key).
struct HttpResult {
    enum class Kind { Reply, TimedOut, Failed, TooLarge };
    Kind kind = Kind::Failed;
    int status = 0;
    QByteArray body;
    QString description;  // for Failed
};

// What to do after one attempt.
struct Verdict {
    enum class Kind { Done, Error, Retry };
    Kind kind = Kind::Error;
    QString text;     // the answer, or the error text
    int wait_ms = 0;  // before the next attempt

    static Verdict done(const QString& answer) { return {Kind::Done, answer, 0}; }
    static Verdict error(const QString& text) { return {Kind::Error, text, 0}; }
    static Verdict retry(int wait_ms) { return {Kind::Retry, QString(), wait_ms}; }
};

inline constexpr int GEMINI_ATTEMPTS = 3;

// The most a reply may hold, far above any real answer: a longer one is not read to its end.
inline constexpr qint64 MAX_REPLY_BYTES = 2 * 1024 * 1024;
// The error of a reply longer than MAX_REPLY_BYTES.
inline const QString REPLY_TOO_LARGE =
    QStringLiteral("خطأ: الرد أطول من الحد المقبول (2 ميغابايت) — لم يُقرأ");

Verdict openai_verdict(const HttpResult& result);
// `attempt` counts from 1.
Verdict gemini_verdict(const HttpResult& result, int attempt, const AIWorkerOptions& options);

// True when the key holds no control character and no blank: only such a key goes into a request,
// where a line break would begin a header of its own.
bool is_sendable_key(const QString& key);
// The settings card's refusal of a key that is not sendable; `provider` as the card names it.
QString unsendable_key_text(const QString& provider);

// The first `count` characters (code points: a surrogate pair is never split).
QString first_chars(const QString& text, int count);
// The text without surrounding Unicode white space.
QString trim_space(const QString& text);
// The bytes as strict UTF-8; no value when they are not.
std::optional<QString> strict_utf8(const QByteArray& bytes);
// The text with every occurrence of the key (plain or percent-encoded) replaced by "***".
QString without_key(const QString& text, const QString& key);
// The same for a reply body, before any part of it is cut out.
QByteArray without_key(const QByteArray& body, const QString& key);

}  // namespace nuvra
