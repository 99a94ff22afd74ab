// The source-file picker in a real terminal (tmux).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "e2e/picker_screen.h"
#include "e2e/tmux_harness.h"
#include "fixtures/picker/temp_cwd.h"

using e2e::slice;
using e2e::TmuxRun;
namespace fs = std::filesystem;

namespace {

// The 15 rows of the list window (columns 6-17), trailing blanks dropped.
std::vector<std::string> list_rows(TmuxRun& run) {
    // Rows 6 to 20 lie inside the window's frame, which the tests find on rows 4 and 22.
    std::vector<std::string> out;
    auto rows = run.screen();
    for (int r = 6; r <= 20; ++r) {
        std::string s = slice(rows[r], 6, 12);
        // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        out.push_back(s);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    // Only empty rows at the end are dropped. A gap between two names stays as an empty string and
    // makes a comparison fail.
    return out;
}

// A folder for stand-in programs, outside the program's own folder.
struct BinDir {
    fs::path dir;
    BinDir() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/mrt-e2e-bin-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~BinDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is closed at the end of its statement, so the script is complete on
    // disk before it is made executable and run.
    void program(const std::string& name, const std::string& body) const {
        std::ofstream(dir / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(dir / name, fs::perms::owner_all);
    }
};

// A name may hold a subfolder, as in "gen/one.ged"; the caller creates that folder first. One
// header line is enough content because these tests stop at the options dialog.
void make_files(TmuxRun& run, std::initializer_list<const char*> names) {
    for (const char* n : names) run.write_file(n, "0 HEAD\r\n");
}

}  // namespace

TEST(PickerE2E, SortedListQuitFirstAndEnterMarksTheFileAndMovesOn) {
    TmuxRun run;
    make_files(run, {"b.ged", "A.GED", "FAMILY.GED", "notes.txt", ".HIDDEN.GED",
                     "VERYLONGFAMILYNAME.GED"});
    // A folder whose name fits the mask, to show that folders stay out of the list.
    fs::create_directory(run.dir() + "/X.GED");
    ASSERT_TRUE(run.wait_for("<quit>")) << run.screen_text();
    run.wait_quiet();
    // notes.txt misses the mask, and the dot file and the folder are left out. Capitals sort
    // before small letters, so b.ged comes last, and the long name is cut to the 12 columns of the
    // window.
    EXPECT_EQ(list_rows(run),
              (std::vector<std::string>{"<quit>", "A.GED", "FAMILY.GED", "VERYLONGFAMI", "b.ged"}));

    run.keys({"Down", "Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();
    auto rows = run.screen();
    // Fourteen columns: a marker, the name padded to 12, and a marker.
    EXPECT_EQ(slice(rows[8], 5, 14), "►FAMILY.GED  ◄");
    // The bottom border is plain while the dialog is open. The return of "<DEL active>" is
    // therefore the sign that the list takes keys again.
    EXPECT_EQ(slice(rows[22], 3, 18), "└────────────────┘");
    EXPECT_NE(rows[12].find("Make an ascii file, name: FAMILY.ASC"), std::string::npos);
    // The stem is padded to eight characters here, while the .ASC name above is not padded.
    EXPECT_NE(rows[16].find("Make a .DBF file,   name: FAMILY  .DBF"), std::string::npos);

    // Esc in the dialog, then the list opens on the same file.
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_for("<DEL active>")) << run.screen_text();
    run.keys({"Down", "Enter"});
    // One Down from FAMILY.GED reaches VERYLONGFAMILYNAME.GED, whose stem is cut to eight
    // characters for the proposed name.
    ASSERT_TRUE(run.wait_for("VERYLONG.ASC")) << run.screen_text();
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_for("<DEL active>"));
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_ended()) << run.screen_text();
}

TEST(PickerE2E, DelAsksAndOnlyASecondDelDeletes) {
    TmuxRun run;
    make_files(run, {"A.GED", "B.GED", "C.GED"});
    ASSERT_TRUE(run.wait_for("C.GED"));
    // "DC" is tmux's name for the Del key. Two Downs from "<quit>" reach B.GED.
    run.keys({"Down", "Down", "DC"});
    ASSERT_TRUE(run.wait_for("Delete file?")) << run.screen_text();
    EXPECT_NE(run.screen()[10].find("B.GED"), std::string::npos);
    // A key other than Del must close the question and keep the file.
    run.keys({"x"});
    ASSERT_TRUE(run.wait_for("<DEL active>"));
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("Delete file?"), std::string::npos);
    EXPECT_TRUE(run.file_exists("B.GED"));

    run.keys({"DC"});  // the list reopened on B.GED
    ASSERT_TRUE(run.wait_for("Delete file?"));
    run.keys({"DC"});
    run.wait_quiet();
    EXPECT_FALSE(run.file_exists("B.GED"));
    EXPECT_EQ(list_rows(run), (std::vector<std::string>{"<quit>", "A.GED", "C.GED"}));
    run.keys({"Enter"});  // the list stands on the file after the deleted one
    ASSERT_TRUE(run.wait_for("C.ASC")) << run.screen_text();
}

