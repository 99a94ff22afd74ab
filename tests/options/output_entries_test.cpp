// The text-file and table-file entries and their "already exists!" boxes.
#include "options/options_test_util.h"

#include <sys/stat.h>

#include "platform/table.h"

using namespace options_test;

namespace {
// Empty subclasses of one fixture: googletest wants a suite's tests to share one class, so each
// group gets its own suite name while all keep the SetUp that picks SMITH.GED.
class TextEntry : public OptionsTest {};
class TableEntry : public OptionsTest {};
class WarnBox : public OptionsTest {};

// How many Enters a test needs: with item 7 the first opens the entry, the second accepts the name
// and the third the delimiter; with item 9 the second already accepts the whole entry. A box that
// follows takes its own keys after these.
const std::vector<int> OK{ENTER};
std::vector<int> typed(const std::string& s) { return chars(s); }
// Rows are joined with line ends, so a search finds a message wherever its box stands, but only if
// the message lies on one row.
std::string whole_screen() {
    std::string rows;
    for (int r = 0; r < 25; ++r) rows += text_at(r, 0, 80) + "\n";
    return rows;
}
}  // namespace

// run() gives false here because the keys end while the dialog waits in the name field; that
// leaves the open entry on the screen to be read.
TEST_F(TextEntry, TheEntryShowsBothFields) {
    EXPECT_FALSE(run({ENTER}, 7));
    // Row 11 is item 6 and row 12 item 7: the marker has moved to item 7 as soon as the entry
    // opens, before a name is accepted.
    EXPECT_EQ(text_at(11, 34, 1), " ");
    EXPECT_EQ(text_at(12, 34, 28), "► Make an ascii file, name: ");
    EXPECT_EQ(text_at(12, 62, 12), "SMITH.ASC   ");
    // The name field is 12 wide, columns 62 to 73, so its first and last cells are checked; the
    // delimiter field starts in the same column one row below.
    EXPECT_EQ(cell_at(12, 62).attr, 0x70);
    EXPECT_EQ(cell_at(12, 73).attr, 0x70);
    EXPECT_EQ(cell_at(13, 62).attr, 0x70);
    EXPECT_TRUE(cursor_visible());
}

TEST_F(TextEntry, ATypedNameIsNormalisedAndChosen) {
    // Twelve characters fill the field. The letters become capitals and "-" becomes "!";
    // ASCIITOMAK keeps the trailing blank of the field, while ASCNAME is the trimmed file name.
    EXPECT_FALSE(run(OK + typed("my-file.txt ") + OK + OK, 7));
    EXPECT_EQ(G.ASCIITOMAK, "MY!FILE.TXT ");
    EXPECT_EQ(G.ASCNAME, "MY!FILE.TXT");
    EXPECT_EQ(G.ASCIIMAKE, "Y");
    EXPECT_EQ(G.OWASC, "Y");
    EXPECT_EQ(item(6).substr(0, 1), " ");
    EXPECT_EQ(item(7), shown(true, "Make an ascii file, name: MY!FILE.TXT "));
    EXPECT_TRUE(lit(8));
    EXPECT_FALSE(cursor_visible());
}

TEST_F(TextEntry, TheDelimiterAndUpBackToTheName) {
    // Up leaves the delimiter without losing the "|" typed there; the last two Enters then accept
    // the new name and pass the delimiter unchanged.
    EXPECT_FALSE(run(OK + OK + typed("|") + std::vector<int>{UP} + typed("jones") + OK + OK, 7));
    EXPECT_EQ(G.ASCIIWITH, "|");
    EXPECT_EQ(G.ASCNAME, "JONES.ASC");
    EXPECT_EQ(text_at(13, 62, 1), "|");
    // Nothing resets G between the two runs, so this one starts from "|" and shows that a blank is
    // accepted as a delimiter, though a blank name means no file.
    EXPECT_FALSE(run(OK + OK + typed(" ") + OK, 7));
    EXPECT_EQ(G.ASCIIWITH, " ");
}

