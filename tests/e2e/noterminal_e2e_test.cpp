// The interactive program started without a terminal on standard input or
// standard output: one line on standard error, status 2, nothing drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "batch_harness.h"

using namespace e2e;

namespace {
const char* const NO_TERMINAL =
    "mrtprint: needs an interactive terminal (see --help for batch use)\n";
}

TEST(NoTerminalE2E, InputNotATerminal) {
    ScratchDir dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"*.TXT"}}) {
        Ran r = run_program(dir.path, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, NO_TERMINAL);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// Input from the terminal of a tmux pane, output into a file.
TEST(NoTerminalE2E, OutputNotATerminal) {
    ScratchDir dir;
    std::string tmux = "tmux -L mrt-noterm-" + std::to_string(::getpid());
    std::string script = shell_quote(MRT_BINARY) + " >out 2>err; echo $? >status";
    run_capture(tmux + " -f /dev/null new-session -d -x 80 -y 25 -c " +
                shell_quote(dir.path.string()) + " " + shell_quote(script) + " 2>&1");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (slurp_file(dir / "status").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    run_capture(tmux + " kill-server 2>/dev/null");
    EXPECT_EQ(slurp_file(dir / "status"), "2\n");
    EXPECT_EQ(slurp_file(dir / "out"), "") << "no escape codes into the file";
    EXPECT_EQ(slurp_file(dir / "err"), NO_TERMINAL);
}
