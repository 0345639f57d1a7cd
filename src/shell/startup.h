#pragma once

#include <QObject>

class QCoreApplication;
class QWidget;
#include <QString>
#include <memory>

namespace nuvra {

class Clock;
class Connection;
struct ComponentSet;
namespace platform {
class Platform;
}

// The program: process set-up, the application object, then run_program with the window's components.
// Returns the exit status.
int run_app(int argc, char** argv, const ComponentSet& components);

// Start-up on an existing application object: the first-run set-up when the database holds no
// user, the sign-in (both through the functions of `components`, which it needs), then the main window
// until the application quits. 0 when the set-up or the
// sign-in is cancelled; 1 when the database cannot be opened.
int run_program(platform::Platform& platform, const Clock& clock, const ComponentSet& components);

// The application reads right to left, and Qt's own dialogs and buttons speak Arabic when Qt's Arabic
// translation is installed, their shortcut letters kept joined to their words (keep_shortcut_letters_joined);
// call it after choosing the application's style. Returns whether the translation was found.
bool install_language(QCoreApplication& app);

// The database error box: "تعذر فتح قاعدة البيانات:" and the error's text, over `parent`.
void show_database_error(QWidget* parent, const QString& text);

// The database file opened read-only when it holds a user; none when it is missing, cannot be opened or
// holds no user, so that the first-run set-up must come first.
std::unique_ptr<Connection> open_with_users(const QString& db_path);

// Hides every tool tip of the application.
class DisableToolTips : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace nuvra
