#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "shell/shell.h"
#include "shell/store_identity.h"

class QColor;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class BackupCommands;
class Shell;
class StoreIdentity;

// The database file as the database card shows it: its name, and its folder ("نفس مجلد البرنامج"
// when the path has no folder part).
QString db_file_text(const QString& db_path);
QString db_folder_text(const QString& db_path);
// The backup panel: the newest copy's time ("لا توجد نسخ بعد" without one), and "kept/MAX_BACKUPS".
QString last_backup_text(const std::optional<QDateTime>& newest);
QString backup_count_text(int kept);

// The settings page: the settings section (store, finance, advisor, database cards; the finance and
// advisor cards contributed by their subsystems) and the about section. Every value it shows is read
// once, when it is built, but for the backup panel, which is read again after "نسخ احتياطي" and each
// time the page is shown, so that it names the newest copy.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(Shell& shell, QWidget* parent);
    ~SettingsPage() override;

    const StoreFields& store_fields() const { return store_fields_; }
    StoreIdentity& store_identity() { return *store_identity_; }
    BackupCommands& backup_commands() { return *backup_commands_; }

    // Shows section 0 (settings) or 1 (about).
    void select_section(int index);

    QStackedWidget* _settings_section_stack = nullptr;
    std::array<QPushButton*, 2> _settings_section_buttons{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show_backups();
    QVBoxLayout* section_page();
    QWidget* build_section_bar();
    void build_settings_section(QVBoxLayout* column);
    void build_about_section(QVBoxLayout* column);
    QWidget* contributed_card(SettingsCard which, const QString& title);
    QWidget* store_card();
    QWidget* database_card();

    Shell& shell_;
    StoreFields store_fields_;
    std::unique_ptr<StoreIdentity> store_identity_;
    std::unique_ptr<BackupCommands> backup_commands_;
    QLabel* backup_last_ = nullptr;
    QLabel* backup_kept_ = nullptr;
};

// Builds the settings page for slot P_SETTINGS and registers its widgets.
QWidget* _pg_settings(Shell& shell, QWidget* parent);
// The placeholder for slot P_ABOUT; navigation shows the settings page in its place.
QWidget* _pg_about(Shell& shell, QWidget* parent);

}  // namespace nuvra
