#pragma once

#include <QString>

class QWidget;

namespace nuvra {

class Shell;

// The item-sales period dialog's "تصدير لنوفرا مطبخ": the kitchen sales package of the chosen period,
// from its question box to its success or failure box, over `parent`.
void _export_kitchen(Shell& shell, QWidget* parent, const QString& date_from, const QString& date_to);

}  // namespace nuvra
