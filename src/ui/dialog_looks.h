#pragma once

namespace nuvra {

// Qt's own input and file dialogs opened over a window inherit its style sheet, which leaves their
// buttons without a face of their own. From the first call on, each such dialog gets readable buttons
// of the theme when it is shown. Calling it again changes nothing.
void install_dialog_looks();

}  // namespace nuvra
