/*
 * Turns a conversation into the HTTP request one of the services expects, and turns the outcome of
 * an attempt into an answer, an error text or a wait before another try. The two request builders
 * put the key into a header or the query and serialise the body; the two verdict functions first
 * sort transport failures, then HTTP status, and parse the body only for a 2xx status. Nothing
 * here keeps state between calls, so the caller supplies the attempt number and the whole message
 * list each time. The helpers at the end cut, trim, decode and scrub text for these steps.
 */
#include "advisor/logic/ai_protocol.h"

#include <arpa/inet.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>

#include "core/json.h"

namespace nuvra {

namespace {

const QString KEY_MARK = QStringLiteral("***");

Json message_json(const QString& role, const QString& content) {
    return Json::object({{QStringLiteral("role"), role}, {QStringLiteral("content"), content}});
}

Json text_parts(const QString& text) {
    return Json::array({Json::object({{QStringLiteral("text"), text}})});
}

// Joins by plain concatenation, so `base` must not end in a slash and `path` must begin with one.
// accepted_base_url strips trailing slashes for this reason: base path "/proxy" plus
// "/v1/chat/completions" gives "/proxy/v1/chat/completions".
QUrl endpoint(const QUrl& base, const QString& path) {
    QUrl url = base;
    url.setPath(base.path() + path);
    return url;
}

QByteArray request_body(const Json& body) {
    return to_json(body, json_style::request()).toUtf8();
}

// The reply body as a JSON document, or why it is not one.
struct ParsedReply {
    QJsonValue value;
    // Empty on success, and `value` is then an object or an array; otherwise one of the three
    // texts below, and `value` is null.
    QString failure;
};

const QString NOT_UTF8 = QStringLiteral("الرد ليس نصاً بترميز UTF-8");
const QString NOT_JSON = QStringLiteral("الرد ليس بصيغة JSON");
const QString MISSING_FIELDS = QStringLiteral("الرد لا يحوي الحقول المتوقعة");

ParsedReply parse_reply(const QByteArray& body) {
    // Checked ahead of the JSON parser so that bad encoding gets its own message instead of being
    // reported as bad JSON.
    if (!strict_utf8(body)) {
        return {QJsonValue(), NOT_UTF8};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return {QJsonValue(), NOT_JSON};
    }
    if (document.isObject()) {
        return {document.object(), QString()};
    }
    if (document.isArray()) {
        return {document.array(), QString()};
    }
    return {QJsonValue(), MISSING_FIELDS};
}

// An empty value as a script reads it: null, false, 0, "", [] or {}.
bool is_empty_value(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return true;
        case QJsonValue::Bool:
            return !value.toBool();
        case QJsonValue::Double:
            return value.toDouble() == 0;
        case QJsonValue::String:
            return value.toString().isEmpty();
        case QJsonValue::Array:
            return value.toArray().isEmpty();
        case QJsonValue::Object:
            return value.toObject().isEmpty();
    }
    return true;
}

bool is_success(int status) {
    return status >= 200 && status < 300;
}

// `limit` counts the description's characters only; the prefix comes on top of it.
QString failure_text(const QString& description, int limit) {
    return QStringLiteral("خطأ: ") + first_chars(description, limit);
}

const QString OPENAI_TIMED_OUT = QStringLiteral("انتهت مهلة الاتصال");

// The answer of an OpenAI-compatible reply: choices[0].message.content, trimmed.
Verdict openai_answer(const QByteArray& body) {
    const ParsedReply parsed = parse_reply(body);
    if (!parsed.failure.isEmpty()) {
        return Verdict::error(failure_text(parsed.failure, 120));
    }
    // The Qt conversions give an empty object or array for a value of the wrong type, so a missing
    // or mistyped step anywhere along the path, even a top-level array, ends in the single
    // isString() check below instead of needing one check per level.
    const QJsonArray choices = parsed.value.toObject().value(QStringLiteral("choices")).toArray();
    const QJsonValue content = choices.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                                 : choices.first()
                                                       .toObject()
                                                       .value(QStringLiteral("message"))
                                                       .toObject()
                                                       .value(QStringLiteral("content"));
    if (!content.isString()) {
        return Verdict::error(failure_text(MISSING_FIELDS, 120));
    }
    const QString answer = trim_space(content.toString());
    return answer.isEmpty() ? Verdict::error(QStringLiteral("الرد فارغ.")) : Verdict::done(answer);
}

// The answer of a Gemini reply: the texts of the first candidate's parts, joined and trimmed.
Verdict gemini_answer(const QByteArray& body) {
    const ParsedReply parsed = parse_reply(body);
    // Errors from this reader are cut at 100 characters, those of openai_answer at 120.
    const auto failed = [](const QString& why) { return Verdict::error(failure_text(why, 100)); };
    if (!parsed.failure.isEmpty()) {
        return failed(parsed.failure);
    }
    if (!parsed.value.isObject()) {
        return failed(MISSING_FIELDS);
    }
    const QJsonValue candidates = parsed.value.toObject().value(QStringLiteral("candidates"));
    // A missing, null or empty "candidates" gets the hint about the key, while a non-empty value
    // of the wrong type is reported as missing fields. This test must stay ahead of first(), which
    // needs an array with at least one element.
    if (is_empty_value(candidates)) {
        return Verdict::error(QStringLiteral("لم يُعد النموذج نتيجة — تحقق من مفتاح API."));
    }
    if (!candidates.isArray() || !candidates.toArray().first().isObject()) {
        return failed(MISSING_FIELDS);
    }
    const QJsonObject candidate = candidates.toArray().first().toObject();
    // A candidate without "content", or content without "parts", leaves this empty and ends in the
    // empty-reply error at the bottom. Only a field that is present with the wrong type counts as
    // malformed.
    QJsonArray parts;
    if (candidate.contains(QStringLiteral("content"))) {
        const QJsonValue content = candidate.value(QStringLiteral("content"));
        if (!content.isObject()) {
            return failed(MISSING_FIELDS);
        }
        const QJsonObject inside = content.toObject();
        if (inside.contains(QStringLiteral("parts"))) {
            if (!inside.value(QStringLiteral("parts")).isArray()) {
                return failed(MISSING_FIELDS);
            }
            parts = inside.value(QStringLiteral("parts")).toArray();
        }
    }
    QString joined;
    for (const QJsonValue& part : parts) {
        if (!part.isObject()) {
            return failed(MISSING_FIELDS);
        }
        const QJsonObject fields = part.toObject();
        // A part without "text" is skipped, so other kinds of parts do not spoil the answer. The
        // texts are joined with no separator: "Hel" and "lo" give "Hello".
        if (!fields.contains(QStringLiteral("text"))) {
            continue;
        }
        if (!fields.value(QStringLiteral("text")).isString()) {
            return failed(MISSING_FIELDS);
        }
        joined += fields.value(QStringLiteral("text")).toString();
    }
    const QString answer = trim_space(joined);
    return answer.isEmpty() ? Verdict::error(QStringLiteral("الرد فارغ — حاول مرة أخرى."))
                            : Verdict::done(answer);
}

}  // namespace

