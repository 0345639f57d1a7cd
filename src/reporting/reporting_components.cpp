/*
 * Registers factories for the report centre and the ledger export, each of which creates its
 * controller with the given shell and parent object.
 */
#include "reporting/reporting_components.h"

#include "reporting/ledger_export.h"
#include "reporting/report_centre.h"
#include "shell/registry.h"

namespace nuvra {

void add_reporting_components(ComponentSet& set) {
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new ReportCentre(shell, parent); });
    set.controllers.push_back([](Shell& shell, QObject* parent) { return new LedgerExport(shell, parent); });
}

}  // namespace nuvra
