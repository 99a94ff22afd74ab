// Any file opened as a table: read-only, every field of every record is read;
// opened for writing (which repairs its count), it is read again, takes a
// blank record and is closed, and then reads with one record more. A file
// that is not a table ends at the error routine.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/table.h"

namespace {
long read_all(Table* t) {
    long seen = 0;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t), ++seen) {
        tbl_deleted(t);
        for (int i = 0; i < tbl_field_count(t); ++i)
            if (tbl_view(t, i).size() != size_t(tbl_field(t, i).width)) std::abort();
    }
    if (seen != tbl_count(t)) std::abort();
    return seen;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_dir();
    fuzz::write_file("IN.DBF", fuzz::bytes(data, size));
    fuzz::until_failure([] {
        Table* r = tbl_open_read("IN.DBF");
        read_all(r);
        tbl_close(r);
        Table* w = tbl_open("IN.DBF");
        long repaired = read_all(w);
        tbl_append_blank(w);
        tbl_close(w);
        Table* again = tbl_open_read("IN.DBF");
        if (read_all(again) != repaired + 1) std::abort();
        tbl_close(again);
    });
    tbl_close_all();
    return 0;
}
