// The record loop that every report layout and the screen listing share:
// find the first person, then read one person at a time, filter by surname,
// report the person and append the output records, until the "TRLR" line,
// the end of the work table, or Esc.
#pragma once
#include <cstddef>

#include "engine/notes.h"

// What a layout changes in the shared loop.
struct PersonLayout {
    size_t name_width;     // CNAME and CNAME2 made up to 30 (or 27) characters
    NoteStyle notes;       // how the note lines are kept
    NoteCount count;       // how NAMECTR counts the note lines
    bool wide_blanks;      // Marked style: blank mark and zip of 4 and 5 blanks
    int namectr;           // NAMECTR before the note lines of each person
    void (*page_check)();  // before a reported person's lines
    void (*lines)();       // the reported person's lines, with their counting
};

// From the first record of the work table, steps until a line containing
// "INDI" (calling MRTABORT after each step, which ends the program past the
// last record), then one line further: onto the first person's name line.
// True when that line is a record line of an INDI record (a line of another
// record that holds the text "INDI" begins no person).
bool find_indi();

// Between records: when a key is waiting, reads it (hot keys do not act);
// it becomes the last key read.
void key_test();

// True while the loop goes on: the cursor is not past the last record and
// the last key read is not Esc.
bool loop_goes_on();

// Runs the loop from the cursor (the line after the first INDI line).
// Only INDI records are persons: every other record is stepped over whole.
// at_person: the lines at the cursor belong to an INDI record (find_indi).
void record_loop(const PersonLayout& layout, bool at_person);

// Reads the person at the cursor (a line of an INDI record that is not its
// record line) with its note lines into G: by the fixed line layout when
// the block is in the death-index layout, else by its tags. The cursor ends
// on the line after the person's lines.
void read_person(size_t name_width, NoteStyle style, NoteCount count, bool wide_blanks);

// Persons of the run that were read by their tags (their blocks were not
// in the death-index layout); forget_tag_read_persons sets it to 0 when a
// run starts.
long tag_read_persons();
void forget_tag_read_persons();
