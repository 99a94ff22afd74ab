// Starting an external program (the viewer) without a shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/terminal.h"
#include "support/files.h"
#include "support/scratch_dir.h"

TEST(External, StartsWithTheArgumentsAsTheyStandAndWaits) {
    support::ScratchFolder scratch("mrt_ext");
    std::string out = (scratch.dir / "out").string();
    // The argument with blanks and a ";" reaches the program as one argument, never as command
    // syntax.
    ASSERT_TRUE(
        run_external({"/bin/sh", "-c", "printf '%s|' \"$@\" > " + out, "sh", "A B;C.GED", "x"}));
    EXPECT_EQ(support::read_bytes(out), "A B;C.GED|x|")
        << "the file was written before RUN_EXTERNAL returned";
}

TEST(External, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(run_external({"mrt-no-such-viewer-program"}));
    EXPECT_FALSE(run_external({}));
}
