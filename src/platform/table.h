// The table module: dBASE III table files (.DBF) with character fields,
// written and read by the program itself.
//
// A table is used through a handle (Table*) returned by tbl_open; several
// tables may be open at once, each with its own current record (a file is
// written through one handle at a time; a handle is gone once closed). Records are
// numbered from 1. The current record is 1..tbl_count(t); after moving past
// the last record the table is at its end (tbl_eof true, tbl_recno =
// count + 1). Field values are returned at their full width, blank-padded,
// exactly as stored.
//
// Files written by the module: header byte 0 = 3, date of the last update,
// record count, header length, record length, one 32-byte descriptor per
// field, then 0x0D 0x00; records = one flag byte (blank) + the fields at full
// width; one 0x1A after the last record when a changed table is closed.
// Reading is tolerant of tables other programs wrote (header and record
// lengths from the header, descriptors up to 0x0D, names up to the first NUL,
// a missing 0x1A, deleted records kept as they are).
//
// The header's record count is the commit point: appended records are written
// after the committed ones and the count is updated only when the table is
// committed (tbl_commit, tbl_close, tbl_close_all). Appends that are not
// committed never stay visible past a failure: when a write of a table fails,
// the file is cut back to its committed records and the end mark (0x1A) is
// written again before the error routine is called. A table opened for
// writing whose file holds anything past its committed records but the end
// mark (a run killed before its commit, torn records) is cut back the same
// way; one that holds fewer records than its count (a truncated file) gets
// the count of the whole records present.
//
// I/O is buffered: records are read and written in blocks, so a table can be
// streamed from start to end without a system call per record and with memory
// that does not grow with the table.
//
// Failures (a file that cannot be created or opened, a read or write error,
// a file that is not a table) go to the program-wide error routine
// (platform/failure.h); a file that is not a table is never changed by the
// attempt to open it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_def.h"

struct Table;  // opaque; one per open table

// --- Files ------------------------------------------------------------------

// Creates (or replaces) the table file `path` with the given fields and no
// records. The table is not left open.
void tbl_create(const std::string& path, const std::vector<FieldDef>& fields);

// Opens a table for reading and writing; repairs the count as described above.
Table* tbl_open(const std::string& path);
// Opens a table for reading only; the file is never changed (writes fail_fatal).
Table* tbl_open_read(const std::string& path);
// The fields of the table file `path`, read without the error routine and
// without changing the file: 0 when it is a table (`fields` filled), -1 when
// it is not a table, else the errno of the failed open.
int tbl_read_fields(const std::string& path, std::vector<FieldDef>& fields);

// Commits a changed table (records, 0x1A, count and date) and closes it.
void tbl_close(Table* t);
// Closes a table that is deleted next, without committing: its helper
// threads end and its file is left as it stands.
void tbl_close_unsaved(Table* t);
// Closes every open table except the held ones.
void tbl_close_all();
// Marks a table that another structure is built on (the zip database): its
// owner closes it, tbl_close_all leaves it open, and tbl_drop_all calls
// on_drop(t) (when given) before dropping it, so that the owner forgets it.
void tbl_hold(Table* t, void (*on_drop)(Table*) = nullptr);
// Writes the changed records and commits the count without closing.
void tbl_commit(Table* t);
// The same without syncing a durable table to disk, for the steps of a long
// run of appends that ends with a tbl_commit: what it commits stays
// committed when the program is killed; a power cut can take back what was
// committed since the last tbl_commit, never more (records count only once
// they are in the file, see tbl_open).
void tbl_checkpoint(Table* t);
// For the program's end after a failure or a signal: closes every open table
// without committing (the owners of held tables forget them first). Threads of the module are
// stopped first, and a table opened for writing is cut back to its committed records. Helper
// threads that use a table must have been stopped before.
void tbl_drop_all();

// --- Structure ----------------------------------------------------------------

int tbl_field_count(const Table* t);
const FieldDef& tbl_field(const Table* t, int index);  // index 0..count-1
// Index of the field with this name (case-insensitive), or -1.
int tbl_field_index(const Table* t, std::string_view name);
const std::string& tbl_path(const Table* t);
int tbl_record_length(const Table* t);

// --- Position -----------------------------------------------------------------

long tbl_count(const Table* t);       // number of records
long tbl_recno(const Table* t);       // current record number (count + 1 at the end)
bool tbl_eof(const Table* t);         // past the last record (always so when empty)
bool tbl_bof(const Table* t);         // a tbl_prev tried to go before record 1
void tbl_goto(Table* t, long recno);  // 1..count; other numbers go to the end
void tbl_top(Table* t);               // record 1 (or the end when empty)
void tbl_bottom(Table* t);            // the last record (or the end when empty)
void tbl_next(Table* t);              // one record on; past the last: at the end
void tbl_skip(Table* t, long n);      // n times tbl_next (nothing for n <= 0)
void tbl_prev(Table* t);              // one record back; from record 1: stays, bof

