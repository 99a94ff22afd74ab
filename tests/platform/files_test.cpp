// failure.h comes before gtest, whose fail_fatal macro would hide the error routine.
#include "platform/failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixtures/picker/temp_cwd.h"
#include "platform/cells.h"
#include "platform/files.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {
using picker_test::slurp;
using picker_test::TempCwd;
using picker_test::touch;

// A folder lists its entries in no fixed order, so results are sorted before comparing. The order
// is by character code: capitals come before small letters.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(MaskDirectory, CutAtLastSeparatorElseColon) {
    struct Case {
        const char* mask;
        const char* dir;
    };
    // The result keeps its separator or colon, so a file name can be added straight to it. Either
    // kind of slash counts, and a colon matters only without one: "a:b\c:*.x" is cut after the
    // backslash, not at the later colon.
    for (auto c :
         {Case{"B:*.GED", "B:"}, Case{"C:\\VOR\\MRT\\*.GED", "C:\\VOR\\MRT\\"}, Case{"*.GED", ""},
          Case{"A:\\*.*", "A:\\"}, Case{"gen/*.GED", "gen/"},
          Case{"/home/me/gen\\*.ged", "/home/me/gen\\"}, Case{"a:b\\c:*.x", "a:b\\"}, Case{"", ""}})
        EXPECT_EQ(mask_directory(c.mask), c.dir) << c.mask;
}

