// The byte layout of a dBASE III table header, written once for all tables.
//
//   header (32 bytes)      0: version 3 (no memo)   1-3: date (year - 1900) MM DD
//                          4-7: record count        8-9: header length
//                          10-11: record length     12-28: zero
//                          29: language driver, 0x01 (code page 437)   30-31: zero
//   descriptor (32 each)   0-10: name, zero-filled  11: type letter
//                          12-15: zero              16: width
//                          17: decimals (high byte of the width of a C field
//                              of 256 or more)      18-31: zero
//   terminator             0x0D 0x00
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/field_def.h"

struct TableHeader {
    uint8_t version = 3;
    uint32_t record_count = 0;
    uint32_t header_length = 0;
    uint32_t record_length = 0;
    std::vector<FieldDef> fields;
    std::vector<uint32_t> offsets;  // of each field in a record (flag byte = 0)
};

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline void put_le16(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put_le32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint32_t get_le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t get_le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Header bytes 1-3, the date of the last update: today as year - 1900,
// month and day (the way dBASE and every reader count the year byte).
void put_update_date(unsigned char* date3);

// The header of a new table with these fields, terminator included, record
// count 0 and today's date.
std::string build_table_header(const std::vector<FieldDef>& fields);

// Reads and checks the header of an open file of `size` bytes. Returns an
// empty text when it is a table (hdr filled), otherwise what is wrong.
std::string read_table_header(int fd, int64_t size, const std::string& path, TableHeader& hdr);
