// Any text file as the work table of a run, read person by person as the
// record loop reads it (the first byte chooses the note style, the counting
// and the name width): every person moves the cursor on, and the values
// read keep their widths.
#include <cstdlib>

#include "core/state.h"
#include "engine/notes.h"
#include "engine/person.h"
#include "engine/workcursor.h"
#include "fuzz_input.h"
#include "platform/lines.h"
#include "platform/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::enter_scratch_dir();
    const NoteStyle style = data[0] & 1 ? NoteStyle::Marked : NoteStyle::Split;
    const NoteCount count = NoteCount((data[0] >> 1) % 3);
    const bool wide_blanks = data[0] & 8;
    const size_t name_width = data[0] & 16 ? 27 : 30;
    fuzz::write_file("IN.GED", fuzz::bytes(data + 1, size - 1));
    tbl_create("MRT.DBF", {{"LINER", 'C', LINE_WIDTH, 0}});
    Table* work = tbl_open("MRT.DBF");
    lines_import(work, "IN.GED");
    tbl_close(work);
    G = SharedState{};
    G.WORKTABLE = tbl_open_read("MRT.DBF");
    tbl_stream_reads(G.WORKTABLE);
    for (work_top(); !work_eof();) {
        const long at = work_recno();
        if (work_line()[0] == '0') {
            work_skip(1);
            continue;
        }
        read_person(name_width);
        scan_notes(style, count, wide_blanks);
        if (work_recno() <= at || G.BDATE.size() != 11 || G.DDATE.size() != 11 ||
            G.SS.size() != 11 || G.CNAME.size() < name_width || G.CNAME2.size() < name_width)
            std::abort();
    }
    tbl_close(G.WORKTABLE);
    G.WORKTABLE = nullptr;
    return 0;
}
