// The independent readers agree with the table module: tables it writes read
// the same in python3-dbf and python3-dbfread, and a table python3-dbf wrote
// (other widths, extra fields) is read and appended to by field names.
#include <ctime>

#include "platform/lines.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "table_python.h"
#include "table_test_util.h"

using tabletest::OUTPUT_FIELDS;
using tabletest::ScratchDir;

namespace {

// Values go in by field position, not by name, so a list must follow the field order of the table.
// A shorter list is allowed: the record is appended blank first, and the fields past the end of
// the list stay blank, as with the single "SMITH" in the date test.
void add_person(Table* t, const std::vector<std::string>& values) {
    tbl_append_blank(t);
    for (size_t i = 0; i < values.size(); ++i) tbl_put(t, int(i), values[i]);
}

// Prints the structure, the count and the records of a table as both
// readers see them: "NAME TYPE WIDTH" lines, then one repr per record.
const char* DUMP_BOTH = R"(
name = sys.argv[1] if len(sys.argv) > 1 else 'OUT.DBF'
def dump(name):
    t = dbf.Table(name)
    t.open()
    print('dbf', len(t), t.record_length)
    for field in t.structure():
        print(' ', field)
    for r in t:
        print(' ', [str(v).rstrip() if isinstance(v, str) else v for v in r], dbf.is_deleted(r))
    t.close()
    d = dbfread.DBF(name, char_decode_errors='strict')
    print('dbfread', len(d), [(f.name, f.type, f.length) for f in d.fields])
    for r in d:
        print(' ', list(r.values()))
)";
}  // namespace

// The tests and their scripts name tables by bare file names, and run_python writes check.py the
// same way, so both sides must run in the same working directory.
class TablePython : public ScratchDir {};

TEST_F(TablePython, ReadersAgreeOnAnOutputTable) {
    tbl_create("OUT.DBF", OUTPUT_FIELDS);
    Table* t = tbl_open("OUT.DBF");
    add_person(t, {"SMITH", "JOHN", "123-45-6789", " 1 Jan 1900", "12 Dec 1980", "80", "IL", "NY",
                   "62704", "10001"});
    add_person(t, {"O'BRIEN", "", "987-65-4321", "", "", " 5", "", "", "", ""});
    // The close has to come before the script runs: appended records and the new count reach the
    // file when the table is closed, and Python sees only the file.
    tbl_close(t);

    std::string out;
    // The macro may skip or fail the test by returning from the function it stands in, so it has
    // to be used directly in a test body. Nothing after it runs when a module is missing or the
    // script exits with a nonzero status.
    RUN_PYTHON_OR_SKIP(std::string(DUMP_BOTH) + "dump('OUT.DBF')\n", out);
    // The record length of 80 is the deletion mark plus the widths: 1 + 20 + 10 + 3 * 11 + 3 * 2 +
    // 2 * 5. The dump strips blanks only on the right, so the leading blank of " 5" and " 1 Jan
    // 1900" must survive in both readers.
    EXPECT_EQ(
        out,
        "dbf 2 80\n"
        "  lastname C(20)\n  firstname C(10)\n  ssno C(11)\n  birthdate C(11)\n  deathdate C(11)\n"
        "  ageatdeath C(2)\n  birthstate C(2)\n  deathstate C(2)\n  reszip C(5)\n  benzip C(5)\n"
        "  ['SMITH', 'JOHN', '123-45-6789', ' 1 Jan 1900', '12 Dec 1980', '80', 'IL', 'NY', "
        "'62704', '10001'] False\n"
        "  [\"O'BRIEN\", '', '987-65-4321', '', '', ' 5', '', '', '', ''] False\n"
        "dbfread 2 [('LASTNAME', 'C', 20), ('FIRSTNAME', 'C', 10), ('SSNO', 'C', 11), "
        "('BIRTHDATE', 'C', 11), "
        "('DEATHDATE', 'C', 11), ('AGEATDEATH', 'C', 2), ('BIRTHSTATE', 'C', 2), ('DEATHSTATE', "
        "'C', 2), "
        "('RESZIP', 'C', 5), ('BENZIP', 'C', 5)]\n"
        "  ['SMITH', 'JOHN', '123-45-6789', ' 1 Jan 1900', '12 Dec 1980', '80', 'IL', 'NY', "
        "'62704', '10001']\n"
        "  [\"O'BRIEN\", '', '987-65-4321', '', '', ' 5', '', '', '', '']\n");
}

