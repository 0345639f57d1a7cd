/*
 * Turns the advisor's conversation into JSON text for storage and back again. The two functions
 * are a pair: both use the fields "role" and "content", so renaming one in only one function would
 * make stored messages read back as "user" with no text.
 */
#include "advisor/logic/ai_history.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/json.h"

namespace nuvra {

std::optional<ChatMessages> read_ai_history(const QString& stored) {
    const QString text = stored.isEmpty() ? QStringLiteral("[]") : stored;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    ChatMessages messages;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject object = element.toObject();
        const QJsonValue role = object.value(QStringLiteral("role"));
        const QJsonValue content = object.value(QStringLiteral("content"));
        messages.push_back({role.isString() ? role.toString() : QStringLiteral("user"),
                            content.isString() ? content.toString() : QString()});
    }
    return messages;
}

QString stored_ai_history(const ChatMessages& messages) {
    Json::Array kept;
    // The size is compared first because the subtraction is unsigned and would wrap for a short
    // chat. With 23 messages first is 3, so messages 3 to 22 are kept.
    const size_t first = messages.size() > AI_HISTORY_KEPT ? messages.size() - AI_HISTORY_KEPT : 0;
    for (size_t i = first; i < messages.size(); ++i) {
        kept.push_back(Json::object(
            {{QStringLiteral("role"), messages[i].role}, {QStringLiteral("content"), messages[i].content}}));
    }
    return to_json(Json(std::move(kept)), json_style::stored());
}

}  // namespace nuvra
