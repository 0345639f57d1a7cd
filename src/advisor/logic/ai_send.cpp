/*
 * Gathers what one question to the advisor needs before any request is made: the system prompt,
 * the model and its provider, the key, a notice if that key cannot be used, and the worker's
 * options. plan_ai_send is the entry point; it takes the prompt from ai_system_prompt, which adds
 * the shop's figures when asked, and the service addresses from ai_worker_options. It sends
 * nothing itself.
 */
#include "advisor/logic/ai_send.h"

#include "advisor/logic/ai_worker.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/finance_rules.h"

namespace nuvra {

const QString AI_SYSTEM_PROMPT = QStringLiteral(
    "أنت مستشار أعمال محترف متخصص في المحلات التجارية الصغيرة والمتوسطة في العالم العربي. تقدم نصائح "
    "عملية ومباشرة في التسويق وإدارة الأعمال وتحسين الأرباح وتطوير الفريق. ركّز حصرياً على الأعمال "
    "والتجارة. اللغة: العربية الفصيحة المبسطة. مهم جداً: أجب بشكل مقتضب ومختصر، لا تكتب أكثر من 3-5 "
    "نقاط، كل نقطة جملة أو جملتين فقط. لا تكرر السؤال ولا تطل في المقدمات.");

namespace {

constexpr size_t FIGURE_DAYS = 20;

}  // namespace

// Takes the last 20 days with sales in the order given, so `days` has to run from oldest to
// newest. Days without sales are skipped before counting and do not lower the average.
ShopFigures shop_figures(const std::vector<DayRecord>& days, double daily_fixed_cost, double margin_factor) {
    std::vector<const DayRecord*> with_sales;
    for (const DayRecord& day : days) {
        if (day.sales > 0) {
            with_sales.push_back(&day);
        }
    }
    const size_t first = with_sales.size() > FIGURE_DAYS ? with_sales.size() - FIGURE_DAYS : 0;
    ShopFigures figures;
    for (size_t i = first; i < with_sales.size(); ++i) {
        figures.total += with_sales[i]->sales;
        ++figures.days;
    }
    figures.average = figures.days > 0 ? figures.total / figures.days : 0;
    // Sales needed per day to cover the fixed cost: a cost of 300 with a factor of 0.25 gives
    // 1200. A factor of zero or less gives 0 instead of a division by zero.
    figures.break_even = margin_factor > 0 ? daily_fixed_cost / margin_factor : 0;
    figures.margin = margin_factor * 100;
    return figures;
}

QString figures_block(const ShopFigures& figures) {
    const QStringList lines = {
        QStringLiteral("[بيانات المشروع — آخر %1 يوم عمل]").arg(figures.days),
        QStringLiteral("• إجمالي المبيعات: %1").arg(money_text(figures.total)),
        QStringLiteral("• متوسط يومي: %1").arg(money_text(figures.average)),
        QStringLiteral("• نقطة التعادل: %1").arg(money_text(figures.break_even)),
        QStringLiteral("• هامش الربح: %1%").arg(fmt(figures.margin, 1).remove(QLatin1Char(','))),
        QStringLiteral("استخدم هذه البيانات في توصياتك."),
    };
    return QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

QString ai_system_prompt(DB& db, bool with_figures, double margin_factor, QDate today) {
    // Without figures the database is not read at all.
    if (!with_figures) {
        return AI_SYSTEM_PROMPT;
    }
    std::vector<DayRecord> days;
    for (const Row& row : get_all_days(db)) {
        days.push_back(day_record(row));
    }
    return AI_SYSTEM_PROMPT + figures_block(shop_figures(days, _fcd(db, today), margin_factor));
}

AIWorkerOptions ai_worker_options(DB& db) {
    // Only the addresses come from the settings; time-outs and waits keep their defaults. Each
    // address is judged alone, so a refused one falls back without affecting the others.
    AIWorkerOptions options;
    options.gemini_base =
        accepted_base_url(db.get(settings_key::ai_gemini_base_url, QString()), GEMINI_DEFAULT_BASE);
    options.groq_base =
        accepted_base_url(db.get(settings_key::ai_groq_base_url, QString()), GROQ_DEFAULT_BASE);
    options.openai_base =
        accepted_base_url(db.get(settings_key::ai_openai_base_url, QString()), OPENAI_DEFAULT_BASE);
    return options;
}

AiSendPlan plan_ai_send(DB& db, const AiSendInputs& inputs, const AiKeyReader& read_key) {
    // The sign is tested before the cast, since -1 would turn into a huge size_t. A row outside
    // the table selects the first model.
    const auto row = inputs.model_row >= 0 && static_cast<size_t>(inputs.model_row) < AIWorker::MODELS.size()
                         ? static_cast<size_t>(inputs.model_row)
                         : 0;
    const AIWorker::Model& model = AIWorker::MODELS[row];
    AiSendPlan plan;
    plan.system = ai_system_prompt(db, inputs.ai_data, inputs.margin_factor, inputs.today);
    plan.provider = model.provider;
    plan.model = model.model_id;
    if (model.provider == QStringLiteral("gemini")) {
        plan.key = inputs.ai_key;
    } else {
        // The reader is called only for the chosen provider's key; Gemini's key arrives with the
        // inputs.
        plan.key = read_key(model.provider == QStringLiteral("groq") ? settings_key::groq_key
                                                                     : settings_key::openai_key);
    }
    // Emptiness is tested first because is_sendable_key accepts an empty key. The plan is filled
    // in completely even when a notice is set, so the caller has to look at `notice` before using
    // it.
    if (plan.key.isEmpty()) {
        plan.notice = QStringLiteral("لا يوجد مفتاح API لـ %1 — أضفه في الإعدادات").arg(model.provider);
    } else if (!is_sendable_key(plan.key)) {
        // A key stored by an earlier version, which took any text.
        plan.notice =
            QStringLiteral("مفتاح API لـ %1 غير صالح — أدخله من جديد في الإعدادات").arg(model.provider);
    }
    plan.options = ai_worker_options(db);
    return plan;
}

}  // namespace nuvra
