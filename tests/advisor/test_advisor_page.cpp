/*
 * Drives the advisor page inside a real main window and checks what a user would see, what leaves
 * over HTTP and what is kept in the settings. Each test stores its settings, queues the replies of
 * a local HTTP server, opens the page and then asks questions through the page's own widgets.
 * Answers arrive through the event loop, so most checks on them wait with QTRY_COMPARE, while
 * checks right after a click test what the click does at once. The window fixture and the server
 * are shared by the helpers and made anew for each test.
 */
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "advisor/advisor_components.h"
#include "advisor/advisor_page.h"
#include "advisor/logic/ai_protocol.h"
#include "core/settings_keys.h"
#include "http_server.h"
#include "ledger/logic/day_records.h"
#include "provider_replies.h"
#include "shell/settings_page.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

using Reply = LocalHttpServer::Reply;

// The settings page is in the set as well because the advisor's switched-off view has a button
// that moves the window to it.
ComponentSet components() {
    ComponentSet set;
    set.pages[P_SETTINGS] = _pg_settings;
    add_advisor_components(set);
    return set;
}

// What one row of the chat shows. The format is kept next to the texts because a body such as
// "<b>q</b>" looks the same as a string whether the label would render it or not; only
// Qt::PlainText shows that the tags stay characters.
struct Bubble {
    QString title;
    QString body;
    Qt::TextFormat format;
};

}  // namespace