TEST(MaskMatches, DosRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The part after the last dot is matched on its own. So "*.*" takes README, which has no
    // extension, but "*" refuses X.Y, which has one. A "?" may stand for nothing at the end of a
    // part, as in "SMITH?.GED", but not in the middle: "S?ITH.GED" needs a character there.
    for (auto c : {
             Case{"*.GED", "SMITH.GED", true},
             Case{"*.GED", "smith.ged", true},
             Case{"*.ged", "Smith.Ged", true},
             Case{"*.GED", "SMITH.GEDX", false},
             Case{"*.GED", "SMITH.GE", false},
             Case{"*.GED", "SMITH", false},
             Case{"*.GED", "A.B.GED", true},
             Case{"*.*", "README", true},
             Case{"*.*", "X.Y", true},
             Case{"*", "README", true},
             Case{"*", "X.Y", false},
             Case{"S?ITH.GED", "SMITH.GED", true},
             Case{"S?ITH.GED", "SITH.GED", false},
             Case{"SMITH?.GED", "SMITH.GED", true},
             Case{"SMITH?.GED", "SMITH1.GED", true},
             Case{"SMITH?.GED", "SMITH12.GED", false},
             Case{"*.G?", "A.G", true},
             Case{"*.G?", "A.GED", false},
             Case{"S*H.GED", "SMITH.GED", true},
             Case{"S*H.GED", "SMITHY.GED", false},
             Case{"*.TAR.GZ", "x.tar.gz", true},
             Case{"FAMILY.GED", "FAMILY.GED", true},
             Case{"FAMILY.GED", "FAMILY2.GED", false},
             Case{"", "A", false},
         })
        EXPECT_EQ(mask_matches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(ListMatchingFiles, OnlyOrdinaryVisibleMatchingFiles) {
    TempCwd t;
    touch("A.GED");
    touch("b.ged");
    touch("C.TXT");
    touch(".HIDDEN.GED");
    // Blanks, quotes, $ and ; mean nothing special to the listing; the name must come back as it
    // is.
    touch("with blank 'q' $x;.GED");
    fs::create_directory("DIR.GED");
    mkfifo("PIPE.GED", 0600);
    // A link counts as what it points to: this one leads to an ordinary file and is listed, while
    // the one to NOWHERE is left out.
    fs::create_symlink("A.GED", "LINK.GED");
    fs::create_symlink("NOWHERE", "DANGLING.GED");
    EXPECT_EQ(sorted(list_matching_files("*.GED", 100)),
              (std::vector<std::string>{"A.GED", "LINK.GED", "b.ged", "with blank 'q' $x;.GED"}));
    // The four files from above and C.TXT; the hidden file, the folder and the pipe stay out here
    // too.
    EXPECT_EQ(sorted(list_matching_files("*.*", 100)).size(), 5u);
    EXPECT_TRUE(list_matching_files("*.NONE", 100).empty());
}

TEST(ListMatchingFiles, DirectoryPartBothSeparatorsAndAnyCase) {
    TempCwd t;
    fs::create_directories("gen/sub");
    touch("gen/ONE.GED");
    touch("gen/sub/TWO.GED");
    std::vector<std::string> one{"ONE.GED"};
    // Names come back without their folder, and TWO.GED is missing because folders below are not
    // searched.
    EXPECT_EQ(list_matching_files("gen/*.GED", 100), one);
    EXPECT_EQ(list_matching_files("gen\\*.GED", 100), one);
    EXPECT_EQ(list_matching_files("GEN\\*.GED", 100), one);
    EXPECT_EQ(list_matching_files("GEN/SUB/*.GED", 100), std::vector<std::string>{"TWO.GED"});
    // With the whole absolute path in capitals, every folder on the way has to be found regardless
    // of case, not just the last one.
    std::string absolute = (t.dir / "gen").string();
    std::transform(absolute.begin(), absolute.end(), absolute.begin(), ::toupper);
    EXPECT_EQ(list_matching_files(absolute + "/*.GED", 100), one) << absolute;
    // A drive prefix and a missing folder name no folder.
    EXPECT_TRUE(list_matching_files("B:*.GED", 100).empty());
    EXPECT_TRUE(list_matching_files("C:\\GEN\\*.GED", 100).empty());
    EXPECT_TRUE(list_matching_files("nothere/*.GED", 100).empty());
}

TEST(ListMatchingFiles, UnreadableFolderListsNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempCwd t;
    fs::create_directory("locked");
    touch("locked/A.GED");
    fs::permissions("locked", fs::perms::none);
    // A folder that cannot be read gives an empty list, just like one that does not exist, and no
    // error.
    EXPECT_TRUE(list_matching_files("locked/*.GED", 100).empty());
}

TEST(ListMatchingFiles, StopsAtTheLimit) {
    TempCwd t;
    for (int i = 0; i < 10; ++i) touch("F" + std::to_string(i) + ".GED");
    // Which four names come back depends on the folder's order, so only their number is checked.
    EXPECT_EQ(list_matching_files("*.GED", 4).size(), 4u);
    EXPECT_EQ(list_matching_files("*.GED", 100).size(), 10u);
}

TEST(CaseRule, ResolveExistsDeleteRename) {
    TempCwd t;
    fs::create_directory("gen");
    touch("gen/smith.asc", "old");
    EXPECT_EQ(resolve_path("GEN\\SMITH.ASC"), "gen/smith.asc");
    EXPECT_EQ(resolve_path("gen/smith.asc"), "gen/smith.asc");
    // The folder takes the spelling found on disk, while a last part that matches nothing stays as
    // typed, ready for a new file.
    EXPECT_EQ(resolve_path("GEN/NEW.ASC"), "gen/NEW.ASC");
    EXPECT_EQ(resolve_path("NONE/X/Y"), "NONE/X/Y");
    EXPECT_TRUE(file_exists("GEN/SMITH.ASC"));
    EXPECT_FALSE(file_exists("GEN/JONES.ASC"));

    // An exact name wins over one that differs only in case.
    touch("gen/SMITH.ASC", "upper");
    EXPECT_EQ(resolve_path("gen/SMITH.ASC"), "gen/SMITH.ASC");
    EXPECT_EQ(resolve_path("gen/Smith.asc"), "gen/SMITH.ASC");  // first in code order
    // With the capital variant gone, the rename below has to find smith.asc through the case rule.
    fs::remove("gen/SMITH.ASC");

    rename_file("GEN/SMITH.ASC", "gen/JONES.ASC");
    EXPECT_EQ(slurp("gen/JONES.ASC"), "old");
    EXPECT_FALSE(fs::exists("gen/smith.asc"));

    // Replacing an existing file keeps that file's permission bits.
    touch("gen/new.asc", "new");
    ::chmod("gen/JONES.ASC", 0640);
    ::chmod("gen/new.asc", 0666);
    // The target is resolved as well: GEN/jones.asc means the existing gen/JONES.ASC, which is
    // replaced instead of getting a second file beside it.
    rename_file("gen/new.asc", "GEN/jones.asc");
    EXPECT_EQ(slurp("gen/JONES.ASC"), "new");
    struct stat st;
    ASSERT_EQ(::stat("gen/JONES.ASC", &st), 0);
    // The mask drops the file type from st_mode. What remains must be the 0640 of the replaced
    // file, not the 0666 of the one moved over it.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A missing file and a folder both give false without ending the program.
    EXPECT_FALSE(delete_file("gen/NOTHERE.ASC"));
    EXPECT_FALSE(delete_file("gen"));
    EXPECT_TRUE(delete_file("GEN/jones.asc"));
    EXPECT_FALSE(fs::exists("gen/JONES.ASC"));
}

// The program's own names: the entry the case rule would have taken for a
// name missing as written goes (only that one), and from then on the names,
// like noted temporary files, are taken as written; other names keep the rule.
TEST(CaseRule, OwnNamesTakenAsWrittenAfterTheirLeftoversGo) {
    TempCwd t;
    touch("mrt.dbf", "left over");
    touch("Mrt2.dbf");  // first in code order of the two
    touch("mrt2.DBF");
    touch("TEMPLATE.DBF");
    touch("template.dbf");  // the exact name is there: the rule takes that one
    touch("smith.asc");
    // MRT.DBF is missing as written, so mrt.dbf goes. For MRT2.DBF two variants fit, and Mrt2.dbf
    // is taken because M sorts before m. ASCTEMP.DBF has no variant yet, so nothing goes for it.
    own_names_as_written({"MRT.DBF", "MRT2.DBF", "TEMPLATE.DBF", "ASCTEMP.DBF"});
    EXPECT_FALSE(fs::exists("mrt.dbf"));
    EXPECT_FALSE(fs::exists("Mrt2.dbf"));
    EXPECT_TRUE(fs::exists("mrt2.DBF"));
    EXPECT_TRUE(fs::exists("TEMPLATE.DBF"));
    EXPECT_TRUE(fs::exists("template.dbf"));
    EXPECT_TRUE(fs::exists("smith.asc"));

    // This variant appears only after the call, and the name must still not lead to it.
    touch("asctemp.dbf");
    EXPECT_EQ(resolve_path("ASCTEMP.DBF"), "ASCTEMP.DBF");
    // mrt2.DBF is still on disk, but it no longer stands for MRT2.DBF, so it is neither found nor
    // deleted.
    EXPECT_FALSE(file_exists("MRT2.DBF"));
    EXPECT_FALSE(delete_file("MRT2.DBF"));
    EXPECT_TRUE(fs::exists("mrt2.DBF"));
    EXPECT_EQ(resolve_path("SMITH.ASC"), "smith.asc");

    touch(".smith.asc.new");
    // A noted temporary name is taken as written only until it is forgotten; after that the same
    // name leads to the variant on disk again.
    note_temp_file(".SMITH.ASC.new");
    EXPECT_EQ(resolve_path(".SMITH.ASC.new"), ".SMITH.ASC.new");
    forget_temp_file(".SMITH.ASC.new");
    EXPECT_EQ(resolve_path(".SMITH.ASC.new"), ".smith.asc.new");
}

TEST(OpenFile, WriteAppendReadUpdateActOnTheExistingCaseVariant) {
    TempCwd t;
    touch("smith.dbf", "ab");
    {
        FileHandle f = open_file("SMITH.DBF", FileMode::Append);
        std::fputs("cd", f.get());
        close_file(f, "SMITH.DBF");
    }
    EXPECT_EQ(slurp("smith.dbf"), "abcd");
    EXPECT_FALSE(fs::exists("SMITH.DBF"));
    {
        // Update starts at the first byte and does not shorten the file, so only the a is
        // replaced. There is no close_file here: the end of the block closes the handle, and the
        // data must be in the file by then.
        FileHandle f = open_file("Smith.Dbf", FileMode::Update);
        std::fputs("X", f.get());
    }
    EXPECT_EQ(slurp("smith.dbf"), "Xbcd");
    {
        FileHandle f = open_file("SMITH.dbf", FileMode::Read);
        // The buffer starts as zeros and only four bytes are read, so the text is already
        // terminated for the string comparison.
        char buf[8] = {};
        EXPECT_EQ(std::fread(buf, 1, sizeof buf, f.get()), 4u);
        EXPECT_STREQ(buf, "Xbcd");
    }
    {
        // Opening for writing empties the variant already on disk, even though nothing is written.
        FileHandle f = open_file("SMITH.DBF", FileMode::Write);
        close_file(f, "SMITH.DBF");
    }
    EXPECT_EQ(slurp("smith.dbf"), "");
    {
        FileHandle f = open_file("NEW.ASC", FileMode::Write);
        close_file(f, "NEW.ASC");
    }
    EXPECT_TRUE(fs::exists("NEW.ASC"));
}

TEST(OpenFile, FailuresGoToTheErrorRoutine) {
    TempCwd t;
    headless_reset();
    {
        PROC_SCOPE("MRT4");
        // After y the open is tried again, fails again and asks again; n then ends the program.
        // Both keys being used shows that there was one retry. The 2 in the message is the
        // system's error number for a missing file.
        script_keys({'y', 'n'});  // retry once, then give up
        try {
            open_file("GONE.GED", FileMode::Read);
            ADD_FAILURE() << "a missing file opened";
        } catch (const ProgramEnded&) {}
        EXPECT_EQ(script_left(), 0u);
        EXPECT_NE(row_text(0).find("Open error GONE.GED (2)"), std::string::npos) << row_text(0);
        EXPECT_NE(row_text(0).find("Proc MRT4"), std::string::npos) << row_text(0);
    }
    {
        // Written data that cannot be stored ends the program.
        FileHandle f = open_file("/dev/full", FileMode::Write);
        // /dev/full can be opened, but storing to it fails for lack of space. One character stays
        // in the stream's buffer, so the failure shows only when close_file writes it out.
        std::fputs("x", f.get());
        EXPECT_THROW(close_file(f, "/dev/full"), ProgramEnded);
    }
    // A missing source ends the program here, whereas delete_file just returns false for a missing
    // file.
    EXPECT_THROW(rename_file("GONE.GED", "OTHER.GED"), ProgramEnded);
}
