#pragma once

// Shared by the tests of the settings page, the backup commands and the users dialog: a window with
// the administration components only, the toast's text and a queue of answers for modal dialogs.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/notif.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/main_window.h"
#include "shell/settings_page.h"
#include "shell/users_roles.h"

namespace nuvra::testing {

inline ComponentSet admin_components() {
    ComponentSet set;
    set.pages[P_ABOUT] = _pg_about;
    set.pages[P_SETTINGS] = _pg_settings;
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new UsersRoles(shell, parent); });
    return set;
}

inline std::unique_ptr<MainWindow> open_window(const TempProgramDir& dir, FakePlatform& platform,
                                               const FakeClock& clock, const QString& user) {
    auto window = std::make_unique<MainWindow>(std::make_unique<DB>(dir.db_path()), user, platform, clock,
                                               admin_components());
    window->resize(1300, 860);
    window->show();
    return window;
}

inline SettingsPage* settings_page(MainWindow& window) {
    return qobject_cast<SettingsPage*>(window.stack()->widget(P_SETTINGS));
}

// The toast on show, empty when none is.
inline QString toast_text(MainWindow& window) {
    auto* message = window.notif_bar()->findChild<QLabel*>(QStringLiteral("notif_message"));
    return window.notif_bar()->isVisible() && message ? message->text() : QString();
}

inline QPushButton* button_with_text(QWidget* root, const QString& text) {
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Answers the coming modal dialogs in turn, one answer each. An answer that leaves its dialog open
// (a wrong password) hands that same dialog to the next answer. `left` counts the answers not used.
class ModalScript {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalScript(std::vector<Answer> answers) : left_(std::make_shared<int>(int(answers.size()))) {
        arm(std::make_shared<std::vector<Answer>>(std::move(answers)), 0, left_);
    }
    int left() const { return *left_; }

private:
    static void arm(std::shared_ptr<std::vector<Answer>> answers, size_t next, std::shared_ptr<int> left) {
        if (next >= answers->size()) {
            return;
        }
        on_next_modal([answers, next, left](QWidget* modal) {
            --*left;
            // The answer may open the next dialog itself, so the next answer is armed first.
            arm(answers, next + 1, left);
            (*answers)[next](modal);
        });
    }

    std::shared_ptr<int> left_;
};

// Clicks the message box's button and notes its title and text.
inline ModalScript::Answer press(QMessageBox::StandardButton which, QString* title = nullptr,
                                 QString* text = nullptr) {
    return [which, title, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        if (title != nullptr) {
            *title = box->windowTitle();
        }
        if (text != nullptr) {
            *text = box->text();
        }
        box->button(which)->click();
    };
}

inline ModalScript::Answer press_text(const QString& label) {
    return [label](QWidget* modal) {
        QPushButton* button = button_with_text(modal, label);
        QVERIFY2(button != nullptr, qPrintable(label));
        button->click();
    };
}

}  // namespace nuvra::testing
