/*
 * Answers two questions from the users table by reading alone: whether typed text hashes to the
 * stored administrator hash, and whether a user name holds the admin role.
 */
#include "pos/logic/admin_gate.h"

#include "core/config.h"
#include "core/database.h"

namespace nuvra {

bool admin_password_ok(Connection& db, const QString& typed, TypedPassword how) {
    const std::optional<Row> admin = db.query_one(
        QStringLiteral("SELECT password_hash FROM users WHERE role = 'admin' ORDER BY rowid LIMIT 1"));
    // An administrator row with a NULL hash refuses as well.
    if (!admin || admin->is_null(QStringLiteral("password_hash"))) {
        return false;
    }
    const QString text = how == TypedPassword::Trimmed ? typed.trimmed() : typed;
    return sha256(text) == admin->text(QStringLiteral("password_hash"));
}

bool is_admin_user(Connection& db, const QString& username) {
    return db.scalar(QStringLiteral("SELECT role FROM users WHERE username = ?"), {username}).toString() ==
           QStringLiteral("admin");
}

}  // namespace nuvra