// --- Records ------------------------------------------------------------------

// Appends a blank record (all fields blank, flag blank) and makes it current.
void tbl_append_blank(Table* t);
// Appends a record from its field bytes (the record without its flag byte),
// cut or blank-filled to the record's field width, and makes it current.
void tbl_append_raw(Table* t, std::string_view fields);

// Streaming append without a copy: tbl_append_open gives the field bytes of a
// new blank record (record length - 1 bytes, valid until the next call on the
// table); tbl_append_done makes that record part of the table and current.
// An opened record that is not done is dropped by the next open.
char* tbl_append_open(Table* t);
void tbl_append_done(Table* t);

// A hint before streaming appends: asks the file system for room for
// `records` more records past the last one, so that writing them costs less.
// Neither the file's size nor its contents change; failures are ignored.
void tbl_reserve(Table* t, long records);

// For a table about to be filled by a long run of appends (the line import):
// bigger blocks, each written by a thread of the table's own while the next
// one fills, until the table is closed. The file's bytes are the same; a
// failed write goes to the error routine at the table's next file access.
void tbl_stream_appends(Table* t);
// The same for a table the run fills and does not read again (an output
// that becomes the user's file): its blocks go to disk as they are written,
// and their memory back to the system behind the writing (tio_drop_written).
void tbl_drop_written(Table* t);
// Hands a streamed table's last appended records to its writer without
// waiting, so that they are written while the program does other work; the
// table's next file access (its commit or close) waits for them.
void tbl_hand_over_appends(Table* t);

// For a read-only table about to be read from start to end (the record
// loop's work table): bigger blocks, the next one read by a thread of the
// table's own while the program works through the loaded one. A failed read
// goes to the error routine when the program comes to that block.
void tbl_stream_reads(Table* t);

// For a streamed read-only table that the program reads once more, from
// start to end, and deletes afterwards (the run's work table in the record
// loop): as the reader moves on, the whole 2 MB spans of the records it has
// left are given back to the file system, so that the file neither fills the
// page cache nor is written to disk. Those records read as zero bytes from
// then on; the file keeps its size and its header. It reads in bigger
// blocks than other streamed tables (4 MB). The reader may only go
// forward from here (going back to a record left is a failure). Each block
// of records left is first shown to `read_again` (their first fields,
// `width` bytes each and `stride` bytes apart): once it answers true, as
// for records that another reader of the file may still look for, nothing
// more is given back. Without `read_again` (nullptr), every record left is
// given back, also those the reader stepped over. Where the file cannot be
// opened for writing or the file system cannot give bytes back, the file
// stays whole. A table that follows a filling (tbl_follow) also sets it its
// pace: the filling waits while it is more than `lead_bytes` of records
// ahead of this reader, unless a reader waits for records (see
// TableFeed::lead in table_feed.h).
using DropTest = bool (*)(const char* first_field, size_t width, size_t stride, long n);
void tbl_drop_behind(Table* t, DropTest read_again, size_t lead_bytes);

// For a read-only table read here and there (records looked up by number):
// small blocks, so that each record reached costs a short read.
void tbl_random_reads(Table* t);

// Field values of the current record at full width. At the end of the table
// (no current record) the value is blank, as dBASE shows it.
std::string tbl_get(Table* t, int index);
std::string tbl_get(Table* t, std::string_view name);
// The same without a copy; valid until the table moves or changes.
std::string_view tbl_view(Table* t, int index);
// True when the current record carries the deletion flag '*'.
bool tbl_deleted(Table* t);

// Replaces a field of the current record: the text is cut to the field's
// width or blank-filled. Replacing with no current record FAILs.
void tbl_put(Table* t, int index, std::string_view value);
void tbl_put(Table* t, std::string_view name, std::string_view value);

// --- Whole-table operations ----------------------------------------------------

// Appends every record of the table file `source` to `target`, field by field
// by name: each source field goes into the target field of the same name (cut
// or blank-filled to its width); target fields without a namesake stay blank.
// Returns the number of records appended.
long tbl_append_from(Table* target, const std::string& source);

// --- Lasting data ---------------------------------------------------------------

// Makes every later commit of `t` durable (records and count synced to disk in
// that order), for tables that hold the user's lasting data.
void tbl_set_durable(Table* t);