TEST_F(TextEntry, ABlankNameMakesNoTextFile) {
    // Set to "Y" first, so that the "N" below can only come from the blank name.
    G.ASCIIMAKE = "Y";
    EXPECT_FALSE(run(OK + typed(std::string(12, ' ')) + OK + OK, 7));
    EXPECT_EQ(G.ASCIIMAKE, "N");
    // The marker is one character on the screen but three bytes in UTF-8, hence substr(0, 3); the
    // blank of an unmarked item is one byte.
    EXPECT_EQ(item(6).substr(0, 3), "►");
    EXPECT_EQ(item(7), shown(false, "Make an ascii file, name: " + std::string(12, ' ')));
}

// Esc in the name field drops the typed "XY" but still chooses the text file, unlike the table
// entry, where Esc chooses no table.
TEST_F(TextEntry, EscKeepsTheEarlierNameAndChoosesIt) {
    EXPECT_FALSE(run(OK + typed("XY") + std::vector<int>{ESC}, 7));
    EXPECT_EQ(G.ASCIITOMAK, "SMITH.ASC   ");
    EXPECT_EQ(G.ASCNAME, "SMITH.ASC");
    EXPECT_EQ(G.ASCIIMAKE, "Y");
    // Esc in the delimiter keeps the name just typed and the old delimiter.
    EXPECT_FALSE(run(OK + typed("JONES") + OK + typed(";") + std::vector<int>{ESC}, 7));
    EXPECT_EQ(G.ASCNAME, "JONES.ASC");
    EXPECT_EQ(G.ASCIIWITH, "\"");
}

TEST_F(TextEntry, AnExistingFileInOtherLettersBringsTheBox) {
    // The file's name is in small letters and the entry's in capitals: the search for an existing
    // file has to ignore case even where the file system does not.
    touch("smith.asc");
    EXPECT_FALSE(run(OK + OK + OK, 7));
    EXPECT_EQ(text_at(8, 30, 20), "The file you entered");
    EXPECT_EQ(text_at(9, 34, 10), " SMITH.ASC");  // ends in column 43
    EXPECT_EQ(text_at(10, 33, 15), "already exists!");
    EXPECT_EQ(text_at(12, 33, 14), " Nope, Overs! ");
    EXPECT_EQ(text_at(13, 33, 14), "  Add to it   ");
    EXPECT_EQ(text_at(14, 33, 14), " Overwrite it ");
    EXPECT_EQ(text_at(16, 29, 23), "Hi-lite your choice and");
    EXPECT_EQ(text_at(17, 34, 11), "press ENTER");
    EXPECT_EQ(cell_at(12, 33).attr, 0x70);  // starts on AKEY 1
    EXPECT_EQ(cell_at(13, 33).attr, 0x4F);
    EXPECT_EQ(cell_at(8, 30).attr, 0x4F);
    EXPECT_EQ(cell_at(7, 58).attr, 0x06);
    EXPECT_EQ(cell_at(20, 59).attr, 0x06);
}

TEST_F(WarnBox, AnswersToTheTextFileBox) {
    touch("SMITH.ASC");
    struct Case {
        std::vector<int> answer;
        int akey;
        const char* make;
        const char* ow;
        int lit_item;
    };
    // Esc and Left both give 0, which is treated as "Nope, Overs!"; Right takes the highlighted
    // line as Enter does, so Down, Right gives 2. A refusal leaves item 7 lit, an accepted answer
    // moves on to item 8.
    for (auto c : {Case{{ENTER}, 1, "N", "Y", 7}, Case{{DOWN, ENTER}, 2, "Y", "N", 8},
                   Case{{DOWN, DOWN, ENTER}, 3, "Y", "Y", 8}, Case{{ESC}, 0, "N", "Y", 7},
                   Case{{LEFT}, 0, "N", "Y", 7}, Case{{DOWN, RIGHT}, 2, "Y", "N", 8}}) {
        // The box opens on the last answer, so without this reset the Downs of a case would be
        // counted from the line the case before chose.
        G.AKEY = 1;
        G.OWASC = "Y";
        EXPECT_FALSE(run(OK + OK + OK + c.answer, 7));
        EXPECT_EQ(G.AKEY, c.akey);
        EXPECT_EQ(G.ASCIIMAKE, c.make);
        EXPECT_EQ(G.OWASC, c.ow);
        EXPECT_EQ(item(7).substr(0, 3) == "►", G.ASCIIMAKE == "Y");
        EXPECT_EQ(item(6).substr(0, 3) == "►", G.ASCIIMAKE == "N");
        EXPECT_TRUE(lit(c.lit_item)) << c.akey;
    }
}

