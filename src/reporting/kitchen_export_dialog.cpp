/*
 * Leads the user through one kitchen sales export, from the first question to a closing box.
 * _export_kitchen calls the helpers in a fixed order: ask about pictures, choose the file, run the
 * export through run_long_work, then show how it ended. Each of the first two helpers returns an
 * empty answer when the user stops, and the export then ends before any work has begun. The
 * helpers share no state, so everything they pass on goes through return values and the
 * PackageCounts filled by the work.
 */
#include "reporting/kitchen_export_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <stdexcept>

#include "core/errorlog.h"
#include "reporting/ledger_export_box.h"
#include "reporting/logic/kitchen_export.h"
#include "reporting/logic/ledger_export_file.h"
#include "reporting/long_work.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

// Whether to go on, and with pictures; nothing when the user stops.
std::optional<bool> ask_include_images(QWidget* parent) {
    // The box starts without standard buttons, so that the two buttons added below are its only
    // ones and clickedButton() can tell them apart by pointer.
    QMessageBox box(QMessageBox::Question, QStringLiteral("تأكيد التصدير إلى نوفرا مطبخ"),
                    QStringLiteral("سيتم تصدير دليل الأصناف ومبيعات الفترة المحددة."), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("kitchen_export_question"));
    give_export_box_look(box);
    box.setInformativeText(
        QStringLiteral("يمكنك تضمين صور الأصناف داخل الملف نفسه. سيتم ضغط الصور لتقليل حجم الملف."));
    // Made without a parent: setCheckBox hands the check box over to the message box, which
    // deletes it.
    auto* include_images = new QCheckBox(QStringLiteral("تضمين صور الأصناف مع التصدير"));
    include_images->setChecked(false);
    box.setCheckBox(include_images);
    QPushButton* go_on = box.addButton(QStringLiteral("متابعة التصدير"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("إلغاء"), QMessageBox::RejectRole);
    box.setDefaultButton(go_on);
    box.exec();
    // Comparing with go_on, not with the cancel button, makes closing the box or pressing Escape
    // count as a stop too.
    if (box.clickedButton() != go_on) {
        return std::nullopt;
    }
    // The check box dies with the message box at the end of this function, so its state is read
    // here and returned by value.
    return include_images->isChecked();
}

// The file to write, with the package's extension; empty when the user stops.
QString choose_package_path(QWidget* parent, const QString& date_from, const QString& date_to) {
    // The proposed name carries both ends of the period. The dialog returns an empty path when it
    // is dismissed, which the test below passes on as a stop.
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("تصدير مبيعات إلى نوفرا مطبخ"),
        QStringLiteral("مبيعات_نوفرا_%1_%2%3").arg(date_from, date_to, kitchen_export::FILE_EXTENSION),
        QStringLiteral("Nuvra Kitchen Sales (*.nuvra-sales)"));
    // Letter case is ignored, so a name typed with the extension in capitals does not get a second
    // one. Such a path is the one the save dialog has already asked about, so it needs no further
    // question.
    if (path.isEmpty() || path.endsWith(kitchen_export::FILE_EXTENSION, Qt::CaseInsensitive)) {
        return path;
    }
    // A bare name such as "march" becomes "march" plus the extension, which may name another file
    // than the one the dialog looked at.
    path += kitchen_export::FILE_EXTENSION;
    // The save dialog asked about the name without the extension; the name written is asked about here.
    if (QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("تأكيد الاستبدال"),
                        QStringLiteral("الملف \"%1\" موجود مسبقًا.\nهل تريد استبداله؟")
                            .arg(isolated_path(QFileInfo(path).fileName())),
                        QMessageBox::NoButton, parent);
        box.setObjectName(QStringLiteral("kitchen_export_replace"));
        give_export_box_look(box);
        QPushButton* replace = box.addButton(QStringLiteral("استبدال"), QMessageBox::AcceptRole);
        QPushButton* keep = box.addButton(QStringLiteral("إلغاء"), QMessageBox::RejectRole);
        // Cancel is the default button, so that pressing Enter without reading does not replace
        // the existing file.
        box.setDefaultButton(keep);
        box.exec();
        if (box.clickedButton() != replace) {
            // A refusal is passed on as a stop: the whole export ends, and the user is not asked
            // for another name.
            return {};
        }
    }
    return path;
}

// The counts come from the finished export, so this may run only after it has ended without
// failure or cancel.
void show_result(QWidget* parent, const QString& path, const kitchen_export::PackageCounts& package) {
    QStringList lines = {
        QStringLiteral("تم إنشاء ملف نوفرا مطبخ بنجاح."),
        QStringLiteral("الفواتير: %1").arg(package.invoice_count),
        QStringLiteral("الأصناف: %1").arg(package.catalog_count),
        QStringLiteral("الصور المضمّنة: %1").arg(package.image_count),
        QStringLiteral("المسار: %1").arg(isolated_path(path)),
    };
    const qint64 unresolved = package.unresolved_line_count;
    if (unresolved > 0) {
        // The empty string puts a blank line between the counts and the warning, which appears
        // only when at least one line needs a manual link.
        lines << QString()
              << QStringLiteral("تنبيه: %1 سطر قديم يحتاج ربط الصنف يدويًا في نوفرا مطبخ بسبب تكرار الاسم.")
                     .arg(unresolved);
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("تم التصدير"), lines.join(QLatin1Char('\n')),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("kitchen_export_done"));
    give_export_box_look(box);
    box.setDefaultButton(box.addButton(QStringLiteral("حسنًا"), QMessageBox::AcceptRole));
    box.exec();
}

void show_failure(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("فشل التصدير"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("kitchen_export_failed"));
    give_export_box_look(box);
    box.exec();
}

}  // namespace

void _export_kitchen(Shell& shell, QWidget* parent, const QString& date_from, const QString& date_to) {
    // Without a parent the boxes and the save dialog open over the shell's main window.
    if (parent == nullptr) {
        parent = shell.window();
    }
    // There are three answers here: no value means the user stopped, while false means go on
    // without pictures. The test below asks whether there is a value, not what it is.
    const std::optional<bool> include_images = ask_include_images(parent);
    if (!include_images) {
        return;
    }
    const QString path = choose_package_path(parent, date_from, date_to);
    if (path.isEmpty()) {
        return;
    }
    // Declared outside the work because the lambda fills it by reference. It has meaningful counts
    // only when the work ended neither cancelled nor failed, so it is read after both of those
    // cases have returned.
    kitchen_export::PackageCounts package;
    const Clock& clock = shell.clock();
    const WorkResult result =
        run_long_work(parent, shell.db().path(),
                      {QStringLiteral("تصدير مبيعات إلى نوفرا مطبخ"),
                       QStringLiteral("جارٍ إنشاء ملف نوفرا مطبخ…"), QStringLiteral("فاتورة")},
                      [&](Connection& db, WorkProgress& progress) {
                          package = kitchen_export::export_kitchen_sales(db, date_from, date_to, path,
                                                                         *include_images, clock, &progress);
                      });
    // A cancel was the user's own choice, so it ends without a box and without a log record.
    if (result.end == WorkEnd::Cancelled) {
        return;
    }
    if (result.end == WorkEnd::Failed) {
        // The log takes an exception while the work hands back its failure as text, so the text is
        // wrapped in one. The same text is then shown to the user.
        error_log::error(QStringLiteral("Kitchen sales export failed"),
                         std::runtime_error(result.failure.toStdString()));
        show_failure(parent, result.failure);
        return;
    }
    show_result(parent, path, package);
}

}  // namespace nuvra
