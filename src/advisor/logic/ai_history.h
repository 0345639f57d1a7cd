#pragma once

#include <QString>
#include <optional>

#include "advisor/logic/chat_message.h"

namespace nuvra {

// How many messages the stored conversation keeps: the last 10 questions with their answers.
inline constexpr int AI_HISTORY_KEPT = 20;

// The stored conversation read back. Only an array is taken: each object element becomes a message
// (a role that is not a text reads "user", a content that is not a text reads ""), every other
// element is dropped. No value for a text that is not a JSON array; an empty text reads as "[]".
std::optional<ChatMessages> read_ai_history(const QString& stored);

// The last AI_HISTORY_KEPT messages in their stored form: "role" then "content", ", " and ": ",
// non-ASCII characters as they are.
QString stored_ai_history(const ChatMessages& messages);

}  // namespace nuvra
