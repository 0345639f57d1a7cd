#pragma once

// Shared by the tests of the settings page, the backup commands and the users dialog: a window with
// the settings pages and the administration's components only.

#include "admin/admin_components.h"
#include "shell/settings_page.h"
#include "window_fixture.h"

namespace nuvra::testing {

inline ComponentSet admin_components() {
    ComponentSet set;
    set.pages[P_ABOUT] = _pg_about;
    set.pages[P_SETTINGS] = _pg_settings;
    add_admin_components(set);
    return set;
}

// The window past its launch screen, as a user who chose a page finds it.
inline std::unique_ptr<MainWindow> open_window(const TempProgramDir& dir, FakePlatform& platform,
                                               const FakeClock& clock, const QString& user) {
    auto window = open_window(dir, platform, clock, user, admin_components());
    window->hide_launch_screen();
    return window;
}

inline SettingsPage* settings_page(MainWindow& window) {
    return qobject_cast<SettingsPage*>(window.stack()->widget(P_SETTINGS));
}

}  // namespace nuvra::testing
