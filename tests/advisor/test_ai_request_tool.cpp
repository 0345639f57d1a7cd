#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings_keys.h"
#include "fixtures.h"
#include "http_server.h"
#include "provider_replies.h"

using namespace nuvra;
using namespace nuvra::testing;

// nuvra_ai_request: one request prepared from the database as the page prepares it after a restart,
// with the real secret store under a home folder of the test's own.
class TestAiRequestTool : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Both are made anew by init() and dropped by cleanup(), unlike home.
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<LocalHttpServer> server;

    // Runs the tool to its end while the local server answers; its standard output.
    QString run(const QStringList& arguments, int* status = nullptr) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        tool.setProcessEnvironment(environment);
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvra_ai_request"), arguments);
        if (!tool.waitForStarted(5000)) {
            return QStringLiteral("<not started>");
        }
        QElapsedTimer clock;
        clock.start();
        while (tool.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            QTest::qWait(10);
        }
        if (status != nullptr) {
            *status = tool.exitCode();
        }
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    void store(SettingKey key, const QString& value) { dir->open_db()->set(key, value); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempProgramDir>();
        server = std::make_unique<LocalHttpServer>();
        dir->open_db();
    }
    void cleanup() {
        server.reset();
        dir.reset();
    }

    void off_until_switched_on_with_a_key() {
        QCOMPARE(run({dir->db_path(), QStringLiteral("سؤال")}), QStringLiteral("off\n"));
        store(settings_key::ai_enabled, QStringLiteral("true"));
        // The switch alone is not enough: without a key the answer is still "off".
        QCOMPARE(run({dir->db_path(), QStringLiteral("سؤال")}), QStringLiteral("off\n"));
    }

    void a_request_as_after_a_restart() {
        QCOMPARE(run({dir->db_path(), QStringLiteral("--store-key"), QStringLiteral("ai_key"),
                      QStringLiteral("AIzaToolKey")}),
                 QStringLiteral("done\nstored\n"));
        QVERIFY(dir->open_db()->get(settings_key::ai_key, QString()).startsWith(QStringLiteral("nvsb1:")));
        store(settings_key::ai_enabled, QStringLiteral("true"));
        store(settings_key::ai_gemini_base_url, server->url().toString());
        store(
            settings_key::ai_chat_history,
            QStringLiteral(
                R"([{"role": "user", "content": "سؤال سابق"}, {"role": "assistant", "content": "جواب سابق"}])"));
        server->enqueue(LocalHttpServer::Reply::json(200, gemini_answer(QStringLiteral(" **نعم** \n"))));
        int status = -1;
        QCOMPARE(run({dir->db_path(), QStringLiteral("سؤال جديد")}, &status),
                 QStringLiteral("done\n**نعم**\n"));
        QCOMPARE(status, 0);
        QCOMPARE(server->requests().size(), size_t(1));
        const LocalHttpServer::Request& sent = server->requests().front();
        QCOMPARE(sent.query, QByteArray("key=AIzaToolKey"));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QVERIFY(body["system_instruction"]
                    .toObject()["parts"]
                    .toArray()[0]
                    .toObject()["text"]
                    .toString()
                    .endsWith(QStringLiteral("- المستخدم: سؤال سابق...\n- المستشار: جواب سابق...\n")));
    }

    void errors_and_notices() {
        run({dir->db_path(), QStringLiteral("--store-key"), QStringLiteral("ai_key"),
             QStringLiteral("AIzaToolKey")});
        store(settings_key::ai_enabled, QStringLiteral("true"));
        store(settings_key::ai_gemini_base_url, server->url().toString());
        // Row 6 is an openai model, and the stored key does not serve it.
        QCOMPARE(
            run({dir->db_path(), QStringLiteral("سؤال"), QStringLiteral("--model-row"), QStringLiteral("6")}),
            QStringLiteral("error\nلا يوجد مفتاح API لـ openai — أضفه في الإعدادات\n"));
        server->enqueue(LocalHttpServer::Reply::json(429, "{}"));
        server->enqueue(LocalHttpServer::Reply::json(429, "{}"));
        server->enqueue(LocalHttpServer::Reply::json(429, "{}"));
        QCOMPARE(run({dir->db_path(), QStringLiteral("سؤال"), QStringLiteral("--rate-limit-wait-ms"),
                      QStringLiteral("20")}),
                 QStringLiteral("error\nتجاوز حد الطلبات بعد 3 محاولات — انتظر دقيقة ثم أعد.\n"));
        // Three requests for the whole test: the openai run sent none, and the other stopped after
        // its third 429.
        QCOMPARE(server->requests().size(), size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestAiRequestTool)
#include "test_ai_request_tool.moc"