TEST_F(WarnBox, TheBoxStartsOnTheLastAnswerAndOnNopeAfterEsc) {
    touch("SMITH.ASC");
    EXPECT_FALSE(run(OK + OK + OK + std::vector<int>{DOWN, DOWN, ENTER}, 7));
    // The last answer was 3, so the box opens on row 14 (12 + 3 - 1). That it opens at all shows
    // that choosing "Overwrite it" leaves the file in place while the dialog runs.
    EXPECT_FALSE(run(OK + OK + OK, 7));
    EXPECT_EQ(cell_at(14, 33).attr, 0x70);
    EXPECT_EQ(cell_at(12, 33).attr, 0x4F);
    headless_reset();
    EXPECT_FALSE(run(OK + OK + OK + std::vector<int>{ESC}, 7));
    EXPECT_FALSE(run(OK + OK + OK, 7));
    // Esc left AKEY at 0, which has no line of its own, so the highlight falls back to the first.
    EXPECT_EQ(cell_at(12, 33).attr, 0x70);
}

TEST_F(TextEntry, AddToItForACsvFileWantsItsHeader) {
    const std::string header =
        "LASTNAME,FIRSTNAME,SSNO,BIRTHDATE,DEATHDATE,AGEATDEATH,BIRTHSTATE,DEATHSTATE,RESZIP,"
        "BENZIP";
    // The name is padded to the full 12 columns so that nothing of the earlier name is left in the
    // field; Down, Enter then picks "Add to it".
    const std::vector<int> add_to_csv =
        OK + typed("SMITH.CSV   ") + OK + OK + std::vector<int>{DOWN, ENTER};
    struct Case {
        std::string bytes;
        bool taken;
    } cases[] = {
        {header + "\r\nSMITH,JOHN,,,,,,,,\r\n", true},
        {header + "\n", true},
        {"LASTNAME,FIRSTNAME\r\nSMITH,JOHN\r\n", false},
        {"", false},
    };
    // The header must be the whole first line, ended by CR LF or LF alone, and needs no records
    // after it; a shorter field list or an empty file is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        touch("smith.csv", c.bytes);
        G.AKEY = 1;
        // The extra Enter closes the message box in the refused cases; in the accepted ones it
        // goes to the dialog and leaves ASCIIMAKE at "Y".
        EXPECT_FALSE(run(add_to_csv + std::vector<int>{ENTER}, 7));
        EXPECT_EQ(G.ASCIIMAKE, c.taken ? "Y" : "N");
        if (c.taken) {
            EXPECT_EQ(G.OWASC, "N");
        }
        G.AKEY = 1;
        // Run again without that Enter, so a refusal's box is still on the screen when the keys
        // end.
        EXPECT_FALSE(run(add_to_csv, 7));
        const bool box =
            whole_screen().find("SMITH.CSV has no CSV header of this output.") != std::string::npos;
        EXPECT_EQ(box, !c.taken) << whole_screen();
        EXPECT_EQ(slurp("smith.csv"), c.bytes);
    }
}

TEST_F(WarnBox, ScreenAndColourComeBackAfterEitherBox) {
    // The boxes are called directly here, without the dialog that would have set the names they
    // show.
    G.ASCNAME = "SMITH.ASC";
    G.DBFNAME = "SMITH.dbf";
    auto before = snapshot();
    for (auto box : {ASCWARN, DUPWARN}) {
        script_keys({DOWN, ENTER});
        box();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(get_color(), G.OLDCOLOR);
    }
    // Each box keeps its answer in its own variable, AKEY for the text file and WKEY for the
    // table.
    EXPECT_EQ(G.AKEY, 2);
    EXPECT_EQ(G.WKEY, 2);
}

TEST_F(WarnBox, AddInOneDialogThenANewFileInTheNextIsWrittenAnew) {
    touch("SMITH.ASC");
    // The final Esc leaves the dialog, so run() gives true; the "N" of "Add to it" must not carry
    // over to the new file of the next dialog.
    EXPECT_TRUE(run(OK + OK + OK + std::vector<int>{DOWN, ENTER, ESC}, 7));
    EXPECT_EQ(G.OWASC, "N");
    enter();
    EXPECT_FALSE(run(OK + typed("OTHER") + OK + OK, 7));
    EXPECT_EQ(G.ASCNAME, "OTHER.ASC");
    EXPECT_EQ(G.OWASC, "Y");
}