class TestAdvisorPage : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    std::unique_ptr<LocalHttpServer> server;

    void store(SettingKey key, const QString& value) { fixture->db()->set(key, value); }
    // The fallback text tells a setting that was never written from one that holds "[]", which is
    // what clearing the chat leaves behind.
    QString stored(SettingKey key) { return fixture->db()->get(key, QStringLiteral("<none>")); }
    // The advisor switched on with a Gemini key, every service at the local server.
    void switch_on(bool with_data = false) {
        store(settings_key::ai_enabled, QStringLiteral("true"));
        store(settings_key::ai_data, with_data ? QStringLiteral("true") : QStringLiteral("false"));
        // The key is stored in its protected form. The plain form turns up again only in the
        // request, which the first conversation test checks.
        store(settings_key::ai_key,
              fixture->platform.secrets_.protect(QStringLiteral("AIzaWindowKey0123456789")));
        // All three services share one server and one queue of replies, so a test has to queue its
        // replies in the order in which its questions go out, whichever model is chosen.
        for (SettingKey key : {settings_key::ai_gemini_base_url, settings_key::ai_groq_base_url,
                               settings_key::ai_openai_base_url}) {
            store(key, server->url().toString());
        }
    }
    // Settings that a test depends on are stored before this call, and the database outlives the
    // window, so a second call after dropping the window shows what was kept.
    AdvisorPage* open_page() {
        MainWindow& window = fixture->open(components());
        window.hide_launch_screen();
        window._nav(P_AI);
        return qobject_cast<AdvisorPage*>(window.stack()->widget(P_AI));
    }
    // Looks a widget or layout up by its object name. findChild gives null when the name or the
    // type does not match, and the callers use the result unchecked, so a renamed object in the
    // page has to be renamed here too.
    template <typename T>
    static T* part(AdvisorPage* page, const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    static std::vector<Bubble> bubbles(AdvisorPage* page) {
        std::vector<Bubble> found;
        auto* column = part<QVBoxLayout>(page, "ai_chat_lay");
        for (int i = 0; i < column->count(); ++i) {
            // The column also holds a spacer, which has no widget and is passed over. The rows
            // come out in layout order, so index 0 is the oldest bubble.
            if (QWidget* row = column->itemAt(i)->widget()) {
                auto* title = row->findChild<QLabel*>(QStringLiteral("ai_bubble_title"));
                auto* body = row->findChild<QLabel*>(QStringLiteral("ai_bubble_body"));
                found.push_back({title->text(), body->text(), body->textFormat()});
            }
        }
        return found;
    }
    // Sends by a click on the button, and QPushButton::click does nothing on a disabled button. A
    // second question therefore goes out only once the answer before it is in, which is why the
    // callers wait for the bubble count between two calls.
    static void ask(AdvisorPage* page, const QString& question) {
        auto* field = part<QLineEdit>(page, "ai_in");
        field->setText(question);
        part<QPushButton>(page, "ai_btn")->click();
    }
    // The texts of the request's system instruction and of its one turn.
    static std::pair<QString, QString> gemini_texts(const LocalHttpServer::Request& request) {
        // The instruction is the first of the pair and the question the second. Looking at one
        // turn is enough for Gemini, since the exchange before it travels inside the instruction
        // text, as the test with twenty-five answers shows.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        return {body["system_instruction"].toObject()["parts"].toArray()[0].toObject()["text"].toString(),
                body["contents"].toArray()[0].toObject()["parts"].toArray()[0].toObject()["text"].toString()};
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of a data-driven one, so no
    // conversation or setting carries over.
    void init() {
        fixture = std::make_unique<WindowFixture>();
        server = std::make_unique<LocalHttpServer>();
    }
    void cleanup() {
        // The fixture goes first, and with it the window and its page, so the server is still
        // there while the page is taken down.
        fixture.reset();
        server.reset();
    }

    // The page opens only when the switch is on and there is a Gemini key. The data line and its
    // colour are compared for open rows only, so the closed rows leave both empty.
    void the_switch_and_the_gemini_key_open_the_page_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("gemini");
        QTest::addColumn<bool>("with_data");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("line_colour");
        QTest::newRow("off") << false << "AIzaKey" << false << false << ""
                             << "";
        QTest::newRow("on without a Gemini key, a Groq key only") << true << "" << false << false << ""
                                                                  << "";
        QTest::newRow("on, figures shared")
            << true << "AIzaKey" << true << true << " وصول البيانات: مُفعَّل — توصيات مخصصة"
            << "#2563EB";
        QTest::newRow("on, general advice")
            << true << "AIzaKey" << false << true << " وصول البيانات: مُعطَّل — نصائح عامة"
            << "#D97706";
    }
    void the_switch_and_the_gemini_key_open_the_page() {
        QFETCH(bool, enabled);
        QFETCH(QString, gemini);
        QFETCH(bool, with_data);
        QFETCH(bool, open);
        QFETCH(QString, line);
        QFETCH(QString, line_colour);
        store(settings_key::ai_enabled, enabled ? QStringLiteral("true") : QStringLiteral("false"));
        store(settings_key::ai_data, with_data ? QStringLiteral("true") : QStringLiteral("false"));
        store(settings_key::ai_key,
              gemini.isEmpty() ? QString() : fixture->platform.secrets_.protect(gemini));
        // The Groq key is there in every row, so the closed rows also show that it cannot stand in
        // for the Gemini key.
        store(settings_key::groq_key, fixture->platform.secrets_.protect(QStringLiteral("gsk_only")));
        AdvisorPage* page = open_page();
        // Exactly one of the two views may be visible, so both are checked against the same flag.
        QCOMPARE(part<QWidget>(page, "ai_off")->isVisible(), !open);
        QCOMPARE(part<QWidget>(page, "ai_on")->isVisible(), open);
        auto* badge = part<QLabel>(page, "ai_badge");
        QCOMPARE(badge->text(), open ? QStringLiteral("● مُفعَّل") : QStringLiteral("● غير مُفعَّل"));
        QVERIFY(badge->styleSheet().contains(open ? QStringLiteral("#059669") : QStringLiteral("#F1F5F9")));
        if (open) {
            auto* data_line = part<QLabel>(page, "ai_nl");
            QCOMPARE(data_line->text(), line);
            QVERIFY(data_line->styleSheet().contains(line_colour));
            auto* models = part<QComboBox>(page, "ai_model_combo");
            // Other tests pick a model by its index in this list: 0 is a Gemini model, 2 and 4 go
            // to Groq and 5 goes to OpenAI. Reordering the list would send their questions to
            // another service.
            QCOMPARE(models->count(), 7);
            QCOMPARE(models->currentIndex(), 0);
        } else {
            button_with_text(page, QStringLiteral("⚙️  فتح الإعدادات"))->click();
            QCOMPARE(fixture->window->stack()->currentIndex(), int(P_SETTINGS));
        }
    }

    void a_question_goes_out_and_its_answer_comes_back() {
        // Figures are off here, so the instruction must come without the block of shop data.
        switch_on();
        server->enqueue(
            Reply::json(200, gemini_answer(QStringLiteral("## خطة\n1. **إعلان** <img src=x>")), 400));
        AdvisorPage* page = open_page();
        auto* send = part<QPushButton>(page, "ai_btn");
        auto* field = part<QLineEdit>(page, "ai_in");
        // The blanks around the question are dropped before it is shown, sent and stored, while
        // the <b> tags inside it pass through unchanged.
        ask(page, QStringLiteral("  كيف أزيد المبيعات؟ <b>الآن</b> "));
        // There is no waiting here: the field, the button and the first bubble have to change
        // within the click itself, before the event loop runs again.
        QCOMPARE(field->text(), QString());
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->text(), QStringLiteral("..."));
        QCOMPARE(bubbles(page).size(), size_t(1));
        QCOMPARE(bubbles(page)[0].title, QStringLiteral("You"));
        QCOMPARE(bubbles(page)[0].body, QStringLiteral("كيف أزيد المبيعات؟ <b>الآن</b>"));

        // Enter and the chips do nothing while the answer is out.
        QTRY_COMPARE(server->requests().size(), size_t(1));
        // The field gets text first, as an empty field could by itself explain why Enter sends
        // nothing. These checks count on the answer still being out.
        field->setText(QStringLiteral("سؤال آخر"));
        QTest::keyClick(field, Qt::Key_Return);
        button_with_text(page, QStringLiteral("تسويق"))->click();
        QCOMPARE(bubbles(page).size(), size_t(1));
        QCOMPARE(page->messages().size(), size_t(1));

        // The button's label coming back marks the end of the exchange, and the answer's bubble
        // has to be there by then.
        QTRY_COMPARE(send->text(), QStringLiteral("إرسال"));
        QVERIFY(send->isEnabled());
        const std::vector<Bubble> shown = bubbles(page);
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[1].title, QStringLiteral("Advisor"));
        // The bubble shows the answer turned from Markdown to plain text: "## " becomes a framed
        // heading, "1." becomes ① and the bold marks become «». The img tag is not Markdown and
        // stays as typed.
        QCOMPARE(shown[1].body, QStringLiteral("══ خطة ══\n① «إعلان» <img src=x>"));
        for (const Bubble& bubble : shown) {
            QCOMPARE(bubble.format, Qt::PlainText);
        }
        // Still one request, so neither Enter nor the chip put a question in a queue to be sent
        // later.
        QCOMPARE(server->requests().size(), size_t(1));
        const auto [instruction, question] = gemini_texts(server->requests().front());
        QCOMPARE(question, QStringLiteral("كيف أزيد المبيعات؟ <b>الآن</b>"));
        QVERIFY(instruction.startsWith(QStringLiteral("أنت مستشار أعمال محترف")));
        QVERIFY(!instruction.contains(QStringLiteral("[بيانات المشروع")));
        // Gemini takes its key in the query, in plain form, whereas the Groq test finds it in the
        // Authorization header.
        QCOMPARE(server->requests().front().query, QByteArray("key=AIzaWindowKey0123456789"));
        QCOMPARE(page->messages().size(), size_t(2));
        // History keeps the answer as it came, Markdown included, and not the converted text of
        // the bubble. The text is compared exactly: role stands before content and a blank follows
        // each colon and comma, which QJsonDocument's own writer would not give.
        QCOMPARE(stored(settings_key::ai_chat_history),
                 QStringLiteral(R"([{"role": "user", "content": "كيف أزيد المبيعات؟ <b>الآن</b>"}, )"
                                R"({"role": "assistant", "content": "## خطة\n1. **إعلان** <img src=x>"}])"));

        // A chip sends its own prompt at once and empties the field.
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("خطة"))));
        // An unsent draft is lost when a chip is pressed: it is neither sent nor left in the
        // field.
        field->setText(QStringLiteral("مسودة"));
        button_with_text(page, QStringLiteral("مخزون"))->click();
        QCOMPARE(field->text(), QString());
        QTRY_COMPARE(bubbles(page).size(), size_t(4));
        // The chip's label is one word, but what it sends is a whole question.
        QCOMPARE(gemini_texts(server->requests().back()).second,
                 QStringLiteral("ما أفضل ممارسات إدارة مخزون المتاجر الصغيرة؟"));
    }

    void the_shops_figures_go_with_the_question() {
        switch_on(true);
        store(settings_key::margin_factor, QStringLiteral("0.688"));
        {
            auto db = fixture->db();
            // Clears the table first, so the two costs below are the whole of the fixed costs and
            // the expected figure can be worked out by hand.
            db->exec(QStringLiteral("DELETE FROM fixed_costs"));
            // 600,000 and 330,000 make 930,000. Over 31 days that is 30,000 a day, and 30,000 /
            // 0.688 = 43,604.65, shown as 43,605.
            db->upsert_fc(QStringLiteral("الإيجار"), 600000);
            db->upsert_fc(QStringLiteral("سالم"), 330000);
            upsert_day(*db, QStringLiteral("2026-03-02"), 150000, 0, 4, 0, 0, std::nullopt);
            // A day without sales is not a working day. It is left out of the count, so the block
            // speaks of one day and the average equals the total of 150,000.
            upsert_day(*db, QStringLiteral("2026-03-03"), 0, 0, 0, 0, 0, std::nullopt);
        }
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب"))));
        AdvisorPage* page = open_page();
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        // 930,000 of fixed costs over the 31 days of March, divided by the factor.
        QVERIFY(gemini_texts(server->requests().front())
                    .first.endsWith(QStringLiteral(
                        "\n\n[بيانات المشروع — آخر 1 يوم عمل]\n• إجمالي المبيعات: 150,000 د.ع\n"
                        "• متوسط يومي: 150,000 د.ع\n• نقطة التعادل: 43,605 د.ع\n"
                        "• هامش الربح: 68.8%\nاستخدم هذه البيانات في توصياتك.")));
    }

    void a_failure_is_a_notice_and_the_question_stays() {
        switch_on();
        store(settings_key::groq_key,
              fixture->platform.secrets_.protect(QStringLiteral("gsk_groqkey0123456789")));
        // The first question gets the error and the second gets the answer. Groq replies have the
        // shape of OpenAI's, hence openai_answer for a Groq model.
        server->enqueue(Reply::json(500, "<img src=\"http://x\">down"));
        server->enqueue(Reply::json(200, openai_answer(QStringLiteral("تم"))));
        AdvisorPage* page = open_page();
        part<QComboBox>(page, "ai_model_combo")->setCurrentIndex(2);
        ask(page, QStringLiteral("سؤال أول"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        QCOMPARE(bubbles(page)[1].title, QStringLiteral("Notice"));
        // The notice repeats the body of the failed reply, so text from outside reaches the label.
        // The plain format below keeps its img tag from being rendered.
        QCOMPARE(bubbles(page)[1].body, QStringLiteral("خطأ HTTP 500: <img src=\"http://x\">down"));
        QCOMPARE(bubbles(page)[1].format, Qt::PlainText);
        // A failed exchange writes no history at all, which differs from writing an empty list.
        QCOMPARE(stored(settings_key::ai_chat_history), QStringLiteral("<none>"));
        QVERIFY(part<QPushButton>(page, "ai_btn")->isEnabled());

        ask(page, QStringLiteral("سؤال ثان"));
        QTRY_COMPARE(bubbles(page).size(), size_t(4));
        const QJsonArray sent =
            QJsonDocument::fromJson(server->requests()[1].body).object()["messages"].toArray();
        // One leading entry and the two questions. The failed question stays part of the
        // conversation and is sent again with the next one, but the notice is not: it exists only
        // as a bubble.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[1].toObject()["content"].toString(), QStringLiteral("سؤال أول"));
        QCOMPARE(sent[2].toObject()["content"].toString(), QStringLiteral("سؤال ثان"));
        QCOMPARE(server->requests()[1].header("Authorization"), QByteArray("Bearer gsk_groqkey0123456789"));
    }

    // An answer above the reply cap is not shown and not kept: a notice says why.
    void an_answer_above_the_cap_is_a_notice_and_not_kept() {
        switch_on();
        store(settings_key::groq_key,
              fixture->platform.secrets_.protect(QStringLiteral("gsk_groqkey0123456789")));
        // The cap counts bytes and the string counts characters. U+0634 takes two bytes in UTF-8,
        // so the text alone is already twice the cap before the JSON around it is added.
        server->enqueue(Reply::json(200, openai_answer(QString(MAX_REPLY_BYTES, QChar(0x0634)))));
        AdvisorPage* page = open_page();
        part<QComboBox>(page, "ai_model_combo")->setCurrentIndex(2);
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        QCOMPARE(bubbles(page)[1].title, QStringLiteral("Notice"));
        // The whole answer gives way to the notice; no shortened part of it is shown.
        QCOMPARE(bubbles(page)[1].body, REPLY_TOO_LARGE);
        QCOMPARE(stored(settings_key::ai_chat_history), QStringLiteral("<none>"));
        QVERIFY(part<QPushButton>(page, "ai_btn")->isEnabled());
    }

    void an_openai_model_without_its_key() {
        switch_on();
        AdvisorPage* page = open_page();
        // Row 5 is an OpenAI model, and switch_on stores no key for that service.
        part<QComboBox>(page, "ai_model_combo")->setCurrentIndex(5);
        ask(page, QStringLiteral("سؤال"));
        // Read without waiting: a missing key is found before any request is made, so the notice
        // is there when the click returns.
        const std::vector<Bubble> shown = bubbles(page);
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].title, QStringLiteral("You"));
        QCOMPARE(shown[1].title, QStringLiteral("Notice"));
        QCOMPARE(shown[1].body, QStringLiteral("لا يوجد مفتاح API لـ openai — أضفه في الإعدادات"));
        QVERIFY(part<QPushButton>(page, "ai_btn")->isEnabled());
        QCOMPARE(part<QPushButton>(page, "ai_btn")->text(), QStringLiteral("إرسال"));
        // Two bubbles but one message, because the question is kept and the notice is not.
        QCOMPARE(page->messages().size(), size_t(1));
        QVERIFY(server->requests().empty());
    }

    void twenty_five_answers_are_kept_as_twenty_and_shown_again() {
        switch_on();
        // All the replies are queued ahead in order, so answer i meets question i as long as the
        // questions go out one at a time.
        for (int i = 1; i <= 25; ++i) {
            server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب %1").arg(i))));
        }
        AdvisorPage* page = open_page();
        for (int i = 1; i <= 25; ++i) {
            ask(page, QStringLiteral("سؤال %1").arg(i));
            // Waiting in each round is needed: with an answer still out, the next click would be
            // ignored and the counts would fall behind.
            QTRY_COMPARE(bubbles(page).size(), size_t(2 * i));
        }
        // The limit applies to what is stored. The open page goes on holding all 50 messages.
        QCOMPARE(page->messages().size(), size_t(50));
        const QJsonArray kept =
            QJsonDocument::fromJson(stored(settings_key::ai_chat_history).toUtf8()).array();
        QCOMPARE(kept.size(), 20);
        // Twenty messages are ten exchanges, so of 25 the stored ones run from question 16 to
        // answer 25.
        QCOMPARE(kept.first().toObject()["content"].toString(), QStringLiteral("سؤال 16"));
        QCOMPARE(kept.last().toObject()["content"].toString(), QStringLiteral("جواب 25"));

        // Drops the window but not the database, so the new page starts with no messages and can
        // get them only from the stored text.
        fixture->window.reset();
        page = open_page();
        // The restore may come after the page is shown, so the bubbles are waited for.
        QTRY_COMPARE(bubbles(page).size(), size_t(20));
        QCOMPARE(bubbles(page).front().body, QStringLiteral("سؤال 16"));
        QCOMPARE(bubbles(page).back().title, QStringLiteral("Advisor"));
        QCOMPARE(page->messages().size(), size_t(20));
        QCOMPARE(page->chat_plain().size(), 20);
        // The newest message is in sight.
        QScrollBar* bar = part<QScrollArea>(page, "ai_chat_scroll")->verticalScrollBar();
        // The maximum has to be above zero too. With nothing to scroll, value and maximum would
        // both be 0 and the check would pass without showing anything.
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب 26"))));
        ask(page, QStringLiteral("سؤال 26"));
        QTRY_COMPARE(bubbles(page).size(), size_t(22));
        const QString instruction = gemini_texts(server->requests().back()).first;
        // For Gemini the exchange before the question is added to the instruction as lines of
        // text, each closed by "...". The new question 26 is not among them; it goes as the turn
        // itself.
        QVERIFY(instruction.endsWith(QStringLiteral("- المستخدم: سؤال 25...\n- المستشار: جواب 25...\n")));
    }

    void a_damaged_conversation_is_never_sent() {
        switch_on();
        store(settings_key::groq_key,
              fixture->platform.secrets_.protect(QStringLiteral("gsk_groqkey0123456789")));
        // Valid JSON, but an object where a list is expected, so nothing of it may be taken.
        store(settings_key::ai_chat_history, QStringLiteral(R"({"role": "user", "content": "not a list"})"));
        server->enqueue(Reply::json(200, openai_answer(QStringLiteral("تم"))));
        AdvisorPage* page = open_page();
        // Called directly so that the restore has surely run by the next line. Otherwise an empty
        // chat could just mean that it was still to come.
        page->_restore_ai_history();
        QVERIFY(bubbles(page).empty());
        part<QComboBox>(page, "ai_model_combo")->setCurrentIndex(4);
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        const QJsonArray sent =
            QJsonDocument::fromJson(server->requests()[0].body).object()["messages"].toArray();
        // Groq gets the conversation as separate messages, so anything taken from the stored text
        // would show here as a third element.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].toObject()["content"].toString(), QStringLiteral("سؤال"));
    }

    void the_kept_conversation_takes_only_messages() {
        switch_on();
        // Of the four elements three survive. The number 7 is dropped, {"role": 1} becomes an
        // empty message of the user, and the unknown role "x" is kept and shown under the title
        // Notice.
        store(
            settings_key::ai_chat_history,
            QStringLiteral(
                R"([{"role": "user", "content": "<b>q</b>"}, 7, {"role": 1}, {"role": "x", "content": "n"}])"));
        AdvisorPage* page = open_page();
        QTRY_COMPARE(bubbles(page).size(), size_t(3));
        const std::vector<Bubble> shown = bubbles(page);
        QCOMPARE(shown[0].body, QStringLiteral("<b>q</b>"));
        QCOMPARE(shown[0].format, Qt::PlainText);
        QCOMPARE(shown[1].title, QStringLiteral("You"));
        QCOMPARE(shown[1].body, QString());
        QCOMPARE(shown[2].title, QStringLiteral("Notice"));
        QCOMPARE(page->messages().size(), size_t(3));
    }

    void a_conversation_begun_before_the_restore_is_not_doubled() {
        switch_on();
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب"))));
        AdvisorPage* page = open_page();
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        // By now the stored history holds the same two messages. Restoring over a conversation
        // already begun would show them twice, four bubbles in place of two, so the call must
        // leave the page alone.
        page->_restore_ai_history();
        QCOMPARE(bubbles(page).size(), size_t(2));
        QCOMPARE(page->messages().size(), size_t(2));
    }

    void clear_empties_the_chat_and_the_kept_conversation() {
        switch_on();
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب"))));
        AdvisorPage* page = open_page();
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        // Makes sure there is something to clear, so the "[]" found after the click was written by
        // it.
        QVERIFY(stored(settings_key::ai_chat_history) != QStringLiteral("[]"));
        button_with_text(page, QStringLiteral("مسح"))->click();
        QVERIFY(bubbles(page).empty());
        QVERIFY(page->messages().empty());
        QVERIFY(page->chat_plain().isEmpty());
        QCOMPARE(stored(settings_key::ai_chat_history), QStringLiteral("[]"));
        auto* column = part<QVBoxLayout>(page, "ai_chat_lay");
        // bubbles() passes over items without a widget, so the layout is counted directly: no row
        // is left behind and the spacer stays.
        QCOMPARE(column->count(), 1);
        QVERIFY(column->itemAt(0)->spacerItem() != nullptr);
    }

    void copy_puts_the_conversation_on_the_clipboard() {
        switch_on();
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("**نعم**"))));
        AdvisorPage* page = open_page();
        // A known text on the clipboard shows that copying an empty chat neither overwrites it nor
        // brings up a toast.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        button_with_text(page, QStringLiteral("نسخ"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(toast_text(*fixture->window), QString());

        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        button_with_text(page, QStringLiteral("نسخ"))->click();
        // Each message is its title, a line break and its text, with an empty line between
        // messages. The text is the converted one from the bubble, so the bold marks arrive as «».
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("You\nسؤال\n\nAdvisor\n«نعم»"));
        QCOMPARE(toast_text(*fixture->window), QStringLiteral("تم نسخ المحادثة إلى الحافظة"));
    }

    void the_bubbles_fill_the_conversation_width() {
        switch_on();
        server->enqueue(Reply::json(200, gemini_answer(QStringLiteral("جواب"))));
        AdvisorPage* page = open_page();
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(bubbles(page).size(), size_t(2));
        // Qt itself gives the viewport this object name. Its width leaves out a visible scroll
        // bar, which the width of the scroll area would include.
        const int viewport = part<QWidget>(page, "ai_chat_scroll")
                                 ->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))
                                 ->width();
        // The width settles only after the layout has run, so the newest row is waited for. With a
        // viewport of 800, a row is at least 764 wide and a bubble 728.
        QTRY_COMPARE(page->findChildren<QWidget*>(QStringLiteral("ai_bubble_row")).last()->minimumWidth(),
                     viewport - 36);
        for (QWidget* bubble : page->findChildren<QWidget*>(QStringLiteral("ai_bubble"))) {
            QCOMPARE(bubble->minimumWidth(), viewport - 72);
        }
    }

    void closing_while_the_service_never_answers() {
        switch_on();
        // The server takes the request and sends nothing, so the page's request stays open until
        // the window goes.
        server->set_fallback(Reply::silence());
        AdvisorPage* page = open_page();
        ask(page, QStringLiteral("سؤال"));
        QTRY_COMPARE(server->requests().size(), size_t(1));
        // One open connection now gives meaning to the zero at the end: it was the closing window
        // that ended it.
        QCOMPARE(server->open_connections(), 1);
        QElapsedTimer clock;
        clock.start();
        fixture->window->close();
        fixture->window.reset();
        // An attempt may run for 45,000 ms before it times out, so staying under 3,000 shows that
        // closing cuts the request off and does not wait for it.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // The server learns of the closed connection through the event loop, so this is waited for
        // and not part of the measured time.
        QTRY_COMPARE(server->open_connections(), 0);
    }
};

// Starts a full widget application, which the window needs. The .moc include below is required
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestAdvisorPage)
#include "test_advisor_page.moc"
