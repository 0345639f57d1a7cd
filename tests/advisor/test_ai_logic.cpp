/*
 * Checks the advisor's rules without a window or a network: turning Markdown into plain text,
 * reading and writing the stored conversation, accepting a service address, working out the shop's
 * figures and planning a send. Most tests are pairs, where the function ending in _data fills a
 * table and its partner runs once for each row. Expected texts are written out in full, so a
 * change of wording, rounding or spacing shows up here. Tests that need settings or ledger entries
 * open a database in a temporary folder of their own.
 */
#include <QTest>

#include "advisor/logic/ai_history.h"
#include "advisor/logic/ai_protocol.h"
#include "advisor/logic/ai_send.h"
#include "advisor/logic/md_plain.h"
#include "core/settings_keys.h"
#include "fixtures.h"
#include "ledger/logic/day_records.h"

using namespace nuvra;
using namespace nuvra::testing;

// Lets a list of messages be a column type in a Qt Test table.
Q_DECLARE_METATYPE(ChatMessages)

class TestAiLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markdown_becomes_plain_text_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("plain");
        QTest::newRow("three lines") << "## Plan\n1. **Ads** now\n- `x`"
                                     << "══ Plan ══\n① «Ads» now\n• ‹x›";
        // The rule for three marks takes the first three of "####", and the fourth stays as part
        // of the heading's text: "# D".
        QTest::newRow("headings of three, two and one") << "### A\n## B\n# C\n#### D"
                                                        << "┄┄┄ A ┄┄┄\n══ B ══\n◆ C\n┄┄┄ # D ┄┄┄";
        // Line breaks count as blanks after a heading mark, so the mark and the title two lines
        // below become one line.
        QTest::newRow("a heading's blanks may run over a line break") << "#\n\nTitle"
                                                                      << "◆ Title";
        // The same holds for three marks: the break is taken as a blank, and the x of the next
        // line becomes the heading.
        QTest::newRow("a bare heading mark stays") << "###\nx"
                                                   << "┄┄┄ x ┄┄┄";
        // Bold is replaced before italics. In ***c*** the bold pair takes the outer marks and
        // leaves «*c»*, and the italic pair then turns that into «_c»_.
        QTest::newRow("bold before italics") << "**a** and *b* and ***c***"
                                             << "«a» and _b_ and «_c»_";
        QTest::newRow("marks never span lines") << "*a\nb*"
                                                << "*a\nb*";
        // A match that took as much as it could would join both pieces into one, ‹a` b `c›.
        QTest::newRow("shortest text between marks") << "`a` b `c`"
                                                     << "‹a› b ‹c›";
        // A no-break space counts as a blank and several blanks shrink to one. With no blank after
        // the dash, as in the third line, there is no bullet.
        QTest::newRow("bullets of either mark, Unicode blanks") << "-\u00a0one\n*  two\n-three"
                                                                << "• one\n• two\n-three";
        // There are circled signs for the single digits 1 to 9 here, so 10 and 0 keep their plain
        // form. The tab after 9 becomes a blank.
        QTest::newRow("numbers 1 to 9 only") << "1. a\n9.\tb\n10. c\n0. d"
                                             << "① a\n⑨ b\n10. c\n0. d";
        QTest::newRow("a number's blanks may run over a line break") << "2.\n\nnext"
                                                                     << "② next";
        QTest::newRow("Arabic and emoji") << "# خطة 😀\n- **بيع**"
                                          << "◆ خطة 😀\n• «بيع»";
    }
    void markdown_becomes_plain_text() {
        QFETCH(QString, answer);
        QFETCH(QString, plain);
        QCOMPARE(_md_to_plain(answer), plain);
    }

    // The taken column separates two results that both hold no messages: a conversation that is
    // readable but empty, and a text that is no conversation at all.
    void the_stored_conversation_read_back_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<ChatMessages>("messages");
        const ChatMessage q{QStringLiteral("user"), QStringLiteral("سؤال 😀\n")};
        const ChatMessage a{QStringLiteral("assistant"), QStringLiteral("جواب")};
        QTest::newRow("empty text") << "" << true << ChatMessages{};
        QTest::newRow("empty list") << "[]" << true << ChatMessages{};
        QTest::newRow("as stored")
            << R"([{"role": "user", "content": "سؤال 😀\n"}, {"role": "assistant", "content": "جواب"}])"
            << true << ChatMessages{q, a};
        // The number, the text, the null and the inner list are dropped. Objects are kept even
        // with wrong fields: a role that is missing or not a text becomes "user", and such a
        // content becomes an empty text.
        QTest::newRow("odd elements dropped, odd fields defaulted")
            << R"([1, "x", null, [], {"role": 5, "content": null}, {"content": "hi"}, {"role": "assistant"}])"
            << true
            << ChatMessages{{QStringLiteral("user"), QString()},
                            {QStringLiteral("user"), QStringLiteral("hi")},
                            {QStringLiteral("assistant"), QString()}};
        QTest::newRow("an object") << R"({"role": "user", "content": "x"})" << false << ChatMessages{};
        // Valid JSON again, but a string whose characters merely look like a list. It is not
        // parsed a second time.
        QTest::newRow("a text") << R"("[]")" << false << ChatMessages{};
        QTest::newRow("not JSON") << "[{\"role\": " << false << ChatMessages{};
    }
    void the_stored_conversation_read_back() {
        QFETCH(QString, stored);
        QFETCH(bool, taken);
        QFETCH(ChatMessages, messages);
        const std::optional<ChatMessages> read = read_ai_history(stored);
        QCOMPARE(read.has_value(), taken);
        // A refused text gives an empty optional, which must not be dereferenced, so the messages
        // are compared only for accepted rows.
        if (taken) {
            QCOMPARE(*read, messages);
        }
    }

    void the_stored_conversation_keeps_the_last_twenty() {
        ChatMessages messages;
        for (int i = 1; i <= 25; ++i) {
            messages.push_back({QStringLiteral("user"), QStringLiteral("س%1").arg(i)});
        }
        const QString stored = stored_ai_history(messages);
        // Of 25 messages the last 20 are kept, numbers 6 to 25, with the oldest of them first.
        QVERIFY(stored.startsWith(QStringLiteral(R"([{"role": "user", "content": "س6"}, )")));
        QVERIFY(stored.endsWith(QStringLiteral(R"({"role": "user", "content": "س25"}])")));
        QCOMPARE(read_ai_history(stored)->size(), size_t(20));
        // An empty conversation is stored as an empty list, the same text that the page's clear
        // button leaves in the settings.
        QCOMPARE(stored_ai_history({}), QStringLiteral("[]"));
    }

    void a_base_address_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("taken");
        // A refused address raises no error. The caller gets this default in its place, so each
        // refused row expects it.
        const QString fallback = QStringLiteral("https://api.groq.com");
        QTest::newRow("missing") << "" << fallback;
        QTest::newRow("blank") << "   " << fallback;
        QTest::newRow("https") << "https://proxy.example.org"
                               << "https://proxy.example.org";
        // The slash at the end goes, and the path before it stays part of the address.
        QTest::newRow("https with a path") << "https://proxy.example.org/llm/"
                                           << "https://proxy.example.org/llm";
        QTest::newRow("http to the loopback") << "http://127.0.0.1:8080"
                                              << "http://127.0.0.1:8080";
        QTest::newRow("http to the IPv6 loopback") << "http://[::1]:8080"
                                                   << "http://[::1]:8080";
        // The host is the default's own and it is still refused: plain http outside the loopback
        // is replaced by the default, whatever the host.
        QTest::newRow("http elsewhere") << "http://api.groq.com" << fallback;
        QTest::newRow("http to the network") << "http://192.168.1.5" << fallback;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << fallback;
        // User details or a query rule an address out even when it is https.
        QTest::newRow("with a user") << "https://me:pw@proxy.example.org" << fallback;
        QTest::newRow("with a query") << "https://proxy.example.org?key=1" << fallback;
        QTest::newRow("no host") << "https:///path" << fallback;
        QTest::newRow("not an address") << "not an address" << fallback;
    }
    void a_base_address() {
        QFETCH(QString, configured);
        QFETCH(QString, taken);
        QCOMPARE(accepted_base_url(configured, QStringLiteral("https://api.groq.com")).toString(), taken);
    }

    // http is taken only to a loopback address, in any of the forms an address may be written in.
    void http_only_to_a_loopback_address_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("taken");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("the top of 127/8") << "127.255.255.255" << true;
        // The next rows write one and the same address in other ways. A missing part is filled
        // with zeros, a leading 0 means octal (0177 is 127) and 0x means hexadecimal.
        QTest::newRow("short") << "127.1" << true;
        QTest::newRow("octal") << "0177.0.0.1" << true;
        QTest::newRow("hexadecimal") << "0x7f.0.0.1" << true;
        // The four bytes as a single number: 127 * 16,777,216 + 1 = 2,130,706,433.
        QTest::newRow("one number") << "2130706433" << true;
        QTest::newRow("leading zeros") << "127.000.000.001" << true;
        // This row and the next are the neighbours just outside the block, so a limit that is off
        // by one would show.
        QTest::newRow("below 127/8") << "126.255.255.255" << false;
        QTest::newRow("above 127/8") << "128.0.0.1" << false;
        QTest::newRow("any") << "0.0.0.0" << false;
        // With a fifth part this is no longer a number but a host name, which may lead to any
        // machine. Comparing only the beginning of the text would let it through.
        QTest::newRow("a fifth part") << "127.0.0.1.nip.io" << false;
        QTest::newRow("a trailing dot") << "127.0.0.1." << false;
        QTest::newRow("beyond a byte") << "127.0.0.256" << false;
        // A name is refused even if it usually means this machine, since the rule goes by the
        // address as written.
        QTest::newRow("localhost") << "localhost" << false;
        QTest::newRow("Arabic digits") << "١٢٧.٠.٠.١" << false;
        QTest::newRow("::1") << "[::1]" << true;
        QTest::newRow("::1 in full") << "[0:0:0:0:0:0:0:1]" << true;
        // Inside a URL the percent sign before a zone is itself written as %25. The zone does not
        // change which address it is.
        QTest::newRow("::1 with a zone") << "[::1%25lo]" << true;
        QTest::newRow("::1 as IPv4 compatible") << "[::0.0.0.1]" << true;
        QTest::newRow("mapped 127/8") << "[::FFFF:127.0.0.1]" << true;
        // 7f00 and 1 are the last two groups: 7f is 127, and the remaining three bytes are 0, 0
        // and 1.
        QTest::newRow("mapped 127/8 in hexadecimal") << "[::ffff:7f00:1]" << true;
        QTest::newRow("mapped with a zone") << "[::ffff:127.0.0.1%25x]" << true;
        QTest::newRow("mapped elsewhere") << "[::ffff:128.0.0.1]" << false;
        // Without the ffff group the address is not a mapped one, so its tail does not count as
        // IPv4 and http is refused.
        QTest::newRow("IPv4 compatible 127/8") << "[::127.0.0.1]" << false;
        QTest::newRow("translated 127/8") << "[64:ff9b::127.0.0.1]" << false;
        QTest::newRow("::2") << "[::2]" << false;
        QTest::newRow("::") << "[::]" << false;
        // Here the 1 stands in the last group but one, so the address is 65,536 and not 1.
        QTest::newRow("::1:0") << "[::1:0]" << false;
        QTest::newRow("link-local with a zone") << "[fe80::1%25eth0]" << false;
        QTest::newRow("a future form") << "[v1.x]" << false;
    }
    void http_only_to_a_loopback_address() {
        QFETCH(QString, host);
        QFETCH(bool, taken);
        const QString fallback = QStringLiteral("https://api.openai.com");
        const QUrl accepted = accepted_base_url(QStringLiteral("http://%1:8080").arg(host), fallback);
        // An accepted http address can never equal the https default, so being different from it
        // means being taken.
        QCOMPARE(accepted != QUrl(fallback), taken);
        // The same host goes through with https in every row. The refusals above therefore come
        // from the http rule and not from a host that could not be read.
        QCOMPARE(accepted_base_url(QStringLiteral("https://%1:8080").arg(host), fallback) != QUrl(fallback),
                 true);
    }

    void cuts_and_trims_count_characters() {
        // The emoji is one character but two UTF-16 units. Cutting by QString's own count would
        // keep half of it.
        QCOMPARE(first_chars(QStringLiteral("a😀b"), 2), QStringLiteral("a😀"));
        QCOMPARE(first_chars(QStringLiteral("a😀b"), 1), QStringLiteral("a"));
        QCOMPARE(first_chars(QStringLiteral("ab"), 5), QStringLiteral("ab"));
        // Trimming takes off an em space, the separator U+001C, a no-break space and U+0085, and
        // leaves the blank between x and y. The zero-width space in the next check is not a blank
        // and stays.
        QCOMPARE(trim_space(QStringLiteral("\u2003\u001c x y\u00a0\u0085")), QStringLiteral("x y"));
        QCOMPARE(trim_space(QStringLiteral("\u200bx")), QStringLiteral("\u200bx"));
        // These three bytes would be the lone surrogate U+D800, which UTF-8 does not allow. The
        // strict reader gives no value at all and puts no replacement character in.
        QVERIFY(!strict_utf8(QByteArray("\xed\xa0\x80")).has_value());
        QCOMPARE(*strict_utf8(QByteArray("\xd8\xa8")), QStringLiteral("ب"));
    }

    void the_shop_figures_data() {
        QTest::addColumn<QList<double>>("sales");
        QTest::addColumn<double>("daily_fixed_cost");
        QTest::addColumn<double>("margin_factor");
        QTest::addColumn<QString>("block");
        // Builds the expected block from figures given as finished texts, so the rows spell out
        // separators and rounding themselves. In the template %5 is the margin's place, and the
        // percent sign after it is an ordinary character.
        const auto block = [](const char* days, const char* total, const char* average,
                              const char* break_even, const char* margin) {
            return QStringLiteral(
                       "\n\n[بيانات المشروع — آخر %1 يوم عمل]\n• إجمالي المبيعات: %2 د.ع\n"
                       "• متوسط يومي: %3 د.ع\n• نقطة التعادل: %4 د.ع\n• هامش الربح: %5%\n"
                       "استخدم هذه البيانات في توصياتك.")
                .arg(QString::fromUtf8(days), QString::fromUtf8(total), QString::fromUtf8(average),
                     QString::fromUtf8(break_even), QString::fromUtf8(margin));
        };
        // Neither zero nor a negative amount makes a day with sales. With no such day the average
        // is 0, and with a factor of 0 the break-even is 0 as well, so nothing is divided by zero.
        QTest::newRow("no day with sales, no factor")
            << QList<double>{0, -50} << 45666.67 << 0.0 << block("0", "0", "0", "0", "0.0");
        // Two days count: 100,000 + 250,000.5 = 350,000.5, shown as 350,000, with an average of
        // 175,000.25. The break-even is 45,666.67 / 0.688 = 66,375.97, shown as 66,376.
        QTest::newRow("days without sales left out")
            << QList<double>{100000, 0, 250000.5, -20} << 45666.67 << 0.688
            << block("2", "350,000", "175,000", "66,376", "68.8");
        QList<double> many;
        // Days of 1,000 up to 25,000. The last 20 run from 6,000 to 25,000, which makes 310,000 in
        // all and 15,500 on average.
        for (int i = 1; i <= 25; ++i) {
            many << i * 1000.0;
        }
        QTest::newRow("the last 20 days with sales")
            << many << 0.0 << 0.25 << block("20", "310,000", "15,500", "0", "25.0");
        // Halves go to the even neighbour, so 2.5 becomes 2 and not 3. The break-even is 12.5 /
        // 12.3456 = 1.01, and the margin of 1,234.56% is written with one decimal and no
        // separator.
        QTest::newRow("half to even, margin without separators")
            << QList<double>{2.5} << 12.5 << 12.3456 << block("1", "2", "2", "1", "1234.6");
    }
    void the_shop_figures() {
        QFETCH(QList<double>, sales);
        QFETCH(double, daily_fixed_cost);
        QFETCH(double, margin_factor);
        QFETCH(QString, block);
        std::vector<DayRecord> days;
        int day = 1;
        for (const double amount : sales) {
            DayRecord record;
            // Dates count up from the first of January with two digits, so the list runs from the
            // oldest day to the newest and "the last 20" are those at its end. The longest row has
            // 25 days and stays within the month.
            record.date = QStringLiteral("2026-01-%1").arg(day++, 2, 10, QLatin1Char('0'));
            record.sales = amount;
            days.push_back(record);
        }
        QCOMPARE(figures_block(shop_figures(days, daily_fixed_cost, margin_factor)), block);
    }

    void the_figures_come_from_the_ledger() {
        TempProgramDir dir;
        auto db = dir.open_db();
        db->exec(QStringLiteral("DELETE FROM fixed_costs"));
        db->upsert_fc(QStringLiteral("الإيجار"), 600000);
        db->upsert_fc(QStringLiteral("سالم"), 330000);
        // This day lies in the month before the date asked about and still counts: 120,000 +
        // 95,000.5 = 215,000.5, shown as 215,000. The day with no sales between them is left out.
        upsert_day(*db, QStringLiteral("2026-02-27"), 120000, 0, 3, 0, 0, std::nullopt);
        upsert_day(*db, QStringLiteral("2026-03-01"), 0, 5000, 0, 0, 0, std::nullopt);
        upsert_day(*db, QStringLiteral("2026-03-02"), 95000.5, 0, 2, 0, 0, std::nullopt);
        // March has 31 days, so 930,000 of fixed costs are 30,000 a day, and 30,000 / 0.6 gives
        // the break-even of 50,000.
        const QString prompt = ai_system_prompt(*db, true, 0.6, QDate(2026, 3, 16));
        QCOMPARE(prompt,
                 AI_SYSTEM_PROMPT +
                     QStringLiteral("\n\n[بيانات المشروع — آخر 2 يوم عمل]\n• إجمالي المبيعات: 215,000 د.ع\n"
                                    "• متوسط يومي: 107,500 د.ع\n• نقطة التعادل: 50,000 د.ع\n"
                                    "• هامش الربح: 60.0%\nاستخدم هذه البيانات في توصياتك."));
        // With sharing off, the prompt is the bare instruction, although the ledger has the same
        // figures.
        QCOMPARE(ai_system_prompt(*db, false, 0.6, QDate(2026, 3, 16)), AI_SYSTEM_PROMPT);
    }

    // The row is the model's place in the page's list, and it settles provider and model together.
    // An index beyond the list, such as 9, falls back to row 0.
    void a_send_plan_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("notice");
        QTest::newRow("gemini takes the window's key") << 1 << "gemini"
                                                       << "gemini-1.5-flash"
                                                       << "AIzaWindow"
                                                       << "";
        QTest::newRow("groq reads its setting") << 3 << "groq"
                                                << "mixtral-8x7b-32768"
                                                << "gsk_stored"
                                                << "";
        QTest::newRow("openai without a key") << 6 << "openai"
                                              << "gpt-4o"
                                              << ""
                                              << "لا يوجد مفتاح API لـ openai — أضفه في الإعدادات";
        QTest::newRow("a row out of range is row 0") << 9 << "gemini"
                                                     << "gemini-2.5-flash"
                                                     << "AIzaWindow"
                                                     << "";
    }
    void a_send_plan() {
        QFETCH(int, row);
        QFETCH(QString, provider);
        QFETCH(QString, model);
        QFETCH(QString, key);
        QFETCH(QString, notice);
        TempProgramDir dir;
        auto db = dir.open_db();
        // One address that is accepted and one that is refused, while Gemini's is left unset. The
        // checks at the end expect the first as given and the defaults for the other two.
        db->set(settings_key::ai_groq_base_url, QStringLiteral("http://127.0.0.1:9"));
        db->set(settings_key::ai_openai_base_url, QStringLiteral("http://example.com"));
        QStringList read;
        // The false leaves the shop's figures out, so the plan's system text must be the plain
        // prompt.
        const AiSendPlan plan = plan_ai_send(
            *db, {false, QStringLiteral("AIzaWindow"), 0.5, row, QDate(2026, 3, 16)},
            [&read](SettingKey setting) {
                // Stands in for the reader of stored keys and notes each setting it is asked for,
                // so the test can tell which keys were looked up and not only what came back.
                read << setting.text();
                return setting.text() == QStringLiteral("groq_key") ? QStringLiteral("gsk_stored")
                                                                    : QString();
            });
        QCOMPARE(plan.provider, provider);
        QCOMPARE(plan.model, model);
        QCOMPARE(plan.key, key);
        QCOMPARE(plan.notice, notice);
        QCOMPARE(plan.system, AI_SYSTEM_PROMPT);
        // Gemini's key comes in with the call, so nothing is read. The other providers read
        // exactly one setting, their own, even when it turns out to hold no key.
        QCOMPARE(read.size(), provider == QStringLiteral("gemini") ? 0 : 1);
        QCOMPARE(plan.options.groq_base.toString(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(plan.options.openai_base.toString(), OPENAI_DEFAULT_BASE);
        QCOMPARE(plan.options.gemini_base.toString(), GEMINI_DEFAULT_BASE);
        // One attempt may take 45 seconds. The waits after a rate limit and after a timeout are
        // separate values, 8 and 5 seconds.
        QCOMPARE(plan.options.attempt_timeout_ms, 45000);
        QCOMPARE(plan.options.rate_limit_wait_ms, 8000);
        QCOMPARE(plan.options.timeout_wait_ms, 5000);
    }

    // A key an earlier version stored with a line break or a blank inside is not sent.
    void a_stored_key_with_a_break_inside_is_not_sent_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("notice");
        // In an HTTP request a line break ends a header, so the rest of such a key would be read
        // as a header of its own.
        QTest::newRow("groq, a header after a line break")
            << 2 << "gsk_a\r\nX-Injected: 1"
            << "مفتاح API لـ groq غير صالح — أدخله من جديد في الإعدادات";
        QTest::newRow("openai, a blank inside")
            << 5 << "sk-a b"
            << "مفتاح API لـ openai غير صالح — أدخله من جديد في الإعدادات";
        QTest::newRow("openai, a control character")
            << 6 << "sk-a\x01"
            << "مفتاح API لـ openai غير صالح — أدخله من جديد في الإعدادات";
        // Gemini's key travels in the address and not in a header, but a blank inside it is
        // refused just the same.
        QTest::newRow("gemini, a tab inside") << 0 << "AIza\tb"
                                              << "مفتاح API لـ gemini غير صالح — أدخله من جديد في الإعدادات";
    }
    void a_stored_key_with_a_break_inside_is_not_sent() {
        QFETCH(int, row);
        QFETCH(QString, stored);
        QFETCH(QString, notice);
        TempProgramDir dir;
        auto db = dir.open_db();
        // The stored text is given twice, as the window's key and as the reader's answer. Row 0
        // takes the first and the Groq and OpenAI rows the second, so one body covers both ways
        // in.
        const AiSendPlan plan = plan_ai_send(*db, {false, stored, 0.5, row, QDate(2026, 3, 16)},
                                             [&stored](SettingKey) { return stored; });
        // A plan with a notice is not ready to send, and the notice names the provider whose key
        // has to be entered again.
        QVERIFY(!plan.ready());
        QCOMPARE(plan.notice, notice);
    }
};

// Runs with a core application only, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestAiLogic)
#include "test_ai_logic.moc"
