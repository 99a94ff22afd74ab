#include "engine/statelook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gedline.h"

namespace {

struct StateEntry {
    const char* text;
    const char* also;  // a second text that must occur as well, or nullptr
    const char* code;
};

// Tested in this order; the last entry that matches decides.
constexpr StateEntry STATES[] = {
    {"Columbia", nullptr, "DC"},       {"Ontario", nullptr, "CN"},
    {"Quebec", nullptr, "CN"},         {"Nova Scotia", nullptr, "CN"},
    {"Alberta", nullptr, "CN"},        {"District of Col", nullptr, "DC"},
    {"Philadelphia", nullptr, "PA"},   {"Jersey", nullptr, "NJ"},
    {"Alabama", nullptr, "AL"},        {"Alaska", nullptr, "AK"},
    {"Arizona", nullptr, "AZ"},        {"Arkansas", nullptr, "AR"},
    {"California", nullptr, "CA"},     {"Colorado", nullptr, "CO"},
    {"Connecti", nullptr, "CT"},       {"Delaware", nullptr, "DE"},
    {"Florida", nullptr, "FL"},        {"Georgia", nullptr, "GA"},
    {"Hawaii", nullptr, "HI"},         {"Idaho", nullptr, "ID"},
    {"Illinois", nullptr, "IL"},       {"Indiana", nullptr, "IN"},
    {"Iowa", nullptr, "IA"},           {"Kansas", nullptr, "KS"},
    {"Kentucky", nullptr, "KY"},       {"Louisiana", nullptr, "LA"},
    {"Maine", nullptr, "ME"},          {"Maryland", nullptr, "MD"},
    {"Baltimore", nullptr, "MD"},      {"Massachu", nullptr, "MA"},
    {"Michigan", nullptr, "MI"},       {"Minnesota", nullptr, "MN"},
    {"Mississ", nullptr, "MS"},        {"Missouri", nullptr, "MO"},
    {"Montana", nullptr, "MT"},        {"Nebraska", nullptr, "NE"},
    {"Nevada", nullptr, "NV"},         {"New Hampshire", nullptr, "NH"},
    {"New Jersey", nullptr, "NJ"},     {"New Mexico", nullptr, "NM"},
    {"New York", nullptr, "NY"},       {"North Carolina", nullptr, "NC"},
    {"North Dakota", nullptr, "ND"},   {"Ohio", nullptr, "OH"},
    {"Oklahoma", nullptr, "OK"},       {"Oregon", nullptr, "OR"},
    {"Pennsy", nullptr, "PA"},         {"Rhod", "Island", "RI"},
    {"South Carolina", nullptr, "SC"}, {"South Dakota", nullptr, "SD"},
    {"Tennesse", nullptr, "TN"},       {"Texas", nullptr, "TX"},
    {"Utah", nullptr, "UT"},           {"Vermont", nullptr, "VT"},
    {"Virginia", nullptr, "VA"},       {"Washington", nullptr, "WA"},
    {"West Virgi", nullptr, "WV"},     {"Wisconsin", nullptr, "WI"},
    {"Wyoming", nullptr, "WY"},
};
constexpr size_t STATE_COUNT = sizeof(STATES) / sizeof(STATES[0]);

// Every text has three characters or more (the look-up compares the first
// three before the rest).
constexpr bool texts_of_three_or_more() {
    auto length = [](const char* text) {
        size_t n = 0;
        while (text[n] != 0) ++n;
        return n;
    };
    for (const StateEntry& e : STATES)
        if (length(e.text) < 3 || (e.also && length(e.also) < 3)) return false;
    return true;
}
static_assert(texts_of_three_or_more());

// Every text searched for, the second texts included, grouped by first
// character, so one pass over the line finds all entries that occur in it.
// Texts in a group are tested on their second character before the rest.
struct Needle {
    std::string_view text;
    uint8_t entry;
    bool second;
};

struct NeedleTable {
    std::array<std::vector<Needle>, 256> by_first;
    std::array<bool, 256> starts{};  // some text begins with this character
    bool upper_starts = true;        // every text begins with a capital A-Z
    // Bit (c1 << 8 | c2): some text begins with the characters c1 c2.
    std::array<uint64_t, 65536 / 64> pairs{};
    uint64_t needs_also = 0;  // the entries with a second text, one bit each
};

const NeedleTable& needle_table() {
    static const NeedleTable table = [] {
        NeedleTable t;
        auto add = [&t](const char* text, size_t entry, bool second) {
            auto c = static_cast<unsigned char>(text[0]);
            t.by_first[c].push_back({text, static_cast<uint8_t>(entry), second});
            t.starts[c] = true;
            if (c < 'A' || c > 'Z') t.upper_starts = false;
            unsigned pair = unsigned(c) << 8 | static_cast<unsigned char>(text[1]);
            t.pairs[pair >> 6] |= uint64_t(1) << (pair & 63);
        };
        for (size_t e = 0; e < STATE_COUNT; ++e) {
            add(STATES[e].text, e, false);
            if (STATES[e].also) {
                add(STATES[e].also, e, true);
                t.needs_also |= uint64_t(1) << e;
            }
        }
        return t;
    }();
    return table;
}

// True when the n bytes at a and b are the same (a short text, compared by
// inline moves: from 16 bytes on, 16 at a time with the last piece ending
// at the end; below, pieces of 8).
inline bool same_text(const char* a, const char* b, size_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
        auto same16 = [a, b](size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            return _mm_cmpeq_epi8(x, y);
        };
        __m128i all = same16(n - 16);
        for (size_t at = 0; at + 16 < n; at += 16) all = _mm_and_si128(all, same16(at));
        return _mm_movemask_epi8(all) == 0xFFFF;
    }
#endif
    auto same = [](const char* x, const char* y, size_t k) { return std::memcmp(x, y, k) == 0; };
    if (n >= 8 && n < 16) return same(a, b, 8) && same(a + n - 8, b + n - 8, 8);
    return std::memcmp(a, b, n) == 0;
}

