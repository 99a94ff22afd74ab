// The program's shell: start-up, the main loop over G.ACTION, the exit.
#pragma once
#include <string>
#include <vector>

// Program entry. args are the command-line arguments after the program name:
// exactly one is the file mask as typed; none or more than one give "*.GED".
// Runs the main loop and ends the program through QUITIT (never returns).
[[noreturn]] void MRTMENU(const std::vector<std::string>& args);
// The named constants (key codes and pick-list constants) are compile-time
// constants ("platform/keycodes.h", "platform/picklist.h"); AINIT has
// nothing left to do at run time and is kept as the step of the start-up.
void AINIT();
// The main loop: runs the step of G.ACTION until it is none of 1, 2, 3.
void main_loop();
// What the loop does before each call of the options dialog: resets the
// per-dialog options (the others keep their values) and binds F8 and F7.
void reset_options();
// Farewell box and program end.
[[noreturn]] void QUITIT();
