#pragma once
// The program's entry: creates the application, the main window and the six
// data modules, and runs the message loop.
int ProgramMain(int argc, char **argv);
