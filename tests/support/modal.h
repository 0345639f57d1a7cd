#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace nuvra::testing {

// Runs `answer` on the next modal dialog as soon as it is shown; for dialogs a test cannot reach
// before their exec() blocks. The poll stops after `limit_ms`.
inline void on_next_modal(std::function<void(QWidget*)> answer, int limit_ms = 5000) {
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, limit_ms, answer = std::move(answer)] {
        *waited += 10;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (*waited > limit_ms) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

}  // namespace nuvra::testing
