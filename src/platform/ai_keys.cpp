#include "platform/ai_keys.h"

#include "core/database.h"
#include "platform/platform.h"

namespace nuvra {

QString _load_ai_key(DB& db, platform::SecretStore& secrets, const QString& key) {
    const QString stored = db.get(key, QString()).trimmed();
    if (stored.isEmpty()) {
        return {};
    }
    if (secrets.is_protected(stored)) {
        return secrets.unprotect(stored).value_or(QString());
    }
    return stored;
}

}  // namespace nuvra
