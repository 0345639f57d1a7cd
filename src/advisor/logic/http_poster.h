#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "advisor/logic/ai_protocol.h"

namespace nuvra {

// The advisor's network side. Its Qt Network implementation is the module nuvra_network.so beside the
// program (src/advisor/logic/network), opened at the first request, so that the start does not load Qt
// Network and the libraries under it.
class HttpPoster {
public:
    virtual ~HttpPoster() = default;
    // One POST with its deadline, sent once on a connection of its own, its reply read up to
    // MAX_REPLY_BYTES; no value once `interrupted` answers true. A reply's body is as received.
    virtual std::optional<HttpResult> post(const ProviderRequest& request, int timeout_ms,
                                           const std::function<bool()>& interrupted) = 0;
};

// A poster of the network module `module`, a file name looked for beside the program. Throws
// std::runtime_error when the module cannot be opened or holds no poster.
std::unique_ptr<HttpPoster> new_http_poster(const QString& module);

}  // namespace nuvra
