// The note records of the work table (level-0 NOTE and SNOTE records), found
// by their cross-reference for the persons whose notes point to them. They
// may stand anywhere in the file, before or after the persons. They are read
// from the source file itself, decoded as the load decodes it, so that the
// work table is read once only, by the record loop (core/run_tables.h:
// open_source_lines); from the work table only where the source cannot be
// read so.
//
// A note is looked for ahead first, from where the last one was found: in
// the usual file the notes follow in the order the persons name them, and
// each one is met on the way. Only when a note is not ahead (a note named
// twice, or out of order) is an index of every note record made, once: its
// cross-reference's hash and the place of its line in the source (or its
// record number in the work table), 8 bytes a note.
//
// What is read ahead is also known to hold note records only from the last
// record of another kind on: the record loop then steps over it at once.
#pragma once
#include <string_view>

#include "engine/notes.h"

// Appends the text lines of the note record `xref` ("@N1@") to `out`: its
// first line and each CONT line, a CONC line joined to the line before.
// Nothing when the file holds no such record. True when done; false, with
// nothing appended and nothing read, when the note store would have to open
// a reader for it (its first note, or its index) and `may_open` is false:
// readers are opened on the program's thread only (the table module's list
// of open tables is that thread's, and an open may ask "Retry?").
//
// The note store belongs to one thread at a time: the record loop's, or
// while it runs a batch, the helper that reads blocks ahead (tagahead.h).
bool note_record_lines(std::string_view xref, TextLines& out, bool may_open = true);

// Where the lines from record `recno` on stop being known as lines of note
// records: the record number of the first line after `recno` that the notes
// read ahead have not shown to be a line of a NOTE or SNOTE record. The lines
// in between may be stepped over by whoever passes over note records. At
// most 65,536 lines on, so that the step stays near the load of the work
// table; `recno` itself when nothing is known.
long note_records_seen_to(long recno);

// Forgets the note records of a run and closes the tables read for them.
void note_records_end();
// Forgets them without closing (their tables were closed with all others).
void note_records_forget();
