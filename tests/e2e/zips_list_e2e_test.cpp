// --zips-list: the zip table leaves the program as CSV that Python's csv
// module reads back as the table's records (read by dbfread) in key order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Two persons whose localities need quoting in CSV or are not ASCII (code
// page 437 0x9A is "Ü").
const char* const ZIP_GED =
    "0 HEAD\r\n1 SOUR SSDF\r\n1 CHAR IBMPC\r\n"
    "0 @I1@ INDI\r\n1 NAME ANN/SMITH/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n1 DEAT\r\n"
    "2 DATE 1 JAN 1990\r\n1 NOTE SSN: 111-11-1111\r\n1 NOTE Death Residence Localities\r\n"
    "1 NOTE Zip Code: 30301\r\n2 CONT ST. JOHN, EAST\r\n2 CONT THE \"FORKS\"\r\n"
    "1 NOTE Death Benefit Localities\r\n1 NOTE Zip Code: 10001\r\n2 CONT M\x9aNSTER\r\n"
    "0 @I2@ INDI\r\n1 NAME BOB/JONES/\r\n1 BIRT\r\n2 DATE 2 FEB 1910\r\n1 DEAT\r\n"
    "2 DATE 2 FEB 1991\r\n1 NOTE SSN: 222-22-2222\r\n1 NOTE Death Residence Localities\r\n"
    "1 NOTE Zip Code: 02134\r\n2 CONT ALLSTON\r\n0 TRLR\r\n";

const char* const CHECK_PY = R"(
import csv, sys
from dbfread import DBF
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
assert rows[0] == ['zip', 'locality'], rows[0]
table = [(r['ZIPMRT'], r['ZIPDESC']) for r in DBF(sys.argv[2], encoding='cp437')]
key = lambda z: (z[0].ljust(5) + z[1].ljust(50)).encode('cp437')
want = [[z.rstrip(), d.rstrip()] for z, d in sorted(table, key=key)]
assert rows[1:] == want, (rows[1:], want)
for text in ('ST. JOHN, EAST', 'THE "FORKS"', 'M\u00dcNSTER', 'ALLSTON'):
    assert any(r[1] == text for r in rows[1:]), text
print(len(rows) - 1)
)";

}  // namespace

TEST(ZipsListE2E, CsvReadBackByPython) {
    ScratchDir dir;
    // Without a zip table: the header alone.
    Ran r = run_program(dir.path, {"--zips-list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zip,locality\r\n");
    // Listing must not create a table as a side effect.
    EXPECT_FALSE(fs::exists(dir / "MRTZIP.DBF"));

    { std::ofstream(dir / "ZIP.GED", std::ios::binary) << ZIP_GED; }
    r = run_program(dir.path, {"--run", "ZIP.GED", "--zips", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir.path, {"--zips-list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\"ST. JOHN, EAST\"\r\n"), std::string::npos);
    // CSV doubles each quote inside a quoted field, so THE "FORKS" ends in three quotes: two for
    // the one in the text and one that closes the field.
    EXPECT_NE(r.out.find("\"THE \"\"FORKS\"\"\"\r\n"), std::string::npos);
    {
        // Binary mode keeps the CRLF row ends exactly as the program wrote them.
        std::ofstream(dir / "zips.csv", std::ios::binary) << r.out;
        std::ofstream(dir / "check.py") << CHECK_PY;
    }
    int status = 0;
    // Sending stderr to the captured output puts a Python traceback into the failure message. The
    // script prints the rows without the header, hence 4.
    std::string counted = run_capture("cd " + shell_quote(dir.path.string()) +
                                          " && /usr/bin/python3 check.py zips.csv MRTZIP.DBF 2>&1",
                                      &status);
    EXPECT_EQ(status, 0) << counted;
    EXPECT_EQ(counted, "4\n");
}
