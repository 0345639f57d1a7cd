#include "admin/logic/sign_in_rules.h"

#include <optional>

#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"

namespace nuvra {

Brand read_brand(const QString& db_path) {
    try {
        Connection connection(db_path, Connection::Mode::ReadOnly);
        const QString store = read_setting(connection, settings_key::store_name).value_or(QString());
        const QString logo = read_setting(connection, settings_key::logo_path).value_or(QString());
        return {(store.isEmpty() ? APP_NAME : store).trimmed(), logo};
    } catch (const std::exception&) {
        return {APP_NAME, QString()};
    }
}

std::vector<UserEntry> read_users(const QString& db_path) {
    Connection connection(db_path, Connection::Mode::ReadOnly);
    std::vector<UserEntry> users;
    for (const Row& row :
         connection.query(QStringLiteral("SELECT username, display_name FROM users ORDER BY id"))) {
        users.push_back({row.text(QStringLiteral("display_name")), row.text(QStringLiteral("username"))});
    }
    return users;
}

SignInResult check_sign_in(const QString& db_path, const QString& username, const QString& typed_password) {
    using Outcome = SignInResult::Outcome;
    const QString password = typed_password.trimmed();
    if (password.isEmpty()) {
        return {Outcome::EmptyPassword, QStringLiteral("أدخل كلمة المرور")};
    }
    std::optional<Row> row;
    try {
        Connection connection(db_path, Connection::Mode::ReadOnly);
        row = connection.query_one(
            QStringLiteral("SELECT password_hash, pin_hash FROM users WHERE username = ?"), {username});
    } catch (const DbError& failure) {
        return {Outcome::Failed, QStringLiteral("خطأ: ") + failure.message().left(60)};
    } catch (const std::exception& failure) {
        return {Outcome::Failed, QStringLiteral("خطأ: ") + QString::fromUtf8(failure.what()).left(60)};
    }
    const QString digest = sha256(password);
    if (row) {
        const QString pin_hash = row->text(QStringLiteral("pin_hash"));
        if (row->text(QStringLiteral("password_hash")) == digest ||
            (!pin_hash.isEmpty() && pin_hash == digest)) {
            return {Outcome::SignedIn, QString()};
        }
    }
    return {Outcome::WrongPassword, QStringLiteral("كلمة المرور غير صحيحة ")};
}

}  // namespace nuvra
