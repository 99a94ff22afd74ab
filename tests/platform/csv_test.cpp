// CSV as the program writes it: the field writer, the name rule, the header
// test, and the table exports read back by Python's csv module and pandas.
#include "platform/csv.h"

#include "platform/failure.h"
#include "platform/table.h"
#include "table_python.h"
#include "table_test_util.h"

using tabletest::OUTPUT_FIELDS;
using tabletest::read_bytes;
using tabletest::ScratchDir;
using tabletest::write_bytes;

TEST(CsvField, QuotedOnlyWhenItMustBeAndConvertedToUtf8) {
    struct Case {
        std::string_view in;
        const char* out;
    } cases[] = {
        {"SMITH", "SMITH"},
        {"", ""},
        {"  5", "  5"},                                // leading blanks stay, unquoted
        {"JOHN, JR", "\"JOHN, JR\""},                  // comma
        {"MARY \"POLLY\"", "\"MARY \"\"POLLY\"\"\""},  // quotes doubled
        {"\"", "\"\"\"\""},
        {"A\rB", "\"A\rB\""},
        {"A\nB", "\"A\nB\""},
        {"REN\x82", "REN\xC3\xA9"},                  // CP437 0x82 is é
        {"\x99\"\x9A", "\"\xC3\x96\"\"\xC3\x9C\""},  // Ö " Ü
    };
    // Field 0 gets no comma before it, so the row holds just the converted field and can be
    // compared directly.
    for (const Case& c : cases) {
        std::string row;
        csv_put_field(row, 0, c.in);
        EXPECT_EQ(row, c.out) << c.in;
    }
    // Each field after the first puts its comma in front of itself. The empty field 0 adds
    // nothing, field 1 adds a comma and the quoted text, and the empty field 2 adds only its
    // comma.
    std::string row;
    csv_put_field(row, 0, "");
    csv_put_field(row, 1, "A,B");
    csv_put_field(row, 2, "");
    EXPECT_EQ(row, ",\"A,B\",");
}

TEST(CsvName, EndsInCsvAnyCase) {
    // The test looks at the end of the whole path, dot included, so ".CSV" alone counts while
    // "CSV" and "SMITHCSV" do not.
    for (const char* yes : {"SMITH.CSV", "smith.csv", "a/b.Csv", ".CSV"})
        EXPECT_TRUE(csv_file_name(yes)) << yes;
    for (const char* no : {"SMITH.ASC", "SMITH.CSVX", "CSV", "SMITHCSV", "SMITH.CS"})
        EXPECT_FALSE(csv_file_name(no)) << no;
}

TEST(CsvHeader, FirstLineMustBeTheHeaderWhole) {
    struct Case {
        std::string_view bytes;
        bool is;
    } cases[] = {
        {"A,B\r\n1,2\r\n", true},
        {"A,B\n1,2\n", true},
        {"A,B", true},
        {"\xEF\xBB\xBF"
         "A,B\r\n",
         true},  // byte-order mark of a spreadsheet
        {"A,B,C\r\n", false},
        {"A,\r\n", false},
        {"\"A\",B\r\n", false},
        {"", false},
        {"a,b\r\n", false},
        {"A,B\r", false},
    };
    // The line may end in CR LF, in LF or with the data, but a lone CR does not end it. The names
    // must match byte for byte, so other case, quotes or an extra column all fail.
    for (const Case& c : cases) EXPECT_EQ(csv_first_line_is(c.bytes, "A,B"), c.is) << c.bytes;
}

