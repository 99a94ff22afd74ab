// The program in a real terminal (tmux): main screen, mask, farewell, and
// the terminal handling around it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/tmux_harness.h"
#include "platform/keycodes.h"
#include "platform/keyparse.h"

using e2e::Start;
using e2e::TmuxRun;

namespace {
// A row split into its characters (UTF-8 glyphs), for column positions.
std::vector<std::string> glyphs(const std::string& row) {
    // The lead byte tells the length of a glyph: "║" starts with 0xE2 and takes three bytes but
    // one column. Without this split, column numbers would drift after the first frame character.
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        unsigned char c = row[i];
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // substr stops at the end of the row, so a glyph cut short there is taken as it is.
        out.push_back(row.substr(i, len));
        i += len;
    }
    return out;
}
// Columns from..to of a row as text.
std::string cols(const std::string& row, int from, int to) {
    // Both ends count: columns 25 to 53 are 29 characters. Columns past the end of the row are
    // left out, so a short row gives a shorter text and the comparison fails without reading out
    // of range.
    auto g = glyphs(row);
    std::string s;
    for (int c = from; c <= to && c < static_cast<int>(g.size()); ++c)
        s += g[static_cast<size_t>(c)];
    return s;
}

// Waits for the file list, which is the first thing that waits for a key.
void wait_main(TmuxRun& run) {
    // ASSERT_TRUE returns from the function it stands in, so a failure here ends this helper and
    // not the test that called it.
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
    // The list's first entry can appear before the rest of the screen is drawn, so tests that
    // compare rows wait for the output to settle.
    run.wait_quiet();
}

// Takes rows the caller has already read, so the caller must first wait until the box is drawn.
// Positions are fixed: the frame spans columns 25 to 53, which is 27 line characters and two
// corners.
void expect_farewell(const std::vector<std::string>& rows) {
    EXPECT_EQ(cols(rows[8], 25, 53), "╔═══════════════════════════╗");
    EXPECT_EQ(cols(rows[9], 25, 53), "║                           ║");
    EXPECT_EQ(cols(rows[10], 32, 47), "Thanks for using");
    EXPECT_EQ(cols(rows[11], 35, 43), "MRT PRINT");
    EXPECT_EQ(cols(rows[12], 29, 50), "HAGO! later...quintel.");
    EXPECT_EQ(cols(rows[14], 25, 53), "╚═══════════════════════════╝");
}
}  // namespace

TEST(MainScreen, LayoutTextsAndColours) {
    TmuxRun run;
    wait_main(run);
    auto rows = run.screen();
    EXPECT_EQ(
        rows[0], "╔" + [] {
            // The line character is three bytes long, so std::string(78, c) cannot repeat it; the
            // ASCII test further down can use that form.
            std::string s;
            for (int i = 0; i < 78; ++i) s += "═";
            return s;
        }() + "╗");
    EXPECT_EQ(cols(rows[1], 0, 63),
              "║  (F7) ZipList        MRT PRINT - SSDI GEDCOM Utilities        ");
    EXPECT_EQ(cols(rows[1], 79, 79), "║");
    EXPECT_EQ(cols(rows[2], 0, 2), "╠══");
    EXPECT_EQ(cols(rows[2], 77, 79), "══╣");
    EXPECT_EQ(cols(rows[3], 23, 24), "┌─");
    EXPECT_EQ(cols(rows[3], 76, 76), "┐");
    EXPECT_EQ(cols(rows[4], 3, 20), "┌────────────────┐");
    EXPECT_EQ(cols(rows[5], 27, 69), "MRT PRINT was developed to read a .GED file");
    EXPECT_EQ(cols(rows[6], 6, 11), "<quit>");
    EXPECT_EQ(cols(rows[14], 27, 57), "processed and press → or ENTER.");
    EXPECT_EQ(cols(rows[20], 27, 68), "Press ESC, ←, or select <quit> to quit the");
    EXPECT_EQ(cols(rows[22], 3, 20), "└──<DEL active>──┘");
    EXPECT_EQ(cols(rows[23], 23, 76), "└────────────────────────────────────────────────────┘");
    EXPECT_EQ(cols(rows[24], 0, 19), "╚════< F5 = *.GED >═");
    EXPECT_EQ(cols(rows[24], 79, 79), "╝");

    auto cells = run.cells();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            // The bar covers the full 12-column name field, although "<quit>" fills only six of
            // it.
            bool highlighted = r == 6 && c >= 6 && c <= 17;
            if (highlighted) continue;
            // The numbers are terminal colour codes: 97 is bright white text and 44 a blue
            // background. ASSERT stops at the first wrong cell; with EXPECT a wrong colour could
            // report nearly 2000 cells.
            ASSERT_EQ(cells[r][c].fg, 97) << r << "," << c;
            ASSERT_EQ(cells[r][c].bg, 44) << r << "," << c;
        }
    EXPECT_EQ(cells[6][6].fg, 30);
    EXPECT_EQ(cells[6][6].bg, 47) << "the current entry black on white";
    EXPECT_FALSE(run.cursor_shown());
}

