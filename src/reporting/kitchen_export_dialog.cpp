#include "reporting/kitchen_export_dialog.h"

namespace nuvra {

// The package comes with the kitchen export.
void _export_kitchen(Shell& /*shell*/, QWidget* /*parent*/, const QString& /*date_from*/,
                     const QString& /*date_to*/) {}

}  // namespace nuvra
