#pragma once

#include <QString>

#include "core/settings_keys.h"

namespace nuvra {

class DB;
namespace platform {
class SecretStore;
}

// The plain advisor key stored under `key`: a protected value is opened for this user, a plain value
// written by an earlier version passes through, anything that cannot be opened reads as empty.
QString _load_ai_key(DB& db, platform::SecretStore& secrets, SettingKey key);

// The stored form of an advisor key: protected for this user, or '' for an empty key. Throws
// std::runtime_error when the key cannot be protected.
QString protected_ai_key(platform::SecretStore& secrets, const QString& value);

// Writes the advisor key `value` under `name` in its stored form, never in plain text.
void _store_ai_key(DB& db, platform::SecretStore& secrets, SettingKey name, const QString& value);

}  // namespace nuvra
