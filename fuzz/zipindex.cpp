// Any file as the zip index (MRTZIP.NTX) of a small zip table: the database
// opens, its key order walks over one entry per record, and a pair appended
// through it is found again after it is closed and opened anew, with an
// index that is whole and stamped with the table's count.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "platform/zipindex_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_dir();
    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    Table* t = tbl_open("MRTZIP.DBF");
    for (const char* pair : {"62106ALTON", "48124DEARBORN", "62106ALTON", "01001AGAWAM"})
        tbl_append_raw(t, pair);
    tbl_close(t);
    fuzz::write_file("MRTZIP.NTX", fuzz::bytes(data, size));
    ZipDb* z = zipdb_open(true);
    long steps = 0;  // one entry per record, whatever the index claimed
    for (zipdb_top(z); !zipdb_eof(z) && steps <= 4; zipdb_next(z)) ++steps;
    if (steps != 4) std::abort();
    zipdb_append(z, "99999", "FUZZVILLE");
    zipdb_close(z);
    z = zipdb_open(false);
    bool found = zipdb_seek(z, "99999FUZZVILLE");
    zipdb_close(z);
    IndexStamp stamp;
    std::vector<ZipEntry> entries;
    if (!found || !read_index_file("MRTZIP.NTX", stamp, entries) || stamp.record_count != 5)
        std::abort();
    return 0;
}
