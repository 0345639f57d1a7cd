#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "advisor/logic/ai_protocol.h"
#include "core/records.h"
#include "core/settings_keys.h"

// What a question to the advisor is sent with: the system prompt and the shop's figures, the model
// chosen, its provider's key and the services' addresses. Read from the database, callable without
// the chat page.
namespace nuvra {

class DB;

// The advisor's fixed instructions, sent unchanged.
extern const QString AI_SYSTEM_PROMPT;

// The shop's recent figures as the advisor is told them.
struct ShopFigures {
    int days = 0;           // days with sales among the last 20 such days
    double total = 0;       // their sales
    double average = 0;     // total / days; 0 without days
    double break_even = 0;  // the daily fixed cost / the margin factor; 0 for a factor not above 0
    double margin = 0;      // the margin factor in percent
};

// `days` in date order; `daily_fixed_cost` of the current month.
ShopFigures shop_figures(const std::vector<DayRecord>& days, double daily_fixed_cost, double margin_factor);
// Two line breaks and the six lines of the figures block.
QString figures_block(const ShopFigures& figures);
// The system prompt, followed by the figures block computed now when `with_figures`.
QString ai_system_prompt(DB& db, bool with_figures, double margin_factor, QDate today);

// The services' addresses from the settings rows, each checked by accepted_base_url; real timings.
AIWorkerOptions ai_worker_options(DB& db);

// What the window holds for a send.
struct AiSendInputs {
    bool ai_data = false;
    QString ai_key;  // the Gemini key, plain
    double margin_factor = 0;
    int model_row = 0;  // in AIWorker::MODELS; row 0 when out of range
    QDate today;
};

// A request ready for a worker, or the notice that ends the send without one.
struct AiSendPlan {
    QString system;
    QString provider;
    QString model;
    QString key;
    AIWorkerOptions options;
    QString notice;  // non-empty when the chosen provider has no key

    bool ready() const { return notice.isEmpty(); }
};

// Reads a provider key setting ("groq_key", "openai_key") as plain text.
using AiKeyReader = std::function<QString(SettingKey setting)>;

AiSendPlan plan_ai_send(DB& db, const AiSendInputs& inputs, const AiKeyReader& read_key);

}  // namespace nuvra
