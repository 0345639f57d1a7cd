#pragma once

#include <QString>
#include <QThread>
#include <array>

#include "advisor/logic/ai_protocol.h"
#include "advisor/logic/chat_message.h"

namespace nuvra {

// One request to one language-model service, on its own thread. It emits exactly one of done (the
// trimmed answer) or error (an Arabic text, never holding the key) and ends; nothing is logged. The
// creator deletes it on finished only. requestInterruption() aborts the request and any wait at
// once, and the interrupted run emits nothing (the window is closing).
class AIWorker : public QThread {
    Q_OBJECT

public:
    // One row of the model chooser.
    struct Model {
        QString name;  // as shown, ending in a blank
        QString provider;
        QString model_id;
    };
    static const std::array<Model, 7> MODELS;

    AIWorker(QString key, QString system, ChatMessages messages, QString provider = QStringLiteral("gemini"),
             QString model = QStringLiteral("gemini-2.5-flash"), AIWorkerOptions options = {});

    const QString key;
    const QString system;
    const ChatMessages messages;
    const QString provider;
    const QString model_name;

Q_SIGNALS:
    void done(const QString& text);
    void error(const QString& text);

protected:
    void run() override;

private:
    void _run_gemini();
    void _run_openai_compat();
    // One POST through the network module (see HttpPoster), the key taken out of its reply; no value
    // when interrupted.
    std::optional<HttpResult> post(const ProviderRequest& request);
    // Waits on this thread; false when interrupted.
    bool pause(int ms);
    void finish(const Verdict& verdict);

    const AIWorkerOptions options_;
};

}  // namespace nuvra
