// The program's command line from outside: help, version and bad use.
#include <gtest/gtest.h>

#include "batch_harness.h"

using namespace e2e;

TEST(CommandLineE2E, HelpAndVersionOnStandardOutput) {
    ScratchDir dir;
    for (const char* opt : {"-V", "--version"}) {
        Ran r = run_program(dir.path, {opt});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string("mrtprint ") + MRT_VERSION + "\n");
        EXPECT_EQ(r.err, "");
    }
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
    }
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
    for (const Case& c : cases) {
        Ran r = run_program(dir.path, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}
