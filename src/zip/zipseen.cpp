#include "zip/zipseen.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(DESC_WIDTH <= int(ZIPSEEN_LINE));
static_assert(DESC_WIDTH >= 48, "a locality is compared as four groups of 16");
static_assert(ZIP_WIDTH == 5, "a zip code holds the zip's 5 bytes");
static_assert(ZIPSEEN_WAYS == 8, "a set's tags are read as two 4-tag vectors");
static_assert(ZIPSEEN_PLACES_PER_ZIP == 15, "a zip's list is read as four 4-number vectors");

namespace {
constexpr uint64_t K0 = 0xa0761d6478bd642fULL, K1 = 0xe7037ed1a0b428dbULL,
                   K2 = 0x8ebc6af09c88c6e3ULL, K3 = 0x589965cc75374cc3ULL;
constexpr uint64_t ZIP_IN_USE = uint64_t(1) << 40;

uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// GCC's and clang's 128-bit integer, marked as the extension it is.
__extension__ typedef unsigned __int128 uint128;

// The 128-bit product of a and b folded to 64 bits.
uint64_t fold_mul(uint64_t a, uint64_t b) {
    const uint128 p = static_cast<uint128>(a) * b;
    return uint64_t(p) ^ uint64_t(p >> 64);
}

// Bit i of the result: v[i] == x, for the `n` (4, 8 or 16) values at v.
unsigned positions_of(const uint32_t* v, uint32_t x, unsigned n) {
    unsigned m = 0;
#if defined(__SSE2__)
    const __m128i t = _mm_set1_epi32(int(x));
    for (unsigned i = 0; i < n; i += 4) {
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        m |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(q, t)))) << i;
    }
#else
    for (unsigned i = 0; i < n; ++i) m |= unsigned(v[i] == x) << i;
#endif
    return m;
}

unsigned positions_of(const uint64_t* v, uint64_t x) {
    unsigned m = 0;
    for (unsigned w = 0; w < ZIPSEEN_WAYS; ++w) m |= unsigned(v[w] == x) << w;
    return m;
}

// The way of a set to fill: an empty one, else the set's next to give up.
unsigned way_to_fill(unsigned empty_ways, uint8_t& next_out) {
    if (empty_ways != 0) return unsigned(__builtin_ctz(empty_ways));
    const unsigned way = next_out;
    next_out = uint8_t((way + 1) % ZIPSEEN_WAYS);
    return way;
}

char* aligned_line(std::unique_ptr<char[]>& store, size_t lines) {
    // Only the lines of slots taken are written, so the pages of slots
    // never used cost no memory.
    store.reset(new char[(lines + 1) * ZIPSEEN_LINE]);
    const auto at = reinterpret_cast<uintptr_t>(store.get());
    return store.get() + (ZIPSEEN_LINE - at % ZIPSEEN_LINE) % ZIPSEEN_LINE;
}

// --- Localities ---------------------------------------------------------------

uint64_t place_hash(const char* desc) {
    // Seven 8-byte words cover the 50 characters (the last one overlaps the
    // sixth); four independent products mix them.
    const uint64_t a = fold_mul(load64(desc) ^ K0, load64(desc + 8) ^ K1);
    const uint64_t b = fold_mul(load64(desc + 16) ^ K2, load64(desc + 24) ^ K3);
    const uint64_t c = fold_mul(load64(desc + 32) ^ K1, load64(desc + 40) ^ K2);
    const uint64_t d = fold_mul(load64(desc + DESC_WIDTH - 8) ^ K3, K0);
    return fold_mul(a ^ c ^ K2, b ^ d ^ K1);
}

// The two localities of DESC_WIDTH characters are the same.
bool same_desc(const char* a, const char* b) {
#if defined(__SSE2__)
    // Four groups of 16, the last overlapping the third.
    auto equal = [&](size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
    };
    const __m128i all = _mm_and_si128(_mm_and_si128(equal(0), equal(16)),
                                      _mm_and_si128(equal(32), equal(DESC_WIDTH - 16)));
    return _mm_movemask_epi8(all) == 0xFFFF;
#else
    return std::memcmp(a, b, DESC_WIDTH) == 0;
#endif
}

// Never 0, the mark of an empty slot.
uint32_t place_tag(uint64_t h) { return uint32_t(h >> 32) | 1; }

char* place_text(const ZipSeen& s, size_t slot) { return s.place_texts + slot * ZIPSEEN_LINE; }

// The number of the locality (DESC_WIDTH characters), or 0 when it has none.
uint32_t place_number(const ZipSeen& s, const char* desc) {
    const uint64_t h = place_hash(desc);
    const size_t first = (size_t(h) & (ZIPSEEN_PLACE_SETS - 1)) * ZIPSEEN_WAYS;
    for (unsigned m = positions_of(&s.place_tags[first], place_tag(h), ZIPSEEN_WAYS); m != 0;
         m &= m - 1) {
        const size_t slot = first + unsigned(__builtin_ctz(m));
        if (same_desc(place_text(s, slot), desc)) return s.place_numbers[slot];
    }
    return 0;
}

void clear(ZipSeen& s) {
    std::fill_n(s.place_tags.get(), ZIPSEEN_PLACE_SETS * ZIPSEEN_WAYS, 0u);
    std::fill_n(s.zip_codes.get(), ZIPSEEN_ZIP_SETS * ZIPSEEN_WAYS, uint64_t(0));
    s.last_number = 0;
    s.last_zip_code = 0;
    s.last_zip_list = nullptr;
}