bool is_loopback_host(const QString& host) {
    QString address = host;
    // An IPv6 address may carry its zone after a '%'.
    if (address.contains(QLatin1Char(':')) && address.contains(QLatin1Char('%'))) {
        // inet_pton does not accept a zone, so "fe80::1%eth0" is cut to "fe80::1" before parsing.
        // The colon test above keeps a '%' in an ordinary host name from being cut.
        address.truncate(address.lastIndexOf(QLatin1Char('%')));
    }
    // A character outside Latin-1 becomes '?', which neither parse below accepts, so such a host
    // ends as not loopback.
    const QByteArray text = address.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1) {
        return ntohl(v4.s_addr) >> 24 == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    }
    return false;
}

// Plain http is limited to loopback because every request carries the key. A query or fragment is
// refused since endpoint() only extends the path and gemini_request sets a query of its own. One
// failed condition discards the whole configured address; nothing of it is mixed into the
// fallback.
QUrl accepted_base_url(const QString& configured, const QString& fallback) {
    const QUrl url(configured.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool loopback = is_loopback_host(url.host());
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() ||
        !(scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && loopback))) {
        return QUrl(fallback);
    }
    QUrl accepted = url;
    QString path = accepted.path();
    // Removes every trailing slash, not just one: "/proxy//" becomes "/proxy" and "/" becomes
    // empty.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    accepted.setPath(path);
    return accepted;
}

