// Persons read by their tags: what each tag gives, and what is passed over.
#include "engine/recloop.h"
#include "engine/single.h"
#include "gedcom/gedcom_test_util.h"
#include "reports/layout_harness.h"

using namespace gedtest;

namespace {

class Tags : public GedRun {
protected:
    // The persons of a file (CR LF line ends added), as the .DBF table has
    // them: one row of "LASTNAME|FIRSTNAME|SSNO|BIRTHDATE|DEATHDATE|AGE|
    // BIRTHSTATE|DEATHSTATE|RESZIP|BENZIP" per person, blanks trimmed.
    std::vector<std::string> persons(const std::vector<std::string>& lines) {
        std::string ged;
        for (const std::string& l : lines) ged += l + "\r\n";
        runtest::write_bytes("SRC.GED", ged);
        run_to_files("SRC.GED");
        std::vector<std::string> rows;
        const char* fields[] = {"LASTNAME",   "FIRSTNAME",  "SSNO",       "BIRTHDATE", "DEATHDATE",
                                "AGEATDEATH", "BIRTHSTATE", "DEATHSTATE", "RESZIP",    "BENZIP"};
        std::vector<std::vector<std::string>> cols;
        for (const char* f : fields) cols.push_back(column("OUT.DBF", f));
        for (size_t r = 0; r < cols[0].size(); ++r) {
            std::string row;
            for (size_t f = 0; f < cols.size(); ++f) {
                std::string v = cols[f][r];
                v.erase(0, v.find_first_not_of(' ') == std::string::npos
                               ? v.size()
                               : v.find_first_not_of(' '));
                row += (f ? "|" : "") + v;
            }
            rows.push_back(row);
        }
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
        return rows;
    }
};

using Lines = std::vector<std::string>;

Lines indi(const Lines& body, const char* xref = "@I1@") {
    Lines out = {std::string("0 ") + xref + " INDI"};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Lines file(const std::vector<Lines>& records) {
    Lines out = {"0 HEAD", "1 GEDC", "2 VERS 5.5.1"};
    for (const Lines& r : records) out.insert(out.end(), r.begin(), r.end());
    out.push_back("0 TRLR");
    return out;
}

}  // namespace

TEST_F(Tags, NamesByTheSlashRulesOrGivenNameAndSurname) {
    const struct {
        Lines body;
        const char* row;
    } cases[] = {
        {{"1 NAME John William /Smith/", "1 SEX M"}, "Smith|John Willi|"},
        {{"1 NAME /Smith/ Jr.", "1 SEX M"}, "Smith||"},
        {{"1 NAME John /Smith", "1 SEX M"}, "|John|"},  // one "/": no surname
        {{"1 NAME John Smith", "2 GIVN John", "2 SURN Smith"}, "Smith|John|"},
        {{"1 NAME John Smith", "2 SURN Smith"}, "Smith||"},
        {{"1 NAME John Smith", "1 SEX M"}, "||"},  // no "/", no parts: both empty
        // The "/" decides over the parts; only the first NAME counts.
        {{"1 NAME Ann /Lee/", "2 SURN Other", "1 NAME Nan /Second/"}, "Lee|Ann|"},
        // Parts of a later structure are not the name's.
        {{"1 NAME Ann Lee", "1 OCCU x", "2 SURN Wrong"}, "||"},
        // Neither a name nor an event: still a person, with blank values.
        {{"1 SEX F"}, "||"},
    };
    for (const auto& c : cases) {
        Lines body = c.body;
        auto rows = persons(file({indi(body)}));
        ASSERT_EQ(rows.size(), 1u) << body[0];
        EXPECT_EQ(rows[0].substr(0, std::string(c.row).size()), c.row) << body[0];
    }
}

TEST_F(Tags, FirstBirthAndDeathWhereverTheyStand) {
    auto rows = persons(file({
        indi({"1 NAME A /ONE/", "1 SEX M", "1 DEAT", "2 PLAC Austin, Texas", "2 DATE 3 mar 2001",
              "1 RESI", "2 DATE 1950", "2 PLAC Ohio", "1 BIRT", "2 DATE ABT 20 JUL 1906",
              "2 PLAC Hannibal, Missouri", "1 BIRT", "2 DATE 1 JAN 1800", "2 PLAC Iowa"},
             "@I1@"),
        // A missing birth; a death without a place; a date a level too deep.
        indi({"1 NAME B /TWO/", "1 SEX F", "1 DEAT", "3 DATE 1 JAN 1999", "2 DATE 2 FEB 1990"},
             "@I2@"),
        // Events without dates: blank, as empty lines give.
        indi({"1 NAME C /THREE/", "1 BIRT Y", "1 DEAT Y", "2 PLAC Utah"}, "@I3@"),
    }));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "ONE|A||20 JUL 1906|3 MAR 2001|94|MO|TX||");
    EXPECT_EQ(rows[1], "TWO|B|||2 FEB 1990|0||||");
    EXPECT_EQ(rows[2], "THREE|C||||0||UT||");
}

