#pragma once

#include <QString>

namespace nuvra {

class DB;
namespace platform {
class SecretStore;
}

// The plain advisor key stored under `key`: a protected value is opened for this user, a plain value
// written by an earlier version passes through, anything that cannot be opened reads as empty.
QString _load_ai_key(DB& db, platform::SecretStore& secrets, const QString& key);

}  // namespace nuvra
