#pragma once

namespace nuvra {

// The program: start-up, sign-in and the main window's event loop. Returns the exit status.
int run_app(int argc, char** argv);

}  // namespace nuvra
