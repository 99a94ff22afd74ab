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

// The widths that the person's values of fixed width have, as the record
// loops make them: the number and the dates 11, the state codes 2, the zips 5.
constexpr size_t SS_WIDTH = 11, DATE_WIDTH = 11, CODE_WIDTH = 2, ZIP_WIDTH = 5, AGE_WIDTH = 2;
static_assert(OUT_WIDTHS[2] == SS_WIDTH && OUT_WIDTHS[3] == DATE_WIDTH &&
              OUT_WIDTHS[4] == DATE_WIDTH && OUT_WIDTHS[5] == AGE_WIDTH &&
              OUT_WIDTHS[6] == CODE_WIDTH && OUT_WIDTHS[7] == CODE_WIDTH &&
              OUT_WIDTHS[8] == ZIP_WIDTH && OUT_WIDTHS[9] == ZIP_WIDTH);

// True when those values have their usual widths: then they are copied by
// moves of a fixed size.
inline bool usual_widths(std::string_view reszip, std::string_view benzip) {
    return ((G.SS.size() ^ SS_WIDTH) | (G.BDATE.size() ^ DATE_WIDTH) |
            (G.DDATE.size() ^ DATE_WIDTH) | (G.BPLAC.size() ^ CODE_WIDTH) |
            (G.DPLAC.size() ^ CODE_WIDTH) | (reszip.size() ^ ZIP_WIDTH) |
            (benzip.size() ^ ZIP_WIDTH)) == 0;
}

// The N bytes of a value of fixed width at `at`, which then steps past
// them and `gap` blanks.
template <size_t N>
inline void put_fixed(char*& at, const char* text, size_t gap) {
    std::memcpy(at, text, N);
    at += N + gap;
}

// The record's bytes into blank bytes [out, out + OUT_RECORD_BYTES).
void out_record_into(BytesOut out, const NumText& age, std::string_view reszip,
                     std::string_view benzip) {
    if (size_t(out.end - out.at) >= OUT_RECORD_BYTES && usual_widths(reszip, benzip)) {
        // The names cut to their widths, the rest each at its place.
        char* at = out.at;
        copy_text(at, G.LNAME.data(), std::min(G.LNAME.size(), OUT_WIDTHS[0]));
        at += OUT_WIDTHS[0];
        copy_text(at, G.FNAME.data(), std::min(G.FNAME.size(), OUT_WIDTHS[1]));
        at += OUT_WIDTHS[1];
        put_fixed<SS_WIDTH>(at, G.SS.data(), 0);
        put_fixed<DATE_WIDTH>(at, G.BDATE.data(), 0);
        put_fixed<DATE_WIDTH>(at, G.DDATE.data(), 0);
        put_fixed<AGE_WIDTH>(at, age.text, 0);
        put_fixed<CODE_WIDTH>(at, G.BPLAC.data(), 0);
        put_fixed<CODE_WIDTH>(at, G.DPLAC.data(), 0);
        put_fixed<ZIP_WIDTH>(at, reszip.data(), 0);
        put_fixed<ZIP_WIDTH>(at, benzip.data(), 0);
        return;
    }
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
    constexpr size_t FIXED_PART = SS_WIDTH + CODE_WIDTH + DATE_WIDTH + CODE_WIDTH + DATE_WIDTH +
                                  AGE_WIDTH + ZIP_WIDTH + ZIP_WIDTH + 8;  // and the 8 blanks
    if (G.CNAME2.size() + FIXED_PART <= size_t(out.end - out.at) && usual_widths(reszip, benzip)) {
        char* at = out.at;
        copy_text(at, G.CNAME2.data(), G.CNAME2.size());
        at += G.CNAME2.size() + 1;
        put_fixed<SS_WIDTH>(at, G.SS.data(), 1);
        put_fixed<CODE_WIDTH>(at, G.BPLAC.data(), 1);
        put_fixed<DATE_WIDTH>(at, G.BDATE.data(), 1);
        put_fixed<CODE_WIDTH>(at, G.DPLAC.data(), 1);
        put_fixed<DATE_WIDTH>(at, G.DDATE.data(), 1);
        put_fixed<AGE_WIDTH>(at, age.text, 1);
        put_fixed<ZIP_WIDTH>(at, reszip.data(), 1);
        put_fixed<ZIP_WIDTH>(at, benzip.data(), 0);
        return;
    }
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
