// The note store read from the source file against the note store read from
// the work table: for small files in every form that changes how the lines
// come in (line ends, byte-order mark, Ctrl-Z, each byte character set) and
// with notes in every place (before and after the persons, out of order,
// twice under one name, missing, SNOTE, CONT and CONC, indented, longer than
// the field), the same lines for every note asked for, and the same
// knowledge of which lines hold note records.
#include <string>
#include <vector>

#include "core/run_tables.h"
#include "engine/notes.h"
#include "engine/notestore.h"
#include "platform/source_lines.h"
#include "reports/layout_harness.h"

namespace {

struct Form {
    std::string name;
    std::string eol = "\n";
    std::string chars = "UTF-8";  // the header's CHAR line ("": none)
    std::string e_acute = "\xC3\xA9";
    bool bom = false;
    bool ctrl_z = false;  // a Ctrl-Z before the last note records
};

std::string ged_of(const Form& f) {
    std::vector<std::string> lines = {"0 HEAD"};
    if (!f.chars.empty()) lines.push_back("1 CHAR " + f.chars);
    for (const char* l : {"0 @N0@ NOTE early note",
                          "1 CONT before the persons",
                          "0 @I1@ INDI",
                          "1 NAME John /Doe/",
                          "1 NOTE @N1@",
                          "1 NOTE @N0@",
                          "0 @I2@ INDI",
                          "1 NAME Mary /Roe/",
                          "1 NOTE @N2@",
                          "1 NOTE @N3@",
                          "0 @F1@ FAM",
                          "1 HUSB @I1@",
                          "0 @N1@ NOTE first line",
                          "1 CONT second line",
                          "1 CONC  continued",
                          "1 SOUR @S1@",
                          "2 PAGE not a note line",
                          "1 CONT",
                          "1 CONT last line",
                          "0 @N2@ SNOTE shared note",
                          "0 @S1@ SOUR",
                          "1 TITL a source"})
        lines.push_back(l);
    lines.push_back("0 @N3@ NOTE " + std::string(70, 'L') + " past the field");
    lines.push_back("1 CONC " + std::string(65, 'C') + "!");
    lines.push_back("0 @N4@ NOTE Caf" + f.e_acute + " in the set's bytes");
    if (f.ctrl_z) lines.back() += "\x1A";
    for (const char* l :
         {"0 @N5@ NOTE the first N5", "0 @N7@ NOTE seven before six", "0 @N6@ NOTE six",
          "  0 @N8@ NOTE indented record", "0 @N5@ NOTE the second N5", "1 CONT of it", "0 TRLR"})
        lines.push_back(l);
    std::string out = f.bom ? "\xEF\xBB\xBF" : "";
    for (const std::string& l : lines) out += l + f.eol;
    return out;
}

// Notes in the order asked for: those after the persons in order, then back
// to earlier ones, out of order, one missing and one named twice.
const std::vector<std::string> ASKED = {"@N1@", "@N2@", "@N3@", "@N4@", "@N5@", "@N7@",
                                        "@N6@", "@N8@", "@N0@", "@NX@", "@N1@", "@N5@"};

struct Answer {
    std::string text;  // the note's lines, each in brackets
    std::string seen;  // note_records_seen_to from lines 1, 12 and 20
    bool operator==(const Answer&) const = default;
};

class NoteSource : public layout_harness::RunFolder {
protected:
    void TearDown() override {
        note_records_end();
        notes_from_work_table(false);
        RunFolder::TearDown();
    }

    // For each note asked for: its lines, and how far the records from
    // lines 1, 12 and 20 on are known to be note records.
    std::vector<Answer> answers(const std::string& ged, bool from_table) {
        support::write_bytes(dir / "SOURCE.GED", ged);
        notes_from_work_table(from_table);
        open_run(dir / "SOURCE.GED");
        SourceLines* source = open_source_lines(false);
        EXPECT_EQ(source == nullptr, from_table);  // the store reads what the test means
        source_lines_close(source);
        std::vector<Answer> out;
        for (const std::string& xref : ASKED) {
            TextLines text;
            EXPECT_TRUE(note_record_lines(xref, text));
            Answer a;
            for (size_t i = 0; i < text.n; ++i) a.text += "[" + std::string(text[i]) + "]";
            for (long at : {1L, 12L, 20L}) a.seen += " " + std::to_string(note_records_seen_to(at));
            out.push_back(a);
        }
        note_records_end();
        close_tables();
        delete_work();
        return out;
    }
};

}  // namespace

TEST_F(NoteSource, SourceGivesTheLinesOfTheWorkTable) {
    const std::vector<Form> forms = {
        {"UTF-8 LF"},
        {"UTF-8 CR LF", "\r\n"},
        {"UTF-8 CR", "\r"},
        {"UTF-8 CR NUL LF", std::string("\r\0\n", 3)},
        {"UTF-8 mark", "\n", "UTF-8", "\xC3\xA9", true},
        {"mark, no CHAR", "\r\n", "", "\xC3\xA9", true},
        {"ANSEL", "\r\n", "ANSEL",
         "\xE2"
         "e"},
        {"ANSI", "\n", "ANSI", "\xE9"},
        {"IBMPC", "\r\n", "IBMPC", "\x82"},
        {"no CHAR", "\n", "", "\xE9"},
        {"Ctrl-Z", "\r\n", "UTF-8", "\xC3\xA9", false, true},
    };
    for (const Form& f : forms) {
        const std::string ged = ged_of(f);
        const std::vector<Answer> table = answers(ged, true);
        const std::vector<Answer> source = answers(ged, false);
        ASSERT_EQ(source.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(source[i].text, table[i].text) << f.name << " " << ASKED[i];
            EXPECT_EQ(source[i].seen, table[i].seen) << f.name << " " << ASKED[i];
        }
    }
}

// What the two agree on is what the file holds (shown for the first form).
TEST_F(NoteSource, LinesAsTheFileHoldsThem) {
    const std::vector<Answer> got = answers(ged_of(Form{"UTF-8 LF"}), false);
    // Each line cut at the work table's 60 characters, the CONC line too.
    const std::string n3 = "[" + std::string(48, 'L') + std::string(53, 'C') + "]";
    const std::vector<std::string> want = {"[first line][second line continued][][last line]",
                                           "[shared note]",
                                           n3,
                                           "[Caf\x82 in the set's bytes]",
                                           "[the first N5]",
                                           "[seven before six]",
                                           "[six]",
                                           "[indented record]",
                                           "[early note][before the persons]",
                                           "",
                                           "[first line][second line continued][][last line]",
                                           "[the first N5]"};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].text, want[i]) << ASKED[i];
}
