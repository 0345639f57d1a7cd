#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "advisor/logic/ai_worker.h"
#include "core/errorlog.h"
#include "http_server.h"
#include "provider_replies.h"

using namespace nuvra;
using namespace nuvra::testing;

// Lets a Reply be a column of a data table; QList<Reply> then works without a declaration of its
// own. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(LocalHttpServer::Reply)

namespace {

using Reply = LocalHttpServer::Reply;

// Adds 35 random characters to the prefix, so "AIza" gives a key of 39. The alphabet holds nothing
// that percent-encoding changes, which is why tests can compare a query with the key as it is.
QString random_key(const QString& prefix) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");
    QString key = prefix;
    for (int i = 0; i < 35; ++i) {
        key += letters.at(QRandomGenerator::global()->bounded(letters.size()));
    }
    return key;
}

// A JSON string's inside as an ASCII-only writer must give it.
QString escaped(const QString& text) {
    QString out;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) {
            out += QLatin1Char('\\') + ch;
        } else if (ch == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) {
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out;
}

// The Arabic letter makes the system message need escaping too.
const QString SYSTEM = QStringLiteral("sys ش");
// 119 letters, then a character beyond U+FFFF as the 120th, then more.
const QString LONG_CONTENT = QString(119, QLatin1Char('a')) + QStringLiteral("😀tail");

// A conversation of `count` messages that ends with the owner's question; message 14 of a longer one
// is long.
ChatMessages conversation(int count) {
    ChatMessages messages;
    for (int i = 1; i <= count; ++i) {
        // Roles are counted back from the end, so the last message is the user's for every count.
        // With 2 messages, m1 is the assistant's and m2 the user's; with 15, the long message 14
        // is the assistant's.
        const bool user = (count - i) % 2 == 0;
        const QString content = i == 14 ? LONG_CONTENT : QStringLiteral("m%1 é").arg(i);
        messages.push_back({user ? QStringLiteral("user") : QStringLiteral("assistant"), content});
    }
    return messages;
}

// Keeps every emission of both signals, so a test can tell one result from two, or from none.
struct Outcome {
    QStringList done;
    QStringList errors;
    // Qt defines signals as a keyword macro unless QT_NO_KEYWORDS is set, so this name compiles
    // only in a build that sets it.
    int signals() const { return int(done.size() + errors.size()); }
    // The first answer, or else the first error; value(0) gives an empty string when nothing was
    // emitted.
    QString text() const { return done.isEmpty() ? errors.value(0) : done.value(0); }
};

}  // namespace

