#pragma once

#include <QString>
#include <vector>

namespace nuvra {

class Connection;

// What the sign-in reads and checks. Every read opens the file read-only, so a missing file is never
// created, and closes it at once.

// The shop's name for the brand line and the stored path of its logo.
struct Brand {
    QString name;
    QString logo_path;
};

struct UserEntry {
    QString display_name;
    QString username;
};

// Every user, in id order, or why they could not be read (the failure's text; empty when they were).
struct UserList {
    std::vector<UserEntry> users;
    QString failure;
};

UserList read_user_list(const QString& db_path);

// What the sign-in shows as it opens, read over one connection: the brand line (the stored shop name,
// or APP_NAME when it is missing or empty, trimmed; APP_NAME and no logo when the file cannot be read)
// and the users.
struct SignInStart {
    Brand brand;
    UserList users;
};

SignInStart read_sign_in_start(const QString& db_path);
SignInStart read_sign_in_start(Connection& connection);

// The outcome of one sign-in attempt and the text of the message line for it.
struct SignInResult {
    enum class Outcome { SignedIn, EmptyPassword, WrongPassword, Failed };
    Outcome outcome;
    QString message;
};

// Checks the typed password, trimmed, against the user's stored digests: its password digest, or a
// non-empty PIN digest. A user without a row is refused like a wrong password. An empty password is
// refused without reading the file.
SignInResult check_sign_in(const QString& db_path, const QString& username, const QString& typed_password);

}  // namespace nuvra
