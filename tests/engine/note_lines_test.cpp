// The test of the work table's lines that the record loop may not give back
// behind it: every level-0 line that may begin a note record is caught,
// wherever NOTE stands in it and in any letter case; other lines are not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_tables.h"

namespace {

// The lines as a block of 61-byte work table records (flag byte, then the
// 60-character field), asked about as the table asks.
bool among(const std::vector<std::string>& lines) {
    std::string block;
    for (const std::string& l : lines) block += " " + (l + std::string(60, ' ')).substr(0, 60);
    return note_record_among(block.data() + 1, 60, 61, long(lines.size()));
}

}  // namespace

TEST(NoteLines, LevelZeroLinesWithNoteAreCaught) {
    const struct {
        const char* line;
        bool caught;
    } cases[] = {
        {"0 @N1@ NOTE Death Residence Localities", true},
        {"0 @N2@ SNOTE A shared note", true},
        {"0 @n3@ note", true},
        {"  0 @N4@ NoTe", true},
        {"\t0 @N5@ NOTE", true},
        {"0 @AVERYLONGCROSSREFERENCEOFNOTES1234567890@ NOTE", true},
        {"0 @I1@ INDI", false},
        {"0 HEAD", false},
        {"1 NOTE @N1@", false},
        {"2 NOTE SSN: 111-11-1111", false},
        {"0 @O1@ _OBJECT", false},  // an O, no NOTE
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(among({c.line}), c.caught) << c.line;
        // Among other lines, at any place in the block.
        EXPECT_EQ(among({"1 NAME A /B/", c.line, "0 @I2@ INDI"}), c.caught) << c.line;
    }
    // NOTE at the field's very end, and cut off by it.
    EXPECT_TRUE(among({"0 " + std::string(54, 'X') + "NOTE"}));
    EXPECT_FALSE(among({"0 " + std::string(55, 'X') + "NOTE"}));
}
