#pragma once

// The business advisor's components, as the window calls them.

namespace nuvra {

class AdvisorComponent {
public:
    virtual ~AdvisorComponent() = default;
    // Shows the locked or the chat view, by the advisor's switch and key.
    virtual void _ai_state() = 0;
};

}  // namespace nuvra
