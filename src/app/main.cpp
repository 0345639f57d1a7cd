/*
 * Builds the component set, passes it to run_app and returns its result as the exit code.
 */
#include "app/program_components.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    return nuvra::run_app(argc, argv, nuvra::program_components());
}
