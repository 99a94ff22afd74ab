// Any text file through the line import shared among splitter threads and
// through the import on one thread: the tables are the same, byte for byte.
// The first four bytes choose the field width, the character set and the
// shape (splitters, chunk sizes and the splitters' blocks, small enough that
// their edges fall all over the input).
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/lines.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/textcode.h"

namespace {
std::string table_bytes() {
    std::ifstream in("IMP.DBF", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    fuzz::enter_scratch_dir();
    const int width = 1 + data[0] % 130;
    const TextCode codes[] = {TextCode::Bytes, TextCode::Utf8, TextCode::Ansel, TextCode::Cp1252,
                              TextCode::Utf16Le};
    const TextCode code = codes[data[1] % 5];
    LinesImportShape shape;
    shape.splitters = 2 + data[2] % 2;
    shape.first_chunk = 1 + data[2] / 2 % 64;
    shape.chunk = 32 + size_t(data[3]) * 2;
    shape.block = size_t(width + 1) * (1 + data[1] / 5 % 4);
    fuzz::write_file("IN.TXT", fuzz::bytes(data + 4, size - 4));

    tbl_create("IMP.DBF", {{"LINER", 'C', width, 0}});
    Table* t = tbl_open("IMP.DBF");
    const long serial = lines_import(t, "IN.TXT", code);
    tbl_close(t);
    const std::string want = table_bytes();

    tbl_create("IMP.DBF", {{"LINER", 'C', width, 0}});
    t = tbl_open("IMP.DBF");
    TableFeed feed;
    LinesImportBehind* job = lines_import_start(t, "IN.TXT", &feed, code, shape);
    const long shared = lines_import_finish(job, false);
    tbl_close(t);
    if (shared != serial || table_bytes() != want) std::abort();
    return 0;
}
