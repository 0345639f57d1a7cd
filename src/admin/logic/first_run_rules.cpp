#include "admin/logic/first_run_rules.h"

#include <optional>

#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/logic/ledger_store.h"

namespace nuvra {

QString first_run_problem(const FirstRunForm& form) {
    const QString password = form.password.trimmed();
    if (form.store.trimmed().isEmpty()) {
        return QStringLiteral("أدخل اسم الشركة / المتجر");
    }
    if (form.user.trimmed().isEmpty()) {
        return QStringLiteral("أدخل اسم المستخدم");
    }
    if (form.name.trimmed().isEmpty()) {
        return QStringLiteral("أدخل الاسم الظاهر");
    }
    if (password.size() < 4) {
        return QStringLiteral("كلمة المرور يجب أن تكون 4 أحرف على الأقل");
    }
    if (form.confirmation.trimmed() != password) {
        return QStringLiteral("كلمتا المرور غير متطابقتين ");
    }
    return {};
}

void write_first_run(DB& db, const FirstRunForm& form) {
    // One unit, so that a failed attempt leaves nothing behind (not even an administrator under a
    // name the retry no longer uses).
    Transaction transaction(db);
    db.set(settings_key::store_name, form.store.trimmed());
    db.set(settings_key::setup_done, QStringLiteral("true"));
    db.upsert_user(form.user.trimmed(), form.name.trimmed(), std::nullopt, sha256(form.password.trimmed()),
                   QStringLiteral("admin"));
    db.upsert_fc(QStringLiteral("الإيجار"), 0);
    db.upsert_fc(QStringLiteral("راتب الموظف 1"), 0);
    upsert_inv(db, QStringLiteral("أخرى"), 0, 0);
    transaction.commit();
}

}  // namespace nuvra
