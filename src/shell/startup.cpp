/*
 * Takes the process from its entry to the main window's event loop. run_app prepares the streams,
 * fault handler, log, application object and looks, then hands over to run_program, which finds or
 * sets up the users, signs one in and builds the window on a data store of its own. Database
 * connections are passed along by closing one before the next stage opens another. Failures have
 * two nets: the try blocks in run_program turn them into an error box and exit code 1, and
 * Application::notify logs those that escape an event handler.
 */
#include "shell/startup.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>
#include <QThread>
#include <QToolTip>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell/registry.h"
#include "ui/dialog_looks.h"
#include "ui/theme.h"

namespace nuvra {

namespace {

// A program started without a console has no standard streams; writes to them then go nowhere.
void prepare_standard_streams() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        // Only a closed descriptor gives EBADF here. Left closed, its number would go to the next
        // file opened, and stray output would then be written into that file.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null_fd = open("/dev/null", O_WRONLY);
            // open() returns the lowest free number, so with standard input open and 1 closed, it
            // returns 1 itself: the stream is already in place and must not be closed again. If 0
            // is closed too, it returns 0, which is copied to 1 and then released.
            if (null_fd >= 0 && null_fd != fd) {
                dup2(null_fd, fd);
                close(null_fd);
            }
        }
    }
}

void write_stack_and_die(int signal_number) {
    static const char header[] = "Fatal signal; call stack:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, header, sizeof header - 1);
    void* frames[128];
    const int count = backtrace(frames, 128);
    // Writes straight to the descriptor; backtrace_symbols() would allocate its result with
    // malloc, which may be unusable after a heap fault.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // With the default action back, raising the signal again ends the process with that signal as
    // its cause, so the parent sees a crash and not a normal exit. The signal is blocked while its
    // handler runs, so it takes effect when the handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_fatal_fault_handler() {
    struct sigaction action {};
    action.sa_handler = write_stack_and_die;
    sigemptyset(&action.sa_mask);
    // The default action is restored on entry, so a second signal of the same kind does not start
    // the handler again.
    action.sa_flags = SA_RESETHAND;
    for (const int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(signal_number, &action, nullptr);
    }
}

void apply_palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(T["bg"]));
    palette.setColor(QPalette::WindowText, QColor(T["text"]));
    palette.setColor(QPalette::Base, QColor(T["surface"]));
    palette.setColor(QPalette::AlternateBase, QColor(T["surface2"]));
    palette.setColor(QPalette::Text, QColor(T["text"]));
    palette.setColor(QPalette::Button, QColor(T["surface"]));
    palette.setColor(QPalette::ButtonText, QColor(T["text"]));
    palette.setColor(QPalette::Highlight, QColor(T["blue"]));
    palette.setColor(QPalette::HighlightedText, QColor(T["white"]));
    QApplication::setPalette(palette);
}

void apply_window_icon() {
    const QStringList names = {QStringLiteral("nuvra_icon.ico"), QStringLiteral("nuvra.ico")};
    // The program's folder goes before the current one, and within a folder nuvra_icon.ico before
    // nuvra.ico; the first file found wins. With none found, the icon stays as it was.
    for (const QString& folder : {program_dir(), QDir::currentPath()}) {
        for (const QString& name : names) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile()) {
                QApplication::setWindowIcon(QIcon(path));
                return;
            }
        }
    }
}

// Logs before showing the box, because the box blocks until the user closes it. The result is the
// process exit code.
int database_failure(const std::exception& failure) {
    const QString text = QString::fromUtf8(failure.what());
    error_log::error(QStringLiteral("Database open failed: %1").arg(text), failure);
    show_database_error(nullptr, text);
    return 1;
}

// The last resort for a failure that escaped a handler: it is logged and the program carries on.
class Application final : public QApplication {
public:
    using QApplication::QApplication;

    // Exceptions must not unwind through Qt's event loop, so both kinds stop here. The event then
    // counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& failure) {
            error_log::error(QStringLiteral("Unhandled failure"), failure);
        } catch (...) {
            error_log::error(QStringLiteral("Unhandled failure of an unknown kind"));
        }
        return false;
    }
};

