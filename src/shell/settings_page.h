#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "shell/components.h"

class QColor;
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

// The open eye (drawn blue) or the closed eye (drawn grey) of the key fields' toggles.
QPixmap _make_eye_icon(bool opened, int size, const QColor& color);

// The settings page: the settings section (store, finance, advisor, database cards) and the about
// section. Every value it shows is read once, when it is built.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(Shell& shell, QWidget* parent);
    ~SettingsPage() override;

    SettingsWidgets& widgets() { return widgets_; }
    StoreIdentity& store_identity() { return *store_identity_; }
    BackupCommands& backup_commands() { return *backup_commands_; }

    // Shows section 0 (settings) or 1 (about).
    void select_section(int index);

    QStackedWidget* _settings_section_stack = nullptr;
    std::array<QPushButton*, 2> _settings_section_buttons{};

public Q_SLOTS:
    void _toggle_eye1(bool on);
    void _toggle_eye2(bool on);
    void _toggle_eye3(bool on);

private:
    QVBoxLayout* section_page();
    QWidget* build_section_bar();
    void build_settings_section(QVBoxLayout* column);
    void build_about_section(QVBoxLayout* column);
    QWidget* store_card();
    QWidget* finance_card();
    QWidget* advisor_card();
    QWidget* database_card();
    QPushButton* eye_button(void (SettingsPage::*toggle)(bool));
    void show_key(int index, bool on);

    Shell& shell_;
    SettingsWidgets widgets_;
    std::unique_ptr<StoreIdentity> store_identity_;
    std::unique_ptr<BackupCommands> backup_commands_;
    std::array<QLineEdit*, 3> key_fields_{};
    std::array<QPushButton*, 3> eye_buttons_{};
};

// Builds the settings page for slot P_SETTINGS and registers its widgets.
QWidget* _pg_settings(Shell& shell, QWidget* parent);
// The placeholder for slot P_ABOUT; navigation shows the settings page in its place.
QWidget* _pg_about(Shell& shell, QWidget* parent);

}  // namespace nuvra