TEST_F(TableEntry, AnAcceptedName) {
    EXPECT_FALSE(run({ENTER}, 9));
    EXPECT_EQ(text_at(15, 34, 1), " ");
    // The open entry has two blanks on each side of "name:", the closed item below three before
    // and one after; both put the field in column 62.
    EXPECT_EQ(text_at(16, 34, 28), "► Make a .DBF file,  name:  ");
    // Only the eight columns of the name are typed; the extension stands fixed behind them, and
    // DBFNAME closes the gap: "SMITH   " gives "SMITH.dbf".
    EXPECT_EQ(text_at(16, 62, 12), "SMITH   .dbf");
    EXPECT_EQ(cell_at(16, 62).attr, 0x70);
    EXPECT_TRUE(cursor_visible());

    EXPECT_FALSE(run(OK + OK, 9));
    EXPECT_EQ(G.DBFKEEP, "Y");
    EXPECT_EQ(G.DBFNAME, "SMITH.dbf");
    EXPECT_EQ(G.DBFEXT, ".dbf");
    EXPECT_EQ(G.OWDBF, "Y");
    EXPECT_EQ(item(8).substr(0, 1), " ");
    EXPECT_EQ(item(9), shown(true, "Make a .DBF file,   name: SMITH   .dbf"));
    EXPECT_TRUE(lit(10));
    EXPECT_FALSE(cursor_visible());
}

TEST_F(TableEntry, EscOrABlankNameMakesNoTable) {
    struct Case {
        std::vector<int> keys;
        const char* name;
    };
    for (auto c : {Case{OK + typed("JO") + std::vector<int>{ESC}, "SMITH   "},
                   Case{OK + typed("        ") + OK, "        "}}) {
        G.DBFKEEP = "Y";
        G.DBFTOMAKE = "SMITH   ";
        EXPECT_FALSE(run(c.keys, 9));
        EXPECT_EQ(G.DBFKEEP, "N");
        EXPECT_EQ(G.DBFEXT, "    ");
        EXPECT_EQ(G.DBFTOMAKE, c.name);
        // The file name is the entry up to its first blank plus ".dbf": "SMITH   " is cut at 5 and
        // gives "SMITH.dbf", eight blanks are cut at 0 and give just ".dbf".
        EXPECT_EQ(G.DBFNAME, std::string(c.name).substr(0, std::string(c.name).find(' ')) + ".dbf");
        EXPECT_EQ(item(8).substr(0, 3), "►");
        EXPECT_EQ(item(9),
                  shown(false, std::string("Make a .DBF file,   name: ") + c.name + "    "));
        EXPECT_TRUE(lit(10));
    }
}

TEST_F(TableEntry, AnExistingTableInOtherLettersBringsTheBox) {
    tbl_create("SMITH.DBF", {{"LASTNAME", 'C', 20, 0}});
    EXPECT_FALSE(run(OK + OK, 9));
    EXPECT_EQ(text_at(8, 30, 20), "The .DBF you entered");
    EXPECT_EQ(text_at(9, 34, 10), " SMITH.dbf");

    struct Case {
        std::vector<int> answer;
        int wkey;
        const char* keep;
        const char* ow;
        const char* ext;
        int lit_item;
    };
    // Declining in the box leaves item 9 lit and blanks the extension, but DBFNAME stays; Esc in
    // the name field itself moves on to item 10 instead.
    for (auto c : {Case{{DOWN, ENTER}, 2, "Y", "N", ".dbf", 10},
                   Case{{DOWN, DOWN, ENTER}, 3, "Y", "Y", ".dbf", 10},
                   Case{{ESC}, 0, "N", "Y", "    ", 9}, Case{{ENTER}, 1, "N", "Y", "    ", 9}}) {
        G.WKEY = 1;
        G.OWDBF = "Y";
        EXPECT_FALSE(run(OK + OK + c.answer, 9));
        EXPECT_EQ(G.WKEY, c.wkey);
        EXPECT_EQ(G.DBFKEEP, c.keep);
        EXPECT_EQ(G.OWDBF, c.ow);
        EXPECT_EQ(G.DBFEXT, c.ext);
        EXPECT_EQ(G.DBFNAME, "SMITH.dbf");
        EXPECT_TRUE(lit(c.lit_item)) << c.wkey;
    }
    // A later dialog shows the declined table without an extension.
    enter();
    EXPECT_FALSE(run({}));
    EXPECT_EQ(item(9), shown(false, "Make a .DBF file,   name: SMITH       "));
}

