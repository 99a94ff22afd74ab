// The program-wide error routine on row 0.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
class Failure : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        set_color("+W/B");
        // The row is filled with # so that a test can tell a restored row from one the message has
        // overwritten or blanked.
        put_text(0, 0, std::string(80, '#'));
    }
};

int g_line = 0;
void open_in_proc() {
    // The message gives the line of PROC_SCOPE, so that statement must stay directly below this
    // one; even a comment put between them makes the expected number wrong.
    g_line = __LINE__ + 1;  // the scope's own line
    PROC_SCOPE("P_ARRAY");
    fail_open("B:\\FAMILY.GED", 2);
}
}  // namespace

TEST_F(Failure, OpenErrorAsksAndYRetries) {
    bool f8_ran = false;
    static bool* flag = &f8_ran;
    bind_hotkey(F8, [] { *flag = true; });
    // F8 and 'x' are used up without an answer, and the small 'y' counts as Y. The call then
    // returns normally, so the caller can try the open again.
    script_keys({F8, 'x', 'y'});
    open_in_proc();
    EXPECT_FALSE(f8_ran) << "hot keys do not act in the question";
    EXPECT_EQ(script_left(), 0u);
    EXPECT_EQ(row_text(0), std::string(80, '#')) << "row 0 is put back for the retry";
}

TEST_F(Failure, OpenErrorMessageAndNEndsTheProgram) {
    script_keys({'N'});
    try {
        open_in_proc();
        GTEST_FAIL() << "N must end the program";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    std::string expected =
        "Proc P_ARRAY line " + std::to_string(g_line) + ", Open error B:\\FAMILY.GED (2)";
    std::string row = row_text(0);
    EXPECT_EQ(row.substr(0, expected.size()), expected);
    EXPECT_EQ(row.substr(65, 12), "Retry? (Y/N)");
    // The gap between the message and the question at column 65 must be blank, with none of the #
    // signs left.
    EXPECT_EQ(row.substr(expected.size(), 65 - expected.size()),
              std::string(65 - expected.size(), ' '));
}

TEST_F(Failure, PrinterErrorAsks) {
    script_keys({'n'});
    {
        PROC_SCOPE("MRT4");
        EXPECT_THROW(fail_printer(), ProgramEnded);
    }
    EXPECT_NE(row_text(0).find(", Print error, printer not ready"), std::string::npos);
    EXPECT_EQ(row_text(0).rfind("Proc MRT4 line ", 0), 0u);
}

TEST_F(Failure, OtherErrorsEndAtOnceAndScopesNest) {
    PROC_SCOPE("MRT4");
    {
        PROC_SCOPE("ENDPRINT");
        // No keys are scripted, because this kind of error asks nothing.
        EXPECT_THROW(fail_fatal("Write error MRT2.DBF"), ProgramEnded);
        EXPECT_NE(row_text(0).find("Proc ENDPRINT line"), std::string::npos);
        EXPECT_EQ(row_text(0).find("Retry?"), std::string::npos);
    }
    // The inner scope has ended, so a message made now names the outer procedure again.
    EXPECT_EQ(failure_message("x").rfind("Proc MRT4 line ", 0), 0u);
}