TEST_F(TablePython, ReadersAgreeOnImportedLinesAndZips) {
    // Four lines that each try a different case: CR LF, a bare LF, an empty line, which must still
    // become a blank record, and 70 characters for a field of 60, which must be cut.
    tabletest::write_bytes("IN.GED",
                           "0 HEAD\r\n1 NAME John /SMITH/\n\r\n" + std::string(70, 'w') + "\r\n");
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("MRT.DBF");
    lines_import(t, "IN.GED");
    tbl_close(t);
    // The table must exist before zipdb_open, which is given no file name; the dump below expects
    // the two appended records in this table.
    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    ZipDb* z = zipdb_open(true);
    zipdb_append(z, "62704", "Springfield, Sangamon County");
    zipdb_append(z, "10001", "New York");
    zipdb_close(z);

    std::string out;
    RUN_PYTHON_OR_SKIP(std::string(DUMP_BOTH) + "dump('MRT.DBF')\ndump('MRTZIP.DBF')\n", out);
    const std::string w60 = std::string(60, 'w');
    // Record lengths again count the deletion mark: 61 is 1 + 60 and 56 is 1 + 5 + 50.
    EXPECT_EQ(out, "dbf 4 61\n  liner C(60)\n  ['0 HEAD'] False\n  ['1 NAME John /SMITH/'] False\n "
                   " [''] False\n"
                   "  ['" +
                       w60 +
                       "'] False\n"
                       "dbfread 4 [('LINER', 'C', 60)]\n  ['0 HEAD']\n  ['1 NAME John /SMITH/']\n  "
                       "['']\n  ['" +
                       w60 +
                       "']\n"
                       "dbf 2 56\n  zipmrt C(5)\n  zipdesc C(50)\n  ['62704', 'Springfield, "
                       "Sangamon County'] False\n"
                       "  ['10001', 'New York'] False\n"
                       "dbfread 2 [('ZIPMRT', 'C', 5), ('ZIPDESC', 'C', 50)]\n  ['62704', "
                       "'Springfield, Sangamon County']\n"
                       "  ['10001', 'New York']\n");
}

// "Add to it": the user's table was written by another program, with other
// widths, an extra field and a numeric field of a name of ours.
TEST_F(TablePython, AppendsByNamesIntoATablePythonWrote) {
    std::string out;
    // This run only builds the table and should print nothing; any text in the output would belong
    // to an error.
    RUN_PYTHON_OR_SKIP(R"(
t = dbf.Table('USER.DBF', 'LASTNAME C(25); FIRSTNAME C(5); NOTES C(12); AGEATDEATH N(3,0); BENZIP C(5)',
              dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('EARLIER', 'ANN', 'keep me', 71, '99999'))
t.close()
)",
                       out);

    tbl_create("MRTDBF.DBF", OUTPUT_FIELDS);
    Table* src = tbl_open("MRTDBF.DBF");
    // BARTHOLOMEW is cut twice: to the 10 characters of the source field here, then to the 5 of
    // the user's field, which leaves BARTH. The social security number has no field of its name in
    // the user's table and is dropped.
    add_person(src, {"SMITHERSON-WALLACE", "BARTHOLOMEW", "123-45-6789", "", "", "80", "", "", "",
                     "10001"});
    add_person(src, {"DOE", "JO", "", "", "", " 5", "", "", "", ""});
    tbl_close(src);

    Table* user = tbl_open("USER.DBF");
    // The result counts the records added, not the total, which is 3 with the earlier one.
    EXPECT_EQ(tbl_append_from(user, "MRTDBF.DBF"), 2);
    tbl_close(user);

    RUN_PYTHON_OR_SKIP(std::string(DUMP_BOTH) + "dump('USER.DBF')\n", out);
    // The text ages "80" and " 5" must come back as the numbers 80 and 5, since AGEATDEATH is
    // numeric here. NOTES has no source field, so it is blank in the added records and untouched
    // in the earlier one.
    EXPECT_EQ(out, "dbf 3 51\n  lastname C(25)\n  firstname C(5)\n  notes C(12)\n  ageatdeath "
                   "N(3,0)\n  benzip C(5)\n"
                   "  ['EARLIER', 'ANN', 'keep me', 71, '99999'] False\n"
                   "  ['SMITHERSON-WALLACE', 'BARTH', '', 80, '10001'] False\n"
                   "  ['DOE', 'JO', '', 5, ''] False\n"
                   "dbfread 3 [('LASTNAME', 'C', 25), ('FIRSTNAME', 'C', 5), ('NOTES', 'C', 12), "
                   "('AGEATDEATH', 'N', 3), "
                   "('BENZIP', 'C', 5)]\n"
                   "  ['EARLIER', 'ANN', 'keep me', 71, '99999']\n"
                   "  ['SMITHERSON-WALLACE', 'BARTH', '', 80, '10001']\n"
                   "  ['DOE', 'JO', '', 5, '']\n");
}

// The date of the last update reads as the run's date in both readers, for a
// new table and for one python3-dbf wrote (here dated 1999-01-02) that the
// module then added to.
TEST_F(TablePython, UpdateDateIsTheRunsDate) {
    std::string out;
    // The date is patched in after the table is closed, so that python3-dbf cannot write its own
    // over it. Bytes 1 to 3 of the header hold the year less 1900, the month and the day.
    RUN_PYTHON_OR_SKIP(R"(
t = dbf.Table('USER.DBF', 'LASTNAME C(20)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('EARLIER',))
t.close()
with open('USER.DBF', 'r+b') as f:
    f.seek(1)
    f.write(bytes([99, 1, 2]))
)",
                       out);
    tbl_create("NEW.DBF", OUTPUT_FIELDS);
    Table* fresh = tbl_open("NEW.DBF");
    add_person(fresh, {"SMITH"});
    tbl_close(fresh);
    Table* user = tbl_open("USER.DBF");
    EXPECT_EQ(tbl_append_from(user, "NEW.DBF"), 1);
    tbl_close(user);

    RUN_PYTHON_OR_SKIP(R"(
for name in ('NEW.DBF', 'USER.DBF'):
    t = dbf.Table(name)
    t.open()
    print(name, t.last_update.isoformat(), len(t), dbfread.DBF(name).date.isoformat())
    t.close()
)",
                       out);
    // Local time, because the table module stamps the header with the local date.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
    const std::string d = today;
    EXPECT_EQ(out, "NEW.DBF " + d + " 1 " + d + "\nUSER.DBF " + d + " 2 " + d + "\n");
}
