#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace nuvra::testing {

// Answers the modal dialogs a test expects, in order, and refuses every other one: a dialog shown
// while no answer waits is noted and rejected, so that an unexpected dialog fails the test instead of
// hanging it, and an expected one that never came shows as an answer left over. An answer that leaves
// its dialog open (a wrong password) hands the same dialog to the next answer once it has returned;
// while an answer runs (and waits, or opens a dialog of its own), its dialog is not handed out again.
//
//     ModalPilot pilot({press_text("نعم")});
//     ...
//     QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
class ModalPilot {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalPilot(std::vector<Answer> answers = {}) : state_(std::make_shared<State>()) {
        for (Answer& answer : answers) {
            state_->answers.push_back(std::move(answer));
        }
        timer_ = new QTimer(qApp);
        std::shared_ptr<State> state = state_;
        QObject::connect(timer_, &QTimer::timeout, timer_, [state] { poll(state); });
        timer_->start(10);
    }
    ~ModalPilot() { delete timer_.data(); }
    ModalPilot(const ModalPilot&) = delete;
    ModalPilot& operator=(const ModalPilot&) = delete;

    void expect(Answer answer) { state_->answers.push_back(std::move(answer)); }

    // Empty when every answer was used and no other dialog showed; otherwise what went wrong.
    QString problems() const {
        QStringList found = state_->unexpected;
        if (!state_->answers.empty()) {
            found << QStringLiteral("%1 expected dialog(s) never showed").arg(state_->answers.size());
        }
        return found.join(QStringLiteral("; "));
    }

private:
    struct State {
        std::deque<Answer> answers;
        QStringList unexpected;
        QPointer<QWidget> scheduled;               // a dialog whose answer is about to run
        std::vector<QPointer<QWidget>> answering;  // dialogs whose answers are running
    };

    static bool is_answering(const State& state, const QWidget* modal) {
        return std::any_of(state.answering.begin(), state.answering.end(),
                           [modal](const QPointer<QWidget>& running) { return running.data() == modal; });
    }

    static void poll(const std::shared_ptr<State>& shared) {
        State& state = *shared;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == state.scheduled || is_answering(state, modal)) {
            return;
        }
        if (state.answers.empty()) {
            state.unexpected << QStringLiteral("unexpected %1 \"%2\"")
                                    .arg(QString::fromLatin1(modal->metaObject()->className()),
                                         modal->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        // The answer runs from a timer of its own, so that this poll can run again in the event loop of a
        // dialog that the answer opens.
        auto answer = std::make_shared<Answer>(std::move(state.answers.front()));
        state.answers.pop_front();
        state.scheduled = modal;
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, qApp, [shared, answer, target] {
            shared->scheduled = nullptr;
            if (target) {
                shared->answering.push_back(target);
                const size_t place = shared->answering.size() - 1;
                (*answer)(target);
                shared->answering.erase(shared->answering.begin() + static_cast<std::ptrdiff_t>(place));
            }
        });
    }

    std::shared_ptr<State> state_;
    QPointer<QTimer> timer_;
};

}  // namespace nuvra::testing