// Gives the locality (which has none) the next number.
uint32_t number_place(ZipSeen& s, const char* desc) {
    if (s.last_number == ZIPSEEN_LAST_NUMBER) clear(s);
    const uint64_t h = place_hash(desc);
    const size_t set = size_t(h) & (ZIPSEEN_PLACE_SETS - 1);
    const size_t first = set * ZIPSEEN_WAYS;
    // A locality given up takes its number with it: the zip lists that hold
    // the number never match again.
    const size_t slot = first + way_to_fill(positions_of(&s.place_tags[first], 0, ZIPSEEN_WAYS),
                                            s.place_next_out[set]);
    std::memcpy(place_text(s, slot), desc, DESC_WIDTH);
    s.place_tags[slot] = place_tag(h);
    s.place_numbers[slot] = ++s.last_number;
    return s.last_number;
}

// --- Zips ---------------------------------------------------------------------

uint64_t zip_code(const char* zip) {
    // The 5 bytes in the low 40 bits, read as one 4-byte and one 1-byte load:
    // copying them into a zeroed word on the stack and reading it back whole
    // stalls the load on the two smaller stores before it.
    uint32_t low;
    std::memcpy(&low, zip, 4);
    return (uint64_t(static_cast<unsigned char>(zip[4])) << 32 | low) | ZIP_IN_USE;
}

size_t zip_set(uint64_t code) { return size_t(fold_mul(code ^ K2, K3)) & (ZIPSEEN_ZIP_SETS - 1); }

uint32_t* zip_list(const ZipSeen& s, size_t slot) {
    return s.zip_places + slot * (ZIPSEEN_LINE / 4);
}

// The list of the zip's localities, or nullptr when the zip has no slot.
uint32_t* find_zip(const ZipSeen& s, const char* zip) {
    const uint64_t code = zip_code(zip);
    if (code == s.last_zip_code) return s.last_zip_list;
    const size_t first = zip_set(code) * ZIPSEEN_WAYS;
    const unsigned m = positions_of(&s.zip_codes[first], code);
    s.last_zip_code = code;
    s.last_zip_list = m == 0 ? nullptr : zip_list(s, first + unsigned(__builtin_ctz(m)));
    return s.last_zip_list;
}

// The zip's list, made empty when the zip has no slot yet.
uint32_t* zip_list_for(ZipSeen& s, const char* zip) {
    if (uint32_t* list = find_zip(s, zip)) return list;
    const uint64_t code = zip_code(zip);
    const size_t set = zip_set(code);
    const size_t first = set * ZIPSEEN_WAYS;
    const size_t slot =
        first + way_to_fill(positions_of(&s.zip_codes[first], 0), s.zip_next_out[set]);
    s.zip_codes[slot] = code;
    uint32_t* list = zip_list(s, slot);
    std::fill_n(list, ZIPSEEN_LINE / 4, 0u);
    // The slot may have been another zip's, the one looked up last.
    s.last_zip_code = code;
    s.last_zip_list = list;
    return list;
}
}  // namespace

size_t zipseen_place_set(const char* desc) {
    return size_t(place_hash(desc)) & (ZIPSEEN_PLACE_SETS - 1);
}
size_t zipseen_zip_set(const char* zip) { return zip_set(zip_code(zip)); }

void zipseen_init(ZipSeen& s) {
    s.place_tags.reset(new uint32_t[ZIPSEEN_PLACE_SETS * ZIPSEEN_WAYS]());
    s.place_numbers.reset(new uint32_t[ZIPSEEN_PLACE_SETS * ZIPSEEN_WAYS]());
    s.place_next_out.reset(new uint8_t[ZIPSEEN_PLACE_SETS]());
    s.place_texts = aligned_line(s.place_store, ZIPSEEN_PLACE_SETS * ZIPSEEN_WAYS);
    s.zip_codes.reset(new uint64_t[ZIPSEEN_ZIP_SETS * ZIPSEEN_WAYS]());
    s.zip_next_out.reset(new uint8_t[ZIPSEEN_ZIP_SETS]());
    s.zip_places =
        reinterpret_cast<uint32_t*>(aligned_line(s.zip_store, ZIPSEEN_ZIP_SETS * ZIPSEEN_WAYS));
    s.last_number = 0;
    s.last_zip_code = 0;
    s.last_zip_list = nullptr;
}

bool zipseen_has(const ZipSeen& s, std::string_view key) {
    const uint32_t* list = find_zip(s, key.data());
    if (!list) return false;
    const uint32_t number = place_number(s, key.data() + ZIP_WIDTH);
    return number != 0 &&
           (positions_of(list, number, 16) & ((1u << ZIPSEEN_PLACES_PER_ZIP) - 1)) != 0;
}

void zipseen_add(ZipSeen& s, std::string_view key) {
    const char* desc = key.data() + ZIP_WIDTH;
    uint32_t number = place_number(s, desc);
    if (number == 0) number = number_place(s, desc);  // may empty every table
    uint32_t* list = zip_list_for(s, key.data());
    const unsigned empty = positions_of(list, 0, 16) & ((1u << ZIPSEEN_PLACES_PER_ZIP) - 1);
    uint32_t& next_out = list[ZIPSEEN_PLACES_PER_ZIP];
    unsigned at;
    if (empty != 0) {
        at = unsigned(__builtin_ctz(empty));
    } else {
        at = next_out;
        next_out = (next_out + 1) % ZIPSEEN_PLACES_PER_ZIP;
    }
    list[at] = number;
}
