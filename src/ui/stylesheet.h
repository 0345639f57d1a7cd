#pragma once

#include <QString>

namespace nuvra {

// The global style sheet text, filled from the theme T and the text family.
QString _build_gss();

// The global style sheet, built on first use and unchanged afterwards. Set on the main window and on
// most dialogs; pages add their own local rules on top of it.
const QString& GSS();

}  // namespace nuvra
