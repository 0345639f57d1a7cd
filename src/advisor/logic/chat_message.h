#pragma once

#include <QString>
#include <vector>

namespace nuvra {

// One turn of the advisor's conversation: role "user" for the owner's questions, "assistant" for
// the advisor's answers.
struct ChatMessage {
    QString role;
    QString content;

    bool operator==(const ChatMessage&) const = default;
};

using ChatMessages = std::vector<ChatMessage>;

}  // namespace nuvra
