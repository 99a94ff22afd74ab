#include "engine/outrec.h"

#include "app/state.h"
#include "engine/notes.h"
#include "engine/numtext.h"
#include "platform/failure.h"
#include "platform/table.h"

namespace {

// Widths of the MRTDBF.DBF fields, in field order.
constexpr size_t OUT_WIDTHS[10] = {20, 10, 11, 11, 11, 2, 2, 2, 5, 5};

void append_fitted(std::string& out, std::string_view text, size_t width) {
    text = text.substr(0, width);
    out.append(text).append(width - text.size(), ' ');
}

}  // namespace

void OUTRECORD(std::string& record, std::string_view reszip, std::string_view benzip) {
    const std::string age = NUMTEXT(G.AGELSTBD, 2);
    const std::string_view values[10] = {G.LNAME, G.FNAME, G.SS, G.BDATE, G.DDATE, age, G.BPLAC, G.DPLAC, reszip, benzip};
    record.clear();
    for (size_t i = 0; i < 10; ++i) append_fitted(record, values[i], OUT_WIDTHS[i]);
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
    static std::string record;  // reused: one record a person
    OUTRECORD(record, reszip, benzip);
    tbl_append_raw(G.OUTTABLE, record);
    if (G.ASCIIMAKE == "Y" && ISBLANK(G.ASCIIWITH)) {
        if (G.LINETABLE == nullptr) FAIL("MRT2.DBF is not open");
        TEXTLINE(record, reszip, benzip);
        tbl_append_raw(G.LINETABLE, record);
    }
}