namespace {
// The ten column names stand without a line end, so that each test can add CR LF, LF, nothing or a
// further column.
const char* HEADER =
    "LASTNAME,FIRSTNAME,SSNO,BIRTHDATE,DEATHDATE,AGEATDEATH,BIRTHSTATE,DEATHSTATE,RESZIP,BENZIP";

// Writes one record per person. A person may list fewer values than there are fields: the appended
// record starts blank, so {"NEW"} fills LASTNAME and leaves the other nine empty. The table is
// closed before the exporter is given its path.
void output_table(const char* path, const std::vector<std::vector<std::string>>& persons) {
    tbl_create(path, OUTPUT_FIELDS);
    Table* t = tbl_open(path);
    for (const auto& p : persons) {
        tbl_append_blank(t);
        for (size_t i = 0; i < p.size(); ++i) tbl_put(t, int(i), p[i]);
    }
    tbl_close(t);
}
}  // namespace

class CsvExport : public ScratchDir {};

TEST_F(CsvExport, HeaderRowsAndNoEndByte) {
    // The second person stops at the sixth value, AGEATDEATH, so the last four columns must come
    // out empty rather than be left off.
    output_table("MRTDBF.DBF", {{"SMITH, JR", "\"POLLY\"", "123-45-6789", " 1 JAN 1900",
                                 "21 APR 1990", "90", "IL", "NY", "62704", "10001"},
                                {"REN\x82", "", "", "", "", " 5"}});
    csv_export_table("MRTDBF.DBF", "OUT.CSV");
    // The bytes are compared whole, so anything after the last CR LF would fail. The blanks that
    // pad a .DBF field at its end are not exported, but leading ones stay, as in " 1 JAN 1900" and
    // " 5".
    EXPECT_EQ(read_bytes("OUT.CSV"),
              std::string(HEADER) +
                  "\r\n\"SMITH, JR\",\"\"\"POLLY\"\"\",123-45-6789, 1 JAN 1900,21 APR "
                  "1990,90,IL,NY,62704,10001\r\n"
                  "REN\xC3\xA9,,,,, 5,,,,\r\n");

    // A table without records still gives the header line.
    output_table("EMPTY.DBF", {});
    csv_export_table("EMPTY.DBF", "EMPTY.CSV");
    EXPECT_EQ(read_bytes("EMPTY.CSV"), std::string(HEADER) + "\r\n");
}

TEST_F(CsvExport, AddedRowsFollowTheOldFileWithoutASecondHeader) {
    output_table("MRTDBF.DBF", {{"NEW"}});
    const std::string row = "NEW,,,,,,,,,\r\n";
    struct Case {
        std::string old_bytes, want;
    } cases[] = {
        {std::string(HEADER) + "\r\nOLD,,,,,,,,,\r\n",
         std::string(HEADER) + "\r\nOLD,,,,,,,,,\r\n" + row},
        // a spreadsheet's save: LF ends, the last line without one
        {std::string(HEADER) + "\nOLD,,,,,,,,,", std::string(HEADER) + "\nOLD,,,,,,,,,\r\n" + row},
        {std::string(HEADER), std::string(HEADER) + "\r\n" + row},
    };
    // An old file whose last line has no end gets CR LF before the first added row, or the two
    // rows would run together; line ends already there stay as they are. The result goes to
    // NEW.CSV, which is replaced in each round, and OLD.CSV keeps its bytes.
    for (const Case& c : cases) {
        write_bytes("OLD.CSV", c.old_bytes);
        csv_export_table_after("MRTDBF.DBF", "OLD.CSV", "NEW.CSV");
        EXPECT_EQ(read_bytes("NEW.CSV"), c.want);
        EXPECT_EQ(read_bytes("OLD.CSV"), c.old_bytes);
    }

    // A long old file is copied whole, past the first block read.
    std::string big = std::string(HEADER) + "\r\n";
    while (big.size() < 600 * 1024) big += "OLDER,ONE,,,,,,,,\r\n";
    write_bytes("OLD.CSV", big);
    csv_export_table_after("MRTDBF.DBF", "OLD.CSV", "NEW.CSV");
    EXPECT_EQ(read_bytes("NEW.CSV"), big + row);
}