TEST_F(Tags, NumberFromSsnIdnoOrANote) {
    const struct {
        Lines body;
        const char* ssno;
    } cases[] = {
        {{"1 SSN 111-11-1111", "1 IDNO 222-22-2222", "2 TYPE SSN", "1 NOTE SSN: 333-33-3333"},
         "111-11-1111"},
        {{"1 IDNO 222-22-2222", "2 TYPE Social Security", "1 SSN 111-11-1111"}, "111-11-1111"},
        {{"1 IDNO X-9", "2 TYPE Passport", "1 IDNO 222-22-2222", "2 TYPE social security number",
          "1 NOTE SSN: 333-33-3333"},
         "222-22-2222"},
        {{"1 IDNO 222-22-2222", "1 NOTE Born at home", "2 CONT SSN: 333-33-3333"}, "333-33-3333"},
        {{"1 NOTE SSN:333-33-3333"}, "33-33-3333"},  // two columns after the colon
        {{"1 IDNO 222-22-2222", "2 TYPE Passport"}, ""},
        {{"1 SSN 123456789012345"}, "12345678901"},
    };
    for (const auto& c : cases) {
        Lines body = {"1 NAME A /B/", "1 SEX M"};
        body.insert(body.end(), c.body.begin(), c.body.end());
        auto rows = persons(file({indi(body)}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].substr(4, rows[0].find('|', 4) - 4), c.ssno) << c.body[0];
    }
}

TEST_F(Tags, PointerNotesFoundWhereverTheyStand) {
    // Notes before and after the persons, one named twice, one out of order,
    // one missing, one that is 7.0's shared note.
    const Lines ged = file({
        {"0 @N1@ NOTE Death Residence Localities", "1 CONT Zip Code: 11111", "1 CONT AAA"},
        indi({"1 NAME A /ONE/", "1 SEX M", "1 NOTE @N1@", "1 NOTE @N3@"}, "@I1@"),
        indi({"1 NAME B /TWO/", "1 SEX M", "1 NOTE @N3@", "1 NOTE @N2@"}, "@I2@"),
        indi({"1 NAME C /THREE/", "1 SEX M", "1 NOTE @NX@", "1 SNOTE @N4@", "1 NOTE @N1@"}, "@I3@"),
        {"0 @N2@ NOTE Death Benefit Localities", "1 CONC  more", "1 CONT Zip Code: 22222",
         "1 SOUR @S1@", "2 PAGE Zip Code: 99999", "1 CONT BBB"},
        {"0 @N3@ NOTE", "1 CONC SSN: 333-33-3333"},
        {"0 @N4@ SNOTE Death Benefit Localities", "1 CONT Zip Code: 44444", "1 CONT DDD"},
    });
    auto rows = persons(ged);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "ONE|A|333-33-3333|||0|||11111|");
    EXPECT_EQ(rows[1], "TWO|B|333-33-3333|||0||||22222");
    EXPECT_EQ(rows[2], "THREE|C||||0|||11111|44444");
}

// The note records read ahead for the persons are passed at once by the
// record loop, but only those: a person or a family among them is still
// met, also when a note of an earlier person stands after it.
TEST_F(Tags, RecordsAmongTheNoteRecordsAreStillMet) {
    const Lines ged = file({
        indi({"1 NAME A /ONE/", "1 NOTE @N1@", "1 NOTE @N2@"}, "@I1@"),
        {"0 @N1@ NOTE SSN: 111-11-1111"},
        {"0 @F1@ FAM", "1 HUSB @I1@"},
        indi({"1 NAME B /TWO/", "1 NOTE SSN: 222-22-2222"}, "@I2@"),
        {"0 @N2@ NOTE Death Residence Localities", "1 CONT Zip Code: 11111", "1 CONT AAA"},
        {"0 @N3@ NOTE not named by anyone"},
        indi({"1 NAME C /THREE/", "1 NOTE @N4@"}, "@I3@"),
        {"0 @N4@ NOTE SSN: 333-33-3333"},
    });
    auto rows = persons(ged);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "ONE|A|111-11-1111|||0|||11111|");
    EXPECT_EQ(rows[1], "TWO|B|222-22-2222|||0||||");
    EXPECT_EQ(rows[2], "THREE|C|333-33-3333|||0||||");
}

