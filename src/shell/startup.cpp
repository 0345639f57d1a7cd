#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "core/config.h"
#include "core/database.h"
#include "core/errorlog.h"

namespace nuvra {

int run_app(int argc, char** argv) {
    QApplication app(argc, argv);
    error_log::open(QDir(program_dir()).filePath(ERROR_LOG_FILE));
    QApplication::setApplicationName(APP_WORD);
    QApplication::setApplicationVersion(APP_VERSION);
    try {
        DB db(APP_DB());
        db.close();
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Database open failed"), failure);
        return 1;
    }
    return 0;
}

}  // namespace nuvra
