#pragma once

// Every key the program keeps in the settings table. Each reader supplies its own default.
namespace nuvra::settings_key {

inline constexpr const char* store_name = "store_name";
inline constexpr const char* store_phone = "store_phone";
inline constexpr const char* logo_path = "logo_path";
inline constexpr const char* setup_done = "setup_done";
inline constexpr const char* margin_factor = "margin_factor";
inline constexpr const char* prev_inventory = "prev_inventory";
inline constexpr const char* archive_pending = "archive_pending";
inline constexpr const char* monthly_goal = "monthly_goal";
inline constexpr const char* ai_enabled = "ai_enabled";
inline constexpr const char* ai_data = "ai_data";
inline constexpr const char* ai_key = "ai_key";
inline constexpr const char* groq_key = "groq_key";
inline constexpr const char* openai_key = "openai_key";
inline constexpr const char* ai_chat_history = "ai_chat_history";
// The advisor services' addresses; empty or missing means the service's own.
inline constexpr const char* ai_gemini_base_url = "ai_gemini_base_url";
inline constexpr const char* ai_groq_base_url = "ai_groq_base_url";
inline constexpr const char* ai_openai_base_url = "ai_openai_base_url";
inline constexpr const char* auto_relayed_date = "auto_relayed_date";
inline constexpr const char* auto_relayed_sales = "auto_relayed_sales";
inline constexpr const char* auto_relayed_purch = "auto_relayed_purch";
inline constexpr const char* auto_relayed_wd = "auto_relayed_wd";
inline constexpr const char* auto_relayed_add = "auto_relayed_add";
inline constexpr const char* auto_relay_notified = "auto_relay_notified";
inline constexpr const char* print_printer = "print_printer";
inline constexpr const char* print_auto = "print_auto";
inline constexpr const char* print_sound = "print_sound";
inline constexpr const char* print_drawer = "print_drawer";
inline constexpr const char* print_copies = "print_copies";
inline constexpr const char* print_delay = "print_delay";
inline constexpr const char* print_text_w = "print_text_w";
inline constexpr const char* kitchen_device_id = "kitchen_device_id";
// "1" once the opening has given every invoice of the file its return mark and order type.
inline constexpr const char* invoice_values_repaired = "invoice_values_repaired";

}  // namespace nuvra::settings_key
