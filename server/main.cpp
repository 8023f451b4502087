/*
 * Hands control straight to ProgramMain with the command-line arguments.
 */
#include "foundation/state/programmain.h"

int main(int argc, char **argv) { return ProgramMain(argc, argv); }
