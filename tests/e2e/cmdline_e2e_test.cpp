// The program's command line from outside: help, version and bad use.
#include <gtest/gtest.h>

#include "batch_harness.h"

using namespace e2e;

TEST(CommandLineE2E, HelpAndVersionOnStandardOutput) {
    ScratchDir dir;
    // The output is compared whole, so one extra line or a missing newline fails the test as
    // surely as a wrong version.
    for (const char* opt : {"-V", "--version"}) {
        Ran r = run_program(dir.path, {opt});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string("mrtprint ") + MRT_VERSION + "\n");
        EXPECT_EQ(r.err, "");
    }
    // Each line's length is the distance from its start to its newline, which is not counted: 79
    // bytes pass and 80 fail.
    for (const char* opt : {"-h", "--help"}) {
        Ran r = run_program(dir.path, {opt});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Interactive use, keys, batch options, environment, exit statuses.
        for (const char* part :
             {"mrtprint [MASK]", "F8 zip learning",   "--run FILE",  "--layout",
              "--width 132|160", "--printer",         "--text",      "--delimiter",
              "--dbf",           "--surname",         "--zips ",     "--add",
              "--replace",       "--quiet",           "--zips-list", "MRT_PRINTER",
              "PAPERSIZE",       "LIST, PAGER",       "ESCDELAY",    "NO_COLOR",
              "Exit status",     "3 a file, table or"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
        // Every line fits an 80-column terminal.
        for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LT(end - at, 80u) << r.out.substr(at, end - at);
    }
    // run_program deletes its two capture files before it returns, so a file found here was left
    // by the program itself.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));  // nothing made
}

TEST(CommandLineE2E, BadUseIsOneLineAndStatus2) {
    ScratchDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--bogus"}, "mrtprint: unknown option '--bogus'; try 'mrtprint --help'\n"},
        {{"--run", "A.GED", "--layout", "wide"},
         "mrtprint: --layout: 'wide' is not one of listing, vor, vor-localities, single, "
         "single-localities; try 'mrtprint --help'\n"},
        {{"--run"}, "mrtprint: --run needs a value; try 'mrtprint --help'\n"},
    };
    // Each message is matched in full with its single closing newline, so a second line on
    // standard error would fail too.
    for (const Case& c : cases) {
        Ran r = run_program(dir.path, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(CommandLineE2E, ManPageShowsEveryOption) {
    const std::string page = std::string(MRT_SOURCE_DIR) + "/mrtprint.1";
    int status = 0;
    // The exit status of this probe decides between running and skipping, so a machine without man
    // does not report a failure.
    run_capture("command -v man >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "man is not installed";
    // The fixed width keeps line breaks the same on every terminal, and col -b strips the
    // overstrikes that would split bold words for the search. Standard error of man joins the
    // pipe, so its warnings land in the searched text.
    std::string shown = run_capture("MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " +
                                        shell_quote(page) + " 2>&1 | col -b",
                                    &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown.find("warning"), std::string::npos) << shown;
    for (const char* part :
         {"--help",           "--version",   "--run FILE",    "--layout NAME", "--width 132|160",
          "--printer TARGET", "--text NAME", "--delimiter C", "--dbf NAME",    "--surname TEXT",
          "--zips",           "--add",       "--replace",     "--quiet",       "--zips-list",
          "MRT_PRINTER",      "PAPERSIZE",   "ESCDELAY",      "NO_COLOR",      "EXIT STATUS"})
        EXPECT_NE(shown.find(part), std::string::npos) << part;
}

// Without the double dash the mask would be read as an option, and an unknown option ends the
// program with status 2.
TEST(CommandLineE2E, DoubleDashStartsTheScreenWithAMaskThatBeginsWithADash) {
    TmuxRun run({"--", "-odd*.GED"});
    run.write_file("-odd1.GED", "0 HEAD\r\n");
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("< F5 = -odd*.GED >")) << run.screen_text();
    // The mask on the border holds an asterisk and cannot match this name, so finding it shows
    // that the mask picked the file.
    EXPECT_TRUE(run.wait_for("-odd1.GED")) << run.screen_text();
    run.keys({"Escape"});
    // The exit status is read only once the program has ended.
    ASSERT_TRUE(run.wait_ended());
    EXPECT_EQ(run.exit_status(), 0);
}
