#pragma once

#include <QString>

namespace nuvra {

class Connection;

// Whether the typed text is taken as it is or with the blanks at both ends removed first.
enum class TypedPassword { AsTyped, Trimmed };

// The administrator gate of the point of sale's destructive actions: the SHA-256 of the typed text
// must equal the password hash of the first administrator (the first users row, in table order, whose
// role is 'admin'). Refuses when there is no administrator.
bool admin_password_ok(Connection& db, const QString& typed, TypedPassword how);

// Whether the users row of that name has the role 'admin'.
bool is_admin_user(Connection& db, const QString& username);

}  // namespace nuvra