class TestAIWorker : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    // Outlives a single test, so any field a test changes has to be set again in init().
    AIWorkerOptions options;

    // Fills in SYSTEM and the options as they stand at the call. Without messages given, the
    // conversation is the single question "m1 é".
    std::unique_ptr<AIWorker> worker(const QString& key, const QString& provider, const QString& model,
                                     const ChatMessages& messages = conversation(1)) {
        return std::make_unique<AIWorker>(key, SYSTEM, messages, provider, model, options);
    }

    // Runs the worker to its end and collects what it emitted, as the GUI thread receives it.
    static void run(AIWorker& worker, Outcome& outcome, int limit_ms = 10000) {
        // Belongs to the test's thread, so what the worker emits on its own thread is queued and
        // handled here. Its end also cuts the connections that refer to outcome.
        QObject receiver;
        connect(&worker, &AIWorker::done, &receiver, [&outcome](const QString& t) { outcome.done << t; });
        connect(&worker, &AIWorker::error, &receiver, [&outcome](const QString& t) { outcome.errors << t; });
        worker.start();
        // Turns the event loop while it waits, which lets the server answer. On a time-out the
        // macro returns from run() only, and the caller goes on with whatever was collected.
        QTRY_VERIFY_WITH_TIMEOUT(worker.isFinished(), limit_ms);
        // The worker can be finished while its last signal still waits in the queue; it must be
        // delivered before receiver goes out of scope.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        server = std::make_unique<LocalHttpServer>();
        options = AIWorkerOptions();
        options.gemini_base = server->url();
        options.groq_base = server->url();
        options.openai_base = server->url();
        options.attempt_timeout_ms = 700;
        options.rate_limit_wait_ms = 150;
        options.timeout_wait_ms = 50;
    }
    void cleanup() { server.reset(); }

    // The order matters as well as the content: the request tool's test picks row 6 and expects an
    // openai message.
    void the_models_table() {
        QCOMPARE(AIWorker::MODELS.size(), size_t(7));
        QCOMPARE(AIWorker::MODELS[0].name, QStringLiteral("Gemini 2.5 Flash (مجاني) "));
        QCOMPARE(AIWorker::MODELS[2].name, QStringLiteral("Groq \u2013 Llama3 70B (مجاني) "));
        QCOMPARE(AIWorker::MODELS[3].model_id, QStringLiteral("mixtral-8x7b-32768"));
        QCOMPARE(AIWorker::MODELS[6].provider, QStringLiteral("openai"));
        for (const AIWorker::Model& model : AIWorker::MODELS) {
            // The closing space is part of each name, so a trimmed name fails.
            QVERIFY(model.name.endsWith(QLatin1Char(' ')));
        }
    }

    void an_openai_compatible_request_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("count");
        // 1, 2 and 3 fit within the limit of ten messages and are sent whole; 15 goes beyond it.
        // The two providers differ here only in their path.
        for (const int count : {1, 2, 3, 15}) {
            QTest::addRow("groq %d", count) << "groq"
                                            << "/openai/v1/chat/completions" << count;
            QTest::addRow("openai %d", count) << "openai"
                                              << "/v1/chat/completions" << count;
        }
    }
    void an_openai_compatible_request() {
        QFETCH(QString, provider);
        QFETCH(QString, path);
        QFETCH(int, count);
        // The spaces and the newline around the answer must be gone from the emitted text.
        server->enqueue(Reply::json(200, openai_answer(QStringLiteral("  الجواب \n"))));
        const QString key = random_key(QStringLiteral("gsk_"));
        auto request = worker(key, provider, QStringLiteral("model-x"), conversation(count));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.done, QStringList{QStringLiteral("الجواب")});
        QCOMPARE(outcome.signals(), 1);

        QCOMPARE(server->requests().size(), size_t(1));
        const LocalHttpServer::Request& sent = server->requests().front();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(QString::fromLatin1(sent.path), path);
        // These providers get the key in the Authorization header and nowhere in the address.
        QCOMPARE(sent.query, QByteArray());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + key.toLatin1());
        for (const char byte : sent.body) {
            QVERIFY(static_cast<unsigned char>(byte) < 0x80);
        }
        // The system message and the last ten, in order.
        QString turns = QStringLiteral(R"({"role": "system", "content": "%1"})").arg(escaped(SYSTEM));
        for (const ChatMessage& message : conversation(count)) {
            turns += QStringLiteral(R"(, {"role": "%1", "content": "%2"})")
                         .arg(message.role, escaped(message.content));
        }
        // Beyond ten messages the expectation is built afresh: indexes 5 to 14 are m6 to m15, and
        // the system message stands outside the ten.
        if (count == 15) {
            turns = QStringLiteral(R"({"role": "system", "content": "%1"})").arg(escaped(SYSTEM));
            const ChatMessages all = conversation(15);
            for (size_t i = 5; i < all.size(); ++i) {
                turns += QStringLiteral(R"(, {"role": "%1", "content": "%2"})")
                             .arg(all[i].role, escaped(all[i].content));
            }
            // The long message arrives with its tail, so it is not shortened here as it is in a
            // Gemini instruction.
            QVERIFY(sent.body.contains("\\ud83d\\ude00tail"));
            // m5 is the newest message left out and m6 the oldest one kept, which pins both sides
            // of the limit.
            QVERIFY(!sent.body.contains("m5 "));
            QVERIFY(sent.body.contains("m6 "));
        }
        const QString expected =
            QStringLiteral(
                R"({"model": "model-x", "messages": [%1], "max_tokens": 2000, "temperature": 0.7})")
                .arg(turns);
        // Comparing text instead of parsed JSON also fixes the order of the fields and the spaces
        // after colons and commas.
        QCOMPARE(QString::fromLatin1(sent.body), expected);
        const QJsonArray messages = QJsonDocument::fromJson(sent.body).object()["messages"].toArray();
        // Parsing shows that the body is valid JSON as well; for 15 messages the array holds 10 +
        // 1 = 11 entries.
        QCOMPARE(messages.size(), std::min(count, 10) + 1);
    }

    void a_gemini_request_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("question");
        // Introduces the earlier messages; with a single message there are none, and the
        // instruction is SYSTEM alone.
        const QString head = QStringLiteral("\n\nسياق المحادثة السابقة (مختصر):\n");
        QTest::newRow("one message") << 1 << SYSTEM << QStringLiteral("m1 é");
        QTest::newRow("two: the first only")
            << 2 << SYSTEM + head + QStringLiteral("- المستشار: m1 é...\n") << QStringLiteral("m2 é");
        QTest::newRow("three: the two before the last")
            << 3 << SYSTEM + head + QStringLiteral("- المستخدم: m1 é...\n- المستشار: m2 é...\n")
            << QStringLiteral("m3 é");
        // Only m13 and m14 are quoted, and m14 is cut. left() counts UTF-16 units: 119 letters
        // plus the two units of the emoji make 121 units, which are 120 characters. A cut at 120
        // units would split the emoji.
        QTest::newRow("fifteen: cut at 120 characters")
            << 15
            << SYSTEM + head + QStringLiteral("- المستخدم: m13 é...\n- المستشار: ") + LONG_CONTENT.left(121) +
                   QStringLiteral("...\n")
            << QStringLiteral("m15 é");
    }
    void a_gemini_request() {
        QFETCH(int, count);
        QFETCH(QString, instruction);
        QFETCH(QString, question);
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب"))));
        const QString key = random_key(QStringLiteral("AIza"));
        auto request =
            worker(key, QStringLiteral("gemini"), QStringLiteral("gemini-2.5-flash"), conversation(count));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.done, QStringList{QStringLiteral("جواب")});

        QCOMPARE(server->requests().size(), size_t(1));
        const LocalHttpServer::Request& sent = server->requests().front();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/v1beta/models/gemini-2.5-flash:generateContent"));
        // Gemini takes the key in the query, and the check below makes sure it is not sent in a
        // header as well.
        QCOMPARE(sent.query, "key=" + key.toLatin1());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!sent.has_header("Authorization"));
        // There is one user turn whatever the length of the conversation; earlier messages appear
        // only in the instruction. Both texts go into one arg() call, so a percent sign in the
        // first could not be taken for a marker.
        const QString expected =
            QStringLiteral(
                R"({"system_instruction": {"parts": [{"text": "%1"}]}, "contents": [{"role": "user", )"
                R"("parts": [{"text": "%2"}]}], "generationConfig": {"maxOutputTokens": 4000, )"
                R"("temperature": 0.7, "topP": 0.9}})")
                .arg(escaped(instruction), escaped(question));
        QCOMPARE(QString::fromLatin1(sent.body), expected);
    }

    void a_gemini_question_is_the_last_users() {
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("x"))));
        // The conversation ends with the assistant, so taking simply the last message would send
        // "answer" instead of "first".
        const ChatMessages messages = {{QStringLiteral("user"), QStringLiteral("first")},
                                       {QStringLiteral("assistant"), QStringLiteral("answer")}};
        auto request = worker(random_key(QStringLiteral("AIza")), QStringLiteral("gemini"),
                              QStringLiteral("m"), messages);
        Outcome outcome;
        run(*request, outcome);
        QVERIFY(server->requests().front().body.contains(R"("parts": [{"text": "first"}]}])"));

        // With no messages at all a request still goes out, and its question is empty. The same
        // server has recorded the first request too, hence back() below.
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("x"))));
        auto empty =
            worker(random_key(QStringLiteral("AIza")), QStringLiteral("gemini"), QStringLiteral("m"), {});
        Outcome none;
        run(*empty, none);
        QVERIFY(server->requests().back().body.contains(R"("parts": [{"text": ""}]}])"));
    }

    void an_answer_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("text");
        const QByteArray three_parts =
            R"({"candidates": [{"content": {"parts": [{"text": "ab"}, {"text": "cd"}, {"thought": true}]}}]})";
        QTest::newRow("gemini parts joined") << "gemini" << three_parts << "done"
                                             << "abcd";
        QTest::newRow("gemini trimmed of Unicode spaces")
            << "gemini" << gemini_answer(QStringLiteral("\u00a0\u3000 نص\u2029\n\u001f")) << "done"
            << "نص";
        QTest::newRow("gemini blank") << "gemini" << gemini_answer(QStringLiteral(" \n\t \n")) << "error"
                                      << "الرد فارغ — حاول مرة أخرى.";
        QTest::newRow("gemini no parts")
            << "gemini" << QByteArray(R"({"candidates": [{"finishReason": "STOP"}]})") << "error"
            << "الرد فارغ — حاول مرة أخرى.";
        QTest::newRow("gemini candidates empty") << "gemini" << QByteArray(R"({"candidates": []})") << "error"
                                                 << "لم يُعد النموذج نتيجة — تحقق من مفتاح API.";
        QTest::newRow("gemini candidates missing")
            << "gemini" << QByteArray(R"({"promptFeedback": {}})") << "error"
            << "لم يُعد النموذج نتيجة — تحقق من مفتاح API.";
        QTest::newRow("gemini text not a text")
            << "gemini" << QByteArray(R"({"candidates": [{"content": {"parts": [{"text": null}]}}]})")
            << "error"
            << "خطأ: الرد لا يحوي الحقول المتوقعة";
        QTest::newRow("openai content")
            << "openai" << openai_answer(QStringLiteral("\n **جواب** \n")) << "done"
            << "**جواب**";
        QTest::newRow("openai blank") << "openai" << openai_answer(QStringLiteral("  \n ")) << "error"
                                      << "الرد فارغ.";
        QTest::newRow("openai content null")
            << "openai" << QByteArray(R"({"choices": [{"message": {"role": "assistant", "content": null}}]})")
            << "error"
            << "خطأ: الرد لا يحوي الحقول المتوقعة";
        QTest::newRow("openai choices empty") << "openai" << QByteArray(R"({"choices": []})") << "error"
                                              << "خطأ: الرد لا يحوي الحقول المتوقعة";
        QTest::newRow("openai answer just under the cap, read whole")
            << "openai" << openai_answer(QString(MAX_REPLY_BYTES - 200, QLatin1Char('a'))) << "done"
            << QString(MAX_REPLY_BYTES - 200, QLatin1Char('a'));
        QTest::newRow("openai not JSON") << "groq" << QByteArray("<html>busy</html>") << "error"
                                         << "خطأ: الرد ليس بصيغة JSON";
        QTest::newRow("gemini not JSON") << "gemini" << QByteArray("{\"candidates\": [") << "error"
                                         << "خطأ: الرد ليس بصيغة JSON";
        QTest::newRow("openai not UTF-8") << "openai" << QByteArray("{\"choices\": \"\xff\xfe\"}") << "error"
                                          << "خطأ: الرد ليس نصاً بترميز UTF-8";
        QTest::newRow("gemini not UTF-8") << "gemini" << QByteArray("{\"x\": \"\xed\xa0\x80\"}") << "error"
                                          << "خطأ: الرد ليس نصاً بترميز UTF-8";
    }
    void an_answer() {
        QFETCH(QString, provider);
        QFETCH(QByteArray, reply);
        QFETCH(QString, signal);
        QFETCH(QString, text);
        server->enqueue(Reply::json(200, reply));
        auto request = worker(random_key(QStringLiteral("AIza")), provider, QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.signals(), 1);
        QCOMPARE(outcome.done.isEmpty() ? QStringLiteral("error") : QStringLiteral("done"), signal);
        QCOMPARE(outcome.text(), text);
        QCOMPARE(server->requests().size(), size_t(1));
    }

    void a_failure_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
        const auto status = [](int code, const QByteArray& body = "{\"error\": {}}") {
            return QList<Reply>{Reply::json(code, body)};
        };
        const QByteArray long_body = QByteArray(199, 'x') + "\xf0\x9f\x98\x80" + QByteArray(100, 'y');
        QTest::newRow("gemini 400") << "gemini" << status(400)
                                    << "طلب غير صالح — تحقق من مفتاح API (AIza...)." << 1;
        QTest::newRow("gemini 401") << "gemini" << status(401)
                                    << "مفتاح Gemini API غير صالح — تحقق من الإعدادات." << 1;
        QTest::newRow("gemini 403") << "gemini" << status(403)
                                    << "مفتاح Gemini API غير صالح — تحقق من الإعدادات." << 1;
        QTest::newRow("gemini 500, body unread")
            << "gemini" << status(500, long_body) << "خطأ HTTP 500 — أعد المحاولة." << 1;
        QTest::newRow("gemini 429 three times")
            << "gemini"
            << QList<Reply>{Reply::json(429, "{}"), Reply::json(429, "{}"), Reply::json(429, "{}")}
            << "تجاوز حد الطلبات بعد 3 محاولات — انتظر دقيقة ثم أعد." << 3;
        // The network library would send a request once more when its connection closes before any
        // byte of a reply; the provider may have had the first already, so each attempt is sent once.
        QTest::newRow("gemini closed connection") << "gemini" << QList<Reply>{Reply::close(), Reply::close()}
                                                  << "خطأ: أغلق الخادم الاتصال قبل اكتمال الرد" << 1;
        QTest::newRow("gemini silence three times")
            << "gemini" << QList<Reply>{Reply::silence(), Reply::silence(), Reply::silence()}
            << "انتهت مهلة الاتصال — تحقق من الإنترنت." << 3;
        QTest::newRow("gemini a late reply is a time-out")
            << "gemini"
            << QList<Reply>{Reply::json(200, gemini_answer(QStringLiteral("late")), 1200), Reply::silence(),
                            Reply::silence()}
            << "انتهت مهلة الاتصال — تحقق من الإنترنت." << 3;
        QTest::newRow("openai 401") << "openai" << status(401) << "مفتاح API غير صالح (401)." << 1;
        QTest::newRow("groq 429 ends at once")
            << "groq" << status(429) << "تجاوز حد الطلبات (429) — انتظر قليلاً." << 1;
        QTest::newRow("openai 403 with its body")
            << "openai" << status(403, "{\"error\": \"نعم\"}") << "خطأ HTTP 403: {\"error\": \"نعم\"}" << 1;
        QTest::newRow("openai 500, 200 characters of its body")
            << "openai" << status(500, long_body)
            << QStringLiteral("خطأ HTTP 500: ") + QString(199, QLatin1Char('x')) + QStringLiteral("😀") << 1;
        QTest::newRow("groq 500, body not UTF-8")
            << "groq" << status(502, "bad \xc0\xaf byte") << "خطأ HTTP 502: " << 1;
        QTest::newRow("openai closed connection") << "openai" << QList<Reply>{Reply::close(), Reply::close()}
                                                  << "خطأ: أغلق الخادم الاتصال قبل اكتمال الرد" << 1;
        // A provider that keeps its connection open after an answer and drops it at the next request.
        QTest::newRow("gemini kept-alive connection dropped")
            << "gemini" << QList<Reply>{Reply::kept_alive(429, "{}"), Reply::close(), Reply::close()}
            << "خطأ: أغلق الخادم الاتصال قبل اكتمال الرد" << 2;
        const QByteArray too_long = openai_answer(QString(MAX_REPLY_BYTES, QLatin1Char('a')));
        QTest::newRow("openai reply above the cap")
            << "openai" << QList<Reply>{Reply::json(200, too_long)} << REPLY_TOO_LARGE << 1;
        QTest::newRow("groq error reply above the cap")
            << "groq" << QList<Reply>{Reply::json(500, too_long)} << REPLY_TOO_LARGE << 1;
        QTest::newRow("gemini reply above the cap, not tried again")
            << "gemini"
            << QList<Reply>{Reply::json(200, gemini_answer(QString(MAX_REPLY_BYTES, QLatin1Char('a'))))}
            << REPLY_TOO_LARGE << 1;
        QTest::newRow("openai silence")
            << "openai" << QList<Reply>{Reply::silence()} << "خطأ: انتهت مهلة الاتصال" << 1;
    }
    void a_failure() {
        QFETCH(QString, provider);
        QFETCH(QList<Reply>, replies);
        QFETCH(QString, text);
        QFETCH(int, requests);
        for (const Reply& reply : replies) {
            server->enqueue(reply);
        }
        server->set_fallback(Reply::json(200, "{\"unexpected\": \"request\"}"));
        const QString key =
            random_key(provider == QStringLiteral("gemini") ? QStringLiteral("AIza") : QStringLiteral("sk-"));
        auto request = worker(key, provider, QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome, 15000);
        QCOMPARE(outcome.signals(), 1);
        QCOMPARE(outcome.errors, QStringList{text});
        QCOMPARE(int(server->requests().size()), requests);
        QVERIFY(!outcome.text().contains(key));
    }

    // A reply that announces, or sends, more than the cap is not read on: the attempt ends with its
    // error before the rest comes (the server never sends it; waiting would end in a time-out).
    void a_reply_above_the_cap_is_not_read_on_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<Reply>("reply");
        QTest::newRow("openai announcing 500 MB")
            << "openai" << Reply::declaring(500'000'000, "{\"choices\"");
        QTest::newRow("gemini announcing 500 MB") << "gemini" << Reply::declaring(500'000'000, "{");
        QTest::newRow("groq sending more than the cap without a length")
            << "groq" << Reply::declaring(-2, QByteArray(MAX_REPLY_BYTES + 1, ' '));
    }
    void a_reply_above_the_cap_is_not_read_on() {
        QFETCH(QString, provider);
        QFETCH(Reply, reply);
        server->enqueue(reply);
        options.attempt_timeout_ms = 5000;
        auto request = worker(random_key(QStringLiteral("AIza")), provider, QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.errors, QStringList{REPLY_TOO_LARGE});
        QCOMPARE(outcome.signals(), 1);
        QCOMPARE(server->requests().size(), size_t(1));
    }

    void gemini_waits_longer_after_each_429() {
        server->enqueue(Reply::json(429, "{}"));
        server->enqueue(Reply::json(429, "{}"));
        server->enqueue(Reply::json(429, "{}"));
        auto request =
            worker(random_key(QStringLiteral("AIza")), QStringLiteral("gemini"), QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        const auto& sent = server->requests();
        QCOMPARE(sent.size(), size_t(3));
        // The gaps are measured by the arrival times at the server, so they include the time a
        // request needs as well as the wait.
        const qint64 first_gap = sent[1].received_ms - sent[0].received_ms;
        const qint64 second_gap = sent[2].received_ms - sent[1].received_ms;
        // The first wait is rate_limit_wait_ms, 150 ms, and the second is at least twice that, 300
        // ms. The upper bounds leave room for a slow machine.
        QVERIFY2(first_gap >= 150 && first_gap < 1000, qPrintable(QString::number(first_gap)));
        QVERIFY2(second_gap >= 300 && second_gap < 1200, qPrintable(QString::number(second_gap)));
    }

    void gemini_tries_again_after_a_429_or_a_time_out_data() {
        QTest::addColumn<Reply>("first");
        QTest::newRow("429") << Reply::json(429, "{}");
        QTest::newRow("time-out") << Reply::silence();
    }
    void gemini_tries_again_after_a_429_or_a_time_out() {
        QFETCH(Reply, first);
        server->enqueue(first);
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("ok"))));
        auto request =
            worker(random_key(QStringLiteral("AIza")), QStringLiteral("gemini"), QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.done, QStringList{QStringLiteral("ok")});
        QCOMPARE(outcome.signals(), 1);
        QCOMPARE(server->requests().size(), size_t(2));
        // The second attempt must repeat the same body, byte for byte.
        QCOMPARE(server->requests()[1].body, server->requests()[0].body);
    }

    // A key with a line break or a blank inside would put text of its own into the request's head:
    // it is never sent.
    void a_key_with_a_break_inside_is_never_sent_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::newRow("groq, a header after a line break") << "groq"
                                                           << "gsk_a\r\nX-Injected: 1";
        QTest::newRow("openai, a bare line feed") << "openai"
                                                  << "sk-a\nX-Injected: 1";
        QTest::newRow("openai, a blank inside") << "openai"
                                                << "sk-a b";
        QTest::newRow("gemini, a control character") << "gemini"
                                                     << "AIza\x7f";
    }
    void a_key_with_a_break_inside_is_never_sent() {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        server->set_fallback(Reply::json(200, "{}"));
        auto request = worker(key, provider, QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.errors,
                 QStringList{QStringLiteral("خطأ: مفتاح API غير صالح — أدخله من جديد في الإعدادات")});
        QCOMPARE(outcome.signals(), 1);
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), size_t(0));
    }

    void no_connection() {
        QUrl closed;
        {
            // Takes an address and gives it up again at the end of the block, so that nothing
            // listens there and the connection is refused.
            LocalHttpServer gone;
            closed = gone.url();
        }
        options.gemini_base = closed;
        options.openai_base = closed;
        // Both request paths must give the same text for a refused connection.
        for (const char* provider : {"gemini", "openai"}) {
            auto request = worker(random_key(QStringLiteral("AIza")), QString::fromLatin1(provider),
                                  QStringLiteral("m"));
            Outcome outcome;
            run(*request, outcome);
            QCOMPARE(outcome.errors, QStringList{QStringLiteral("خطأ: رفض الخادم الاتصال")});
        }
    }

    // Without the network module beside the program the owner reads why, no request leaves, and the
    // error log tells which file failed.
    void without_the_network_module() {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("errors.log"));
        QVERIFY(error_log::open(log));
        options.network_module = QStringLiteral("nuvra_nowhere.so");
        for (const char* provider : {"gemini", "groq", "openai"}) {
            auto request = worker(random_key(QStringLiteral("AIza")), QString::fromLatin1(provider),
                                  QStringLiteral("m"));
            Outcome outcome;
            run(*request, outcome);
            QCOMPARE(outcome.errors,
                     QStringList{QStringLiteral("خطأ: تعذّر فتح وحدة الشبكة (nuvra_nowhere.so)")});
            QCOMPARE(outcome.signals(), 1);
        }
        error_log::close();
        QVERIFY(server->requests().empty());
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray logged = written.readAll();
        QVERIFY(logged.contains("The network module is not available"));
        QVERIFY(logged.contains("nuvra_nowhere.so"));
    }

    void an_unknown_provider() {
        auto request =
            worker(random_key(QStringLiteral("AIza")), QStringLiteral("claude"), QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.errors, QStringList{QStringLiteral("مزوّد غير معروف: claude")});
        // The provider is rejected before anything is sent, so neither the key nor the
        // conversation leaves the program.
        QVERIFY(server->requests().empty());
    }

    // A service that echoes what it was sent never gets the key into a text, even where a cut of
    // the body would keep only its beginning.
    void the_key_reaches_no_text_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("padding");
        QTest::newRow("openai error body") << "openai" << 500 << 0;
        // 190 letters leave room for 10 characters of the key before a cut at 200, more than the 8
        // looked for below. The key must therefore be masked before the cut; "***" then ends at
        // character 193 and stays visible.
        QTest::newRow("openai error body cut inside the key") << "openai" << 500 << 190;
        QTest::newRow("groq answer") << "groq" << 200 << 0;
        QTest::newRow("gemini answer") << "gemini" << 200 << 0;
    }
    void the_key_reaches_no_text() {
        QFETCH(QString, provider);
        QFETCH(int, status);
        QFETCH(int, padding);
        // The slash and plus sign make the percent-encoded key differ from the plain one, as they
        // turn into %2F and %2B. The echo holds both forms, and both have to be masked.
        const QString key = random_key(QStringLiteral("sk-")) + QStringLiteral("/+");
        const QString echo = QString(padding, QLatin1Char('x')) + key + QStringLiteral(" ") +
                             QString::fromLatin1(QUrl::toPercentEncoding(key));
        QByteArray body = echo.toUtf8();
        // With status 200 the echo must be a well-formed answer, so that it comes out through
        // done; otherwise it is the raw error body.
        if (status == 200) {
            body = provider == QStringLiteral("gemini") ? gemini_answer(echo) : openai_answer(echo);
        }
        server->enqueue(Reply::json(status, body));
        auto request = worker(key, provider, QStringLiteral("m"));
        Outcome outcome;
        run(*request, outcome);
        QCOMPARE(outcome.signals(), 1);
        // Looks for the first 8 characters, "sk-" and five random ones, because a shortened key
        // would escape a search for the whole.
        QVERIFY2(!outcome.text().contains(key.left(8)), qPrintable(outcome.text()));
        // The mask must be there, so an empty or unrelated text cannot pass.
        QVERIFY2(outcome.text().contains(QStringLiteral("***")), qPrintable(outcome.text()));
    }

    void an_interruption_ends_the_request_at_once_data() {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("while the service is silent") << Reply::silence();
        QTest::newRow("while waiting after a 429") << Reply::json(429, "{}");
    }
    void an_interruption_ends_the_request_at_once() {
        QFETCH(Reply, reply);
        // An attempt may now last 45 seconds and the wait after a 429 at least 8, so an end within
        // half a second can come only from the interruption.
        options.attempt_timeout_ms = 45000;
        options.rate_limit_wait_ms = 8000;
        server->enqueue(reply);
        auto request =
            worker(random_key(QStringLiteral("AIza")), QStringLiteral("gemini"), QStringLiteral("m"));
        Outcome outcome;
        // run() would wait for the worker's end, so the signals are connected by hand here.
        QObject receiver;
        connect(request.get(), &AIWorker::done, &receiver,
                [&outcome](const QString& t) { outcome.done << t; });
        connect(request.get(), &AIWorker::error, &receiver,
                [&outcome](const QString& t) { outcome.errors << t; });
        request->start();
        QTRY_COMPARE(server->requests().size(), size_t(1));
        // The request has arrived; the extra 100 ms let the 429 reach the worker, so that it is
        // interrupted in its wait and not earlier.
        QTest::qWait(100);
        QElapsedTimer clock;
        clock.start();
        request->requestInterruption();
        // wait() stops this thread's event loop, so the worker has to end by itself, without any
        // further reply from the server.
        QVERIFY(request->wait(2000));
        QVERIFY(clock.elapsed() < 500);
        // Delivers a signal that may still be queued; without this the count of 0 below would
        // prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(outcome.signals(), 0);
        // The interruption must not lead to another attempt either.
        QCOMPARE(server->requests().size(), size_t(1));
    }
};

// Sets up a QCoreApplication without a GUI, enough for the event loop that the queued signals
// need.
QTEST_GUILESS_MAIN(TestAIWorker)
#include "test_ai_worker.moc"
