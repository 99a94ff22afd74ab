/*
 * Builds the header of a new dBASE table as a byte string, and reads and checks that of an
 * existing file. Both sides take a record as one flag byte followed by the fields in order, and
 * the reader refuses a file whose stored record length disagrees with that sum. What is wrong with
 * the content comes back as a text, with hdr perhaps partly filled, while a failed read goes to
 * the error routine.
 */
#include "platform/table_format.h"

#include <algorithm>
#include <ctime>

#include "platform/failure.h"
#include "platform/table_io.h"

namespace {
constexpr size_t HEAD = 32;
constexpr size_t DESC = 32;
// Header byte 29: the code page of the table's text. The program's text is
// code page 437 (driver 0x01), so other readers decode it right.
constexpr size_t LANGUAGE_DRIVER = 29;
constexpr uint8_t CODE_PAGE_437 = 0x01;

// Version bytes of dBASE-format tables with the common header layout
// (dBASE III/IV with or without memo, FoxBASE, FoxPro, Visual FoxPro).
bool known_version(uint8_t v) {
    switch (v) {
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0x43:
    case 0x63:
    case 0xB3:
    case 0xF5:
    case 0xE5:
    case 0xFB:
    case 0x30:
    case 0x31:
    case 0x32: return true;
    default: return false;
    }
}

// A C field of width 300 has 44 in byte 16 and 1 in byte 17: 44 + 256 = 300.
uint32_t field_width(const unsigned char* d) {
    // Character fields of 256 and more keep the high byte of their width
    // where other types keep their decimals.
    if (d[11] == 'C') return uint32_t(d[16]) | uint32_t(d[17]) << 8;
    return d[16];
}
}  // namespace

void put_update_date(unsigned char* date3) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year already counts from 1900, so 2024 gives 124; the clamp keeps the value within one
    // byte.
    date3[0] = uint8_t(std::clamp(tm.tm_year, 0, 255));
    date3[1] = uint8_t(tm.tm_mon + 1);
    date3[2] = uint8_t(tm.tm_mday);
}

std::string build_table_header(const std::vector<FieldDef>& fields) {
    size_t n = fields.size();
    std::string out(HEAD + DESC * n + 2, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    uint32_t record_length = 1;
    for (size_t i = 0; i < n; ++i) {
        const FieldDef& f = fields[i];
        unsigned char* d = p + HEAD + DESC * i;
        // Stopping at 10 characters leaves the eleventh name byte zero, so a stored name always
        // ends in a zero.
        for (size_t k = 0; k < f.name.size() && k < 10; ++k) d[k] = uint8_t(ascii_upper(f.name[k]));
        d[11] = uint8_t(ascii_upper(f.type));
        d[16] = uint8_t(f.width);
        d[17] = d[11] == 'C' ? uint8_t(f.width >> 8) : uint8_t(f.decimals);
        record_length += uint32_t(f.width);
    }
    p[0] = 3;
    put_update_date(p + 1);
    p[LANGUAGE_DRIVER] = CODE_PAGE_437;
    put_le32(p + 4, 0);
    put_le16(p + 8, uint32_t(out.size()));
    put_le16(p + 10, record_length);
    p[HEAD + DESC * n] = 0x0D;
    p[HEAD + DESC * n + 1] = 0x00;
    return out;
}

std::string read_table_header(int fd, int64_t size, const std::string& path, TableHeader& hdr) {
    if (size < int64_t(HEAD + 1)) return "too short";
    unsigned char head[HEAD];
    tio_read_at(fd, head, HEAD, 0, path);
    if (!known_version(head[0])) return "unknown version";
    hdr.version = head[0];
    hdr.record_count = get_le32(head + 4);
    hdr.header_length = get_le16(head + 8);
    hdr.record_length = get_le16(head + 10);
    // Checked before the descriptors are read: a length beyond the file's end would make
    // tio_read_at end the program instead of returning a text here.
    if (hdr.header_length < HEAD + 1 || int64_t(hdr.header_length) > size)
        return "bad header length";
    if (hdr.record_length < 2) return "bad record length";
    std::string desc(hdr.header_length - HEAD, '\0');
    tio_read_at(fd, desc.data(), desc.size(), HEAD, path);
    auto* d = reinterpret_cast<const unsigned char*>(desc.data());
    uint32_t offset = 1;
    hdr.fields.clear();
    hdr.offsets.clear();
    // Stops at the terminator or, where there is none, at the end of the header; bytes after the
    // terminator are ignored.
    for (size_t pos = 0; pos < desc.size() && d[pos] != 0x0D; pos += DESC) {
        if (pos + DESC > desc.size()) return "descriptor cut short";
        const unsigned char* f = d + pos;
        FieldDef def;
        for (size_t k = 0; k < 11 && f[k] != 0; ++k) {
            if (f[k] < 0x20 || f[k] >= 0x7F) return "bad field name";
            def.name.push_back(char(f[k]));
        }
        if (def.name.empty()) return "empty field name";
        if (f[11] < 'A' || f[11] > 'Z') {
            if (f[11] != '@' && f[11] != '+') return "bad field type";
        }
        def.type = char(f[11]);
        def.width = int(field_width(f));
        // Byte 17 of a C field belongs to its width, so it must not be taken for decimals.
        def.decimals = def.type == 'C' ? 0 : f[17];
        if (def.width == 0) return "empty field";
        hdr.fields.push_back(def);
        // Widths 10 and 5 give offsets 1 and 11 and a record length of 16.
        hdr.offsets.push_back(offset);
        offset += uint32_t(def.width);
    }
    if (hdr.fields.empty()) return "no fields";
    if (offset != hdr.record_length) return "record length does not match the fields";
    return {};
}
