#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>

#include "pos/printing/receipt_job.h"
#include "shell/api/pos.h"
#include "shell/registry.h"

namespace nuvra {

class Shell;

// What a print controller may be given in place of the real thing: the wait between copies, the
// receipt's drawing, and how long the exit waits for receipts still drawing.
struct PrintOptions {
    Sleeper sleep = sleep_seconds;
    ReceiptRenderer render = render_receipt;
    std::chrono::milliseconds drawing_wait = std::chrono::seconds(2);
};

// Receipts, the daily report's print, the success beep and the printer settings dialog.
class PrintController final : public QObject, public PrintComponent, public PrinterSettingsComponent {
    Q_OBJECT

public:
    PrintController(Shell& shell, QObject* parent, PrintOptions options = {});
    ~PrintController() override;

    void _print_receipt(const ReceiptRequest& request) override;
    void _play_success_beep() override;
    void _print_daily_report(const QString& text, const std::function<void()>& printed) override;
    void _open_printer_settings() override;

private:
    // Carries a receipt's failure from its job thread to this controller's thread, while the
    // controller lives.
    struct FailureRelay {
        std::mutex mutex;
        QObject* target = nullptr;
    };

    ReceiptJob receipt_job(const ReceiptRequest& request);

    Shell& shell_;
    std::shared_ptr<FailureRelay> relay_ = std::make_shared<FailureRelay>();
    ReceiptJobs jobs_;
    QString beep_path_;
    Registration<PrintComponent> printing_;
    Registration<PrinterSettingsComponent> printer_settings_;
};

}  // namespace nuvra
