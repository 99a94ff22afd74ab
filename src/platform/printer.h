// The printer device and the report output stream.
//
// The printer is named by the environment variable MRT_PRINTER:
//   - a file or device path: opened for appending when printer output is
//     switched on, closed when it is switched off;
//   - "|command": the command is started with /bin/sh -c when printer output
//     is switched on and receives the bytes on its standard input; switching
//     off closes its input, waits for it to end and checks its exit status.
//     A command that fails goes to the error routine, and Retry runs the
//     whole printout again through a new command (platform/printer_command.h);
//   - unset or empty: /dev/lp0.
//
// Every byte for the printer goes through printer_send, so a target that
// renders the stream instead of passing it on (a PDF file) can be added in
// printer.cpp by one more target kind without touching the callers.
//
// Writes are buffered; a failing open or write goes to fail_printer, and the
// operation is tried again when the user answers Retry. A device or file
// whose last write or close fails is asked Retry too, and Y delivers the
// whole printout again (platform/printer_path.h).
#pragma once
#include <string>
#include <string_view>

// The printer's target as the user set it (MRT_PRINTER, default /dev/lp0).
std::string printer_target();

// Ready test: a path that opens for writing without blocking, the way
// printing opens it (a file that does not exist yet is created for the test
// and removed again; under /dev/ the device itself must exist), or a command
// that can be started (/bin/sh can be run). Opens nothing that stays open.
bool printer_ready();

// The printout's title, for a target that keeps one (a PDF's document title);
// the raw printer ignores it. Set before printer output is switched on.
void printer_set_title(const std::string& title);

// Printer output on and off. Switching on opens the device (or starts the
// command); switching off flushes the buffer and closes it.
void printer_on();
void printer_off();
bool printer_is_on();

// Screen copy of report output: while on, report lines also appear on the
// screen at the cursor (the way a console shows them). On at program start.
void screen_copy_on();
void screen_copy_off();
bool screen_copy_is_on();

// The left margin: blanks put in front of every report line.
void set_margin(int blanks);
int printer_margin();

// One report line: CR LF, the margin blanks, then the text. The line is
// closed by the line break of the next one. Goes to the printer while
// printer output is on, and to the screen while the screen copy is on.
void report_line(std::string_view text);

// The form feed step: FF CR and the margin blanks. Always goes to the
// printer, also while printer output is off (the device is then opened
// for this step alone).
void form_feed_step();

// The one entry for printer bytes: buffered, sent to the device on printer_off
// or when the buffer is full. Printer output must be on.
void printer_send(std::string_view bytes);

// Sends the buffered bytes to the device now.
void printer_flush();