TEST(MainScreen, ZipIndicator) {
    TmuxRun run;
    wait_main(run);
    EXPECT_EQ(cols(run.screen()[1], 64, 76), "(F8) Zips OFF");
}

TEST(MainScreen, OneArgumentIsTheMaskAsTyped) {
    // The program gets a:\gen\*.ged; the doubled backslashes are C++ escapes.
    TmuxRun run({"a:\\gen\\*.ged"});
    wait_main(run);
    // The small letters stay, unlike a mask typed at F5, which the picker test expects in
    // capitals.
    EXPECT_EQ(cols(run.screen()[24], 4, 25), "═< F5 = a:\\gen\\*.ged >");
}

TEST(MainScreen, TwoArgumentsGiveTheDefaultMask) {
    // Neither of the two names may become the mask; this is what happens when a shell expands an
    // unquoted *.GED.
    TmuxRun run({"ONE.GED", "TWO.GED"});
    wait_main(run);
    EXPECT_EQ(cols(run.screen()[24], 4, 19), "═< F5 = *.GED >═");
}

TEST(MainScreen, PlainAsciiWhereTheLocaleIsNotUtf8) {
    // LC_ALL overrides LANG and the other LC_ variables, so the result does not depend on the
    // settings of the machine running the test.
    TmuxRun run({}, {{"LC_ALL", "C"}});
    wait_main(run);
    auto rows = run.screen();
    EXPECT_EQ(rows[0], "+" + std::string(78, '-') + "+");
    EXPECT_EQ(cols(rows[4], 3, 20), "+----------------+");
    EXPECT_EQ(cols(rows[14], 27, 57), "processed and press > or ENTER.");
    EXPECT_EQ(cols(rows[24], 0, 19), "+----< F5 = *.GED >-");
}

TEST(Farewell, EscEndsWithTheBoxAndTheShellBack) {
    // Started from a shell, so that the prompt's place after the program ends can be checked too.
    TmuxRun run({}, {}, Start::InShell);
    wait_main(run);
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    ASSERT_TRUE(run.wait_for("HAGO!")) << run.screen_text();
    run.wait_quiet();
    auto rows = run.screen();
    expect_farewell(rows);
    EXPECT_EQ(cols(rows[23], 0, 1), "$ ") << "the prompt comes back on row 23:\n"
                                          << run.screen_text();
    // The rest of the prompt's row, 78 columns, must be blank, with nothing left over from the
    // main screen.
    EXPECT_EQ(cols(rows[23], 2, 79), std::string(78, ' '));
    // Row 23, column 2: directly behind the two characters of the prompt.
    EXPECT_EQ(run.cursor(), (std::pair<int, int>{23, 2}));
}

