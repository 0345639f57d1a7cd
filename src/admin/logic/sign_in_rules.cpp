#include "admin/logic/sign_in_rules.h"

#include <optional>

#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"

namespace nuvra {

namespace {

QString failure_text(const std::exception& failure) {
    if (const auto* database_failure = dynamic_cast<const DbError*>(&failure)) {
        return database_failure->message();
    }
    return QString::fromUtf8(failure.what());
}

Brand read_brand(Connection& connection) {
    try {
        const QString store = read_setting(connection, settings_key::store_name).value_or(QString());
        const QString logo = read_setting(connection, settings_key::logo_path).value_or(QString());
        return {(store.isEmpty() ? APP_NAME : store).trimmed(), logo};
    } catch (const std::exception&) {
        return {APP_NAME, QString()};
    }
}

UserList read_users(Connection& connection) {
    UserList list;
    try {
        for (const Row& row :
             connection.query(QStringLiteral("SELECT username, display_name FROM users ORDER BY id"))) {
            list.users.push_back(
                {row.text(QStringLiteral("display_name")), row.text(QStringLiteral("username"))});
        }
    } catch (const std::exception& failure) {
        return {{}, failure_text(failure)};
    }
    return list;
}

}  // namespace

UserList read_user_list(const QString& db_path) {
    try {
        Connection connection(db_path, Connection::Mode::ReadOnly);
        return read_users(connection);
    } catch (const std::exception& failure) {
        return {{}, failure_text(failure)};
    }
}

SignInStart read_sign_in_start(Connection& connection) {
    return {read_brand(connection), read_users(connection)};
}

SignInStart read_sign_in_start(const QString& db_path) {
    try {
        Connection connection(db_path, Connection::Mode::ReadOnly);
        return read_sign_in_start(connection);
    } catch (const std::exception& failure) {
        return {{APP_NAME, QString()}, {{}, failure_text(failure)}};
    }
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