TEST_F(TableEntry, AddToItIntoAFileThatCannotTakeTheRecordsIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::vector<FieldDef> fields;  // empty: the file is no table at all
        const char* line;              // the box's message
    };
    // One shared field would be a match, so the second table has none: its SSN is not the output's
    // SSNO, as names are compared whole.
    const Case cases[] = {
        {"a text file", {}, "SMITH.dbf is not a .DBF table."},
        {"a table of other fields",
         {{"NOTES", 'C', 8, 0}, {"SSN", 'C', 11, 0}},
         "SMITH.dbf has none of the fields of this output."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fields.empty()) touch("SMITH.DBF", "0 HEAD\r\n0 TRLR\r\n");
        else tbl_create("SMITH.DBF", c.fields);
        const std::string before = slurp("SMITH.DBF");
        G.WKEY = 1;
        EXPECT_FALSE(run(OK + OK + std::vector<int>{DOWN, ENTER}, 9));  // "Add to it"
        std::string screen = whole_screen();
        EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
        EXPECT_NE(screen.find("< press a key >"), std::string::npos) << screen;

        // After a key the dialog goes on as after "Nope, Overs!".
        G.WKEY = 1;
        EXPECT_FALSE(run(OK + OK + std::vector<int>{DOWN, ENTER, ENTER}, 9));
        EXPECT_EQ(G.DBFKEEP, "N");
        EXPECT_EQ(G.DBFEXT, "    ");
        EXPECT_TRUE(lit(9));
        EXPECT_EQ(whole_screen().find(c.line), std::string::npos);
        EXPECT_EQ(slurp("SMITH.DBF"), before);
    }
    // Root can read a file of mode 0, so the error would not arise there; 13 is EACCES, permission
    // denied.
    if (getuid() != 0) {  // an unreadable file, where permissions bind
        ::chmod("SMITH.DBF", 0);
        G.WKEY = 1;
        EXPECT_FALSE(run(OK + OK + std::vector<int>{DOWN, ENTER}, 9));
        EXPECT_NE(whole_screen().find("SMITH.dbf cannot be read (13)."), std::string::npos);
    }
}

// A work table or the zip database as an output's name: the run would delete
// the output or write over the zip data, so the name is refused in a box.
TEST_F(TableEntry, NamesOfTheProgramsOwnFilesAreRefused) {
    touch("MRTZIP.DBF", "the zip table");
    struct Case {
        int item;
        std::vector<int> keys;  // up to the box
        const char* line;
    };
    // Each name is padded to its field's width, so the second run of a case types over all that
    // the first left. No key answers an "already exists!" box: MRTZIP.DBF exists, yet the refusal
    // comes first.
    const Case cases[] = {
        {9, OK + typed("mrtzip  ") + OK, "MRTZIP.dbf is a file MRT PRINT uses itself."},
        {9, OK + typed("MRTDBF  ") + OK, "MRTDBF.dbf is a file MRT PRINT uses itself."},
        {7, OK + typed("mrtzip.ntx  ") + OK + OK, "MRTZIP.NTX is a file MRT PRINT uses itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(c.keys, c.item));
        std::string screen = whole_screen();
        EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
        EXPECT_NE(screen.find("Please choose another name."), std::string::npos);
        // After a key the item is dropped and lit again.
        EXPECT_FALSE(run(c.keys + std::vector<int>{ENTER}, c.item));
        if (c.item == 9) EXPECT_EQ(G.DBFKEEP, "N");
        else EXPECT_EQ(G.ASCIIMAKE, "N");
        EXPECT_TRUE(lit(c.item));
    }
    EXPECT_EQ(slurp("MRTZIP.DBF"), "the zip table");
    // Another name is taken as before.
    EXPECT_FALSE(run(OK + typed("MRTZIPS ") + OK, 9));
    // Only the whole name is reserved, not names that begin with it.
    EXPECT_EQ(G.DBFKEEP, "Y");
}
