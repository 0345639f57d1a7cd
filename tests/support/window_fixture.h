#pragma once

// A main window for tests: a temporary program folder, the fake platform and clock, the window built
// with a chosen component set for a signed-in user, and the helpers tests use on it.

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

#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/api/pos.h"
#include "shell/main_window.h"
#include "ui/notif.h"

namespace nuvra::testing {

// A stand-in for the point of sale: it records what the window asks of it.
class FakeCashier : public QObject, public CashierComponent {
public:
    FakeCashier(Shell& shell, QObject* parent)
        : QObject(parent), registration_(shell.registry().cashier, this) {}
    void _open_cashier() override { ++opened; }
    bool page_built() const override { return built; }
    double today_sales() const override { return sales; }
    void save_open_order() override { ++orders_saved; }
    void _load_cashier_products() override { ++product_loads; }

    bool built = true;
    double sales = 0;
    int opened = 0;
    int orders_saved = 0;
    int product_loads = 0;

private:
    Registration<CashierComponent> registration_;
};

inline std::unique_ptr<MainWindow> open_window(const TempProgramDir& dir, FakePlatform& platform,
                                               const FakeClock& clock, const QString& user,
                                               ComponentSet components, QSize size = QSize(1300, 860)) {
    auto window = std::make_unique<MainWindow>(std::make_unique<DB>(dir.db_path()), user, platform, clock,
                                               std::move(components));
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the test window was not exposed");
    }
    return window;
}

// Everything a window test needs, made fresh per test: the program folder with a database holding
// the users given, the fake platform and clock, and the window once open() builds it.
struct FixtureUser {
    QString name;
    QString password;
    QString role = QStringLiteral("admin");
    QString allowed_pages;
};

struct WindowFixture {
    using User = FixtureUser;

    explicit WindowFixture(QDateTime now = QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
                           std::vector<User> users = {User{QStringLiteral("admin"), QStringLiteral("1234"),
                                                           QStringLiteral("admin"), QString()}})
        : clock(std::move(now)) {
        auto db = dir.open_db();
        for (const User& user : users) {
            db->upsert_user(user.name, user.name, std::nullopt, sha256(user.password), user.role);
            db->exec(QStringLiteral("UPDATE users SET allowed_pages = ? WHERE username = ?"),
                     {user.allowed_pages, user.name});
        }
        db->close();
    }

    MainWindow& open(ComponentSet components, const QString& user = QStringLiteral("admin"),
                     QSize size = QSize(1300, 860)) {
        window = open_window(dir, platform, clock, user, std::move(components), size);
        return *window;
    }

    // A database connection of the test's own beside the window's.
    std::unique_ptr<DB> db() const { return dir.open_db(); }

    TempProgramDir dir;
    FakePlatform platform;
    FakeClock clock;
    std::unique_ptr<MainWindow> window;
};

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

// Clicks the message box's button and notes its title and text.
inline ModalPilot::Answer press(QMessageBox::StandardButton which, QString* title = nullptr,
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

inline ModalPilot::Answer press_text(const QString& label) {
    return [label](QWidget* modal) {
        QPushButton* button = button_with_text(modal, label);
        QVERIFY2(button != nullptr, qPrintable(label));
        button->click();
    };
}

}  // namespace nuvra::testing
