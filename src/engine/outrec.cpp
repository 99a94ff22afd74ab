#include "engine/outrec.h"

#include "app/state.h"
#include "engine/notes.h"
#include "engine/numtext.h"
#include "platform/failure.h"
#include "platform/table.h"

namespace {

// Widths of the MRTDBF.DBF fields, in field order.
constexpr size_t OUT_WIDTHS[10] = {20, 10, 11, 11, 11, 2, 2, 2, 5, 5};

std::string fit(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

}  // namespace

std::array<std::string, 10> OUTFIELDS(std::string_view reszip, std::string_view benzip) {
    const std::string age = NUMTEXT(G.AGELSTBD, 2);
    const std::string_view values[10] = {G.LNAME, G.FNAME, G.SS, G.BDATE, G.DDATE, age, G.BPLAC, G.DPLAC, reszip, benzip};
    std::array<std::string, 10> fields;
    for (size_t i = 0; i < 10; ++i) fields[i] = fit(values[i], OUT_WIDTHS[i]);
    return fields;
}

std::string TEXTLINE(std::string_view reszip, std::string_view benzip) {
    std::string line = G.CNAME2;
    for (std::string_view part : {std::string_view(G.SS), std::string_view(G.BPLAC), std::string_view(G.BDATE),
                                  std::string_view(G.DPLAC), std::string_view(G.DDATE)}) {
        line += ' ';
        line += part;
    }
    line += ' ';
    line += NUMTEXT(G.AGELSTBD, 2);
    line += ' ';
    line += reszip;
    line += ' ';
    line += benzip;
    return line;
}

void ADDOUTRECS(std::string_view reszip, std::string_view benzip) {
    if (G.ASCIIMAKE != "Y" && G.DBFKEEP != "Y") return;
    if (G.OUTTABLE == nullptr) FAIL("MRTDBF.DBF is not open");
    std::string record;
    for (const std::string& field : OUTFIELDS(reszip, benzip)) record += field;
    tbl_append_raw(G.OUTTABLE, record);
    if (G.ASCIIMAKE == "Y" && ISBLANK(G.ASCIIWITH)) {
        if (G.LINETABLE == nullptr) FAIL("MRT2.DBF is not open");
        tbl_append_raw(G.LINETABLE, TEXTLINE(reszip, benzip));
    }
}
