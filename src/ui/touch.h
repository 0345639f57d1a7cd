#pragma once

class QWidget;

namespace nuvra {

// Touch-screen helpers. Each marks what it has handled, so a second run changes nothing.

// The mark of a scroll area that has kinetic scrolling (the cashier page sets it beforehand on areas
// it handles itself).
inline const char* const TOUCH_ENABLED_MARK = "_touch_enabled";
// The mark of a combo box whose pop-up list has been replaced.
inline const char* const COMBO_FIXED_MARK = "_combo_fixed";

// Finger-drag kinetic scrolling for every unmarked scroll area inside `widget` (not tables or lists).
void _enable_touch_scroll_all(QWidget* widget);

// A themed pop-up list for every unmarked combo box inside `widget`.
void _fix_combobox_popups(QWidget* widget);

}  // namespace nuvra
