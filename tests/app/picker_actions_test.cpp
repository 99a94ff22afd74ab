// Del, F5 and F10 in the file list.
#include "app/picker_test_util.h"
#include "platform/files.h"
#include "platform/keycodes.h"

using namespace picker_test;

namespace {
// Scripts keys into the file list and checks what deleting, changing the mask and viewing leave on
// the screen, on disk and in the shared state G. The files have to be on disk before start builds
// the list; pick then runs the list on the given keys. A false result means the keys ran out while
// the list or a box was still waiting, so a test can stop there and read the open box. A true
// result means the list ended by quitting or picking. PickerDelete lists three files beforehand,
// while the other two fixtures leave the folder to the test.
class PickerDelete : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        for (const char* n : {"A.GED", "B.GED", "C.GED"}) touch(n);
        // <quit> takes entry 1, so A.GED, B.GED and C.GED are entries 2 to 4 and two DOWN keys
        // from the top reach B.GED.
        start("*.GED");
    }
};
class PickerMask : public PickerTest {};
class PickerView : public PickerTest {};
}  // namespace

TEST_F(PickerDelete, TheQuestionBoxNamesTheFile) {
    EXPECT_FALSE(pick({DOWN, DOWN, DELE}));
    EXPECT_EQ(G.FILETOERAS, "B.GED");
    EXPECT_EQ(text_at(6, 22, 1), "╔");
    EXPECT_EQ(text_at(19, 57, 1), "╝");
    EXPECT_EQ(text_at(8, 24, 32), "        Delete file?            ");
    EXPECT_EQ(text_at(12, 24, 32), "     Press the DEL key again    ");
    EXPECT_EQ(text_at(17, 24, 32), "     to the previous screen.    ");
    EXPECT_EQ(text_at(10, 39, 5), "B.GED");  // ends in column 43
    EXPECT_EQ(text_at(10, 44, 1), " ");
    EXPECT_EQ(cell_at(8, 30).attr, 0x4F);   // bright white on red
    EXPECT_EQ(cell_at(7, 58).attr, 0x06);   // shadow right
    EXPECT_EQ(cell_at(20, 24).attr, 0x06);  // shadow below
    // The frame spans rows 6 to 19 and columns 22 to 57. Its shadow is shifted one row down and
    // two columns right, so below the box it starts at column 24 and this cell keeps the screen
    // colour.
    EXPECT_EQ(cell_at(20, 23).attr, 0x1F);
}

TEST_F(PickerDelete, ALongNameIsCutToTheBox) {
    touch("ABCDEFGHIJKLMNOPQRSTUVWXYZ.GED");
    // The list from SetUp does not know the new file, so the folder has to be read again.
    start("*.GED");
    EXPECT_FALSE(pick({DOWN, DOWN, DELE}));  // sorts after A.GED
    EXPECT_EQ(G.FILETOERAS, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.GED");
    // The inside of the box begins at column 23 and names end in column 43, which leaves room for
    // 21 characters, A to U. The cut is for display only: FILETOERAS holds the whole name.
    EXPECT_EQ(text_at(10, 22, 23), "║ABCDEFGHIJKLMNOPQRSTU ");
}

TEST_F(PickerDelete, AnyOtherKeyDeletesNothingAndReopensOnTheSameFile) {
    // Taken before any box opens, and large enough for the box and its shadow.
    auto panel = save_rect(6, 22, 20, 59);
    for (int key : {int('x'), ESC, ENTER, F10}) {
        // A round ends on entry 3, so without this reset the next two DOWN keys would not land on
        // B.GED.
        G.AESTART = G.ASTART = 1;
        // ESC and ENTER can end the list, but here the question box takes the key, so pick still
        // returns false.
        ASSERT_FALSE(pick({DOWN, DOWN, DELE, key}));  // the list reopened, waiting
        EXPECT_TRUE(fs::exists("B.GED"));
        EXPECT_EQ(G.AESTART, 3);
        EXPECT_EQ(G.ASTART, 2);
        EXPECT_EQ(get_color(), "+W/B");
        EXPECT_EQ(save_rect(6, 22, 20, 59).cells, panel.cells);
    }
}

TEST_F(PickerDelete, DelTwiceDeletesAndTheListReopensOnTheNextFile) {
    ASSERT_FALSE(pick({DOWN, DELE, DELE}));
    EXPECT_FALSE(fs::exists("A.GED"));
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "B.GED", "C.GED"}));
    // The position stays at 2 while the list closes up, so entry 2 is now B.GED and ENTER alone
    // picks it.
    EXPECT_EQ(G.AESTART, 2);
    ASSERT_TRUE(pick({ENTER}));
    EXPECT_EQ(G.FILETOUSE, "B.GED");
}

TEST_F(PickerDelete, DeletingTheLastFileReopensOnTheNewLastFile) {
    // C.GED was entry 4 of 4. The rebuilt list has three entries, so the position has to drop to
    // 3.
    ASSERT_TRUE(pick({CTRL_PGDN, DELE, DELE, ENTER}));
    EXPECT_FALSE(fs::exists("C.GED"));
    EXPECT_EQ(G.FILETOUSE, "B.GED");
}

