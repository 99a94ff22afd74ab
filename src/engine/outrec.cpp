#include "engine/outrec.h"

#include <algorithm>
#include <cstring>

#include "app/state.h"
#include "engine/notes.h"
#include "engine/numtext.h"
#include "platform/failure.h"
#include "platform/table.h"

namespace {

// Widths of the MRTDBF.DBF fields, in field order.
constexpr size_t OUT_WIDTHS[10] = {20, 10, 11, 11, 11, 2, 2, 2, 5, 5};

// Puts text at out, cut or blank-filled to width, and steps out past it.
void put_fitted(char*& out, std::string_view text, size_t width) {
    size_t n = std::min(text.size(), width);
    std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', width - n);
    out += width;
}

constexpr size_t OUT_RECORD_BYTES = [] {
    size_t bytes = 0;
    for (size_t width : OUT_WIDTHS) bytes += width;
    return bytes;
}();

// The record's bytes into out[0..OUT_RECORD_BYTES).
void out_record_bytes(char* out, std::string_view reszip, std::string_view benzip) {
    const std::string age = NUMTEXT(G.AGELSTBD, 2);
    const std::string_view values[10] = {G.LNAME, G.FNAME, G.SS, G.BDATE, G.DDATE, age, G.BPLAC, G.DPLAC, reszip, benzip};
    for (size_t i = 0; i < 10; ++i) put_fitted(out, values[i], OUT_WIDTHS[i]);
}

}  // namespace

void OUTRECORD(std::string& record, std::string_view reszip, std::string_view benzip) {
    char bytes[OUT_RECORD_BYTES];
    out_record_bytes(bytes, reszip, benzip);
    record.assign(bytes, sizeof bytes);
}

void TEXTLINE(std::string& line, std::string_view reszip, std::string_view benzip) {
    line.assign(G.CNAME2);
    for (std::string_view part : {std::string_view(G.SS), std::string_view(G.BPLAC), std::string_view(G.BDATE),
                                  std::string_view(G.DPLAC), std::string_view(G.DDATE)}) {
        line.append(1, ' ').append(part);
    }
    line.append(1, ' ').append(NUMTEXT(G.AGELSTBD, 2));
    line.append(1, ' ').append(reszip);
    line.append(1, ' ').append(benzip);
}

void ADDOUTRECS(std::string_view reszip, std::string_view benzip) {
    if (G.ASCIIMAKE != "Y" && G.DBFKEEP != "Y") return;
    if (G.OUTTABLE == nullptr) FAIL("MRTDBF.DBF is not open");
    char bytes[OUT_RECORD_BYTES];
    out_record_bytes(bytes, reszip, benzip);
    tbl_append_raw(G.OUTTABLE, std::string_view(bytes, sizeof bytes));
    if (G.ASCIIMAKE == "Y" && ISBLANK(G.ASCIIWITH)) {
        if (G.LINETABLE == nullptr) FAIL("MRT2.DBF is not open");
        static std::string line;  // reused: one text line a person
        TEXTLINE(line, reszip, benzip);
        tbl_append_raw(G.LINETABLE, line);
    }
}
