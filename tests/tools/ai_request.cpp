// Runs one advisor request from a database as the program would send it after a restart:
//   nuvra_ai_request DB QUESTION [--model-row N] [--attempt-timeout-ms N] [--rate-limit-wait-ms N]
//                    [--timeout-wait-ms N]
//   nuvra_ai_request DB --store-key NAME VALUE
// Prints "done", "error" or "off" on the first line and the text after it.

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "advisor/logic/ai_history.h"
#include "advisor/logic/ai_send.h"
#include "advisor/logic/ai_worker.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "platform/ai_keys.h"
#include "platform/platform.h"

using namespace nuvra;

namespace {

// The text goes to stderr, which leaves stdout to report(). The 2 is returned straight from main
// as the exit status for a bad command line, apart from report()'s 0 and 1 and the 3 of a caught
// exception.
int usage() {
    std::fputs(
        "usage: nuvra_ai_request DB QUESTION [--model-row N] [--attempt-timeout-ms N]"
        " [--rate-limit-wait-ms N] [--timeout-wait-ms N]\n"
        "       nuvra_ai_request DB --store-key NAME VALUE\n",
        stderr);
    return 2;
}

// The exit status follows from the outcome word alone: "done" gives 0, while "error" and "off"
// both give 1, so a caller has to read the first line to tell those two apart. Empty text adds no
// second line.
int report(const QString& outcome, const QString& text = QString()) {
    QTextStream out(stdout);
    out << outcome << '\n';
    if (!text.isEmpty()) {
        out << text << '\n';
    }
    return outcome == QStringLiteral("done") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program's own name, so that the same key file protects the keys.
    QCoreApplication::setApplicationName(APP_WORD);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        return usage();
    }
    try {
        DB db(args[0]);
        const std::unique_ptr<platform::Platform> machine = platform::make_linux_platform();
        platform::SecretStore& secrets = machine->secrets();

        // The flag stands where the question otherwise would, so a question of exactly this text
        // can't be sent.
        if (args[1] == QStringLiteral("--store-key")) {
            const SettingKey names[] = {settings_key::ai_key, settings_key::groq_key,
                                        settings_key::openai_key};
            const auto named = std::find_if(std::begin(names), std::end(names),
                                            [&args](SettingKey name) { return name.text() == args[2]; });
            if (args.size() != 4 || named == std::end(names)) {
                return usage();
            }
            _store_ai_key(db, secrets, *named, args[3].trimmed());
            return report(QStringLiteral("done"), QStringLiteral("stored"));
        }

        const QString question = args[1].trimmed();
        int model_row = 0;
        // An empty entry keeps the plan's own timing. A given 0 counts as a value and replaces it.
        std::optional<int> timings[3];
        // The order here fixes the index into timings, which is read by number further down: 0 is
        // the attempt timeout, 1 the rate limit wait, 2 the timeout wait. Change both places
        // together.
        const QStringList timing_flags = {QStringLiteral("--attempt-timeout-ms"),
                                          QStringLiteral("--rate-limit-wait-ms"),
                                          QStringLiteral("--timeout-wait-ms")};
        // Options come in pairs of flag and number from index 2. A flag at the end without its
        // number makes args.value() return an empty string, toInt() then fails, and the usage text
        // is shown.
        for (qsizetype i = 2; i < args.size(); i += 2) {
            bool read = false;
            const int value = args.value(i + 1).toInt(&read);
            if (!read || value < 0) {
                return usage();
            }
            if (args[i] == QStringLiteral("--model-row")) {
                if (value >= int(AIWorker::MODELS.size())) {
                    return usage();
                }
                model_row = value;
            } else if (timing_flags.contains(args[i])) {
                timings[timing_flags.indexOf(args[i])] = value;
            } else {
                return usage();
            }
        }
        if (question.isEmpty()) {
            return usage();
        }

        const auto setting = [&db](SettingKey key, const QString& fallback) { return db.get(key, fallback); };
        // Only the exact text "true" turns the advisor on; a missing setting or any other spelling
        // counts as off.
        const bool enabled =
            setting(settings_key::ai_enabled, QStringLiteral("false")) == QStringLiteral("true");
        const bool with_data =
            setting(settings_key::ai_data, QStringLiteral("false")) == QStringLiteral("true");
        const QString gemini_key = _load_ai_key(db, secrets, settings_key::ai_key);
        if (!enabled || gemini_key.isEmpty()) {
            return report(QStringLiteral("off"));
        }
        const double margin_factor =
            read_number(setting(settings_key::margin_factor, QStringLiteral("0"))).value_or(0);
        // A history that can't be read becomes an empty conversation, so the question is still
        // sent, without earlier messages.
        ChatMessages messages = read_ai_history(setting(settings_key::ai_chat_history, QStringLiteral("[]")))
                                    .value_or(ChatMessages{});

        const AiSendPlan plan =
            plan_ai_send(db, {with_data, gemini_key, margin_factor, model_row, system_clock().today()},
                         [&db, &secrets](SettingKey name) { return _load_ai_key(db, secrets, name); });
        messages.push_back({QStringLiteral("user"), question});
        if (!plan.ready()) {
            return report(QStringLiteral("error"), plan.notice);
        }
        AIWorkerOptions options = plan.options;
        options.attempt_timeout_ms = timings[0].value_or(options.attempt_timeout_ms);
        options.rate_limit_wait_ms = timings[1].value_or(options.rate_limit_wait_ms);
        options.timeout_wait_ms = timings[2].value_or(options.timeout_wait_ms);
        db.close();

        AIWorker worker(plan.key, plan.system, messages, plan.provider, plan.model, options);
        // This holds unless done arrives: the error signal sets only the text, and a worker that
        // ends with neither signal is reported as "error" with no text.
        QString outcome = QStringLiteral("error");
        QString text;
        QObject::connect(&worker, &AIWorker::done, &app, [&](const QString& answer) {
            outcome = QStringLiteral("done");
            text = answer;
        });
        QObject::connect(&worker, &AIWorker::error, &app, [&](const QString& failure) { text = failure; });
        // Being queued, the quit waits for the event loop even if the worker ends before exec()
        // starts, when a direct quit() would have no effect. It also comes after results the
        // worker thread queued to app earlier.
        QObject::connect(&worker, &QThread::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        worker.start();
        QCoreApplication::exec();
        // finished is emitted just before the thread really ends, and destroying a QThread that
        // still runs aborts the program, so wait for it before worker goes out of scope.
        worker.wait();
        return report(outcome, text);
    } catch (const std::exception& failure) {
        // Stdout gets no outcome line for a caught exception; the message goes to stderr and the
        // status is 3.
        std::fprintf(stderr, "%s\n", failure.what());
        return 3;
    }
}
