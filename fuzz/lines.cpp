// Any text file through the line import and the line count (the first byte
// chooses the field width): the count of the file, the count of the bytes
// in memory, the in-memory split and the import into a table agree, and
// every record holds its line's stored bytes, blank-filled.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/lines.h"
#include "platform/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::enter_scratch_dir();
    const int width = 1 + data[0] % 254;
    std::string_view text = fuzz::bytes(data + 1, size - 1);
    fuzz::write_file("IN.TXT", text);
    tbl_create("LINES.DBF", {{"LINER", 'C', width, 0}});
    Table* t = tbl_open("LINES.DBF");
    long added = lines_import(t, "IN.TXT");
    std::vector<std::string> split = lines_split(text, size_t(width));
    if (lines_count("IN.TXT") != added || lines_count_bytes(text) != added ||
        long(split.size()) != added || tbl_count(t) != added)
        std::abort();
    tbl_top(t);
    for (std::string& line : split) {
        line.resize(size_t(width), ' ');
        if (tbl_view(t, 0) != line) std::abort();
        tbl_next(t);
    }
    tbl_close(t);
    return 0;
}