TEST(Farewell, LeftEndsTooAndTheExitIsClean) {
    TmuxRun run;
    wait_main(run);
    run.keys({"Left"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    EXPECT_EQ(run.exit_status(), 0);
    // tmux may show the pane ended before it has drawn the program's last
    // output: the box is waited for. (tmux's note about the ended pane may
    // scroll the screen by a row.)
    EXPECT_TRUE(run.wait_for("HAGO! later...quintel.")) << run.screen_text();
}

// A small source file of one person.
const char* const ONE_PERSON = "0 HEAD\r\n1 SOUR SSDF\r\n0 @I1@ INDI\r\n1 NAME CHARLES/DAVIS/\r\n1 "
                               "BIRT\r\n2 DATE 13 SEP 1947\r\n"
                               "2 PLAC Minnesota\r\n1 DEAT\r\n2 DATE 1 OCT 1958\r\n2 PLAC "
                               "Alaska\r\n1 NOTE SSN: 746-40-3852\r\n"
                               "0 TRLR\r\n";

TEST(MainLoop, OptionsEscReturnsToTheSameFileAndARunRedrawsWithTheListReadAgain) {
    TmuxRun run;
    run.write_file("A.GED", ONE_PERSON);
    run.write_file("B.GED", ONE_PERSON);
    wait_main(run);
    // "<quit>" is on row 6, so two Downs land on B.GED on row 8.
    run.keys({"Down", "Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Print:")) << run.screen_text();
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_for("MRT PRINT was developed")) << run.screen_text();
    run.wait_quiet();
    auto cells = run.cells();
    // Column 6 is the first column of a name, and background 47 there marks the highlighted row.
    // A.GED on row 7 must have the normal 44.
    EXPECT_EQ(cells[8][6].bg, 47) << "B.GED highlighted again:\n" << run.screen_text();
    EXPECT_EQ(cells[7][6].bg, 44);

    // Start a run (no printing, no files); meanwhile a new file appears.
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("Print:")) << run.screen_text();
    // Written while the dialog is open, after the list was read. It sorts between the other two
    // because "." comes before "A", which moves B.GED from row 8 to row 9.
    run.write_file("AA.GED", ONE_PERSON);
    // Counting from the bottom of the dialog reaches the item that starts the run, wherever the
    // highlight stood.
    run.keys({"End", "Up", "Enter"});
    ASSERT_TRUE(run.wait_for("Continuous")) << run.screen_text();
    run.keys({"Enter"});
    // This name can appear in the list only if the folder is read again after the run.
    ASSERT_TRUE(run.wait_for("AA.GED", 8000)) << run.screen_text();
    run.wait_quiet();
    auto rows = run.screen();
    EXPECT_EQ(cols(rows[5], 27, 69), "MRT PRINT was developed to read a .GED file");
    EXPECT_EQ(cols(rows[7], 6, 10), "A.GED");
    EXPECT_EQ(cols(rows[8], 6, 11), "AA.GED");
    EXPECT_EQ(cols(rows[9], 6, 10), "B.GED");
    EXPECT_EQ(cols(rows[22], 3, 20), "└──<DEL active>──┘");
    EXPECT_EQ(cols(rows[24], 0, 19), "╚════< F5 = *.GED >═");
    EXPECT_EQ(cols(rows[1], 64, 76), "(F8) Zips OFF");
}

TEST(Terminal, CtrlCEndsCleanlyWithTheTerminalRestored) {
    TmuxRun run({}, {}, Start::InShell);
    wait_main(run);
    run.keys({"C-c"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    // Echo and line editing are back: the typed command shows, and its output.
    run.text("echo $((6*7))");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("echo $((6*7))")) << run.screen_text();
    // The newline in front ties the match to the start of a row, where the command's output
    // stands.
    ASSERT_TRUE(run.wait_for("\n42 ")) << run.screen_text();
}

TEST(Terminal, CtrlZSuspendsAndFgRedraws) {
    TmuxRun run({}, {}, Start::InShell);
    wait_main(run);
    run.keys({"C-z"});
    // The shell's own job message, which shows that the program really was suspended and the shell
    // has the terminal.
    ASSERT_TRUE(run.wait_for("Stopped", 8000)) << run.screen_text();
    EXPECT_EQ(run.screen_text().find("MRT PRINT - SSDI"), std::string::npos)
        << "the normal screen is back";
    run.text("fg");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("MRT PRINT - SSDI", 8000)) << run.screen_text();
    ASSERT_TRUE(run.wait_for("<quit>")) << run.screen_text();
    // Keys must work again after fg, not only the drawing.
    run.keys({"Escape"});
    ASSERT_TRUE(run.wait_for("HAGO!", 8000)) << run.screen_text();
}

TEST(Terminal, SmallWindowShowsANoticeUntilEnlarged) {
    TmuxRun run;
    wait_main(run);
    // Both sizes are below the minimum of 80 columns and 25 rows.
    run.resize(70, 20);
    ASSERT_TRUE(run.wait_for("Please enlarge the terminal to 80 x 25", 8000)) << run.screen_text();
    // Exactly the minimum must be enough, and the screen has to come back without a key being
    // pressed.
    run.resize(80, 25);
    ASSERT_TRUE(run.wait_for("MRT PRINT - SSDI", 8000)) << run.screen_text();
    EXPECT_EQ(cols(run.screen()[24], 0, 19), "╚════< F5 = *.GED >═");
}

