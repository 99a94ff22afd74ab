// Batch runs from outside, as a script makes them: standard output, the
// summary and the messages on standard error, exit statuses, and the files
// left in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Runs the program as a separate process in a scratch folder and compares its output, exit status
// and remaining files. run_program takes the folder, the arguments and, if needed, one environment
// setting, and returns status, out and err. The listing goes to standard output, the summary and
// messages to standard error, so a script can use the first alone. The tests expect status 0 for a
// finished run, 1 for a source without an INDI line, 2 for refused arguments or output files, and
// 3 for a file or printer error. The source is copied into the folder, which keeps the shared
// fixture out of the runs.
const std::string THREE = std::string(MRT_SOURCE_DIR) + "/tests/fixtures/run/three.ged";

// These tables must be gone after a run, failed ones included. MRTZIP.DBF is not among them
// because a run with --zips leaves it behind; the tests look for it separately.
bool no_work_tables(const fs::path& dir) {
    for (const char* name : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF", "TEMPLATE.DBF"})
        if (fs::exists(dir / name)) return false;
    return true;
}

}  // namespace

TEST(BatchE2E, ListingOnStandardOutputAndTheSummary) {
    ScratchDir dir;
    fs::copy_file(THREE, dir / "THREE.GED");
    Ran r = run_program(dir.path, {"--run", "THREE.GED"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "CLEMENS, A              123-45-6789   20 JUL 1906\n"
                     "SMITH, MARY             987-65-4321      JAN 1901\n"
                     ", JOHN                  555-12-3456    1 DEC 1950\n");
    EXPECT_EQ(r.err, "mrtprint: 3 persons read, 3 written; files made: none\n");
    EXPECT_TRUE(no_work_tables(dir.path));

    // The surname filter counts what it lets through (an empty surname
    // passes every filter); --quiet leaves only the listing.
    r = run_program(dir.path, {"--run", "THREE.GED", "--surname", "smithson"});
    // A person passes when the given surname begins with theirs, whatever the letter case.
    // SMITHSON begins with SMITH and with the empty surname of JOHN, but not with CLEMENS, so two
    // of three are written.
    EXPECT_EQ(r.out, "SMITH, MARY             987-65-4321      JAN 1901\n"
                     ", JOHN                  555-12-3456    1 DEC 1950\n");
    EXPECT_EQ(r.err, "mrtprint: 3 persons read, 2 written; files made: none\n");
    r = run_program(dir.path, {"--run", "THREE.GED", "--quiet", "--surname", "CLEMENS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "CLEMENS, A              123-45-6789   20 JUL 1906\n"
                     ", JOHN                  555-12-3456    1 DEC 1950\n");
    // --quiet drops the summary, so standard error stays empty when nothing goes wrong.
    EXPECT_EQ(r.err, "");
}

TEST(BatchE2E, FilesInsteadOfTheListing) {
    ScratchDir dir;
    fs::copy_file(THREE, dir / "three.ged");
    fs::create_directory(dir / "out");
    Ran r = run_program(dir.path,
                        {"--run", "three.ged", "--text", "out/list.txt", "--dbf", "out/t.dbf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");  // the persons went into the files
    EXPECT_EQ(r.err, "mrtprint: 3 persons read, 3 written; files made: out/list.txt, out/t.dbf\n");
    // Names as given: lower case, in a folder, no 8.3 rule.
    EXPECT_TRUE(fs::exists(dir / "out/list.txt"));
    EXPECT_TRUE(fs::exists(dir / "out/t.dbf"));
    // Each person takes 132 bytes, the line end included, so three make 396 and the end mark
    // brings the file to 397.
    EXPECT_EQ(fs::file_size(dir / "out/list.txt"), 3 * 132 + 1u);  // fixed-width lines, CR LF, ^Z
    EXPECT_TRUE(no_work_tables(dir.path));
}

TEST(BatchE2E, AnExistingFileNeedsAddOrReplace) {
    ScratchDir dir;
    fs::copy_file(THREE, dir / "THREE.GED");
    { std::ofstream(dir / "OLD.DBF") << "not touched"; }
    // Found whatever its letter case, as the options dialog finds it.
    Ran r = run_program(dir.path, {"--run", "THREE.GED", "--text", "new.asc", "--dbf", "old.dbf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The message repeats the name as it was typed, although the file found is OLD.DBF.
    EXPECT_EQ(r.err,
              "mrtprint: 'old.dbf' exists: give --add to add to it or --replace to overwrite it\n");
    EXPECT_EQ(slurp_file(dir / "OLD.DBF"), "not touched");
    // new.asc was free and comes first on the command line, yet it is not made: the targets are
    // checked together before the first one is created.
    EXPECT_FALSE(fs::exists(dir / "new.asc"));
    EXPECT_FALSE(fs::exists(dir / "MRTZIP.DBF"));  // nothing made at all

    // The program's own names are refused in any letter case, behind a ./ and even with --replace.
    // Two outputs count as one file when they differ in letter case alone.
    struct Case {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--dbf", "mrtzip.dbf", "--replace"},
         "mrtprint: --dbf 'mrtzip.dbf' is a file of the program's own\n"},
        {{"--text", "./MRT.DBF"}, "mrtprint: --text './MRT.DBF' is a file of the program's own\n"},
        {{"--text", "X.DBF", "--dbf", "x.dbf"},
         "mrtprint: --text and --dbf name the same file 'X.DBF'\n"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> args = {"--run", "THREE.GED"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = run_program(dir.path, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(dir / "MRTZIP.DBF"));

    // "Add to it" only into a table that takes the run's records.
    r = run_program(dir.path, {"--run", "THREE.GED", "--dbf", "OLD.DBF", "--add"});
    EXPECT_EQ(r.status, 2);
    // Three refusals follow for --add: a file that is no table, a real table with other fields,
    // and a CSV file with a foreign header. The targets are compared afterwards to show that not a
    // byte was added.
    EXPECT_EQ(r.err, "mrtprint: OLD.DBF is not a .DBF table. Nothing can be added to it.\n");
    r = run_program(dir.path, {"--run", "THREE.GED", "--zips", "--quiet"});
    ASSERT_EQ(r.status, 0);
    fs::copy_file(dir / "MRTZIP.DBF", dir / "Z.DBF");  // a table of other fields
    std::string zips = slurp_file(dir / "Z.DBF");
    r = run_program(dir.path, {"--run", "THREE.GED", "--dbf", "Z.DBF", "--add"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mrtprint: Z.DBF has none of the fields of this output. Nothing would be "
                     "added to it.\n");
    { std::ofstream(dir / "OLD.CSV") << "a,b\r\n"; }
    r = run_program(dir.path, {"--run", "THREE.GED", "--text", "OLD.CSV", "--add"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "mrtprint: OLD.CSV has no CSV header of this output. Nothing can be added to it.\n");
    EXPECT_EQ(slurp_file(dir / "OLD.CSV"), "a,b\r\n");
    EXPECT_EQ(slurp_file(dir / "OLD.DBF"), "not touched");
    EXPECT_EQ(slurp_file(dir / "Z.DBF"), zips);

    r = run_program(dir.path, {"--run", "THREE.GED", "--text", "new.asc"});
    ASSERT_EQ(r.status, 0);
    // Holds one complete output, so the two runs after it can be compared byte by byte: --replace
    // must give the same again, not a longer file.
    std::string once = slurp_file(dir / "new.asc");
    r = run_program(dir.path, {"--run", "THREE.GED", "--text", "new.asc", "--replace"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(slurp_file(dir / "new.asc"), once);
    r = run_program(dir.path, {"--run", "THREE.GED", "--text", "NEW.ASC", "--add"});
    EXPECT_EQ(r.status, 0);
    // The old lines, then the run's, with one end mark.
    EXPECT_EQ(slurp_file(dir / "new.asc"), once.substr(0, once.size() - 1) + once);
    // NEW.ASC was matched to new.asc; a second file beside it would mean that the name was taken
    // literally.
    EXPECT_FALSE(fs::exists(dir / "NEW.ASC"));
}

TEST(BatchE2E, NoIndiLineIsStatus1WithTheMessage) {
    ScratchDir dir;
    { std::ofstream(dir / "EMPTY.GED") << "0 HEAD\r\n1 SOUR SSDF\r\n0 TRLR\r\n"; }
    Ran r = run_program(dir.path, {"--run", "EMPTY.GED", "--text", "E.ASC"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "mrtprint: Problem reading the source file.\n"
                     "mrtprint: Can not locate an \"INDI\" line to begin processing.\n");
    EXPECT_TRUE(no_work_tables(dir.path));
    // The run fails after its arguments were accepted, and still no empty output file may stay
    // behind.
    EXPECT_FALSE(fs::exists(dir / "E.ASC"));
}

TEST(BatchE2E, FileAndPrinterErrorsAreStatus3WithoutARetry) {
    ScratchDir dir;
    fs::copy_file(THREE, dir / "THREE.GED");
    // The folder nofolder does not exist, so the printer file cannot be opened, whether its path
    // comes from --printer or from MRT_PRINTER.
    struct Case {
        std::vector<std::string> args;
        std::string env;
        const char* err_part;
    } cases[] = {
        {{"--run", "MISSING.GED"}, "", ", Open error MISSING.GED (2)\n"},
        {{"--run", "THREE.GED", "--layout", "vor", "--printer", "nofolder/x.prn"},
         "",
         ", Print error, printer not ready\n"},
        {{"--run", "THREE.GED", "--layout", "single"},
         "MRT_PRINTER=nofolder/y.prn",
         ", Print error, printer not ready\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Ran r = run_program(dir.path, c.args, c.env);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match at the very start only, so this is a test
        // for the prefix. The line number that follows it is left open.
        EXPECT_EQ(r.err.rfind("mrtprint: Proc MRT4 line ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
        // One line end means one message: no second attempt and no summary after the error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    EXPECT_TRUE(no_work_tables(dir.path));
    EXPECT_FALSE(fs::exists(dir / "MRTZIP.DBF"));  // tried before anything is made
}

TEST(BatchE2E, PrinterOptionOverridesTheEnvironment) {
    ScratchDir dir;
    fs::copy_file(THREE, dir / "THREE.GED");
    Ran r = run_program(dir.path, {"--run", "THREE.GED", "--layout", "vor", "--printer", "a.prn"},
                        "MRT_PRINTER=b.prn");
    EXPECT_EQ(r.status, 0);
    // A layout sent to a printer file takes the place of the listing, so standard output stays
    // empty.
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "b.prn"));
    std::string printed = slurp_file(dir / "a.prn");
    // Four bytes: CR, LF, ESC and the exclamation mark, which is no hex digit and so ends the \x1b
    // escape.
    EXPECT_EQ(printed.substr(0, 4), "\r\n\x1b!");  // the VOR set-up first
    EXPECT_NE(printed.find("CLEMENS"), std::string::npos);
}
