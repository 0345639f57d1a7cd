#pragma once

namespace nuvra {

class Shell;

// At close: when the cashier's sales of today are not in today's day record yet and it is 18:00 or
// later, asks whether to relay today first, and relays it through the midnight component when the
// answer is yes. A failed relay is logged as "Relay error: {e}", then "error" with its trace.
void offer_relay_at_close(Shell& shell);

}  // namespace nuvra
