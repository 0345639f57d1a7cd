#pragma once

#include <QObject>

#include "shell/api/reporting.h"
#include "shell/registry.h"

namespace nuvra {

// The settings page's "تصدير CSV" and "تصدير Excel": the ledger to a file the user chooses.
class LedgerExport : public QObject, public LedgerExportComponent {
public:
    LedgerExport(Shell& shell, QObject* parent);

    void _export_csv() override;
    void _export_excel() override;

private:
    Shell& shell_;
    Registration<LedgerExportComponent> registration_;
};

}  // namespace nuvra
