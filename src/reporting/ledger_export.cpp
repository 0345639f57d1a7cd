/*
 * Runs both ledger export commands through the same sequence: ask for a path, write the file, then
 * tell the user. The constructor ties the object to the registry's ledger_export entry through
 * registration_; after that the commands share only the shell, which supplies the parent window,
 * the database and the notification. The writers report failure by throwing, and the error box
 * then takes the place of the success message.
 */
#include "reporting/ledger_export.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "core/database.h"
#include "reporting/ledger_export_box.h"
#include "reporting/logic/csv_ledger.h"
#include "reporting/logic/xlsx_ledger.h"

namespace nuvra {

namespace {

void show_export_error(QWidget* parent, const std::exception& failure) {
    // what() is read as UTF-8 because write_export_file builds its messages with toStdString,
    // which encodes that way.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("خطأ في التصدير"),
                    QString::fromUtf8(failure.what()), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ledger_export_failed"));
    give_export_box_look(box);
    box.exec();
}

}  // namespace

LedgerExport::LedgerExport(Shell& shell, QObject* parent)
    : QObject(parent), shell_(shell), registration_(shell.registry().ledger_export, this) {}

void LedgerExport::_export_csv() {
    const QString path =
        QFileDialog::getSaveFileName(shell_.window(), QStringLiteral("تصدير"),
                                     QStringLiteral("nuvra_export.csv"), QStringLiteral("CSV Files (*.csv)"));
    // An empty path means the user cancelled the dialog, so the command ends without a message.
    if (path.isEmpty()) {
        return;
    }
    try {
        write_ledger_csv(shell_.db(), path);
    } catch (const std::exception& failure) {
        show_export_error(shell_.window(), failure);
        return;
    }
    // The message shows only the last part of the path: /home/x/may.csv appears as may.csv.
    shell_.show_notif(QStringLiteral("تم حفظ الملف: %1").arg(QFileInfo(path).fileName()),
                      QStringLiteral("success"), QString(), 4200);
}

void LedgerExport::_export_excel() {
    const QString path = QFileDialog::getSaveFileName(shell_.window(), QStringLiteral("تصدير Excel"),
                                                      QStringLiteral("nuvra_export.xlsx"),
                                                      QStringLiteral("Excel Files (*.xlsx)"));
    if (path.isEmpty()) {
        return;
    }
    try {
        write_ledger_workbook(shell_.db(), path);
    } catch (const std::exception& failure) {
        show_export_error(shell_.window(), failure);
        return;
    }
    shell_.show_notif(QStringLiteral("تم تصدير Excel: %1").arg(QFileInfo(path).fileName()),
                      QStringLiteral("success"), QString(), 4000);
}

}  // namespace nuvra
