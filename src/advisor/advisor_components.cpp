/*
 * Enters the advisor's two factory functions into the component set, under their page and card
 * keys.
 */
#include "advisor/advisor_components.h"

#include "advisor/advisor_card.h"
#include "advisor/advisor_page.h"
#include "shell/registry.h"

namespace nuvra {

void add_advisor_components(ComponentSet& set) {
    set.pages[P_AI] = _pg_ai;
    set.settings_cards[SettingsCard::Advisor] = _advisor_card;
}

}  // namespace nuvra