// The code of a place text (trailing blanks removed) by the search of the
// whole table.
[[gnu::noinline]] std::string_view code_of(std::string_view line) {
    // The entries found, one bit each (bit e for entry e).
    static_assert(STATE_COUNT <= 64);
    const NeedleTable& table = needle_table();
    uint64_t found = 0, found_also = 0;
    const char* p = line.data();
    const size_t n = line.size();
    auto try_at = [&](size_t i) {
        // Every text has two characters or more and begins with a pair of
        // the table's.
        const size_t room = n - i;
        if (room < 2) return;
        auto c = static_cast<unsigned char>(p[i]);
        unsigned pair = unsigned(c) << 8 | static_cast<unsigned char>(p[i + 1]);
        if (!(table.pairs[pair >> 6] >> (pair & 63) & 1)) return;
        for (const Needle& needle : table.by_first[c]) {
            const size_t len = needle.text.size();
            // Every text has three characters or more; the third is
            // compared before the rest.
            if (len > room || p[i + 1] != needle.text[1] || p[i + 2] != needle.text[2]) continue;
            if (std::memcmp(p + i + 3, needle.text.data() + 3, len - 3) != 0) continue;
            (needle.second ? found_also : found) |= uint64_t(1) << needle.entry;
        }
    };
    size_t i = 0;
#if defined(__SSE2__)
    if (table.upper_starts) {
        // Only the capitals can begin a text: they are found 16 bytes at a time.
        const __m128i below_a = _mm_set1_epi8('A' - 1), above_z = _mm_set1_epi8('Z' + 1);
        auto capitals16 = [&](const char* at) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpgt_epi8(v, below_a), _mm_cmplt_epi8(v, above_z))));
        };
        for (; i + 16 <= n; i += 16)
            for (unsigned mask = capitals16(p + i); mask != 0; mask &= mask - 1)
                try_at(i + size_t(__builtin_ctz(mask)));
        if (i < n) {
            // The rest: the last 16 bytes of the line, those already looked
            // at masked off; a shorter line is looked at blank-filled.
            size_t at = 0;
            unsigned mask = 0;
            if (n >= 16) {
                at = n - 16;
                mask = capitals16(p + at) & (~0u << (i - at));
            } else {
                char room16[16];
                std::memset(room16, ' ', sizeof room16);
                std::memcpy(room16, p, n);
                mask = capitals16(room16);
            }
            for (; mask != 0; mask &= mask - 1) try_at(at + size_t(__builtin_ctz(mask)));
            i = n;
        }
    }