// The record loop gives the work table's pages back behind it as it reads
// on (several blocks of lines here); a note record it has passed is still
// found for a person far after it, and notes after the persons are found
// whether the persons before have been given back or not.
TEST_F(Tags, PointerNotesFoundPastManyPersons) {
    std::vector<Lines> fillers;
    for (int i = 0; i < 12000; ++i)  // about 7 MB of work table
        fillers.push_back(indi({"1 NAME F /FILL/", "1 SEX M", "1 BIRT", "2 DATE 1 JAN 1900",
                                "1 DEAT", "2 DATE 2 FEB 1970", "2 PLAC Ohio"},
                               "@F1@"));
    const Lines before = {"0 @N1@ NOTE Death Residence Localities", "1 CONT Zip Code: 11111"};
    const Lines after = {"0 @N2@ NOTE Death Benefit Localities", "1 CONT Zip Code: 22222"};
    const Lines early = indi({"1 NAME E /EARLY/", "1 NOTE @N2@"}, "@I1@");
    const Lines late = indi({"1 NAME L /LATE/", "1 NOTE @N1@", "1 NOTE @N2@"}, "@I2@");
    // The note past the first page of the table, among the persons.
    std::vector<Lines> records(fillers.begin(), fillers.begin() + 100);
    records.push_back(before);
    records.push_back(early);
    records.insert(records.end(), fillers.begin() + 100, fillers.end());
    records.push_back(late);
    records.push_back(after);
    auto rows = persons(file(records));
    ASSERT_EQ(rows.size(), 12002u);
    EXPECT_EQ(rows[99], "FILL|F||1 JAN 1900|2 FEB 1970|70||OH||");
    EXPECT_EQ(rows[100], "EARLY|E||||0||||22222");
    EXPECT_EQ(rows.back(), "LATE|L||||0|||11111|22222");

    // The same without the note before: the pages of the persons may go,
    // the note after them stays.
    records.erase(records.begin() + 100);
    rows = persons(file(records));
    ASSERT_EQ(rows.size(), 12002u);
    EXPECT_EQ(rows[100], "EARLY|E||||0||||22222");
    EXPECT_EQ(rows.back(), "LATE|L||||0||||22222");
}

namespace {

// The localities a person's notes give, as the single-line layout at 160
// columns prints them: the residence and benefit entries of each line.
class TagNotes : public layout_harness::RunFolder {
protected:
    std::vector<std::string> localities(const Lines& lines) {
        std::string ged;
        for (const std::string& l : lines) ged += l + "\n";
        std::ofstream(dir / "SRC.GED", std::ios::binary) << ged;
        G.PRINTTYPE = 5;
        G.TYPE132 = 2;
        open_run(dir / "SRC.GED");
        start_printer("", 0);
        single_loop();
        std::string out = printed();
        std::vector<std::string> entries;
        for (size_t at = out.find("\r\n"); at != std::string::npos;) {
            size_t next = out.find("\r\n", at + 2);
            std::string line =
                out.substr(at + 2, next == std::string::npos ? out.npos : next - at - 2);
            at = next;
            if (line.size() < 119 || line.starts_with("SS Death") || line.starts_with("Name") ||
                line.starts_with("- "))
                continue;  // the page header
            auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
            entries.push_back(trimmed(line.substr(79, 37)) + "|" + trimmed(line.substr(119)));
        }
        return entries;
    }
};

}  // namespace

TEST_F(TagNotes, EachNotesLinesAreItsFirstLineAndItsContLines) {
    const Lines ged = file(
        {indi({"1 NAME A /ONE/", "1 SEX M",
               // An inline note whose first line is empty and whose lines are
               // joined by CONC; a blank line among them is no note line.
               "1 NOTE", "2 CONT Death Residence Localities", "2 CONT Zip Code: 06",
               "2 CONC 875 (the zip)", "2 CONT REDD", "2 CONC ING TOWNSHIP OF THE COUNTY OF FAIRFI",
               "2 CONC ELD", "2 CONT", "2 CONT GEORGETOWN",
               // A note of an event is not one of the person's notes.
               "1 BIRT", "2 NOTE Zip Code: 99999", "3 CONT NOT A LOCALITY",
               // The skip marker steps over its line and the next.
               "1 NOTE The state listed is not the state of death", "2 CONT STEPPED OVER",
               "1 NOTE Death Benefit Localities", "2 CONT Benefit paid at Zip Code: 10001",
               "2 CONT NEW YORK", "2 _CUSTOM NOT A LINE OF THE NOTE", "3 CONT NOR THIS"})});
    EXPECT_EQ(localities(ged),
              (std::vector<std::string>{"06875  REDDING TOWNSHIP OF THE COUNTY|10001  NEW YORK",
                                        "06875  GEORGETOWN|"}));
}

TEST_F(Tags, StandardBlockInTheDeathIndexLayoutIsReadByPosition) {
    // Lines 1, 2, 3, 5 and 6 begin as the death-index layout's do: the block
    // is read by position, as every such block is (its line 8, "1 SEX M",
    // gives the number, and the qualifier stays in the date).
    auto rows = persons(file({indi({"1 NAME A /B/", "1 BIRT", "2 DATE ABT 1900", "2 PLAC Ohio",
                                    "1 DEAT", "2 DATE 1970", "2 PLAC Iowa", "1 SEX M"})}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "B|A|SEX M|ABT 1900|1970|0|OH|IA||");
    EXPECT_EQ(tag_read_persons(), 0);
}
