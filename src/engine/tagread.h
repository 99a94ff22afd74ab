// The person of an INDI block that is not in the death-index layout, read by
// its tags and level numbers (GEDCOM 5.5, 5.5.1 and 7.0), giving the values
// that the fixed layout gives for the same facts:
//   - the name from the first "1 NAME" by the same "/" rules, or from its
//     "2 GIVN" and "2 SURN" when the name has no "/"; given names and
//     surname lose the blanks around them ("John /Smith/" gives JOHN's
//     "John", as "John/Smith/" does);
//   - birth and death from the first "1 BIRT" and "1 DEAT", wherever they
//     stand: their first "2 DATE" (see gedate.h) and "2 PLAC";
//   - the Social Security number from "1 SSN", else from "1 IDNO" whose
//     "2 TYPE" names SSN or Social Security, else from the first note line
//     that carries "SSN:" (the 11 characters two columns after its colon);
//   - the note lines of every "1 NOTE" and "1 SNOTE", in order: inline text,
//     or the note record a pointer names. Each note's lines are its first
//     line and each CONT line; a CONC line joins the line before it.
// Everything else (SEX, FAMS, sources, CHAN, custom tags, deeper levels) is
// passed over. A missing event or line gives what an empty line gives.
#pragma once
#include <cstddef>

#include "engine/notes.h"
#include "engine/person.h"

// Reads the block from the lines held in `head` on, then from the cursor up
// to the next record line (the cursor stays on it), into the person values
// of G. The note lines go into `notes` as the note scan reads them: the
// death-index layout's note lines that carry the same texts (see
// note_line_form), less the line that carries "SSN:" and lines without text.
void read_by_tags(const BlockHead& head, size_t name_width, TextLines& notes);

// The note line of the death-index layout that gives the scan of note lines
// what a note line of this text should: "1 NOTE " and the text, so that the
// locality is the first 30 characters of the text; for a zip line,
// "1 NOTE Zip Code: " and the 5 characters after "Zip Code: " in the text;
// blank-filled to the 60 characters of a work table line.
void note_line_form(std::string_view text, std::string& line);
