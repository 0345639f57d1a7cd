/*
 * Answers the shell's requests for receipts, the daily report, the beep and the printer settings.
 * A receipt is gathered on the caller's thread and handed to a background job, so its failure
 * comes back later through a shared relay. The daily report is drawn and sent within the call, so
 * its outcome is known and shown at once.
 */
#include "pos/printing/print_controller.h"

#include <QDir>
#include <stdexcept>

#include "core/database.h"
#include "core/files.h"
#include "core/settings_keys.h"
#include "platform/platform.h"
#include "pos/logic/beep_wav.h"
#include "pos/logic/print_report.h"
#include "pos/printing/printer_settings_dialog.h"
#include "shell/shell.h"

namespace nuvra {

namespace {

const QString BEEP_FILE = QStringLiteral("nuvra_beep.wav");

}  // namespace

PrintController::PrintController(Shell& shell, QObject* parent, PrintOptions options)
    : QObject(parent),
      shell_(shell),
      jobs_(std::move(options.sleep), std::move(options.render), options.drawing_wait),
      printing_(shell.registry().printing, this),
      printer_settings_(shell.registry().printer_settings, this) {
    // Job threads share ownership of the relay and reach the controller only through this pointer,
    // so the relay may outlive the controller.
    relay_->target = this;
}

// Clearing the target under the mutex lets a report already being queued finish and turns later
// ones into nothing. This body runs before jobs_ is destroyed and waits for its drawings, so a job
// that fails during that wait finds no target.
PrintController::~PrintController() {
    std::lock_guard lock(relay_->mutex);
    relay_->target = nullptr;
}

// Every database read for a receipt happens here, before its thread starts. The sheet carries the
// results, so drawing needs neither the database nor the shell.
ReceiptJob PrintController::receipt_job(const ReceiptRequest& request) {
    DB& db = shell_.db();
    platform::RawPrinter& printer = shell_.platform().printer();
    ReceiptJob job;
    job.settings = read_print_settings(db, [&printer] { return printer.default_printer(); });
    ReceiptSheet& sheet = job.sheet;
    sheet.items = request.items;
    sheet.total = request.total;
    sheet.discount = request.discount;
    sheet.inv_num = request.inv_num;
    sheet.date_str = request.date_str;
    sheet.time_str = request.time_str;
    sheet.returned = request.returned;
    sheet.order_type = request.order_type;
    sheet.table_name = request.table_name;
    sheet.notes = request.notes;
    sheet.store_name = db.get(settings_key::store_name, QString());
    sheet.store_phone = db.get(settings_key::store_phone, QString());
    sheet.logo_path = db.get(settings_key::logo_path, QString());
    sheet.cashier = shown_cashier_name(db, shell_.current_user());
    return job;
}

void PrintController::_print_receipt(const ReceiptRequest& request) {
    // The report always comes through the event loop, after the caller's own toasts.
    std::function<void()> failed;
    if (request.not_printed) {
        // Captures the relay and the report but not the controller, because the job's thread may
        // still run after the controller has gone.
        failed = [relay = relay_, report = request.not_printed] {
            std::lock_guard lock(relay->mutex);
            if (relay->target != nullptr) {
                // Queued, so the lock is held only while the report is posted, not while it runs.
                QMetaObject::invokeMethod(relay->target, report, Qt::QueuedConnection);
            }
        };
    }
    try {
        // Once started, the job logs and reports its own failures. The catches below serve
        // receipt_job, for example when a settings read throws, and each failure is therefore
        // reported once.
        jobs_.start(receipt_job(request), shell_.platform().printer(), failed);
        return;
    } catch (const std::exception& failure) {
        log_print_failure(failure);
    } catch (...) {
        log_print_failure(std::runtime_error("unknown failure"));
    }
    if (failed) {
        failed();
    }
}

void PrintController::_play_success_beep() {
    try {
        if (beep_path_.isEmpty()) {
            const QString path = QDir(QDir::tempPath()).filePath(BEEP_FILE);
            // A new file renamed over the name: a file or link already standing there is replaced, never
            // written through.
            write_whole_file(path, success_beep_wav(), 0644);
            // Remembered only after the write succeeded, so a failed write is tried again at the
            // next beep, and later beeps reuse the file.
            beep_path_ = path;
        }
        shell_.platform().sound().play_wav(beep_path_);
    } catch (...) {
        // A till without its beep still sells.
    }
}

void PrintController::_print_daily_report(const QString& text, const std::function<void()>& printed) {
    try {
        platform::RawPrinter& printer = shell_.platform().printer();
        const QString target = print_target(shell_.db(), [&printer] { return printer.default_printer(); });
        printer.print_raw(target, REPORT_DOCUMENT, render_daily_report(text).job);
    } catch (const std::exception& failure) {
        log_print_failure(failure);
        shell_.show_notif(QStringLiteral(" خطأ طباعة: ") + QString::fromUtf8(failure.what()),
                          QStringLiteral("error"), QString(), 5000);
        return;
    }
    shell_.show_notif(QStringLiteral(" تم طباعة التقرير"), QStringLiteral("success"), QString(), 3000);
    // Reached only when the printer took the job, since a failure returns above; the caller can
    // tie follow-up work to a printed report.
    if (printed) {
        printed();
    }
}

void PrintController::_open_printer_settings() {
    if (!shell_.page_allowed(QStringLiteral("printer"))) {
        return;
    }
    // exec() returns only when the dialog is closed, so the dialog and the callback holding this
    // controller live within the call.
    PrinterSettingsDialog dialog(
        shell_, [this] { _play_success_beep(); }, shell_.window());
    dialog.exec();
}

}  // namespace nuvra
