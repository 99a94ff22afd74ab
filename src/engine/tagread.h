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
//
// The reading is made in two steps: the block's lines give its values
// (TagValues) without touching G, so that blocks can be read ahead on a
// helper thread (engine/tagahead); the values then go into G.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/notes.h"
#include "engine/person.h"

// What the tags of one block give, in the forms the person values of G take.
struct TagValues {
    std::string lname, fname;  // without the blanks around them
    std::string bdate, bplac;  // as BDATE and BPLAC
    std::string ddate, dplac;  // as DDATE and DPLAC
    std::string ss;            // as SS
    // The texts of the note lines, less the line that carries "SSN:" and
    // lines without text (note_line_forms makes the note scan's lines).
    TextLines note_texts;
};

// The reading of one block, line after line: what the tags have given so
// far. Each thread that reads blocks has its own; its strings keep their
// room from one block to the next.
struct TagReading {
    // The level-1 structure that the lines of level 2 belong to.
    enum class Within { Nothing, Name, Birth, Death, Idno, Note };
    // One event: its first date and the whole line of its first place.
    struct Event {
        bool seen = false;
        bool dated = false;
        bool placed = false;
        std::string date;
        std::string place_line;
    };
    Within within = Within::Nothing;
    bool named = false;
    std::string name;
    bool givn_seen = false, surn_seen = false;
    std::string givn, surn;
    Event birth, death;
    bool ssn_seen = false;  // from SSN
    std::string ssn;
    bool idno_ssn_seen = false;  // from IDNO with its TYPE
    std::string idno, idno_ssn;
    TextLines text;  // the note lines, as the notes give them
    // A pointer note was met whose record the note store could not find
    // without opening a table, which the reading was not to do.
    bool tables_wanted = false;
    std::string form;  // scratch
};

// Begins a block.
void tags_begin(TagReading& r);
// Takes the block's next line. With `may_open` false the note store opens
// no table for a pointer note (see note_record_lines); when it would have
// to, r.tables_wanted is set and the block's values are not to be used.
void tags_take(TagReading& r, std::string_view line, bool may_open = true);
// The values of the block whose lines were taken.
void tags_end(TagReading& r, TagValues& v);
// The same values as views (into a TagValues, or into the batch of the
// helper that made them), and the note texts as views.
struct TagValueViews {
    std::string_view lname, fname, bdate, bplac, ddate, dplac, ss;
};
using TextViews = std::vector<std::string_view>;
TagValueViews views_of(const TagValues& v, TextViews& note_texts);

// Sets the person values of G from `v`: LNAME, FNAME, CNAME and CNAME2
// (made up to name_width), BDATE, BPLAC, DDATE, DPLAC and SS.
void tag_values_into_g(const TagValueViews& v, size_t name_width);

// The note lines of the note texts as the note scan reads them: the
// death-index layout's note lines that carry the same texts (note_line_form).
void note_line_forms(const TextViews& texts, TextLines& lines);

// Reads the block from the lines held in `head` on, then from the cursor up
// to the next record line (the cursor stays on it): its values into `v`.
void read_by_tags(const BlockHead& head, TagValues& v);

// The note line of the death-index layout that gives the scan of note lines
// what a note line of this text should: "1 NOTE " and the text, so that the
// locality is the first 30 characters of the text; for a zip line,
// "1 NOTE Zip Code: " and the 5 characters after "Zip Code: " in the text;
// blank-filled to the 60 characters of a work table line.
void note_line_form(std::string_view text, std::string& line);
