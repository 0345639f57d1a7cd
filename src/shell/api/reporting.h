#pragma once

// The reports' and exports' components, as the window and the other subsystems call them.

#include <QString>

namespace nuvra {

class ReportsComponent {
public:
    virtual ~ReportsComponent() = default;
    // Writes the full report of the dashboard's period; an empty path asks where to save it.
    virtual void _export_pdf(const QString& output_path) = 0;
};

class LedgerExportComponent {
public:
    virtual ~LedgerExportComponent() = default;
    virtual void _export_csv() = 0;
    virtual void _export_excel() = 0;
};

}  // namespace nuvra