TEST_F(CsvExport, AFileWithoutTheHeaderIsNotAddedTo) {
    output_table("MRTDBF.DBF", {{"NEW"}});
    // An empty old file is refused too, since it has no header, and so is one whose first line
    // merely begins with the right ten names.
    for (std::string old :
         {std::string("SMITH,JOHN\r\n"), std::string(), std::string(HEADER) + ",EXTRA\r\n"}) {
        write_bytes("OLD.CSV", old);
        EXPECT_THROW(csv_export_table_after("MRTDBF.DBF", "OLD.CSV", "NEW.CSV"), ProgramEnded);
        EXPECT_EQ(read_bytes("OLD.CSV"), old);
        // A refused export must not leave a target behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists("NEW.CSV"));
        // The exception can leave the export's table open, so all tables are closed before the
        // next round uses MRTDBF.DBF again.
        tbl_close_all();
    }
}

// Python's csv module and pandas read the file as written: ten columns, one
// row per person, the comma, the quotes and the accent intact.
TEST_F(CsvExport, ReadByPythonCsvAndPandas) {
    output_table("MRTDBF.DBF", {{"SMITH, JR", "\"POLLY\"", "123-45-6789", " 1 JAN 1900",
                                 "21 APR 1990", "90", "IL", "NY", "62704", "10001"},
                                {"REN\x82", "", "", "", "", " 5"},
                                {"O'BRIEN", "ANN", "", "", "", "", "", "", "", "99801"}});
    // One earlier person in the old file makes ADDED.CSV one row longer than NEW.CSV: four persons
    // against three.
    write_bytes("OLD.CSV", std::string(HEADER) + "\r\nEARLIER,ONE,,,,,,,,\r\n");
    csv_export_table("MRTDBF.DBF", "NEW.CSV");
    csv_export_table_after("MRTDBF.DBF", "OLD.CSV", "ADDED.CSV");
    std::string out;
    // Exit status 77 reports that pandas is not installed, which skips the test instead of failing
    // it. Opening with newline='' leaves the line ends to the csv module. Without dtype=str and
    // keep_default_na=False pandas would turn ' 5' into a number and empty fields into NaN, which
    // would hide what was written.
    RUN_PYTHON_OR_SKIP(R"(
import csv
try:
    import pandas
except ImportError:
    sys.exit(77)
for name in ('NEW.CSV', 'ADDED.CSV'):
    with open(name, newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f))
    print(name, len(rows) - 1, set(len(r) for r in rows), rows[0][0], rows[0][9])
    for r in rows[1:]:
        print(' ', r[:2], repr(r[3]), repr(r[5]), r[9])
    frame = pandas.read_csv(name, dtype=str, keep_default_na=False)
    print(' pandas', frame.shape, list(frame['LASTNAME']), list(frame['AGEATDEATH']))
)",
                       out);
    // The {10} is the set of row lengths, header included: a single value means that no row has a
    // column too many or too few. The count before it leaves the header out.
    EXPECT_EQ(out,
              "NEW.CSV 3 {10} LASTNAME BENZIP\n"
              "  ['SMITH, JR', '\"POLLY\"'] ' 1 JAN 1900' '90' 10001\n"
              "  ['REN\xC3\xA9', ''] '' ' 5' \n"
              "  [\"O'BRIEN\", 'ANN'] '' '' 99801\n"
              " pandas (3, 10) ['SMITH, JR', 'REN\xC3\xA9', \"O'BRIEN\"] ['90', ' 5', '']\n"
              "ADDED.CSV 4 {10} LASTNAME BENZIP\n"
              "  ['EARLIER', 'ONE'] '' '' \n"
              "  ['SMITH, JR', '\"POLLY\"'] ' 1 JAN 1900' '90' 10001\n"
              "  ['REN\xC3\xA9', ''] '' ' 5' \n"
              "  [\"O'BRIEN\", 'ANN'] '' '' 99801\n"
              " pandas (4, 10) ['EARLIER', 'SMITH, JR', 'REN\xC3\xA9', \"O'BRIEN\"] ['', '90', "
              "' 5', '']\n");
}
