// Any text file as the source of a run, set up as a run sets it up and read
// person by person as the record loop reads it (the first byte chooses the
// note style, the counting, the name width and whether the load runs beside
// the loop): every person moves the cursor on, and the values read keep
// their widths.
#include <cstdlib>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "engine/gedline.h"
#include "engine/notes.h"
#include "engine/notestore.h"
#include "engine/recloop.h"
#include "engine/workcursor.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::enter_scratch_dir();
    const NoteStyle style = data[0] & 1 ? NoteStyle::Marked : NoteStyle::Split;
    const NoteCount count = NoteCount((data[0] >> 1) % 3);
    const bool wide_blanks = data[0] & 8;
    const size_t name_width = data[0] & 16 ? 27 : 30;
    const bool behind = data[0] & 32;
    fuzz::write_file("IN.GED", fuzz::bytes(data + 1, size - 1));
    G = SharedState{};
    begin_work_load("IN.GED", behind);
    CREATEIT();
    close_tables();
    load_work_table("IN.GED", behind);
    open_run_tables();
    note_records_forget();  // their tables went with the last input's
    while (!work_eof()) {
        const long at = work_recno();
        if (is_record_line(work_line())) {
            work_skip(1);
            continue;
        }
        read_person(name_width, style, count, wide_blanks);
        if (work_recno() <= at || G.BDATE.size() != 11 || G.DDATE.size() != 11 ||
            G.SS.size() != 11 || G.CNAME.size() < name_width || G.CNAME2.size() < name_width)
            std::abort();
    }
    if (work_recno() != line_total() + 1) std::abort();  // every line was read
    note_records_end();
    close_tables();
    return 0;
}