// Reads the installed fonts and the fallbacks of the theme's families on a thread of its own while the
// start opens the file and builds the sign-in: on first use they take several milliseconds, and what Qt
// learns of them is kept for every thread. Waits for the thread as it goes.
class FontsReadMeanwhile {
public:
    FontsReadMeanwhile()
        : thread_(QThread::create([] {
              // The list is thrown away; the call is made so that Qt loads its font database.
              QFontDatabase::families();
              // The sample mixes Arabic, Latin, digits and a symbol, so that measuring it makes Qt
              // look up fonts for these different scripts.
              QFontMetrics(FB()).horizontalAdvance(QStringLiteral("تسجيل الدخول Sign in 0123 \u25CF"));
          })) {
        thread_->start();
    }
    // A QThread object must not be destroyed while its thread still runs.
    ~FontsReadMeanwhile() { thread_->wait(); }
    FontsReadMeanwhile(const FontsReadMeanwhile&) = delete;
    FontsReadMeanwhile& operator=(const FontsReadMeanwhile&) = delete;

private:
    std::unique_ptr<QThread> thread_;
};

}  // namespace

// Installed on the application object, it sees events before their receivers do. Returning true
// keeps the tooltip request from the widget, and hideText() removes a tip already on show.
bool DisableToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void show_database_error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, APP_NAME, QStringLiteral("تعذر فتح قاعدة البيانات:\n%1").arg(text),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("database_error_box"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

bool install_language(QCoreApplication& app) {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    auto* translator = new QTranslator(&app);
    // Qt's own texts come from its translations folder, under names such as qtbase_ar. If loading
    // fails, the right-to-left direction set above remains and only the translator is dropped.
    if (!translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // The parameter may be a plain QCoreApplication, which has no widgets; the shortcut step is
    // for a QApplication.
    if (qobject_cast<QApplication*>(&app) != nullptr) {
        keep_shortcut_letters_joined();
    }
    return true;
}

// Hands the caller an open read-only connection only when the users table has at least one row.
// Null stands alike for a missing file, a missing or empty table and a DbError, so it does not by
// itself mean a first run.
std::unique_ptr<Connection> open_with_users(const QString& db_path) {
    if (!QFileInfo::exists(db_path)) {
        return nullptr;
    }
    try {
        auto connection = std::make_unique<Connection>(db_path, Connection::Mode::ReadOnly);
        if (!connection->table_exists(QStringLiteral("users")) ||
            connection->scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt() == 0) {
            return nullptr;
        }
        return connection;
    } catch (const DbError&) {
        // Opening it through the data store will tell what is wrong.
        return nullptr;
    }
}

// Returns 0 when the set-up or the sign-in is given up, 1 when the database fails, and otherwise
// the event loop's result.
int run_program(platform::Platform& platform, const Clock& clock, const ComponentSet& components) {
    const QString db_path = APP_DB();
    // The sign-in reads what it shows over the connection that found a user.
    std::unique_ptr<Connection> reader;
    try {
        reader = open_with_users(db_path);
        if (reader == nullptr) {
            DB db(db_path);
            // Counted again through the data store, because a null reader may also come from a
            // failed read-only opening of a file that does have users.
            if (db.user_count() == 0) {
                // Nothing of the set-up could be stored.
                db.require_writable();
                if (!components.first_run(db)) {
                    db.close();
                    return 0;
                }
            }
            db.close();
        }
    } catch (const std::exception& failure) {
        return database_failure(failure);
    }

    // The reader is only lent, and is null when the branch above went through the data store. It
    // is released right after, before the window opens its own store.
    const std::optional<QString> user = components.sign_in(db_path, reader.get(), nullptr);
    reader.reset();
    if (!user) {
        return 0;
    }

    std::unique_ptr<MainWindow> window;
    try {
        // Opening the store and building the window share one try block, so a std::exception from
        // either is reported as a database failure.
        window =
            std::make_unique<MainWindow>(std::make_unique<DB>(db_path), *user, platform, clock, components);
    } catch (const std::exception& failure) {
        return database_failure(failure);
    }
    window->showMaximized();
    return QApplication::exec();
}

int run_app(int argc, char** argv, const ComponentSet& components) {
    // The streams come first, so that the log file cannot be given descriptor 1 or 2 and the fault
    // handler has somewhere to write. The log is opened before the application object, whose
    // notify() writes to it.
    prepare_standard_streams();
    install_fatal_fault_handler();
    error_log::open(QDir(program_dir()).filePath(ERROR_LOG_FILE));

    Application app(argc, argv);
    // Declared after app, so it is destroyed before it: the font calls need a living application
    // object, and the wait ends while there still is one.
    const FontsReadMeanwhile fonts;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.installEventFilter(new DisableToolTips(&app));
    QApplication::setApplicationName(APP_WORD);
    QApplication::setApplicationVersion(APP_VERSION);
    install_language(app);
    apply_palette();
    apply_window_icon();

    // The platform stays until the process ends: a receipt may still be on its way to the printer
    // when the window has closed, and its job must never reach a destroyed printer.
    static platform::Platform* const platform = platform::make_linux_platform().release();
    return run_program(*platform, system_clock(), components);
}

}  // namespace nuvra
