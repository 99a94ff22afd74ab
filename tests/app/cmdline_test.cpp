// The command line: masks of the interactive start, options, "--", bad use.
#include "app/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Each row runs through parse_command_line and then startup_mask, so the expected text is the
// outcome of both. One lone argument is the mask and keeps its case, as "a:\gen\*.ged" shows; with
// none or two the default "*.GED" comes back, also when they follow "--". The blank in " -x" keeps
// it from being read as an option.
TEST(CommandLine, InteractiveStartKeepsTheMaskRule) {
    struct Case {
        Args args;
        const char* mask;
    } cases[] = {
        {{}, "*.GED"},
        {{"a:\\gen\\*.ged"}, "a:\\gen\\*.ged"},
        {{"*.ged", "x"}, "*.GED"},       // two arguments
        {{"*.ged", "--help"}, "*.GED"},  // only a first argument starts options
        {{"--", "-odd*.GED"}, "-odd*.GED"},
        {{"--"}, "*.GED"},
        {{"--", "a", "b"}, "*.GED"},
        {{"--", "--help"}, "--help"},
        {{" -x"}, " -x"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace prints the arguments to tell which one failed.
        SCOPED_TRACE(testing::PrintToString(c.args));
        CommandLine cl = parse_command_line(c.args);
        // An ASSERT, as mask_args means something only after an interactive parse; a failure here
        // ends the test, and the rows after it are not run.
        ASSERT_EQ(cl.command, Command::Interactive) << cl.error;
        EXPECT_EQ(startup_mask(cl.mask_args), c.mask);
    }
}

// Help and version win over what stands around them: "--help" after a complete "--run A.GED" still
// gives Help, and "--bogus", an error by itself, does no harm after "--version".
TEST(CommandLine, HelpVersionAndZipsList) {
    struct Case {
        Args args;
        Command command;
    } cases[] = {
        {{"-h"}, Command::Help},
        {{"--help"}, Command::Help},
        {{"-V"}, Command::Version},
        {{"--version"}, Command::Version},
        {{"--run", "A.GED", "--help"}, Command::Help},
        {{"--version", "--bogus"}, Command::Version},  // acted on when met
        {{"--zips-list"}, Command::ZipsList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(parse_command_line(c.args).command, c.command);
    }
}

TEST(CommandLine, BatchRunChoices) {
    // The order and the two ways of giving a value are mixed on purpose of coverage: "--layout"
    // comes before "--run", and "--width=160" carries its value after "=" while the others take
    // the next argument.
    CommandLine cl = parse_command_line({"--layout", "single-localities", "--run", "dir/Smith.ged",
                                         "--width=160", "--printer", "|lp -o raw", "--text",
                                         "out/List.txt", "--delimiter", ";", "--dbf", "t.DBF",
                                         "--surname", "mcGee", "--zips", "--add", "--quiet"});
    ASSERT_EQ(cl.command, Command::Run) << cl.error;
    const RunChoices& r = cl.run;
    EXPECT_EQ(r.source, "dir/Smith.ged");
    EXPECT_EQ(r.printtype, 5);
    // 160 columns give 2 and the default of 132 gives 1; the width is accepted here because the
    // layout is single-localities.
    EXPECT_EQ(r.type132, 2);
    EXPECT_TRUE(r.printer_set);
    EXPECT_EQ(r.printer, "|lp -o raw");
    EXPECT_EQ(r.text_name, "out/List.txt");  // names as given
    EXPECT_EQ(r.delimiter, ';');
    EXPECT_EQ(r.dbf_name, "t.DBF");
    EXPECT_EQ(r.surname, "MCGEE");  // as the dialog's upper-case field takes it
    EXPECT_TRUE(r.zips);
    EXPECT_EQ(r.existing, Existing::Add);
    EXPECT_TRUE(r.quiet);

    // The defaults: listing, 132 columns, no files, fixed width, refuse.
    CommandLine d = parse_command_line({"--run", "A.GED"});
    ASSERT_EQ(d.command, Command::Run);
    EXPECT_EQ(d.run.printtype, 1);
    EXPECT_EQ(d.run.type132, 1);
    EXPECT_FALSE(d.run.printer_set);
    EXPECT_EQ(d.run.text_name, "");
    EXPECT_EQ(d.run.delimiter, ' ');
    EXPECT_EQ(d.run.dbf_name, "");
    EXPECT_EQ(d.run.surname, "");
    EXPECT_FALSE(d.run.zips);
    EXPECT_EQ(d.run.existing, Existing::Refuse);
    EXPECT_FALSE(d.run.quiet);

    // The fifth layout, single-localities with printtype 5, is left out because the long command
    // line above checks it.
    struct Layout {
        const char* name;
        int printtype;
    } layouts[] = {{"listing", 1}, {"vor", 2}, {"vor-localities", 3}, {"single", 4}};
    for (const Layout& l : layouts)
        EXPECT_EQ(parse_command_line({"--run", "A.GED", "--layout", l.name}).run.printtype,
                  l.printtype);
    // Needs a command line of its own, since "--add" together with "--replace" is refused.
    EXPECT_EQ(parse_command_line({"--run", "A", "--replace"}).run.existing, Existing::Replace);
}

// Messages are compared whole, so rewording one in the parser means changing its row here. Rows at
// a limit: the surname has 21 letters, one over the 20 allowed; "--run=" with nothing after "="
// counts as a missing value; "Vor" fails because layout names are matched by case; "-hV" is not
// split into two options.
TEST(CommandLine, BadUseSaysWhatIsWrong) {
    struct Case {
        Args args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-"}, "unknown option '-'"},
        {{"-hV"}, "unknown option '-hV'"},
        {{"--run"}, "--run needs a value"},
        {{"--run="}, "--run needs a value"},
        {{"--run", "A", "--layout", "Vor"},
         "--layout: 'Vor' is not one of listing, vor, vor-localities, single, single-localities"},
        {{"--run", "A", "--layout", "single-localities", "--width", "150"},
         "--width: '150' is not 132 or 160"},
        {{"--run", "A", "--width", "160"}, "--width applies to --layout single-localities only"},
        {{"--run", "A", "--printer", "x.prn"}, "--printer needs a printed --layout (not listing)"},
        {{"--run", "A", "--text", "T", "--delimiter", "ab"},
         "--delimiter: 'ab' is not one character"},
        {{"--run", "A", "--delimiter", ","}, "--delimiter needs --text NAME"},
        {{"--run", "A", "--surname", "ABCDEFGHIJKLMNOPQRSTU"}, "--surname: at most 20 characters"},
        {{"--run", "A", "--add", "--replace"}, "--add and --replace exclude each other"},
        {{"--run", "A", "--zips=yes"}, "--zips takes no value"},
        {{"--run", "A", "B"}, "unexpected argument 'B'"},
        {{"--run", "A", "--", "B"}, "unexpected argument 'B'"},
        {{"--quiet"}, "--quiet needs --run FILE"},
        {{"--text", "T", "--", "*.GED"}, "--text needs --run FILE"},
        {{"--zips-list", "--run", "A"}, "--zips-list takes no other options"},
        {{"--run", "A", "--zips-list"}, "--zips-list takes no other options"},
        {{"--zips-list", "x"}, "unexpected argument 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CommandLine cl = parse_command_line(c.args);
        // Both checks are EXPECTs, so a row that parses by mistake also shows its error text, and
        // the remaining rows still run.
        EXPECT_EQ(cl.command, Command::Error);
        EXPECT_EQ(cl.error, c.error);
    }
}

}  // namespace
