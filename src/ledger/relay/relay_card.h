#pragma once

#include <QFrame>
#include <functional>

#include "ledger/logic/relay_store.h"

namespace nuvra {

// The card on the launch screen that reports an automatic relay once: the day, its four relayed
// figures and the offer to correct it. Either button hides the card; "تعديل بيانات اليوم" then runs
// `edit`.
class RelayCard : public QFrame {
    Q_OBJECT

public:
    // Built without a parent; the launch screen takes it (Shell::place_on_launch_screen).
    RelayCard(const RelayNotice& notice, std::function<void()> edit);

    // Sizes the card to its contents and centres it on the launch screen (900 × 600 while the screen
    // has no size yet), above everything there.
    void place();
};

}  // namespace nuvra
