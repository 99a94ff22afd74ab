// Creation of the work tables and the zip database at the start of a run.
#pragma once
#include <string>
#include <vector>

// Makes sure MRTZIP.DBF and MRTZIP.NTX exist, and creates MRT.DBF,
// ASCTEMP.DBF and (when G.ASCIIMAKE or G.DBFKEEP is "Y") MRTDBF.DBF empty.
// Its status texts go to (12, 36) in the current colour.
void CREATEIT();

// The two steps of every table creation, through the structure table
// TEMPLATE.DBF (FIELD_NAME C 10, FIELD_TYPE C 1, FIELD_LEN N 3, FIELD_DEC N 3).
struct StructureRow {
    std::string name;  // any case
    std::string type;  // "C" or "c"
    int width;
};
// The fields of the run's output table MRTDBF.DBF (the user's .DBF file).
const std::vector<StructureRow>& output_table_structure();
// Writes TEMPLATE.DBF anew with one row per field, FIELD_DEC 0.
void write_structure_table(const std::vector<StructureRow>& rows);
// Creates (replaces) `file` from the rows of TEMPLATE.DBF: a name ends at its
// first blank and is upper-cased, the type letter is upper-cased.
void create_from_structure_table(const std::string& file);