#endif
    for (; i < n; ++i) try_at(i);
    // An entry with a second text counts only when that occurs as well; of
    // the entries that count, the last one decides.
    uint64_t counts = found & ~(table.needs_also & ~found_also);
    if (counts == 0) return "  ";
    return STATES[63 - __builtin_clzll(counts)].code;
}

// Place lines repeat all through a death index (a few thousand places), so
// the codes of recent lines are kept: a direct-mapped memo of whole lines as
// they stand (with the work table's fill), each compared in full before its
// code is used. Its size is fixed.
struct PlaceMemo {
    static constexpr size_t SLOTS = 4096;
    static constexpr size_t TEXT = 64;  // longer texts are not kept
    struct Slot {
        uint8_t n = 0xFF;  // text length; 0xFF: empty
        char text[TEXT];
        std::string_view code;
    };
    Slot slots[SLOTS];

    static size_t slot_of(std::string_view text) {
        const char* p = text.data();
        const size_t n = text.size();
        uint64_t a = 0, b = 0, c = 0;
        if (n >= 31) {
            // A place line: the 24 characters after "2 PLAC ", where places
            // differ (the end of the line is mostly fill).
            std::memcpy(&a, p + 7, 8);
            std::memcpy(&b, p + 15, 8);
            std::memcpy(&c, p + 23, 8);
        } else {
            std::memcpy(&a, p, std::min<size_t>(8, n));
            if (n > 8) std::memcpy(&b, p + n - 8, 8);
        }
        const uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ULL) ^ (c * 0xC2B2AE3D27D4EB4FULL) ^ n) *
                           0xFF51AFD7ED558CCDULL;
        return size_t(h >> 52) & (SLOTS - 1);
    }
};

// One memo for each thread that looks places up (the program's own thread),
// made when it first does.
PlaceMemo& place_memo() {
    thread_local std::unique_ptr<PlaceMemo> memo;
    if (!memo) memo = std::make_unique<PlaceMemo>();
    return *memo;
}

// The code of a line by the search, kept in its slot of the memo (the
// search apart from the look-up, which then stays small).
[[gnu::noinline]] std::string_view search_and_keep(PlaceMemo::Slot& slot, std::string_view line) {
    // No text ends in a blank or a tab: the line's trailing fill holds no
    // match, and is left out of the search.
    slot.code = code_of(trim_fill_right(line));
    slot.n = uint8_t(line.size());
    std::memcpy(slot.text, line.data(), line.size());
    return slot.code;
}

// The code of a line longer than the memo keeps.
[[gnu::noinline]] std::string_view code_of_long(std::string_view line) {
    return code_of(trim_fill_right(line));
}

}  // namespace

std::string_view state_code(std::string_view line) {
    if (line.size() > PlaceMemo::TEXT) return code_of_long(line);
    PlaceMemo::Slot& slot = place_memo().slots[PlaceMemo::slot_of(line)];
    if (slot.n == line.size() && same_text(slot.text, line.data(), line.size())) return slot.code;
    return search_and_keep(slot, line);
}

std::string STATELOOK(std::string_view line) { return std::string(state_code(line)); }
