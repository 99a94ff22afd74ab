// Program entry: takes over the terminal and hands the command line to the shell.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    terminal_start();
    try {
        MRTMENU(args);
    } catch (const std::exception& e) {
        terminal_end();
        std::fprintf(stderr, "mrtprint: %s\n", e.what());
        return 1;
    }
}
