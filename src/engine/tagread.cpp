#include "engine/tagread.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/state.h"
#include "engine/gedate.h"
#include "engine/gedline.h"
#include "engine/notestore.h"
#include "engine/statelook.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"

namespace {

using Within = TagReading::Within;
using Event = TagReading::Event;
using Tags = TagReading;

// An empty text that points somewhere (the copies of an empty text hand its
// pointer to memcpy).
constexpr std::string_view NO_TEXT = "";

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return s.substr(0, 0);
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool contains_upper(std::string_view text, std::string_view upper_word) {
    for (size_t i = 0; i + upper_word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < upper_word.size()) {
            char c = text[i + k];
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (c != upper_word[k]) break;
            ++k;
        }
        if (k == upper_word.size()) return true;
    }
    return false;
}

// "1 NOTE " followed by the texts, blank-filled to the 60 characters of a
// work table line (longer when the texts are).
void note_line_of(std::string& line, std::string_view a, std::string_view b = NO_TEXT) {
    constexpr std::string_view NOTE = "1 NOTE ";
    const size_t n = NOTE.size() + a.size() + b.size();
    if (n > size_t(LINE_WIDTH)) {
        line.assign(NOTE).append(a).append(b);
        return;
    }
    // Written where the line stands (its room is kept from one person to the
    // next), the parts by inline moves; a and b never lie in the line.
    line.assign(size_t(LINE_WIDTH), ' ');
    char* text = line.data();
    copy_text(text, NOTE.data(), NOTE.size());
    copy_text(text + NOTE.size(), a.data(), a.size());
    copy_text(text + NOTE.size() + a.size(), b.data(), b.size());
}

// Four characters as one number, for comparing tags at once.
constexpr uint32_t tag4(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

// Where `marker`, which ends in its only colon, first stands in the text:
// found by the colons, which are rare in note texts (a search for the first
// letter would stop at every "S" of "SPRINGFIELD").
size_t find_marker(std::string_view text, std::string_view marker) {
    const size_t before = marker.size() - 1;  // the characters before the colon
    for (size_t from = before; from < text.size();) {
        const size_t colon = find_char(text, ':', from);
        if (colon == std::string_view::npos) break;
        if (std::memcmp(text.data() + colon - before, marker.data(), before) == 0)
            return colon - before;
        from = colon + 1;
    }
    return std::string_view::npos;
}

// A TYPE that says the IDNO is a Social Security number.
bool names_ssn(std::string_view type) {
    return contains_upper(type, "SSN") || contains_upper(type, "SOCIAL SECURITY");
}

void open_event(Event& e, Within kind, Tags& t) {
    if (e.seen) return;  // only the first of each counts
    e.seen = true;
    t.within = kind;
}

void take_level1(Tags& t, const GedLine& g, bool may_open) {
    t.within = Within::Nothing;
    if (g.tag == "NAME") {
        if (t.named) return;
        t.named = true;
        t.name.assign(g.value);
        t.within = Within::Name;
    } else if (g.tag == "BIRT") {
        open_event(t.birth, Within::Birth, t);
    } else if (g.tag == "DEAT") {
        open_event(t.death, Within::Death, t);
    } else if (g.tag == "SSN") {
        if (t.ssn_seen) return;
        t.ssn_seen = true;
        t.ssn.assign(g.value);
    } else if (g.tag == "IDNO") {
        t.idno.assign(g.value);
        t.within = Within::Idno;
    } else if (g.tag == "NOTE" || g.tag == "SNOTE") {
        if (is_pointer(g.value)) {
            if (!note_record_lines(g.value, t.text, may_open)) t.tables_wanted = true;
        } else {
            t.text.add().assign(g.value);
            t.within = Within::Note;
        }
    }
}

void take_event_line(Event& e, const GedLine& g, std::string_view line) {
    if (g.tag == "DATE" && !e.dated) {
        e.dated = true;
        date_of_value(g.value, e.date);
    } else if (g.tag == "PLAC" && !e.placed) {
        e.placed = true;
        e.place_line.assign(line);
    }
}

void take_level2(Tags& t, const GedLine& g, std::string_view line) {
    switch (t.within) {
    case Within::Name:
        if (g.tag == "GIVN" && !t.givn_seen) {
            t.givn_seen = true;
            t.givn.assign(g.value);
        } else if (g.tag == "SURN" && !t.surn_seen) {
            t.surn_seen = true;
            t.surn.assign(g.value);
        }
        break;
    case Within::Birth: take_event_line(t.birth, g, line); break;
    case Within::Death: take_event_line(t.death, g, line); break;
    case Within::Idno:
        if (g.tag == "TYPE" && !t.idno_ssn_seen && names_ssn(g.value)) {
            t.idno_ssn_seen = true;
            t.idno_ssn = t.idno;
        }
        break;
    case Within::Note:
        if (g.tag == "CONT") t.text.add().assign(g.value);
        else if (g.tag == "CONC") t.text.lines[t.text.n - 1].append(g.value);
        break;
    case Within::Nothing: break;
    }
}

void take_line(Tags& t, std::string_view line, bool may_open) {
    // Lines that nothing is taken from are passed over before they are
    // taken apart: deeper levels, and level 2 under a structure not read.
    if (line.size() >= 2 && line[1] == ' ') {
        if (line[0] == '2' && t.within == Within::Nothing) return;
        if (line[0] >= '3' && line[0] <= '9') return;
    }
    // A level-1 line of the usual form "1 SEX M", a tag of four letters at
    // its place: those whose value is not needed are taken at once.
    if (line.size() > 6 && line[0] == '1' && line[1] == ' ' && line[6] == ' ' && line[2] != '@' &&
        line[2] != ' ' && line[3] != ' ' && line[4] != ' ' && line[5] != ' ') {
        const uint32_t tag = tag4(line.data() + 2);
        if (tag != tag4("NAME") && tag != tag4("IDNO") && tag != tag4("NOTE")) {
            t.within = Within::Nothing;
            if (tag == tag4("BIRT")) open_event(t.birth, Within::Birth, t);
            else if (tag == tag4("DEAT")) open_event(t.death, Within::Death, t);
            return;
        }
    }
    // "2 PLAC ...": the whole line is the place; nothing else takes a PLAC.
    if (line.size() > 6 && line[0] == '2' && line[1] == ' ' && line[6] == ' ' &&
        tag4(line.data() + 2) == tag4("PLAC")) {
        Event* e = t.within == Within::Birth   ? &t.birth
                   : t.within == Within::Death ? &t.death
                                               : nullptr;
        if (e && !e->placed) {
            e->placed = true;
            e->place_line.assign(line);
        }
        return;
    }
    GedLine g = parse_ged_line(line);
    if (g.level == 1) take_level1(t, g, may_open);
    else if (g.level == 2) take_level2(t, g, line);
    // Deeper levels and lines without a level number are passed over.
}

void start(Tags& t) {
    t.within = Within::Nothing;
    t.named = t.givn_seen = t.surn_seen = t.ssn_seen = t.idno_ssn_seen = false;
    t.birth.seen = t.birth.dated = t.birth.placed = false;
    t.death.seen = t.death.dated = t.death.placed = false;
    t.text.clear();
    t.tables_wanted = false;
}

void name_values(Tags& t, TagValues& v) {
    if (t.name.find('/') != std::string::npos) {
        t.form.assign("1 NAME ").append(t.name);
        NameParts parts = name_parts(t.form);
        v.lname.assign(trim(parts.lname));
        v.fname.assign(trim(parts.fname));
    } else {
        v.lname.assign(t.surn_seen ? trim(t.surn) : NO_TEXT);
        v.fname.assign(t.givn_seen ? trim(t.givn) : NO_TEXT);
    }
}

void event_values(Tags& t, const Event& e, std::string& date, std::string& state) {
    t.form.assign("2 DATE ");
    if (e.dated) t.form.append(e.date);
    date = date_text(t.form);
    state.assign(state_code(e.placed ? std::string_view(e.place_line) : NO_TEXT));
}

// The number of the text: 11 characters from `first`, blank-filled.
void ss_value(std::string& ss, std::string_view text, size_t first) {
    ss.assign(first < text.size() ? text.substr(first, 11) : NO_TEXT);
    ss.resize(11, ' ');
}

}  // namespace