TEST_F(PickerDelete, AFileAlreadyGoneIsSimplyLeftOutOfTheRebuiltList) {
    // Removed behind the list's back: entry 3 still shows B.GED when the Del keys arrive.
    fs::remove("B.GED");
    ASSERT_FALSE(pick({DOWN, DOWN, DELE, DELE}));
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "A.GED", "C.GED"}));
}

TEST_F(PickerDelete, OnlyTheListedFileIsEverDeleted) {
    // Gone before the second Del: a file that differs only in letter case stays.
    touch("b.ged");
    // b.ged must survive this line, so the test needs a file system that tells letter case apart.
    fs::remove("B.GED");
    ASSERT_FALSE(pick({DOWN, DOWN, DELE, DELE}));
    EXPECT_TRUE(fs::exists("b.ged"));
    // A name ending in a blank is that file, not the one without the blank.
    touch("C.GED ");
    start("*.*");
    ASSERT_EQ(G.NEWONE[3], "C.GED ");
    G.AESTART = G.ASTART = 1;
    // By character code the list ends with C.GED, the same name with a blank, then b.ged. The jump
    // lands on b.ged and one UP on the name with the blank.
    ASSERT_FALSE(pick({CTRL_PGDN, UP, DELE, DELE}));
    EXPECT_FALSE(fs::exists("C.GED "));
    EXPECT_TRUE(fs::exists("C.GED"));
}

TEST_F(PickerDelete, DeletesInTheMaskFolderWithTheCaseRule) {
    fs::create_directory("gen");
    touch("gen/one.ged");
    touch("one.ged");
    // The folder is gen on disk, so the mask matches it without regard to case. The one.ged
    // outside shows that the deletion stays in the mask's folder.
    start("GEN\\*.GED");
    ASSERT_FALSE(pick({DOWN, DELE, DELE}));
    EXPECT_FALSE(fs::exists("gen/one.ged"));
    EXPECT_TRUE(fs::exists("one.ged"));
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>"}));
}

TEST_F(PickerMask, TheBoxAndTheFieldOnTheStatusLine) {
    start("*.GED");
    EXPECT_FALSE(pick({F5}));
    EXPECT_EQ(text_at(6, 15, 1), "╔");
    EXPECT_EQ(text_at(8, 19, 42), "Complete path required including file spec");
    EXPECT_EQ(text_at(10, 19, 20), "Example:     B:*.GED");
    EXPECT_EQ(text_at(11, 32, 6), "A:\\*.*");
    EXPECT_EQ(text_at(12, 32, 16), "C:\\VOR\\MRT\\*.GED");
    EXPECT_EQ(text_at(14, 19, 39), "A blank path is equivelant to *.*      ");
    EXPECT_EQ(text_at(15, 19, 35), "Escape aborts & ignores any changes");
    EXPECT_EQ(cell_at(9, 20).attr, 0x6F);   // bright white on brown
    EXPECT_EQ(cell_at(18, 17).attr, 0x06);  // shadow
    EXPECT_EQ(text_at(24, 5, 7), "< F5 = ");
    // The field covers columns 12 to 71, 60 in all: five characters of mask and 55 blanks.
    EXPECT_EQ(text_at(24, 12, 60), "*.GED" + std::string(55, ' '));
    EXPECT_EQ(cell_at(24, 12).attr, 0x70);
    EXPECT_EQ(cell_at(24, 71).attr, 0x70);
    EXPECT_EQ(text_at(24, 72, 2), " >");
    EXPECT_TRUE(cursor_visible());
}

TEST_F(PickerMask, EscKeepsTheMaskButTheListIsReadAgain) {
    touch("A.GED");
    start("*.GED");
    // A name that is not on disk can only vanish if the folder is really read again.
    G.NEWONE = {"<quit>", "STALE.GED"};
    auto under = save_rect(6, 21, 18, 66);  // beside the list window
    EXPECT_FALSE(pick(std::vector<int>{F5} + chars("B:") + std::vector<int>{ESC}));
    EXPECT_EQ(G.MASKTOUSE, "*.GED");
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "A.GED"}));
    EXPECT_EQ(text_at(24, 4, 16), "═< F5 = *.GED >═");
    EXPECT_EQ(save_rect(6, 21, 18, 66).cells, under.cells);
    EXPECT_FALSE(cursor_visible());
}

TEST_F(PickerMask, ABlankMaskListsEveryOrdinaryFile) {
    for (const char* n : {"A.GED", "README", "notes.txt"}) touch(n);
    fs::create_directory("folder");
    start("*.GED");
    // The mask *.GED has five characters, so five Del keys from its start leave the field blank.
    EXPECT_FALSE(pick(std::vector<int>{F5} + std::vector<int>(5, DELE) + std::vector<int>{ENTER}));
    EXPECT_EQ(G.MASKTOUSE, "*.*");
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "A.GED", "README", "notes.txt"}));
    EXPECT_EQ(text_at(24, 5, 14), "< F5 = *.* >══");
}

