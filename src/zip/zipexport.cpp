/*
 * Streams the zip table to standard output one record at a time, refilling a single line buffer,
 * so the whole output is never held in memory.
 */
#include "zip/zipexport.h"

#include <string>
#include <string_view>

#include "platform/csv.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/stdstreams.h"
#include "platform/table.h"
#include "platform/zipindex.h"

namespace {
// The result points into the argument's characters and must be used while they exist; both callers
// use it within the same statement.
std::string_view trimmed(std::string_view s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}
}  // namespace

void write_zips_csv() {
    PROC_SCOPE("write_zips_csv");
    out_write("zip,locality");
    out_write(CSV_ROW_END);
    if (!file_exists("MRTZIP.DBF")) return;
    ZipDb* db = zipdb_open(false);
    Table* t = zipdb_table(db);
    std::string line;
    for (zipdb_top(db); !zipdb_eof(db); zipdb_next(db)) {
        line.clear();
        csv_put_field(line, 0, trimmed(tbl_get(t, "ZIPMRT")));
        csv_put_field(line, 1, trimmed(tbl_get(t, "ZIPDESC")));
        line += CSV_ROW_END;
        out_write(line);
    }
    zipdb_close(db);
}
