/*
 * Runs the user's backup commands: making a copy, restoring one and opening the backup folder.
 * Making and restoring require the settings page permission, and a restore also asks for the
 * current user's password and a final confirmation. The restore then checks the copy, releases the
 * database, replaces it and ends the program, so that the next run starts on the restored data. If
 * the replacement fails, the database is reopened and work goes on, or the program quits when that
 * fails too.
 */
#include "shell/backup_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "core/backup.h"
#include "core/database.h"
#include "core/textforms.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

// Builds the box by hand because the static QMessageBox functions offer no way to set the text
// format before the box is shown.
QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton preselected = QMessageBox::NoButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    // Paths and error texts are never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (preselected != QMessageBox::NoButton) {
        box.setDefaultButton(preselected);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString what(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

// Isolated as left-to-right text so that the path keeps its reading order inside the Arabic
// messages.
QString shown_path(const QString& path) {
    return ltr_isolated(QDir::toNativeSeparators(path));
}

}  // namespace

// A copy with a known time reads like "2024-03-05  14:30:00  —  name"; without one, the file name
// stands alone. The name stays in the label in both cases, which keeps copies of the same second
// apart.
QString restore_choice_text(const QString& backup_path) {
    const QString name = QFileInfo(backup_path).fileName();
    const std::optional<QDateTime> time = BackupManager::copy_time(backup_path);
    return time ? time->toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")) + QStringLiteral("  —  ") + name
                : name;
}

BackupCommands::BackupCommands(Shell& shell) : quit_program([] { QApplication::quit(); }), shell_(shell) {}

void BackupCommands::_manual_backup() {
    if (!shell_.check_page(QStringLiteral("settings"))) {
        return;
    }
    const BackupResult result = shell_.backup_manager().run();
    // A result with a path is the success; the error text is used only when there is no path.
    if (result.path) {
        message(shell_.window(), QMessageBox::Information, QStringLiteral(" تم النسخ الاحتياطي"),
                QStringLiteral("تم حفظ النسخة الاحتياطية:\n") + shown_path(*result.path));
    } else {
        message(shell_.window(), QMessageBox::Warning, QStringLiteral("خطأ"),
                QStringLiteral("فشل النسخ: ") + result.error.value_or(QString()));
    }
}

void BackupCommands::_restore_backup() {
    if (!shell_.check_page(QStringLiteral("settings"))) {
        return;
    }
    QWidget* window = shell_.window();
    const QStringList backups = shell_.backup_manager().list_backups();
    if (backups.isEmpty()) {
        message(window, QMessageBox::Information, QStringLiteral("ℹ"),
                QStringLiteral("لا توجد نسخ احتياطية بعد."));
        return;
    }
    // Kept in the same order as `backups`, since the chosen text is turned back into a path by its
    // index.
    QStringList choices;
    for (const QString& path : backups) {
        choices << restore_choice_text(path);
    }
    bool chosen = false;
    const QString choice = QInputDialog::getItem(window, QStringLiteral("اختر نسخة للاستعادة"),
                                                 QStringLiteral("النسخ الاحتياطية المتاحة (الأحدث أولاً):"),
                                                 choices, 0, false, &chosen);
    // The list is not editable, but the text is still checked, because `indexOf` would give -1 for
    // an unknown one and `at` must not get that.
    if (!chosen || !choices.contains(choice)) {
        return;
    }
    const QString backup_path = backups.at(choices.indexOf(choice));

    bool typed = false;
    const QString password = QInputDialog::getText(window, QStringLiteral("تأكيد الاستعادة"),
                                                   QStringLiteral("أدخل كلمة مرورك للتأكيد:"),
                                                   QLineEdit::Password, QString(), &typed);
    if (!typed || password.isEmpty()) {
        return;
    }
    // The check reads the database and may throw; an error ends the restore just as a wrong
    // password does.
    try {
        if (!shell_.db().verify_pwd(shell_.current_user(), password)) {
            message(window, QMessageBox::Warning, QStringLiteral("خطأ"),
                    QStringLiteral("كلمة المرور غير صحيحة "));
            return;
        }
    } catch (const std::exception& failure) {
        message(window, QMessageBox::Critical, QStringLiteral("خطأ"), what(failure));
        return;
    }
    const auto answer = message(window, QMessageBox::Warning, QStringLiteral("تحذير — استعادة النسخة"),
                                QStringLiteral("ستُستبدل قاعدة البيانات الحالية بالنسخة المختارة.\n"
                                               "سيُعاد تشغيل البرنامج بعد الاستعادة. هل تريد المتابعة؟"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is preselected, and closing the box counts as No, so only a deliberate Yes replaces the
    // database.
    if (answer != QMessageBox::Yes) {
        return;
    }
    restore_chosen(backup_path);
}

void BackupCommands::restore_chosen(const QString& backup_path) {
    QWidget* window = shell_.window();
    const auto refused = [window](const QString& reason) {
        message(window, QMessageBox::Critical, QStringLiteral("خطأ"),
                QStringLiteral("فشلت الاستعادة: ") + reason);
    };
    // A copy that would be refused is found while everything still runs.
    try {
        BackupManager::check_copy(backup_path);
    } catch (const std::exception& failure) {
        refused(what(failure));
        return;
    }
    // The database must be let go before its file is replaced. From here on each path has to
    // either reopen it or end the program.
    try {
        shell_.release_database();
    } catch (const std::exception& failure) {
        refused(what(failure));
        return;
    }
    try {
        shell_.backup_manager().restore(backup_path);
    } catch (const std::exception& failure) {
        // Reopening comes before the error box, because the box runs an event loop in which other
        // parts of the window may need the database.
        bool reopened = true;
        try {
            shell_.reopen_database();
        } catch (const std::exception&) {
            reopened = false;
        }
        refused(what(failure));
        // Without a database the program cannot go on, so it quits once the user has read why the
        // restore failed.
        if (!reopened) {
            quit_program();
        }
        return;
    }
    // From here on the file belongs to the next run: this one must not write into it again.
    message(window, QMessageBox::Information, QStringLiteral(" تمت الاستعادة"),
            QStringLiteral("تمت استعادة النسخة الاحتياطية — أعد تشغيل البرنامج."));
    // A false result and an exception mean the same here: the user is asked to start the program
    // by hand.
    bool restarted = false;
    try {
        restarted = shell_.platform().process().restart();
    } catch (const std::exception&) {
        restarted = false;
    }
    if (!restarted) {
        message(window, QMessageBox::Warning, QStringLiteral("خطأ"),
                QStringLiteral("تعذر تشغيل البرنامج من جديد تلقائياً — شغّل البرنامج يدوياً لمتابعة العمل."));
    }
    // Reached whether or not the restart worked, since the database was released and is not
    // reopened in this run.
    quit_program();
}

void BackupCommands::_open_backup_dir() {
    const QString folder = shell_.backup_manager().backup_dir();
    // Creates the folder when it is not there yet, so the command also works before the first
    // backup; an existing folder counts as success.
    if (!QDir().mkpath(folder)) {
        shell_.show_notif(QStringLiteral("تعذر إنشاء مجلد النسخ الاحتياطية: ") + shown_path(folder),
                          QStringLiteral("error"), QString(), 4000);
        return;
    }
    if (!shell_.platform().desktop().open_path(folder)) {
        shell_.show_notif(QStringLiteral("تعذر فتح المجلد: ") + shown_path(folder), QStringLiteral("error"),
                          QString(), 4000);
    }
}

}  // namespace nuvra
