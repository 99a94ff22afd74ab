// The blocks that the record loop reads by their tags, read ahead of it on a
// helper thread: while the loop works through one batch of persons, the
// helper walks the work table's lines further on and, for each INDI block
// that is not in the death-index layout, gathers its values (TagValues,
// with its notes from the note store) into the next batch. The loop then
// takes a block's values instead of reading its lines, and does the rest
// (G, the note scan, the output) itself.
//
// The loop stays the judge of what a block is: a value is taken only for a
// block that begins at the record the helper began it at, and it is what
// reading the same lines gives (tagread.h). A block that the helper did not
// read (the first one, a block after a note record the note store had to
// open a table for, a block the loop begins elsewhere) the loop reads
// itself, as without the helper, with the helper idle meanwhile: the note
// store is the helper's while it runs a batch and the loop's while it is
// idle.
//
// The helper starts at the loop's first block read by its tags, so that a
// death-index file never starts it. Its table is opened and closed on the
// program's thread. A failure on it (the load's, a read error) is kept with
// its batch and reported by the program's thread when the loop reaches the
// record where it arose (or, should the loop end before, when it ends),
// with the same text.
#pragma once
#include <cstddef>

#include "engine/tagread.h"

// The record loop begins: reading ahead is allowed until tag_ahead_end.
// (Without it, as for any reading outside the record loop, every block is
// read by the reader itself.)
void tag_ahead_begin();

// The values of the block whose first line is record `first`, read ahead,
// as views into the batch that holds them (valid until the next take),
// and in `end` the record where the block ends (the next record line or
// the end of the table); false when the helper did not read that block.
// May wait for the helper to finish the batch that holds it.
bool tag_ahead_take(long first, long& end, TagValueViews& values, TextViews& note_texts);

// Before the loop reads a block by its tags itself: waits until the helper
// is idle, so that the note store is the loop's.
void tag_ahead_pause();
// After that block, with the cursor on the line after it: the helper goes
// on reading ahead (it starts here the first time).
void tag_ahead_resume(long cursor);

// The loop stands at record `recno` inside a record that is not a person:
// the record number where the records that are not persons, as the helper
// (or the note store) has seen them, end; `recno` when nothing is known.
long tag_ahead_skip_to(long recno);

// The record loop ends: the helper stops and its thread ends, its table is
// closed. A failure it kept that the loop did not reach is reported now.
void tag_ahead_end();

// Stops the helper and ends its thread without closing its table, which
// goes with the run's other tables: for a loop left by the program's end
// (the end hooks, or a test that goes on after it).
void tag_ahead_abandon();

// For tests: the persons a batch holds at the most (0: no reading ahead),
// and how many blocks of the last loop were taken from the helper and how
// many the loop read itself, and whether it came to a failure the helper
// kept.
void tag_ahead_set_batch(size_t persons);
struct TagAheadCounts {
    long taken = 0;
    long read_here = 0;
    bool failure_kept = false;  // the loop came to a failure the helper kept
};
TagAheadCounts tag_ahead_counts();
