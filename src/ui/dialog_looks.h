#pragma once

namespace nuvra {

// Qt's own input and file dialogs opened over a window inherit its style sheet, which leaves their
// buttons without a face of their own. From the first call on, each such dialog gets readable buttons
// of the theme when it is shown, and every dialog, Qt's and the program's, is made to fit the screen it
// opens on as it is shown. Calling it again changes nothing.
void install_dialog_looks();

// Qt's Arabic translation marks a shortcut letter on the buttons of its own boxes ("&نعم"). A style that
// underlines shortcut letters (Fusion does) shapes the underlined letter apart from its word, so that
// "نعم" and "لا" fall apart into loose letters. From this call on, the application's style never
// underlines them, as Windows does until Alt is held; the shortcuts still work. Needs a QApplication.
void keep_shortcut_letters_joined();

}  // namespace nuvra
