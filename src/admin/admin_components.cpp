#include "admin/admin_components.h"

#include "admin/first_run_dialog.h"
#include "admin/login_dialog.h"
#include "admin/users_roles.h"
#include "shell/registry.h"

namespace nuvra {

void add_admin_components(ComponentSet& set) {
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new UsersRoles(shell, parent); });
    set.sign_in = [](const QString& db_path, Connection* opened, QWidget* parent) -> std::optional<QString> {
        LoginDialog dialog(db_path, parent, opened);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.logged_user.value_or(QString());
    };
    set.first_run = [](DB& db) {
        FirstRunDialog setup(db);
        return setup.exec() == QDialog::Accepted;
    };
}

}  // namespace nuvra
