#pragma once

#include <QString>
#include <functional>

namespace nuvra {

class Shell;

// One entry of the restore list: the copy's time read from its name ("2026-03-15  10:00:00  —  "
// and the file name), or the bare file name when the name carries no readable time.
QString restore_choice_text(const QString& backup_path);

// The settings page's backup commands: a copy now, a restore of a chosen copy, the backups folder.
class BackupCommands {
public:
    explicit BackupCommands(Shell& shell);

    void _manual_backup();
    // Replaces the database with a chosen copy after the user's password and a last warning, then
    // starts the program again and ends this run without touching the database any more.
    void _restore_backup();
    void _open_backup_dir();

    // Ends the program; the window's close sequence finds the database closed and leaves it alone.
    std::function<void()> quit_program;

private:
    void restore_chosen(const QString& backup_path);

    Shell& shell_;
};

}  // namespace nuvra
