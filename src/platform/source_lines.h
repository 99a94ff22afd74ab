// The records the line import makes of a text file (lines.h), read from the
// file itself rather than from the table it was imported into: the same
// byte rules (line_splitter.h) and the same conversion of its character set
// (textcode.h), so that record n is the n-th record the import appends, its
// first field blank-filled to `width` bytes as the table holds it.
//
// A reader goes forward from the start of the file. With places kept, each
// record also has its place: where its line begins in the file and the
// splitter's state there, from which a reader can start again (after a CR
// or an LF the conversion holds nothing and the splitter only remembers
// whether that byte was a CR). A reader put at a place reads the records
// from there on; their numbers are then not known.
//
// Only a regular file in a character set whose line ends its bytes show can
// be read so (source_lines_possible): UTF-16 and pipes are not.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textcode.h"

struct SourceLinesState;

struct SourceLines {
    const char* at = nullptr;   // the current record's field
    const char* end = nullptr;  // where the records read and not yet passed end
    size_t stride = 0;          // from one record's field to the next
    size_t width = 0;           // of the field
    long recno = 1;             // of the current record, from 1 (0: not known)
    SourceLinesState* state = nullptr;
};

// Whether the text file at `path` in the set `code` can be read by a
// SourceLines (false too when it cannot be opened).
bool source_lines_possible(const std::string& path, TextCode code);

// Opens the file (with the error routine's Retry when it cannot be) on its
// first record.
SourceLines* source_lines_open(const std::string& path, TextCode code, size_t width,
                               bool keep_places);
void source_lines_close(SourceLines* r);

// Reads the next records; false at the end of the file (slow path of
// source_lines_eof).
bool source_lines_fill(SourceLines& r);

// True once the reader stands past the last record.
inline bool source_lines_eof(SourceLines& r) { return r.at == r.end && !source_lines_fill(r); }
// The current record's field (`width` bytes); only after source_lines_eof
// said false.
inline std::string_view source_lines_view(const SourceLines& r) {
    return std::string_view(r.at, r.width);
}
inline void source_lines_step(SourceLines& r) {
    r.at += r.stride;
    if (r.recno > 0) ++r.recno;
}

// The place of the current record (with places kept; only after
// source_lines_eof said false), and the reader put there.
uint64_t source_lines_place(const SourceLines& r);
void source_lines_seek(SourceLines& r, uint64_t place);
// The bits a place of this file takes (its size in bits and one more).
int source_lines_place_bits(const SourceLines& r);
