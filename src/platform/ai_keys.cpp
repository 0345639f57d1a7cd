/*
 * Keeps the advisor key in the settings database, passing it through the secret store on its way
 * in and out.
 */
#include "platform/ai_keys.h"

#include "core/database.h"
#include "platform/platform.h"

namespace nuvra {

QString _load_ai_key(DB& db, platform::SecretStore& secrets, SettingKey key) {
    const QString stored = db.get(key, QString()).trimmed();
    if (stored.isEmpty()) {
        return {};
    }
    // Tested by shape first: sent through unprotect, a plain value would read as empty.
    if (secrets.is_protected(stored)) {
        return secrets.unprotect(stored).value_or(QString());
    }
    return stored;
}

QString protected_ai_key(platform::SecretStore& secrets, const QString& value) {
    return value.isEmpty() ? QString() : secrets.protect(value);
}

void _store_ai_key(DB& db, platform::SecretStore& secrets, SettingKey name, const QString& value) {
    db.set(name, protected_ai_key(secrets, value));
}

}  // namespace nuvra
