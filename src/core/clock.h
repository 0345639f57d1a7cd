#pragma once

#include <QDate>
#include <QDateTime>

namespace nuvra {

// The one source of "now" and "today"; tests inject their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The local system time.
const Clock& system_clock();

}  // namespace nuvra