TEST(Terminal, SigTermEndsCleanly) {
    TmuxRun run;
    wait_main(run);
    int pid = run.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(run.wait_ended(8000));
    // The shell convention for an end by signal: SIGTERM is 15, so the status is 143.
    EXPECT_EQ(run.exit_status(), 128 + SIGTERM);
}

TEST(Terminal, CrashSignalStillRestoresTheTerminal) {
    TmuxRun run({}, {}, Start::InShell);
    wait_main(run);
    int pid = run.program_pid();
    ASSERT_GT(pid, 0);
    // Sent from outside, so the crash handling is tried without a real memory fault in the
    // program.
    ASSERT_EQ(::kill(pid, SIGSEGV), 0);
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    // The same check as after Ctrl-C: the command must be visible as typed, and its result must
    // follow.
    run.text("echo $((6*7))");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("echo $((6*7))")) << run.screen_text();
    ASSERT_TRUE(run.wait_for("\n42 ")) << run.screen_text();
}

TEST(Terminal, CtrlBackslashQuitStillRestoresTheTerminal) {
    TmuxRun run({}, {}, Start::InShell);
    wait_main(run);
    // Checked first, because the test for the normal screen below would prove nothing if the
    // program had never left it.
    ASSERT_TRUE(run.alternate_screen());
    run.keys({"C-\\"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    EXPECT_FALSE(run.alternate_screen()) << run.screen_text();
    EXPECT_TRUE(run.cursor_shown());
}

// What tmux sends for each key, read raw by a plain program, must decode
// to the key codes the program works with.
TEST(Keys, EveryKeyFromTmuxDecodes) {
    // mkdtemp fills in the X's in place, so the template is a writable array.
    char tmpl[] = "/tmp/mrt-keys-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, out = dir + "/bytes";
    // A server socket of its own, named by process id, keeps this test apart from the user's tmux
    // and from other test runs, and lets kill-server below end nothing else.
    std::string tmux = "tmux -L mrt-keys-" + std::to_string(::getpid());
    // Pairs the name tmux gives a key with the code the program expects for it. The order of the
    // table is the order of sending and of the final comparison.
    struct K {
        const char* name;
        int code;
    } keys[] = {
        {"Enter", ENTER},
        {"Escape", ESC},
        {"Space", SPACEBAR},
        {"Up", UP},
        {"Down", DOWN},
        {"Left", LEFT},
        {"Right", RIGHT},
        {"PPage", PGUP},
        {"NPage", PGDN},
        {"Home", HOME},
        {"End", END},
        {"IC", INS},
        {"DC", DELE},
        {"C-Home", CTRL_HOME},
        {"C-End", CTRL_END},
        {"C-PPage", CTRL_PGUP},
        {"C-NPage", CTRL_PGDN},
        {"F1", F1},
        {"F2", F2},
        {"F3", F3},
        {"F4", F4},
        {"F5", F5},
        {"F6", F6},
        {"F7", F7},
        {"F8", F8},
        {"F9", F9},
        {"F10", F10},
        {"BSpace", BACKSPACE},
        {"a", 'a'},
    };
    // "-f /dev/null" keeps the user's tmux settings out. Raw mode passes each byte on at once and
    // unchanged; in the normal mode the terminal would hold input back until a line ends and turn
    // Enter's carriage return into a newline.
    e2e::run_capture(tmux + " -f /dev/null new-session -d -x 80 -y 25 -e TERM=xterm-256color " +
                     e2e::shell_quote("stty raw -echo; exec cat > " + out));
    std::vector<int> expected;
    for (const K& k : keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // keeps a lone Esc apart
        e2e::run_capture(tmux + " send-keys " + e2e::shell_quote(k.name));
        expected.push_back(k.code);
    }
    // Gives cat time to write the last key's bytes before the server, and cat with it, is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e2e::run_capture(tmux + " kill-server 2>/dev/null");
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    // The bytes are already in memory, so the folder can go before anything is compared.
    std::filesystem::remove_all(dir);

    std::vector<int> got;
    while (!bytes.empty()) {
        // The pauses between keys are gone in the file: Escape followed by Space is just the bytes
        // 1B 20 and must still give two keys.
        KeyParse k = parse_key(bytes, true);
        if (k.key != NO_KEY) got.push_back(k.key);
        // The bytes are removed even when no key came of them. The loop ends only because each
        // call uses up at least one byte.
        bytes.erase(0, k.used);
    }
    // The whole sequence is compared, so a key that decodes to nothing, or to two codes, fails the
    // test as well as a wrong code does.
    EXPECT_EQ(got, expected);
}
