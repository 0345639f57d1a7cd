#include "ledger/ledger_components.h"

#include "ledger/finance_card.h"
#include "shell/registry.h"

namespace nuvra {

void add_ledger_components(ComponentSet& set) {
    set.settings_cards[SettingsCard::Finance] = _finance_card;
}

}  // namespace nuvra
