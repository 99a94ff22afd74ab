// The note lines of a person (line 9 of the block on): zip codes and
// localities of the death residence and the death benefit.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

enum class NoteKind {
    Residence,  // "Death Residence": the following localities are residence localities
    Benefit,    // "Death Benefit": the following localities are benefit localities
    Zip,        // "Zip Code:": the zip is columns 18-22
    Skip,       // "The state listed": this line and the next are stepped over
    Locality,   // anything else: a locality text
};

// The kind of a note line; the first test that matches decides.
NoteKind note_kind(std::string_view line);

// True at a line that ends a person's note lines: a level-0 line or a line
// with "TRLR" in columns 3-6.
bool is_notes_end(std::string_view line);

// What the scan keeps of the note lines.
enum class NoteStyle {
    // Residence localities in NOTEA, benefit localities in NOTEB, each entry
    // the zip it stood under followed by 30 characters of locality.
    Split,
    // One list NOTEA of 51-character entries "R:  " or "B:  ", zip and two
    // blanks, 40 characters of locality; last zips of each kind in RZIP1 and
    // BZIP1. Blank mark and zip are one blank each, or four and five blanks
    // when wide_blanks is set.
    Marked,
};

// How NAMECTR counts a person's note lines: not at all, one per locality
// line, or one per line taken (a skip marker with its line counts once).
// When counting, a total above 4 is reduced by 2 afterwards.
enum class NoteCount { None, Localities, Lines };

// Scans the note lines at the cursor into G and leaves the cursor on the line
// that stopped the scan (or past the end of the table).
void scan_notes(NoteStyle style, NoteCount count, bool wide_blanks = false);

// Lines of text built one after another in memory; the strings keep their
// room from one use to the next.
struct TextLines {
    std::vector<std::string> lines;
    size_t n = 0;  // lines in use
    void clear() { n = 0; }
    // A new empty line at the end.
    std::string& add() {
        if (n == lines.size()) lines.emplace_back();
        std::string& line = lines[n++];
        line.clear();
        return line;
    }
    std::string_view operator[](size_t i) const { return lines[i]; }
};

// Scans note lines held in memory (a person read by its tags, its notes in
// the form of the death-index layout's note lines) the same way, all of them.
void scan_note_lines(const TextLines& lines, NoteStyle style, NoteCount count,
                     bool wide_blanks = false);

// Entry n (from 1) of a locality list; " " for entries never set. (Inline,
// as the next one: the layouts call them for every entry they print.)
inline const std::string& note_entry(const std::vector<std::string>& list, size_t n) {
    static const std::string never_set = " ";
    return n >= 1 && n <= list.size() ? list[n - 1] : never_set;
}

// True when the text holds nothing but blanks.
inline bool is_all_blank(std::string_view text) {
    // Eight blanks at a time: the list entries are mostly blank padding.
    constexpr uint64_t BLANKS8 = 0x2020202020202020ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word != BLANKS8) return false;
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ') return false;
    return true;
}
