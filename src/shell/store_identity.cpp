/*
 * Saves the shop's name, phone and logo path from the settings card's widgets. Each command checks
 * the settings right, writes through the shell's database, then has the launch listener refresh
 * and shows a notice; an exception on the way ends in an error notice instead. The widgets are
 * shared with whoever built the StoreFields.
 */
#include "shell/store_identity.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "core/database.h"
#include "core/settings_keys.h"
#include "shell/api/admin.h"
#include "shell/api/ledger.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "ui/round_picture.h"

namespace nuvra {

// Both arguments are kept as references, so the shell and the StoreFields object must outlive this
// object.
StoreIdentity::StoreIdentity(Shell& shell, const StoreFields& fields) : shell_(shell), widgets_(fields) {
    // The default chooser is a replaceable function; it asks the shell for its window at each
    // call, not now.
    choose_logo_file = [&shell] {
        return QFileDialog::getOpenFileName(shell.window(), QStringLiteral("اختر الشعار"), QString(),
                                            QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
    };
}

void StoreIdentity::refresh_launch_identity() {
    if (IdentityListener* launch = shell_.registry().launch) {
        launch->_refresh_launch_identity();
    }
}

void StoreIdentity::_save_store() {
    if (!shell_.check_page(QStringLiteral("settings"))) {
        return;
    }
    try {
        DB& db = shell_.db();
        db.set(settings_key::store_name, widgets_.txt_sname->text().trimmed());
        // The phone field may be absent, and the stored phone then stays as it was; the name field
        // is required.
        if (widgets_.txt_sphone != nullptr) {
            db.set(settings_key::store_phone, widgets_.txt_sphone->text().trimmed());
        }
        // Refreshing follows the writes, so that a screen reading the settings again gets the new
        // values.
        refresh_launch_identity();
        if (RefreshComponent* refresh = shell_.registry().refresh) {
            refresh->_refresh_dashboard();
        }
        shell_.show_notif(QStringLiteral(" تم حفظ معلومات المتجر"), QStringLiteral("success"), QString(),
                          3000);
    } catch (const std::exception& failure) {
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
    }
}

void StoreIdentity::_upload_logo() {
    if (!shell_.check_page(QStringLiteral("settings"))) {
        return;
    }
    try {
        const QString path = choose_logo_file();
        if (path.isEmpty()) {
            return;
        }
        // A file that is not a picture leaves the preview empty.
        const QPixmap picture = QPixmap::fromImage(read_picture(path));
        // The preview fits inside 84x84 with its proportions kept: a 420x210 picture is shown at
        // 84x42.
        widgets_.lbl_logo_prev->setPixmap(
            picture.isNull() ? QPixmap()
                             : picture.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        shell_.db().set(settings_key::logo_path, path);
        refresh_launch_identity();
        shell_.show_notif(QStringLiteral(" تم حفظ الشعار"), QStringLiteral("success"), QString(), 3000);
    } catch (const std::exception& failure) {
        shell_.show_notif(failure_text(failure), QStringLiteral("error"), QString(), 4000);
    }
}

}  // namespace nuvra