ProviderRequest openai_compat_request(const QUrl& base, const QString& provider, const QString& key,
                                      const QString& system, const ChatMessages& messages,
                                      const QString& model) {
    Json::Array turns{message_json(QStringLiteral("system"), system)};
    // The size test comes before the subtraction because size_t would wrap for short chats. With
    // 13 messages, first is 3 and messages 3 to 12 go out; the system message is extra and not
    // counted among the 10.
    const size_t first = messages.size() > 10 ? messages.size() - 10 : 0;
    for (size_t i = first; i < messages.size(); ++i) {
        turns.push_back(message_json(messages[i].role, messages[i].content));
    }
    Json body = Json::object({
        {QStringLiteral("model"), model},
        {QStringLiteral("messages"), Json(std::move(turns))},
        {QStringLiteral("max_tokens"), 2000},
        {QStringLiteral("temperature"), 0.7},
    });
    const QString path = provider == QStringLiteral("groq") ? QStringLiteral("/openai/v1/chat/completions")
                                                            : QStringLiteral("/v1/chat/completions");
    return {endpoint(base, path),
            {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + key.toUtf8()}},
            request_body(body)};
}

// Summarises at most the two messages before the last one; the last is left out because
// gemini_request sends the question as its own turn. A chat with no earlier message gets the
// prompt unchanged.
QString gemini_system_instruction(const QString& system, const ChatMessages& messages) {
    const size_t count = messages.size();
    if (count <= 1) {
        return system;
    }
    // With 5 messages the range is 2 to 3, with 3 it is 0 to 1, and with 2 only message 0. Each
    // text is cut to 120 characters, and "..." follows it even when nothing was cut.
    const size_t first = count >= 3 ? count - 3 : 0;
    const size_t end = count >= 3 ? count - 1 : 1;
    QString summary = QStringLiteral("\n\nسياق المحادثة السابقة (مختصر):\n");
    for (size_t i = first; i < end; ++i) {
        const QString speaker = messages[i].role == QStringLiteral("user") ? QStringLiteral("المستخدم")
                                                                           : QStringLiteral("المستشار");
        summary += QStringLiteral("- ") + speaker + QStringLiteral(": ") +
                   first_chars(messages[i].content, 120) + QStringLiteral("...\n");
    }
    return system + summary;
}

ProviderRequest gemini_request(const QUrl& base, const QString& key, const QString& system,
                               const ChatMessages& messages, const QString& model) {
    QString question;
    // Searched from the back, so an assistant message at the end does not hide the question.
    // Without any user message the question goes out as an empty text.
    const auto last_user = std::find_if(messages.rbegin(), messages.rend(), [](const ChatMessage& m) {
        return m.role == QStringLiteral("user");
    });
    if (last_user != messages.rend()) {
        question = last_user->content;
    }
    Json body = Json::object({
        {QStringLiteral("system_instruction"),
         Json::object({{QStringLiteral("parts"), text_parts(gemini_system_instruction(system, messages))}})},
        {QStringLiteral("contents"),
         Json::array({Json::object({{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("parts"), text_parts(question)}})})},
        {QStringLiteral("generationConfig"), Json::object({
                                                 {QStringLiteral("maxOutputTokens"), 4000},
                                                 {QStringLiteral("temperature"), 0.7},
                                                 {QStringLiteral("topP"), 0.9},
                                             })},
    });
    QUrl url = endpoint(base, QStringLiteral("/v1beta/models/%1:generateContent").arg(model));
    // The key is encoded first so that a character such as '&' cannot end the value: "a&b" goes
    // out as "key=a%26b".
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(key)),
                 QUrl::StrictMode);
    return {url, {{"Content-Type", "application/json"}}, request_body(body)};
}

// Never returns Retry: with these services every failure, a time-out or 429 included, is final
// after one attempt.
Verdict openai_verdict(const HttpResult& result) {
    switch (result.kind) {
        case HttpResult::Kind::TimedOut:
            return Verdict::error(failure_text(OPENAI_TIMED_OUT, 120));
        case HttpResult::Kind::Failed:
            return Verdict::error(failure_text(result.description, 120));
        case HttpResult::Kind::TooLarge:
            return Verdict::error(REPLY_TOO_LARGE);
        case HttpResult::Kind::Reply:
            break;
    }
    if (is_success(result.status)) {
        return openai_answer(result.body);
    }
    if (result.status == 401) {
        return Verdict::error(QStringLiteral("مفتاح API غير صالح (401)."));
    }
    if (result.status == 429) {
        return Verdict::error(QStringLiteral("تجاوز حد الطلبات (429) — انتظر قليلاً."));
    }
    // Quotes up to 200 characters of the service's reply; a body that is not UTF-8 is shown as
    // empty. The body is filled in last, so a '%' sequence inside it is not taken for a
    // placeholder.
    const QString body = first_chars(strict_utf8(result.body).value_or(QString()), 200);
    return Verdict::error(QStringLiteral("خطأ HTTP %1: %2").arg(result.status).arg(body));
}