TEST_F(PickerMask, TypedLettersBecomeCapitalsAndTheFolderIsFoundAnyway) {
    fs::create_directory("gen");
    touch("gen/one.ged");
    touch("two.ged");
    start("*.GED");
    // Typing overwrites from the first column, and the seven characters cover the old five. A
    // shorter text would leave the tail of the old mask behind.
    EXPECT_FALSE(pick(std::vector<int>{F5} + chars("b:*.ged") + std::vector<int>{ENTER}));
    EXPECT_EQ(G.MASKTOUSE, "B:*.GED");
    // two.ged in the current folder would match *.GED, so the empty list shows that B: is not
    // taken for that folder.
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>"}));

    EXPECT_FALSE(pick(std::vector<int>{F5} + chars("gen\\*.ged") + std::vector<int>{ENTER}));
    EXPECT_EQ(G.MASKTOUSE, "GEN\\*.GED");
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "one.ged"}));
    ASSERT_TRUE(pick({DOWN, ENTER}));
    // The folder keeps the capitals of the mask while the name is spelled as on disk; resolve_path
    // turns the pair into the real path.
    EXPECT_EQ(G.READTHIS, "GEN\\one.ged");
    EXPECT_EQ(resolve_path(G.READTHIS), "gen/one.ged");
}

TEST_F(PickerMask, AnAbsoluteMaskTypedInCapitalsListsTheLowerCaseFolder) {
    fs::create_directories("deep/gen");
    touch("deep/gen/smith.ged");
    start("*.GED");
    std::string typed = (cwd.dir / "deep" / "gen").string() + "/*.ged";
    EXPECT_FALSE(pick(std::vector<int>{F5} + chars(typed) + std::vector<int>{ENTER}));
    EXPECT_EQ(G.NEWONE, (std::vector<std::string>{"<quit>", "smith.ged"}));
}

namespace {
// A stand-in viewer that records how it was called.
void make_recorder(const fs::path& program, const fs::path& record) {
    // Writes the argument count, then each argument on a line of its own, so a path split in two
    // would show. A new call replaces the record, and the record path must not contain a single
    // quote.
    script_file(program, "printf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'");
}
}  // namespace

TEST_F(PickerView, F10StartsListWithThePathAsItsOnlyArgument) {
    fs::create_directories("bin");
    fs::create_directory("gen");
    // Quotes, a variable, backquotes and a pipe would split or change the name if a shell read it
    // unquoted.
    const std::string odd = "it's a \"$x\"; `ls` | *.GED";
    touch("gen/" + odd);
    make_recorder("bin/LIST", cwd.dir / "args.txt");
    // With bin as the whole PATH, viewers installed on the machine cannot be found.
    EnvVar path("PATH", (cwd.dir / "bin").string());
    EnvVar pager("PAGER", std::nullopt);
    start("gen/*.GED");
    ASSERT_TRUE(pick({F10, DOWN, F10, ESC}));  // the list stays open after F10
    EXPECT_EQ(slurp("args.txt"), "1\ngen/" + odd + "\n");
    EXPECT_EQ(G.ACTION, 0);
}

TEST_F(PickerView, WithoutListThePagerThenLessOrMore) {
    fs::create_directories("bin");
    touch("-A.GED");
    make_recorder("bin/mypager", cwd.dir / "pager.txt");
    make_recorder("bin/more", cwd.dir / "more.txt");
    EnvVar path("PATH", (cwd.dir / "bin").string());
    start("*.GED");
    {
        // PAGER may carry options: the value is split into words and the path follows as the last
        // argument.
        EnvVar pager("PAGER", "mypager -R");
        ASSERT_FALSE(pick({DOWN, F10}));
    }
    EXPECT_EQ(slurp("pager.txt"), "2\n-R\n./-A.GED\n");  // never read as an option
    {
        // bin holds more but no less, so with PAGER unset the search gets as far as more.
        EnvVar pager("PAGER", std::nullopt);
        ASSERT_FALSE(pick({DOWN, F10}));
    }
    EXPECT_EQ(slurp("more.txt"), "1\n./-A.GED\n");
}

TEST_F(PickerView, NoViewerGivesAMessageAndTheListGoesOn) {
    fs::create_directories("bin");
    touch("A.GED");
    EnvVar path("PATH", (cwd.dir / "bin").string());
    EnvVar pager("PAGER", "nosuchpager");
    start("*.GED");
    EXPECT_FALSE(pick({DOWN, F10}));
    bool shown = false;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        shown |= row_text(r).find("No viewer program found.") != std::string::npos;
    EXPECT_TRUE(shown);
    auto panel = save_rect(3, 21, 21, 79);
    ASSERT_TRUE(pick({DOWN, F10, 'x', ENTER}));  // a key closes the box; Enter picks
    EXPECT_EQ(G.FILETOUSE, "A.GED");
    EXPECT_EQ(save_rect(3, 21, 21, 79).cells, panel.cells);
}
