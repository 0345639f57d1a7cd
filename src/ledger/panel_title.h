#pragma once

#include <QString>

class QFrame;
class QWidget;

namespace nuvra {

// The ledger pages' panel title: a frame tinted with the '#RRGGBB' accent, a short accent bar and the
// text in bold.
QFrame* _entry_panel_title(const QString& text, const QString& accent, QWidget* parent = nullptr);

}  // namespace nuvra