void note_line_form(std::string_view text, std::string& line) {
    note_line_of(line, text);
    // Only a text with "Zip Code:" can be a zip line (the kind is asked
    // then: a kind marker before it decides).
    const size_t zip = find_marker(text, "Zip Code:");
    if (zip != std::string_view::npos && note_kind(line) == NoteKind::Zip) {
        const size_t at = zip + 10;  // after "Zip Code: "
        note_line_of(line, "Zip Code: ", at < text.size() ? text.substr(at, 5) : NO_TEXT);
    }
}

void tags_begin(TagReading& r) { start(r); }

void tags_take(TagReading& r, std::string_view line, bool may_open) {
    take_line(r, line, may_open);
}

void tags_end(TagReading& r, TagValues& v) {
    Tags& t = r;
    name_values(t, v);
    event_values(t, t.birth, v.bdate, v.bplac);
    event_values(t, t.death, v.ddate, v.dplac);

    // The note line with "SSN:" is the number's line, as line 8 of the
    // death-index layout is: it is not one of the note lines.
    size_t ssn_line = t.text.n, ssn_at = 0;
    for (size_t i = 0; i < t.text.n && ssn_line == t.text.n; ++i)
        if ((ssn_at = find_marker(t.text[i], "SSN:")) != std::string_view::npos) ssn_line = i;
    if (t.ssn_seen) ss_value(v.ss, t.ssn, 0);
    else if (t.idno_ssn_seen) ss_value(v.ss, t.idno_ssn, 0);
    else if (ssn_line < t.text.n) ss_value(v.ss, t.text[ssn_line], ssn_at + 5);
    else ss_value(v.ss, "", 0);

    v.note_texts.clear();
    for (size_t i = 0; i < t.text.n; ++i)
        if (i != ssn_line && !trim(t.text[i]).empty()) v.note_texts.add().assign(t.text[i]);
}

void note_line_forms(const TextViews& texts, TextLines& lines) {
    lines.clear();
    for (std::string_view text : texts) note_line_form(text, lines.add());
}

TagValueViews views_of(const TagValues& v, TextViews& note_texts) {
    note_texts.clear();
    for (size_t i = 0; i < v.note_texts.n; ++i) note_texts.push_back(v.note_texts[i]);
    return {v.lname, v.fname, v.bdate, v.bplac, v.ddate, v.dplac, v.ss};
}

void tag_values_into_g(const TagValueViews& v, size_t name_width) {
    set_names(v.lname, v.fname, name_width);
    set_text(G.BDATE, v.bdate);
    set_text(G.BPLAC, v.bplac);
    set_text(G.DDATE, v.ddate);
    set_text(G.DPLAC, v.dplac);
    set_text(G.SS, v.ss);
}

void read_by_tags(const BlockHead& head, TagValues& v) {
    // Only the program's thread reads blocks here.
    static TagReading reading;
    TagReading& t = reading;
    start(t);
    for (size_t i = 0; i < head.n; ++i) take_line(t, head.line(i), true);
    for (; !work_eof() && !is_record_line(work_line()); work_skip(1))
        take_line(t, work_line(), true);
    tags_end(t, v);
}
