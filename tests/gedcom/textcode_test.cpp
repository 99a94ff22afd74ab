// Character sets of GEDCOM files and their conversion to code page 437.
#include <gtest/gtest.h>

#include "platform/textcode.h"

namespace {

std::string cp(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += char(c);
    return s;
}

// The conversion fed in two pieces, split at every place: the same text.
void expect_any_split(TextCode code, const std::string& bytes, const std::string& want) {
    for (size_t at = 0; at <= bytes.size(); ++at) {
        TextDecoder d;
        d.code = code;
        std::string out;
        text_decode(d, bytes.data(), at, out);
        text_decode(d, bytes.data() + at, bytes.size() - at, out);
        text_decode_end(d, out);
        EXPECT_EQ(out, want) << "split at " << at << " of " << bytes;
    }
}

}  // namespace

TEST(TextCode, Utf8) {
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"M\u00dcLLER", "M" + cp({0x9A}) + "LLER"},
        {"Fran\u00e7ois Jos\u00e9", "Fran" + cp({0x87}) + "ois Jos" + cp({0x82})},
        {"\u0141ukasz S\u00f8ren \u0150rs", "Lukasz Soren Ors"},  // base letters
        {"Jose\u0301 Mu\u0308ller", "Jos" + cp({0x82}) + " M" + cp({0x81}) + "ller"},  // marks join
        {"Z\u030c", "Z"},  // a mark with no code: dropped
        {"O\u2019Brien \u201cJack\u201d 1900\u20131950", "O'Brien \"Jack\" 1900-1950"},
        {"\u0418\u0432\u0430\u043d \u7530\u4e2d", "???? ??"},  // no base letter
        {"\u25d9\u263a", "??"},      // glyphs whose codes are control codes stay none
        {"\ufeff0 HEAD", "0 HEAD"},  // a byte-order mark
        {"a\xff"
         "b\xc3",
         "a?b?"},                         // bytes that are no UTF-8
        {"\xc0\xaf\xed\xa0\x80", "???"},  // overlong, surrogate
        {"\xe2\x82", "?"},                // cut off at the end
        {"line\r\nnext\x1a", "line\r\nnext\x1a"},
    };
    for (const auto& c : cases) expect_any_split(TextCode::Utf8, c.in, c.out);
}

TEST(TextCode, Utf16BothOrders) {
    // "MÜ", a surrogate pair (U+1D11E, no code), CR LF.
    const std::string le("\xff\xfeM\0\xdc\0\x34\xd8\x1e\xdd\r\0\n\0", 14);
    const std::string be("\xfe\xff\0M\0\xdc\xd8\x34\xdd\x1e\0\r\0\n", 14);
    const std::string want = "M" + cp({0x9A}) + "?\r\n";
    expect_any_split(TextCode::Utf16Le, le, want);
    expect_any_split(TextCode::Utf16Be, be, want);
    expect_any_split(TextCode::Utf16Le, std::string("\0\xd8M\0", 4), "?M");  // lone surrogate
}

TEST(TextCode, AnselMarksStandBeforeTheirLetter) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"M\xe8ULLER", "M" + cp({0x9A}) + "LLER"},
        {"Jos\xe2"
         "e",
         "Jos" + cp({0x82})},
        {"\xe9"
         "Capek",
         "Capek"},  // caron: not in the code page
        {"\xe3\xe2"
         "a",
         cp({0x83})},  // two marks: the first decides
        {"\xa1ukasz \xb2 \xa5 \xcf \xc7", "Lukasz o " + cp({0x92, ' ', 0xE1, ' ', 0xE1})},
        {"\xe2 x", " x"},    // a mark before a blank is dropped
        {"\xfc\x80", "??"},  // no such character
    };
    for (const auto& c : cases) expect_any_split(TextCode::Ansel, c.in, c.out);
}

TEST(TextCode, WindowsAnsi) {
    expect_any_split(TextCode::Cp1252, "M\xdcLLER \x92s \x96 \xe9 \x80\x81",
                     "M" + cp({0x9A}) + "LLER 's - " + cp({0x82}) + " ??");
}

TEST(TextCode, SetFromTheMarkOrTheHeader) {
    const struct {
        std::string head;
        TextCode code;
    } cases[] = {
        {"\xef\xbb\xbf"
         "0 HEAD\r\n1 CHAR ANSEL\r\n",
         TextCode::Utf8},  // the mark decides
        {"\xff\xfe"
         "0\0",
         TextCode::Utf16Le},
        {"\xfe\xff\0"
         "0",
         TextCode::Utf16Be},
        {std::string("0\0 \0H\0E\0A\0D\0\r\0", 14), TextCode::Utf16Le},
        {std::string("\0"
                     "0\0 \0H\0E\0A\0D\0\r",
                     14),
         TextCode::Utf16Be},
        {"0 HEAD\r\n1 SOUR X\r\n2 VERS 1\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n", TextCode::Utf8},
        {"0 HEAD\n1 CHAR utf-8\n", TextCode::Utf8},
        {"0 HEAD\n1 CHAR UNICODE\n", TextCode::Utf8},  // single bytes: UTF-8
        {"0 HEAD\n1 CHAR ANSEL\n", TextCode::Ansel},
        {"0 HEAD\n1 CHAR ANSI\n", TextCode::Cp1252},
        {"0 HEAD\n  1 CHAR ANSI\n", TextCode::Cp1252},
        {"0 HEAD\n1 CHAR ASCII\n", TextCode::Bytes},
        {"0 HEAD\n1 CHAR IBMPC\n", TextCode::Bytes},
        {"0 HEAD\n1 SOUR SSDF\n0 @I1@ INDI\n", TextCode::Bytes},   // no CHAR: byte for byte
        {"0 HEAD\n0 @I1@ INDI\n1 CHAR UTF-8\n", TextCode::Bytes},  // not in the header
        {"0 @I1@ INDI\n1 CHAR UTF-8\n", TextCode::Bytes},          // no header first
        {"", TextCode::Bytes},
    };
    for (const auto& c : cases) EXPECT_EQ(gedcom_text_code(c.head), c.code) << c.head;
}