TEST(PickerE2E, F5TakesALowerCaseMaskAsCapitalsAndEscStillRereads) {
    TmuxRun run;
    make_files(run, {"TOP.GED"});
    fs::create_directory(run.dir() + "/gen");
    make_files(run, {"gen/one.ged", "gen/two.GED", "gen/skip.txt"});
    ASSERT_TRUE(run.wait_for("TOP.GED"));
    run.keys({"F5"});
    ASSERT_TRUE(run.wait_for("Complete path required including file spec")) << run.screen_text();
    // One Del for each of the five characters of "*.GED", the mask already in the field.
    run.keys({"DC", "DC", "DC", "DC", "DC"});
    run.text("gen\\*.ged");
    run.keys({"Enter"});
    // The mask is shown in capitals, yet it finds the folder gen and both one.ged and two.GED, so
    // letter case does not matter in the match.
    ASSERT_TRUE(run.wait_for("< F5 = GEN\\*.GED >")) << run.screen_text();
    run.wait_quiet();
    EXPECT_EQ(list_rows(run), (std::vector<std::string>{"<quit>", "one.ged", "two.GED"}));
    EXPECT_EQ(run.screen_text().find("Complete path"), std::string::npos);

    // Made after the list was read, so it can show up only if Esc reads the folder again.
    make_files(run, {"gen/three.ged"});
    run.keys({"F5"});
    ASSERT_TRUE(run.wait_for("Complete path"));
    run.text("xyz");
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_for("three.ged")) << run.screen_text();
    EXPECT_NE(run.screen_text().find("< F5 = GEN\\*.GED >"), std::string::npos);

    // A blank mask lists every ordinary file.
    run.keys({"F5"});
    ASSERT_TRUE(run.wait_for("Complete path"));
    // Nine characters this time: "GEN\*.GED".
    for (int i = 0; i < 9; ++i) run.keys({"DC"});
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("< F5 = *.* >")) << run.screen_text();
    run.wait_quiet();
    EXPECT_EQ(list_rows(run), (std::vector<std::string>{"<quit>", "TOP.GED"}));
}

TEST(PickerE2E, F10HandsTheTerminalToListAndRedrawsTheScreen) {
    BinDir bin;
    bin.program("LIST", "printf '%s\\n' \"$#\" \"$@\" > '" + (bin.dir / "args.txt").string() +
                            "'\necho VIEWER RUNNING\nread answer");
    // tmux gives a new session the PATH of the client that starts it.
    picker_test::EnvVar path("PATH", bin.dir.string() + ":" + getenv("PATH"));
    TmuxRun run;
    // Blanks, quotes, a dollar sign, a semicolon and backquotes: a shell would split or change
    // this name if it were pasted unquoted into a command.
    make_files(run, {"it's a \"$x\"; `ls`.GED"});
    ASSERT_TRUE(run.wait_for("<quit>"));
    run.keys({"F10"});  // on "<quit>": nothing
    run.keys({"Down"});
    run.wait_quiet();
    auto before = run.screen();
    run.keys({"F10"});
    ASSERT_TRUE(run.wait_for("VIEWER RUNNING")) << run.screen_text();
    EXPECT_EQ(run.screen_text().find("<quit>"), std::string::npos) << "the viewer has the terminal";
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("<quit>"));
    run.wait_quiet();
    EXPECT_EQ(run.screen(), before);
    std::ifstream in(bin.dir / "args.txt");
    std::string args((std::istreambuf_iterator<char>(in)), {});
    // A count of 1 and the unchanged name show that the file arrived as a single argument.
    EXPECT_EQ(args, "1\nit's a \"$x\"; `ls`.GED\n");
    run.keys({"Enter"});  // the list is still open
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();
}

TEST(PickerE2E, F10WithoutAnyViewerSaysSo) {
    BinDir bin;  // no LIST, less or more; only tmux for the harness itself
    // The lookup needs the usual PATH, so it comes before PATH is replaced below.
    std::string tmux = e2e::run_capture("command -v tmux");
    // The command's output ends in a newline, which would otherwise become part of the link's
    // target.
    tmux.erase(tmux.find_last_not_of("\n") + 1);
    fs::create_symlink(tmux, bin.dir / "tmux");
    picker_test::EnvVar path("PATH", bin.dir.string());
    picker_test::EnvVar pager("PAGER", std::nullopt);
    // Declared last and so destroyed first, while the narrowed PATH and the tmux link are still in
    // place.
    TmuxRun run;
    make_files(run, {"A.GED"});
    ASSERT_TRUE(run.wait_for("A.GED"));
    run.keys({"Down", "F10"});
    ASSERT_TRUE(run.wait_for("No viewer program found.")) << run.screen_text();
    run.keys({"x"});
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("No viewer"), std::string::npos);
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();
}
