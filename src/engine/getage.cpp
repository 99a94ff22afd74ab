#include "engine/getage.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/state.h"

namespace {

constexpr const char* MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The value of a short text read as a number from its start: leading blanks
// skipped, an optional sign, then digits; 0 when there are none.
int leading_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}

struct MonthYear {
    int month = 0;
    int year = 0;
};

constexpr uint32_t three(const char* name) {
    return uint32_t(uint8_t(name[0])) << 16 | uint32_t(uint8_t(name[1])) << 8 | uint8_t(name[2]);
}

// The months by their three letters in a table of 16 slots, found by a
// multiplicative hash that puts each month in a slot of its own.
constexpr uint32_t MONTH_HASH = 1909217;
constexpr unsigned month_slot(uint32_t key) { return (key * MONTH_HASH) >> 28; }

struct MonthSlot {
    uint32_t key = 0;  // the three letters; 0: no month (no text of letters has key 0)
    int month = 0;
};

struct MonthTable {
    MonthSlot slots[16];
};

constexpr MonthTable month_table() {
    MonthTable t;
    for (int m = 0; m < 12; ++m) {
        const uint32_t key = three(MONTHS[m]);
        t.slots[month_slot(key)] = {key, m + 1};
    }
    return t;
}
constexpr MonthTable MONTH_TABLE = month_table();

constexpr bool months_apart() {
    for (int m = 0; m < 12; ++m)
        if (MONTH_TABLE.slots[month_slot(three(MONTHS[m]))].month != m + 1) return false;
    return true;
}
static_assert(months_apart());

// The month (1-12) whose name stands at text[at..at+3) (inside the text), or 0.
inline int month_at(std::string_view text, size_t at) {
    const uint32_t key = three(text.data() + at);
    const MonthSlot& slot = MONTH_TABLE.slots[month_slot(key)];
    return slot.key == key ? slot.month : 0;
}

// The latest month of the year whose name occurs decides, with the year in
// the four characters after its first occurrence and one blank. One pass
// over the text keeps the latest month found and its first place.
MonthYear month_year(std::string_view date) {
    int month = 0;
    size_t month_place = 0;
    auto try_at = [&](size_t at) {
        int m = month_at(date, at);
        if (m > month) {
            month = m;
            month_place = at;
        }
    };
    if (date.size() < 3) return {};
    if (date.size() == 11 && date[2] == ' ' && date[6] == ' ') {
        // The date text of a person, "20 JUL 1906", "   JUL 1906" or
        // "       1906", when it ends in four digits: a name can begin only at
        // the fourth character (the three characters from any other place
        // hold a blank or a digit), and the year is the four digits.
        const char* p = date.data();
        auto digit = [](char c) { return unsigned(c - '0') <= 9; };
        if (digit(p[7]) && digit(p[8]) && digit(p[9]) && digit(p[10])) {
            const int m = month_at(date, 3);
            if (m == 0) return {};
            return {m,
                    (p[7] - '0') * 1000 + (p[8] - '0') * 100 + (p[9] - '0') * 10 + (p[10] - '0')};
        }
    }
    const size_t places = date.size() - 2;  // where a name can begin
#if defined(__SSE2__)
    if (date.size() >= 8 && date.size() <= 16) {
        // The places of the capitals A-S, where every month name begins,
        // found at once in the first and the last eight characters.
        const char* p = date.data();
        auto capitals8 = [](const char* at) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            return unsigned(_mm_movemask_epi8(
                       _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)),
                                     _mm_cmplt_epi8(v, _mm_set1_epi8('S' + 1))))) &
                   0xFFu;
        };
        unsigned mask = capitals8(p) | capitals8(p + date.size() - 8) << (date.size() - 8);
        for (mask &= (1u << places) - 1; mask != 0; mask &= mask - 1)
            try_at(size_t(__builtin_ctz(mask)));
    } else
#endif
    {
        for (size_t at = 0; at < places; ++at)
            if (date[at] >= 'A' && date[at] <= 'S') try_at(at);  // no month name begins otherwise
    }
    if (month == 0) return {};
    return {month,
            month_place + 4 < date.size() ? leading_number(date.substr(month_place + 4, 4)) : 0};
}

}  // namespace

int age_years(std::string_view birth, std::string_view death) {
    MonthYear b = month_year(birth);
    MonthYear d = month_year(death);
    if (b.month == 0 || d.month == 0) return 0;
    return b.month > d.month ? d.year - 1 - b.year : d.year - b.year;
}

void GETAGE(std::string_view birth, std::string_view death) {
    G.AGELSTBD = age_years(birth, death);
}
