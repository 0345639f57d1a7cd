#pragma once

#include <QString>

namespace nuvra {

// The name of one row in the settings table. It is made only from a literal, so that a key read or
// written is one of those below, or a literal a test or tool spells out on purpose.
class SettingKey {
public:
    explicit consteval SettingKey(const char* text) : text_(text) {}
    QString text() const { return QString::fromLatin1(text_); }

private:
    const char* text_;
};

}  // namespace nuvra

// Every key the program keeps in the settings table. Each reader supplies its own default.
namespace nuvra::settings_key {

inline constexpr SettingKey store_name{"store_name"};
inline constexpr SettingKey store_phone{"store_phone"};
inline constexpr SettingKey logo_path{"logo_path"};
inline constexpr SettingKey setup_done{"setup_done"};
inline constexpr SettingKey margin_factor{"margin_factor"};
inline constexpr SettingKey prev_inventory{"prev_inventory"};
inline constexpr SettingKey archive_pending{"archive_pending"};
inline constexpr SettingKey monthly_goal{"monthly_goal"};
inline constexpr SettingKey ai_enabled{"ai_enabled"};
inline constexpr SettingKey ai_data{"ai_data"};
inline constexpr SettingKey ai_key{"ai_key"};
inline constexpr SettingKey groq_key{"groq_key"};
inline constexpr SettingKey openai_key{"openai_key"};
inline constexpr SettingKey ai_chat_history{"ai_chat_history"};
// The advisor services' addresses; empty or missing means the service's own.
inline constexpr SettingKey ai_gemini_base_url{"ai_gemini_base_url"};
inline constexpr SettingKey ai_groq_base_url{"ai_groq_base_url"};
inline constexpr SettingKey ai_openai_base_url{"ai_openai_base_url"};
inline constexpr SettingKey auto_relayed_date{"auto_relayed_date"};
inline constexpr SettingKey auto_relayed_sales{"auto_relayed_sales"};
inline constexpr SettingKey auto_relayed_purch{"auto_relayed_purch"};
inline constexpr SettingKey auto_relayed_wd{"auto_relayed_wd"};
inline constexpr SettingKey auto_relayed_add{"auto_relayed_add"};
inline constexpr SettingKey auto_relay_notified{"auto_relay_notified"};
inline constexpr SettingKey print_printer{"print_printer"};
inline constexpr SettingKey print_auto{"print_auto"};
inline constexpr SettingKey print_sound{"print_sound"};
inline constexpr SettingKey print_drawer{"print_drawer"};
inline constexpr SettingKey print_copies{"print_copies"};
inline constexpr SettingKey print_delay{"print_delay"};
inline constexpr SettingKey print_text_w{"print_text_w"};
inline constexpr SettingKey kitchen_device_id{"kitchen_device_id"};
// "1" once the opening has given every invoice of the file its return mark and order type.
inline constexpr SettingKey invoice_values_repaired{"invoice_values_repaired"};

}  // namespace nuvra::settings_key
