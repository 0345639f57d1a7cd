#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/backup.h"
#include "core/database.h"
#include "shell/api/admin.h"
#include "shell/registry.h"
#include "shell/shell.h"

class QStackedWidget;

namespace nuvra {

class IntegrityCheck;
class LaunchScreen;
class NotifBar;
class TopBar;

// The program's one main window: the top bar, the page stack with its sixteen slots, the toast and
// the launch screen, navigation with the page permission rule, the lock and the close sequence.
class MainWindow : public QMainWindow, public Shell, public IdentityListener {
    Q_OBJECT

public:
    MainWindow(std::unique_ptr<DB> db, const QString& username, platform::Platform& platform,
               const Clock& clock, ComponentSet components);
    ~MainWindow() override;

    // Shell
    DB& db() override;
    bool db_open() const override;
    QString current_user() const override { return current_user_; }
    WindowFields& fields() override { return fields_; }
    void show_notif(const QString& txt, const QString& level = QStringLiteral("info"),
                    const QString& icon = QString(), int duration = 3500) override;
    void _nav(int idx) override;
    void _refresh_all() override;
    void _lock() override;
    bool page_allowed(const QString& key) override;
    bool check_page(const QString& key) override;
    platform::Platform& platform() override { return platform_; }
    const Clock& clock() const override { return clock_; }
    BackupManager& backup_manager() override { return *_backup_mgr; }
    Registry& registry() override { return registry_; }
    PeriodSelector& period() override;
    QWidget* window() override { return this; }
    void build_page(int idx) override;
    bool launch_screen_shown() const override;
    void hide_launch_screen() override;
    void place_on_launch_screen(QWidget* card) override;
    void place_banner(QWidget* banner) override;
    QWidget* build_settings_card(SettingsCard card, QWidget* parent) override;
    void shutdown() override;
    void release_database() override;
    void reopen_database() override;

    // IdentityListener
    void _refresh_launch_identity() override;

    // Shows the launch screen over the whole central area, top bar included; nothing under it takes
    // focus or input while it shows.
    void show_launch_screen();
    LaunchScreen* launch_screen() const { return _launch_overlay; }
    QWidget* launch_overlay() const;
    QStackedWidget* stack() const { return stack_; }
    TopBar* top_bar() const { return topbar_; }
    NotifBar* notif_bar() const { return notif_bar_; }
    // The check of the file for damage, started at the first show.
    IntegrityCheck* integrity_check() const { return integrity_check_; }

    // The Ctrl+S action.
    void _quick_save();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _load_cfg();
    void _build_ui(const ComponentSet& components);
    void _apply_dark_titlebar(bool dark);
    void stretch_launch_screen();
    void set_covered(bool covered);
    void fit_banner();
    void fit_banner_room();
    // Runs the hub; false when it is not built or a step failed.
    bool refresh_everything();

    // Declared first, so that they outlive the pages and controllers, which the destructor deletes.
    std::unique_ptr<DB> db_;
    std::unique_ptr<BackupManager> _backup_mgr;
    Registry registry_;
    std::optional<Registration<IdentityListener>> launch_registration_;

    QString current_user_;
    platform::Platform& platform_;
    const Clock& clock_;
    WindowFields fields_;
    std::map<SettingsCard, CardFactory> settings_cards_;
    std::map<int, PageFactory> first_visit_pages_;
    RunSignIn sign_in_;
    TopBar* topbar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    NotifBar* notif_bar_ = nullptr;
    LaunchScreen* _launch_overlay = nullptr;
    QPointer<QWidget> banner_;
    // The strip under the top bar that the banner keeps free while it shows.
    QPointer<QWidget> banner_room_;
    IntegrityCheck* integrity_check_ = nullptr;
    bool launch_on_first_show_ = true;
    bool shut_down_ = false;
};

}  // namespace nuvra
