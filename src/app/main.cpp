// Program entry: the command line decides between the interactive program
// (which takes over the terminal), a batch run and the other options.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/cmdline.h"
#include "app/shell.h"
#include "app/usage.h"
#include "platform/stdstreams.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    CommandLine cl = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (cl.command) {
    case Command::Error: err_line(cl.error + "; try 'mrtprint --help'"); return 2;
    case Command::Help: out_write(help_text()); return out_flush() ? 0 : 3;
    case Command::Version: out_write(version_text() + "\n"); return out_flush() ? 0 : 3;
    case Command::Run: return batch_run(cl.run);
    case Command::ZipsList: return zips_list();
    case Command::Interactive: break;
    }
    // The screen needs a terminal on both sides: keys in, escape codes out.
    if (!terminal_available()) {
        err_line("needs an interactive terminal (see --help for batch use)");
        return 2;
    }
    terminal_start();
    try {
        MRTMENU(cl.mask_args);
    } catch (const std::exception& e) {
        terminal_end();
        std::fprintf(stderr, "mrtprint: %s\n", e.what());
        return 1;
    }
}
