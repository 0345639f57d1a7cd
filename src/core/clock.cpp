/*
 * Supplies the process-wide clock, whose single stateless instance is built on first use.
 */
#include "clock.h"

namespace nuvra {

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
}  // namespace

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace nuvra
