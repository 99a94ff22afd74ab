#include "platform/beep.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/terminal.h"

void beep_tone(int hz, int ticks) {
    if (!terminal_active()) {
        headless_note_beep();
        return;
    }
    int ms = ticks * 1000 / 18;
    if (terminal_is_console()) {
        // Console private sequences: ESC [ 10 ; hz ] pitch, ESC [ 11 ; ms ] length;
        // the bare forms put the defaults back.
        terminal_write_raw("\x1b[10;" + std::to_string(hz) + "]\x1b[11;" + std::to_string(ms) +
                           "]\a");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        terminal_write_raw("\x1b[10]\x1b[11]");
    } else {
        terminal_write_raw("\a");
    }
}
