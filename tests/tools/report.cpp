// One report of a database file, made by the report centre of the real window:
//
//   nuvra_report DB KEY FROM TO OUT [--program-dir DIR]
//
// KEY is full, cash, items or employees; FROM and TO are YYYY-MM-DD. The window is built offscreen from
// program_components() on DB, with the fake platform of the tests (no browser opens) and the database's
// first administrator signed in; the program folder is DIR, else DB's folder. OUT ending in ".html"
// writes the browser preview, any other name the PDF. Every message box is answered and printed as
// "box<TAB>title<TAB>text", then the toast as "toast<TAB>text". Exit status 0 when the report was
// written, 1 when it was not, 2 for a bad command line or a window that cannot be built.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/program_components.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "fake_platform.h"
#include "shell/api/reporting.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "ui/notif.h"

using namespace nuvra;

namespace {

QTextStream out(stdout);

[[noreturn]] void finish(int status) {
    out.flush();
    std::fflush(stdout);
    // Ends without closing the window: the close sequence asks questions nobody answers here.
    std::_Exit(status);
}

[[noreturn]] void fail(const QString& message) {
    out.flush();
    std::fprintf(stderr, "nuvra_report: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(2);
}

QString one_line(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString first_administrator(const QString& db_path) {
    Connection db(db_path, Connection::Mode::ReadOnly);
    return db.scalar(QStringLiteral("SELECT username FROM users WHERE role = 'admin' ORDER BY id LIMIT 1"))
        .toString();
}

// Prints and closes every modal box as soon as it shows; the progress of long work is left to run.
void answer_boxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->objectName() == QStringLiteral("long_work_progress")) {
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        out << "box\t" << one_line(modal->windowTitle()) << '\t' << one_line(box ? box->text() : QString())
            << '\n';
        out.flush();
        if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    });
    timer->start(10);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.installEventFilter(new DisableToolTips(&app));
    QApplication::setApplicationName(APP_WORD);
    QApplication::setApplicationVersion(APP_VERSION);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    QStringList args = QCoreApplication::arguments().mid(1);
    QString program_folder;
    const qsizetype option = args.indexOf(QStringLiteral("--program-dir"));
    if (option >= 0) {
        if (option + 1 >= args.size()) {
            fail(QStringLiteral("missing value for --program-dir"));
        }
        program_folder = QFileInfo(args.at(option + 1)).absoluteFilePath();
        args.remove(option, 2);
    }
    if (args.size() != 5) {
        fail(QStringLiteral("usage: nuvra_report DB KEY FROM TO OUT [--program-dir DIR]"));
    }
    const QString db_path = QFileInfo(args.at(0)).absoluteFilePath();
    const QString key = args.at(1);
    const ReportPeriod period{args.at(2), args.at(3)};
    const QString output = QFileInfo(args.at(4)).absoluteFilePath();
    if (!QFileInfo(db_path).isFile()) {
        fail(QStringLiteral("no database file at ") + db_path);
    }
    if (!QStringList{"full", "cash", "items", "employees"}.contains(key)) {
        fail(QStringLiteral("KEY must be full, cash, items or employees"));
    }
    if (!is_iso_date(period.first) || !is_iso_date(period.last)) {
        fail(QStringLiteral("FROM and TO must be YYYY-MM-DD dates"));
    }

    set_program_dir(program_folder.isEmpty() ? QFileInfo(db_path).absolutePath() : program_folder);
    error_log::open(QDir(program_dir()).filePath(ERROR_LOG_FILE));
    testing::FakePlatform platform;
    std::unique_ptr<MainWindow> window;
    try {
        const QString user = first_administrator(db_path);
        if (user.isEmpty()) {
            fail(QStringLiteral("the database has no administrator"));
        }
        answer_boxes();
        window = std::make_unique<MainWindow>(std::make_unique<DB>(db_path), user, platform, system_clock(),
                                              program_components());
    } catch (const std::exception& failure) {
        fail(QStringLiteral("the window could not be built: ") + QString::fromUtf8(failure.what()));
    }
    window->resize(1366, 728);
    window->show();
    ReportsComponent* reports = window->registry().reports;
    if (reports == nullptr) {
        fail(QStringLiteral("the window has no report centre"));
    }

    bool written = false;
    guarded(*window, [&] {
        const bool preview = output.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
        written = reports->_run_report_request(key, period, output, preview);
    });
    NotifBar* toast = window->notif_bar();
    auto* message = toast->findChild<QLabel*>(QStringLiteral("notif_message"));
    if (toast->isVisible() && message != nullptr) {
        out << "toast\t" << one_line(message->text()) << '\n';
    }
    finish(written ? 0 : 1);
}
