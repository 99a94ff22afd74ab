#include "engine/outrec.h"

#include <algorithm>
#include <cstring>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/notes.h"
#include "engine/numtext.h"
#include "engine/textcopy.h"
#include "platform/failure.h"
#include "platform/lines.h"
#include "platform/table.h"

namespace {

// Widths of the MRTDBF.DBF fields, in field order.
constexpr size_t OUT_WIDTHS[10] = {20, 10, 11, 11, 11, 2, 2, 2, 5, 5};

constexpr size_t OUT_RECORD_BYTES = [] {
    size_t bytes = 0;
    for (size_t width : OUT_WIDTHS) bytes += width;
    return bytes;
}();

// Texts put one after another into bytes that are already blank, cut at
// their end: the records are built in place in the output tables.
struct BytesOut {
    char* at;
    char* end;
    void put(std::string_view text) {
        size_t n = std::min(text.size(), size_t(end - at));
        copy_text(at, text.data(), n);
        at += n;
    }
    // A text cut or blank-filled to width.
    void put_fitted(std::string_view text, size_t width) {
        char* next = at + std::min(width, size_t(end - at));
        put(text.substr(0, width));
        at = next;
    }
    void blank() {
        if (at < end) ++at;
    }
};

// The record's bytes into blank bytes [out, out + OUT_RECORD_BYTES).
void out_record_into(BytesOut out, const NumText& age, std::string_view reszip,
                     std::string_view benzip) {
    const std::string_view values[10] = {G.LNAME,    G.FNAME, G.SS,    G.BDATE, G.DDATE,
                                         age.view(), G.BPLAC, G.DPLAC, reszip,  benzip};
    if (size_t(out.end - out.at) >= OUT_RECORD_BYTES) {
        // The whole record fits: each field at its place, no cut but its width.
        // Unrolled, each copy knows the most its field takes.
        char* at = out.at;
#pragma GCC unroll 10
        for (size_t i = 0; i < 10; ++i) {
            copy_text(at, values[i].data(), std::min(values[i].size(), OUT_WIDTHS[i]));
            at += OUT_WIDTHS[i];
        }
        return;
    }
    for (size_t i = 0; i < 10; ++i) out.put_fitted(values[i], OUT_WIDTHS[i]);
}

// The text line into blank bytes, cut at their end.
void text_line_into(BytesOut out, const NumText& age, std::string_view reszip,
                    std::string_view benzip) {
    const std::string_view parts[9] = {G.CNAME2, G.SS,       G.BPLAC, G.BDATE, G.DPLAC,
                                       G.DDATE,  age.view(), reszip,  benzip};
    size_t length = 8;  // the blanks between the parts
    for (std::string_view part : parts) length += part.size();
    if (length <= size_t(out.end - out.at)) {
        // The whole line fits: the parts one after another, uncut.
        char* at = out.at;
#pragma GCC unroll 9
        for (size_t i = 0; i < 9; ++i) {
            copy_text(at, parts[i].data(), parts[i].size());
            at += parts[i].size() + 1;
        }
        return;
    }
    out.put(parts[0]);
    for (size_t i = 1; i < 9; ++i) {
        out.blank();
        out.put(parts[i]);
    }
}

size_t text_line_length(std::string_view reszip, std::string_view benzip) {
    return G.CNAME2.size() + G.SS.size() + G.BPLAC.size() + G.BDATE.size() + G.DPLAC.size() +
           G.DDATE.size() + 2 + reszip.size() + benzip.size() + 8;
}

}  // namespace

void fill_out_record(std::string& record, std::string_view reszip, std::string_view benzip) {
    record.assign(OUT_RECORD_BYTES, ' ');
    out_record_into({record.data(), record.data() + record.size()}, num_text_fast(G.AGELSTBD, 2),
                    reszip, benzip);
}

void text_line(std::string& line, std::string_view reszip, std::string_view benzip) {
    line.assign(text_line_length(reszip, benzip), ' ');
    text_line_into({line.data(), line.data() + line.size()}, num_text_fast(G.AGELSTBD, 2), reszip,
                   benzip);
}

void add_out_records(std::string_view reszip, std::string_view benzip) {
    if (G.ASCIIMAKE != "Y" && G.DBFKEEP != "Y") return;
    if (G.OUTTABLE == nullptr) fail_fatal("MRTDBF.DBF is not open");
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    // Each record is written straight into its new, blank record of the table.
    char* rec = tbl_append_open(G.OUTTABLE);
    out_record_into({rec, rec + tbl_record_length(G.OUTTABLE) - 1}, age, reszip, benzip);
    tbl_append_done(G.OUTTABLE);
    if (G.LINEOUT) {
        char* line = fixed_lines_next(G.LINEOUT);
        text_line_into({line, line + TEXT_LINE_WIDTH}, age, reszip, benzip);
    }
}
