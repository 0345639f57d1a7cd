#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "advisor/logic/chat_message.h"
#include "shell/api/advisor.h"
#include "shell/registry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nuvra {

class AIWorker;

// The advisor page: a locked view while the advisor is off or has no Gemini key, else the chat with
// its model chooser, bubbles, prompt chips and question field. One request at a time goes out
// through an AIWorker; the last 20 messages are kept in the settings and shown again at the next
// start. Closing the window while a request is out stops it and waits for its thread at most 2 s.
class AdvisorPage : public QWidget, public AdvisorComponent, public PageHook {
    Q_OBJECT

public:
    AdvisorPage(Shell& shell, QWidget* parent);
    ~AdvisorPage() override;

    // AdvisorComponent
    void _ai_state() override;
    // PageHook
    void on_shown() override { _ai_state(); }

    void _ai_send(const QString& text);
    void _ai_done(const QString& text);
    void _ai_err(const QString& text);
    void _ai_append(const QString& role, const QString& text);
    void _restore_ai_history();
    void _clear_ai_view();
    void _resize_ai_bubbles();
    // The copy button: every bubble's title and body to the clipboard.
    void _copy_ai_chat();

    const ChatMessages& messages() const { return ai_messages; }
    const QStringList& chat_plain() const { return ai_chat_plain; }
    bool in_flight() const { return in_flight_; }

private:
    QWidget* build_locked_view();
    QWidget* build_chat_view();
    void finish_request();

    Shell& shell_;
    ChatMessages ai_messages;
    QStringList ai_chat_plain;
    QPointer<AIWorker> _ai_worker;
    // Every worker not deleted yet (one that has answered may still be ending).
    std::vector<QPointer<AIWorker>> workers_;
    bool in_flight_ = false;

    QWidget* ai_off = nullptr;
    QWidget* ai_on = nullptr;
    QLabel* ai_badge = nullptr;
    QLabel* ai_nl = nullptr;
    QComboBox* ai_model_combo = nullptr;
    QScrollArea* ai_chat_scroll = nullptr;
    QVBoxLayout* ai_chat_lay = nullptr;
    QLineEdit* ai_in = nullptr;
    QPushButton* ai_btn = nullptr;

    Registration<AdvisorComponent> registration_;
    Registration<PageHook> hook_;
};

// Builds the advisor page for slot P_AI.
QWidget* _pg_ai(Shell& shell, QWidget* parent);

}  // namespace nuvra
