#pragma once

// The reply forms of the advisor's services, for the local HTTP server.

#include <QByteArray>
#include <QString>

#include "core/json.h"

namespace nuvra::testing {

// A Gemini reply whose one candidate holds one part with the text.
inline QByteArray gemini_answer(const QString& text) {
    return to_json(Json::object(
                       {{QStringLiteral("candidates"),
                         Json::array({Json::object(
                             {{QStringLiteral("content"),
                               Json::object({{QStringLiteral("parts"),
                                              Json::array({Json::object({{QStringLiteral("text"), text}})})},
                                             {QStringLiteral("role"), QStringLiteral("model")}})}})})}}))
        .toUtf8();
}

// An OpenAI-compatible reply whose first choice's message holds the content.
inline QByteArray openai_answer(const QString& content) {
    return to_json(Json::object({{QStringLiteral("choices"),
                                  Json::array({Json::object(
                                      {{QStringLiteral("index"), 0},
                                       {QStringLiteral("message"),
                                        Json::object({{QStringLiteral("role"), QStringLiteral("assistant")},
                                                      {QStringLiteral("content"), content}})}})})}}))
        .toUtf8();
}

}  // namespace nuvra::testing
