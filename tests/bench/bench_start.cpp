// The start: from the exec of the program to its sign-in window mapped on the X server, next to a bare
// QDialog on the same Qt, style and fonts (nuvra_bare_dialog), in 20 interleaved pairs. The window is
// looked for every millisecond over one X connection. The goal: a median at most 1.3 times the bare one.
//
//   bench_start [--pairs N]
//
// Runs on the X server of DISPLAY, or on an Xvfb of its own when DISPLAY is not set. The program runs from
// a folder of its own holding a copy of it, its resources and a database with one user, so that it opens
// the sign-in window at once.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/database.h"
#include "timings.h"
#include "ui/theme.h"

extern char** environ;

using namespace nuvra;
using namespace nuvra::bench;

namespace {

double now_ms() {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<double>(at.tv_sec) * 1e3 + static_cast<double>(at.tv_nsec) / 1e6;
}

// Top-level windows of one X connection: which are mapped, and under which title.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "cannot connect to the X server %s\n", display.c_str());
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~WindowWatch() { xcb_disconnect(connection_); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Whether a mapped top-level window bears the title (its WM_NAME or _NET_WM_NAME).
    bool mapped_with_title(const std::string& title) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr) {
            return false;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(connection_, children[i]));
        }
        std::vector<xcb_window_t> mapped;
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* reply =
                xcb_get_window_attributes_reply(connection_, attributes[static_cast<size_t>(i)], nullptr);
            if (reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE) {
                mapped.push_back(children[i]);
            }
            free(reply);
        }
        free(tree);
        for (const xcb_window_t window : mapped) {
            for (const xcb_atom_t property : {static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME), net_wm_name()}) {
                xcb_get_property_reply_t* name = xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                    nullptr);
                const bool found =
                    name != nullptr &&
                    std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                static_cast<size_t>(xcb_get_property_value_length(name))) == title;
                free(name);
                if (found) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    xcb_atom_t net_wm_name() {
        if (net_wm_name_ == XCB_ATOM_NONE) {
            const char name[] = "_NET_WM_NAME";
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
            if (reply != nullptr) {
                net_wm_name_ = reply->atom;
            }
            free(reply);
        }
        return net_wm_name_;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t net_wm_name_ = XCB_ATOM_NONE;
};

// Milliseconds from the exec of `argv` to its window of `title` mapped; the process is then ended.
std::optional<double> time_to_window(WindowWatch& watch, const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment, const std::string& title) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);
    const double start = now_ms();
    pid_t child = 0;
    if (posix_spawn(&child, args[0], nullptr, nullptr, args.data(), env.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        return std::nullopt;
    }
    std::optional<double> elapsed;
    while (now_ms() - start < 20000) {
        if (watch.mapped_with_title(title)) {
            elapsed = now_ms() - start;
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before its window was shown\n", args[0]);
            return std::nullopt;
        }
        usleep(1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The window is gone before the next start is timed.
    while (watch.mapped_with_title(title)) {
        usleep(1000);
    }
    return elapsed;
}

// A folder holding a copy of the program, the files beside it and a database with one user.
QString prepare_program_folder(const QTemporaryDir& folder, const QString& bin) {
    const QDir source(bin);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files)) {
        const bool resource = !entry.isExecutable() && entry.suffix() != QStringLiteral("db");
        if (resource || entry.fileName() == QStringLiteral("nuvra") ||
            entry.suffix() == QStringLiteral("so")) {
            QFile::copy(entry.filePath(), QDir(folder.path()).filePath(entry.fileName()));
        }
    }
    DB db(QDir(folder.path()).filePath(APP_DB_FILE));
    db.upsert_user(QStringLiteral("admin"), QStringLiteral("المدير"), std::nullopt,
                   sha256(QStringLiteral("1234")));
    db.close();
    return QDir(folder.path()).filePath(QStringLiteral("nuvra"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int pairs = 20;
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype pairs_at = arguments.indexOf(QStringLiteral("--pairs"));
    if (pairs_at > 0 && pairs_at + 1 < arguments.size()) {
        pairs = arguments.at(pairs_at + 1).toInt();
    }
    const QString bin = QCoreApplication::applicationDirPath();

    QProcess xvfb;
    std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (display.empty()) {
        display = QStringLiteral(":%1").arg(90 + getpid() % 100).toStdString();
        xvfb.start(QStringLiteral("Xvfb"),
                   {QString::fromStdString(display), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + QString::fromStdString(display.substr(1));
        for (int i = 0; i < 500 && !QFileInfo::exists(socket); ++i) {
            QThread::msleep(10);
        }
        if (!QFileInfo::exists(socket)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
    }

    QTemporaryDir folder;
    const QString program = prepare_program_folder(folder, bin);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("QT_QPA_PLATFORM=xcb");

    const std::string title = APP_WORD.toStdString();
    const std::vector<std::string> program_argv = {program.toStdString()};
    const std::vector<std::string> bare_argv = {
        QDir(bin).filePath(QStringLiteral("nuvra_bare_dialog")).toStdString(), title,
        font_families(FONT_FAMILY).join(QStringLiteral(", ")).toStdString()};

    WindowWatch watch(display);
    // One start of each first, untimed, so that both meet warm file caches.
    time_to_window(watch, program_argv, environment, title);
    time_to_window(watch, bare_argv, environment, title);
    std::vector<double> program_ms;
    std::vector<double> bare_ms;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::optional<double> ours = time_to_window(watch, program_argv, environment, title);
        const std::optional<double> theirs = time_to_window(watch, bare_argv, environment, title);
        if (!ours || !theirs) {
            return 1;
        }
        program_ms.push_back(*ours);
        bare_ms.push_back(*theirs);
    }
    const Timings ours = timings(program_ms);
    const Timings theirs = timings(bare_ms);
    std::printf("start to the sign-in window mapped, %d interleaved pairs, 1-ms poll on one X connection\n",
                pairs);
    print_timings("bare QDialog", theirs);
    print_timings(
        "program", ours,
        QStringLiteral("ratio %1x (goal <= 1.3x)").arg(ours.median_ms / theirs.median_ms, 0, 'f', 2));
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }
    return 0;
}
