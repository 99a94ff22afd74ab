// The zip database: MRTZIP.DBF (ZIPMRT C 5, ZIPDESC C 50) opened together
// with its index MRTZIP.NTX on "zipmrt+zipdesc".
//
// The key of a record is the 55 characters ZIPMRT + ZIPDESC; keys are ordered
// by byte value, duplicates allowed (records with equal keys follow in record
// number order). Every record appended through zipdb_append enters the index
// at once.
//
// The index file records which table state it describes (record count and
// checksums of records). It is checked against its table when it is opened:
// it must hold one entry for each record its stamp counts, each with that
// record's key, and, once brought up to date, one for each record of the
// table. When it does not, or when it does not match the table, it is
// silently rebuilt from the table (when the table only grew, it is brought up
// to date with the new records). A changed index is written to a temporary
// file and renamed over MRTZIP.NTX; the table is committed first, so a run
// killed at any moment leaves a readable table with all its committed records
// and an index that is either current or recognised as stale.
//
// The index is held in memory while the database is open (about 100 bytes a
// record), so seeks and inserts take logarithmic time.
//
// Navigation moves the table's current record (zipdb_table) to the record at
// the index position, so fields can be read with tbl_get / tbl_view and the
// record number with tbl_recno.
#pragma once
#include <string>
#include <string_view>

struct Table;
struct ZipDb;  // opaque; one per open zip database

// Builds (replaces) the index file `ntx_path` over all records of the table
// file `dbf_path`.
void zipdb_build_index(const std::string& dbf_path = "MRTZIP.DBF",
                       const std::string& ntx_path = "MRTZIP.NTX");

// Opens the zip table with its index (a missing or stale index is built or
// brought up to date first) and goes to the first record in key order.
// for_writing false: the table is never changed (zipdb_append FAILs); a
// rebuilt index is still written.
ZipDb* zipdb_open(bool for_writing, const std::string& dbf_path = "MRTZIP.DBF",
                  const std::string& ntx_path = "MRTZIP.NTX");
// Commits the table, writes the index when it changed, and closes both.
void zipdb_close(ZipDb* z);
// A step of a long run of appends: commits the table (tbl_checkpoint) and
// then brings the index file up to it, keeping both open. Every record
// appended so far is kept, and reached in key order through the index file,
// when the program is killed afterwards; zipdb_close makes it durable.
void zipdb_commit(ZipDb* z);

// The zip table, positioned on the current record; read it with tbl_get /
// tbl_view / tbl_recno, but change and close it only through zipdb_*.
Table* zipdb_table(ZipDb* z);
long zipdb_count(ZipDb* z);

// Exact seek of a 55-character key (shorter keys are blank-filled): true and
// positioned on the first record with that key, or false and at the end.
bool zipdb_seek(ZipDb* z, std::string_view key);
// Seek of the first key that begins with character c: true and positioned
// there, or false and the position unchanged.
bool zipdb_seek_first(ZipDb* z, char c);

void zipdb_top(ZipDb* z);     // first record in key order (end when empty)
void zipdb_bottom(ZipDb* z);  // last record in key order (end when empty)
void zipdb_next(ZipDb* z);    // next in key order; after the last: at the end
void zipdb_prev(ZipDb* z);    // previous in key order; before the first: stays, bof
bool zipdb_eof(ZipDb* z);
bool zipdb_bof(ZipDb* z);

// Appends a record (ZIPMRT := zip, ZIPDESC := desc, cut or blank-filled),
// enters its key into the index and makes it current.
void zipdb_append(ZipDb* z, std::string_view zip, std::string_view desc);

// Closes every open zip database (see close_tables).
void zipdb_close_all();
