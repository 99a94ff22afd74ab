// The real terminal: raw keyboard input, our own screen output (two grids,
// diff flush), the alternate screen, size checks and signals. Until
// terminal_start() is called the program runs headless ("platform/headless.h")
// and nothing here touches the terminal.
//
// Settings: the locale decides UTF-8 glyphs or plain ASCII boxes; ESCDELAY
// (milliseconds, default 25, at most 999) is how long a lone Esc waits for a
// following byte. Ctrl+C, SIGTERM and SIGHUP end the program cleanly; Ctrl+Z
// suspends it; a terminal smaller than 80 x 25 shows a notice to enlarge it.
#pragma once
#include <string>
#include <vector>

// Whether standard input and standard output are both a terminal, which
// the interactive program needs before it takes one over.
bool terminal_available();
// Takes over the terminal: raw mode, alternate screen, signal handlers.
void terminal_start();
// Gives the terminal back; the last screen is written onto the top of the
// normal screen (the rows above the cursor when it stands at the start of a
// row, otherwise rows 0-23) so that it stays visible above the prompt.
void terminal_end();
bool terminal_active();
// For a run without the terminal (batch): Ctrl+C, SIGTERM, SIGHUP and
// SIGPIPE end the program through program_end(128 + signal) at the next
// flush_soon, the point where a terminal run acts on them too.
void terminal_batch_signals();

// Sends the changed cells and the cursor state to the terminal now.
// Does nothing when headless.
void flush_screen();
// For long loops: flushes when the last flush is 30 ms old or more, and
// handles Ctrl+C, Ctrl+Z and resizes meanwhile. Cheap to call per record.
void flush_soon();
// Acts now on a signal that has come (Ctrl+C, SIGTERM and SIGHUP end the
// program), for a step that must not be taken once the user asked to stop.
void act_on_signals();

// Runs an external program (argv[0] searched on PATH, no shell) with the
// terminal handed over to it: alternate screen left, terminal modes
// restored; afterwards set up again and everything redrawn. Waits for it to
// end. Returns false when it could not be started.
bool run_external(const std::vector<std::string>& argv);

// Backend side (keyboard layer): next decoded key, NO_KEY when none is
// waiting and wait is false.
int terminal_read_key(bool wait);
// Writes raw bytes to the terminal (bell, tone settings).
void terminal_write_raw(const std::string& bytes);
// Whether the terminal is the Linux console.
bool terminal_is_console();
