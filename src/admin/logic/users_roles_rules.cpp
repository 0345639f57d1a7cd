#include "admin/logic/users_roles_rules.h"

#include <optional>
#include <stdexcept>

#include "core/config.h"
#include "core/database.h"

namespace nuvra {

namespace {

const QString ADMIN = QStringLiteral("admin");
const QString LAST_ADMIN = QStringLiteral("لا يمكن حذف المسؤول الوحيد — عيّن مسؤولاً آخر أولاً");

std::optional<QString> stored_role(Connection& db, qint64 id) {
    const QVariant role = db.scalar(QStringLiteral("SELECT role FROM users WHERE id = ?"), {id});
    return role.isValid() ? std::optional<QString>(role.toString()) : std::nullopt;
}

// Refuses a change that took away the last administrator; the caller's transaction then rolls back.
void keep_an_admin(Connection& db, int admins_before) {
    if (admins_before > 0 && admin_count(db) == 0) {
        throw std::runtime_error(LAST_ADMIN.toStdString());
    }
}

}  // namespace

const std::array<PageBox, 11>& page_boxes() {
    static const std::array<PageBox, 11> boxes = {{
        {"pos", " نقطة البيع", 0, 0},
        {"dash", " لوحة المتابعة", 0, 1},
        {"entry", " إدخال البيانات", 0, 2},
        {"items", " إضافة مادة", 1, 0},
        {"inv", " المخزون", 1, 1},
        {"notes", " الملاحظات", 1, 2},
        {"emp", " الموارد البشرية", 2, 0},
        {"ai", " المستشار", 2, 1},
        {"printer", " الطابعات", 2, 2},
        {"settings", " الإعدادات", 3, 0},
        {"users_roles", " المستخدمون", 3, 1},
    }};
    return boxes;
}

QString join_page_keys(const QStringList& ticked) {
    QStringList keys;
    for (const PageBox& box : page_boxes()) {
        const QString key = QString::fromLatin1(box.key);
        if (ticked.contains(key)) {
            keys << key;
        }
    }
    return keys.join(QLatin1Char(','));
}

bool page_box_ticked(const QString& role, const QString& allowed_pages, const QString& key) {
    return role == ADMIN || allowed_pages.isEmpty() || allowed_pages.split(QLatin1Char(',')).contains(key);
}

int admin_count(Connection& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM users WHERE role = 'admin'")).toInt();
}

bool is_only_admin(Connection& db, qint64 id) {
    return stored_role(db, id) == ADMIN && admin_count(db) <= 1;
}

QString add_account_problem(Connection& db, const NewAccount& form) {
    const QString username = form.username.trimmed();
    const QString password = form.password.trimmed();
    if (username.isEmpty()) {
        return QStringLiteral(" اسم المستخدم مطلوب");
    }
    if (password.isEmpty()) {
        return QStringLiteral(" كلمة المرور مطلوبة");
    }
    if (form.confirmation.trimmed() != password) {
        return QStringLiteral(" كلمة المرور وتأكيدها غير متطابقتين");
    }
    if (db.scalar(QStringLiteral("SELECT 1 FROM users WHERE username = ?"), {username}).isValid()) {
        return QStringLiteral(" اسم المستخدم @%1 مستخدم مسبقاً").arg(username);
    }
    return {};
}

void add_account(DB& db, const NewAccount& form) {
    const QString username = form.username.trimmed();
    const QString display_name = form.display_name.trimmed();
    db.upsert_user(username, display_name.isEmpty() ? username : display_name, std::nullopt,
                   sha256(form.password.trimmed()), form.role);
}

QString edit_account_problem(Connection& db, const AccountEdit& edit) {
    if (edit.role != ADMIN && is_only_admin(db, edit.id)) {
        return QStringLiteral("لا يمكن تغيير دور المسؤول الوحيد — عيّن مسؤولاً آخر أولاً");
    }
    if (edit.role != ADMIN && join_page_keys(edit.ticked).isEmpty()) {
        return QStringLiteral("اختر صفحة واحدة على الأقل لهذا المستخدم");
    }
    return {};
}

void save_account_edit(DB& db, const AccountEdit& edit) {
    const QString display_name = edit.display_name.trimmed();
    const QString password = edit.new_password.trimmed();
    Transaction transaction(db);
    const int admins_before = admin_count(db);
    db.upsert_user(edit.username, display_name.isEmpty() ? edit.username : display_name, std::nullopt,
                   password.isEmpty() ? std::nullopt : std::optional<QString>(sha256(password)), edit.role);
    db.exec(QStringLiteral("UPDATE users SET allowed_pages = ? WHERE username = ?"),
            {join_page_keys(edit.ticked), edit.username});
    keep_an_admin(db, admins_before);
    transaction.commit();
}

QString delete_account_problem(Connection& db, qint64 id, const QString& current_user) {
    const std::optional<Row> account =
        db.query_one(QStringLiteral("SELECT username, role FROM users WHERE id = ?"), {id});
    if (!account) {
        return {};
    }
    const bool last_admin = admin_count(db) <= 1;
    const bool own = account->text(QStringLiteral("username")) == current_user;
    const bool admin = account->text(QStringLiteral("role")) == ADMIN;
    if (own && admin && last_admin) {
        return QStringLiteral("لا يمكن حذف حسابك — أنت المسؤول الوحيد");
    }
    if (admin && last_admin) {
        return LAST_ADMIN;
    }
    return {};
}

void delete_account(DB& db, qint64 id) {
    Transaction transaction(db);
    const int admins_before = admin_count(db);
    db.delete_user(id);
    keep_an_admin(db, admins_before);
    transaction.commit();
}

}  // namespace nuvra
