// Starting an external program (the viewer) without a shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/terminal.h"

TEST(External, StartsWithTheArgumentsAsTheyStandAndWaits) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("mrt-ext-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string out = dir + "/out";
    // The argument with blanks and a ";" reaches the program as one argument, never as command
    // syntax.
    ASSERT_TRUE(
        run_external({"/bin/sh", "-c", "printf '%s|' \"$@\" > " + out, "sh", "A B;C.GED", "x"}));
    std::ifstream in(out);
    std::string got;
    std::getline(in, got);
    EXPECT_EQ(got, "A B;C.GED|x|") << "the file was written before RUN_EXTERNAL returned";
    std::filesystem::remove_all(dir);
}

TEST(External, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(run_external({"mrt-no-such-viewer-program"}));
    EXPECT_FALSE(run_external({}));
}