Verdict gemini_verdict(const HttpResult& result, int attempt, const AIWorkerOptions& options) {
    // `attempt` is the one that has just ended: 1 and 2 may be followed by another, 3 is the last.
    // Only a time-out and status 429 use this; everything else is final at once.
    const bool attempts_left = attempt < GEMINI_ATTEMPTS;
    switch (result.kind) {
        case HttpResult::Kind::TimedOut:
            return attempts_left ? Verdict::retry(options.timeout_wait_ms)
                                 : Verdict::error(QStringLiteral("انتهت مهلة الاتصال — تحقق من الإنترنت."));
        case HttpResult::Kind::Failed:
            return Verdict::error(failure_text(result.description, 100));
        case HttpResult::Kind::TooLarge:
            return Verdict::error(REPLY_TOO_LARGE);
        case HttpResult::Kind::Reply:
            break;
    }
    if (is_success(result.status)) {
        return gemini_answer(result.body);
    }
    switch (result.status) {
        case 429:
            // The wait grows with the attempt: with the default 8000 ms it is 8 s after the first
            // and 16 s after the second, and the third 429 gives the error.
            return attempts_left ? Verdict::retry(attempt * options.rate_limit_wait_ms)
                                 : Verdict::error(
                                       QStringLiteral("تجاوز حد الطلبات بعد %1 محاولات — انتظر دقيقة ثم أعد.")
                                           .arg(GEMINI_ATTEMPTS));
        case 401:
        case 403:
            return Verdict::error(QStringLiteral("مفتاح Gemini API غير صالح — تحقق من الإعدادات."));
        case 400:
            return Verdict::error(QStringLiteral("طلب غير صالح — تحقق من مفتاح API (AIza...)."));
        default:
            return Verdict::error(QStringLiteral("خطأ HTTP %1 — أعد المحاولة.").arg(result.status));
    }
}

// An empty key passes, so callers must test for emptiness separately, as plan_ai_send does.
bool is_sendable_key(const QString& key) {
    return std::none_of(key.cbegin(), key.cend(),
                        [](QChar ch) { return ch.isSpace() || ch.category() == QChar::Other_Control; });
}

QString unsendable_key_text(const QString& provider) {
    return QStringLiteral("مفتاح %1 يحوي مسافة أو رمز تحكم — أدخل المفتاح كما هو دون فواصل").arg(provider);
}

// Each step moves over one code point, two units for a complete surrogate pair and one otherwise,
// so a lone surrogate counts as one character. For "a😀b" and count 2, end goes 0, 1, 3 and the
// result is "a😀".
QString first_chars(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    }
    return text.left(end);
}

namespace {

bool is_white_space(char32_t code_point) {
    // The information separators U+001C to U+001F count as white space too.
    return QChar::isSpace(code_point) || (code_point >= 0x1c && code_point <= 0x1f);
}

}  // namespace

QString trim_space(const QString& text) {
    // Works on code points so that each test sees a whole character. For text that is all white
    // space, begin reaches end, the second loop does not run, and the result is empty.
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && is_white_space(points[begin])) {
        ++begin;
    }
    while (end > begin && is_white_space(points[end - 1])) {
        --end;
    }
    const QList<uint> kept = points.mid(begin, end - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

std::optional<QString> strict_utf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. ConvertInitialBom keeps a leading byte order mark in the text instead of
    // skipping it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QString without_key(const QString& text, const QString& key) {
    // An empty search text would match at every position and fill the text with marks.
    if (key.isEmpty()) {
        return text;
    }
    QString scrubbed = text;
    scrubbed.replace(key, KEY_MARK);
    // The key can also appear in the form gemini_request puts into the address, so "a/b" is looked
    // for as "a%2Fb" too. A key that encoding leaves unchanged has already been replaced above.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
    if (encoded != key) {
        scrubbed.replace(encoded, KEY_MARK);
    }
    return scrubbed;
}

// Has to run on the uncut body: a key split by the 200-character limit in openai_verdict would no
// longer match, and its first part would stay visible.
QByteArray without_key(const QByteArray& body, const QString& key) {
    if (key.isEmpty()) {
        return body;
    }
    QByteArray scrubbed = body;
    scrubbed.replace(key.toUtf8(), KEY_MARK.toUtf8());
    scrubbed.replace(QUrl::toPercentEncoding(key), KEY_MARK.toUtf8());
    return scrubbed;
}

}  // namespace nuvra
