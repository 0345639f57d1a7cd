#include "advisor/advisor_components.h"

#include "advisor/advisor_card.h"
#include "shell/registry.h"

namespace nuvra {

void add_advisor_components(ComponentSet& set) {
    set.settings_cards[SettingsCard::Advisor] = _advisor_card;
}

}  // namespace nuvra
