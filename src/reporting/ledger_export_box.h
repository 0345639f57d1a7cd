#pragma once

class QMessageBox;

namespace nuvra {

// The one light look of the exports' boxes: white, dark text, light grey buttons at least 92 px wide,
// right to left, texts shown as plain text.
void give_export_box_look(QMessageBox& box);

}  // namespace nuvra
