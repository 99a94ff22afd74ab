// Creation of the work tables and the zip database at the start of a run.
// Every table is made through the structure table TEMPLATE.DBF: its rows name
// the fields of the table to be created, in field order.
#include "engine/createit.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/own_files.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/table.h"
#include "platform/table_format.h"
#include "platform/zipindex.h"

namespace {
const char* const TEMPLATE_FILE = "TEMPLATE.DBF";

// The status text of the creation step at (12, 36) in the current colour.
void createit_say(const std::string& text) { put_text(12, 36, text); }

// Creates each of `files` from one structure table, then deletes it.
void create_tables(const std::vector<std::string>& files, const std::vector<StructureRow>& rows) {
    write_structure_table(rows);
    for (const std::string& f : files) create_from_structure_table(f);
    delete_file(TEMPLATE_FILE);
}
}  // namespace

void write_structure_table(const std::vector<StructureRow>& rows) {
    tbl_create(TEMPLATE_FILE, {{"FIELD_NAME", 'C', 10, 0},
                               {"FIELD_TYPE", 'C', 1, 0},
                               {"FIELD_LEN", 'N', 3, 0},
                               {"FIELD_DEC", 'N', 3, 0}});
    Table* t = tbl_open(TEMPLATE_FILE);
    for (const StructureRow& r : rows) {
        tbl_append_blank(t);
        tbl_put(t, "FIELD_NAME", r.name);
        tbl_put(t, "FIELD_TYPE", r.type);
        std::string len = std::to_string(r.width);
        tbl_put(t, "FIELD_LEN", std::string(3 - len.size(), ' ') + len);
        tbl_put(t, "FIELD_DEC", "  0");
    }
    tbl_close(t);
}

void create_from_structure_table(const std::string& file) {
    Table* t = tbl_open_read(TEMPLATE_FILE);
    std::vector<FieldDef> fields;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        FieldDef f;
        std::string name = tbl_get(t, "FIELD_NAME");
        for (char c : name.substr(0, name.find(' '))) f.name.push_back(ascii_upper(c));
        f.type = ascii_upper(tbl_get(t, "FIELD_TYPE")[0]);
        f.width = std::atoi(tbl_get(t, "FIELD_LEN").c_str());
        f.decimals = f.type == 'C' ? 0 : std::atoi(tbl_get(t, "FIELD_DEC").c_str());
        fields.push_back(f);
    }
    tbl_close(t);
    tbl_create(file, fields);
}

const std::vector<StructureRow>& output_table_structure() {
    static const std::vector<StructureRow> rows = {{"LASTNAME", "C", 20},  {"FIRSTNAME", "C", 10},
                                                   {"SSno", "C", 11},      {"BIRTHDATE", "C", 11},
                                                   {"DEATHDATE", "C", 11}, {"AGEATDEATH", "C", 2},
                                                   {"BIRTHSTATE", "C", 2}, {"DEATHSTATE", "C", 2},
                                                   {"RESZIP", "C", 5},     {"BENZIP", "C", 5}};
    return rows;
}

void CREATEIT() {
    PROC_SCOPE("CREATEIT");
    // The work tables by their own names from here on: leftovers in another
    // letter case go first, as the run would have taken and removed them.
    own_names_as_written(work_file_names());
    if (file_exists("MRTZIP.DBF")) {
        if (!file_exists("MRTZIP.NTX")) {
            createit_say("   Reindexing Zip File.    ");
            zipdb_build_index("MRTZIP.DBF", "MRTZIP.NTX");
        }
    } else {
        createit_say("    Creating Zip File.     ");
        delete_file("MRTZIP.NTX");
        // Made under another name and renamed when whole: a run killed (or a
        // disk that fills) while the file is written leaves no MRTZIP.DBF that
        // is not a table, which every later run would fail on.
        create_tables({"MRTZIP.TMP"}, {{"ZIPMRT", "C", 5}, {"ZIPDESC", "C", 50}});
        tbl_close_all();
        rename_file("MRTZIP.TMP", "MRTZIP.DBF");
        zipdb_build_index("MRTZIP.DBF", "MRTZIP.NTX");
    }

    delete_file("MRT.DBF");
    create_tables({"MRT.DBF"}, {{"liner", "c", 60}});

    if (G.ASCIIMAKE == "Y" || G.DBFKEEP == "Y") {
        delete_file("MRTDBF.DBF");
        create_tables({"MRTDBF.DBF"}, output_table_structure());
    }

    create_tables({"ASCTEMP.DBF"}, {{"liner2", "c", TEXT_LINE_WIDTH}});
}
