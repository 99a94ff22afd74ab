#include "engine/getage.h"

#include <cstdint>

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

// The month (1-12) whose name stands at text[at..at+3) (inside the text), or 0.
int month_at(std::string_view text, size_t at) {
    switch (three(text.data() + at)) {
    case three(MONTHS[0]): return 1;
    case three(MONTHS[1]): return 2;
    case three(MONTHS[2]): return 3;
    case three(MONTHS[3]): return 4;
    case three(MONTHS[4]): return 5;
    case three(MONTHS[5]): return 6;
    case three(MONTHS[6]): return 7;
    case three(MONTHS[7]): return 8;
    case three(MONTHS[8]): return 9;
    case three(MONTHS[9]): return 10;
    case three(MONTHS[10]): return 11;
    case three(MONTHS[11]): return 12;
    default: return 0;
    }
}

// The latest month of the year whose name occurs decides, with the year in
// the four characters after its first occurrence and one blank. One pass
// over the text keeps the latest month found and its first place.
MonthYear month_year(std::string_view date) {
    int month = 0;
    size_t month_place = 0;
    for (size_t at = 0; at + 3 <= date.size(); ++at) {
        if (date[at] < 'A' || date[at] > 'S') continue;  // no month name begins otherwise
        int m = month_at(date, at);
        if (m > month) {
            month = m;
            month_place = at;
        }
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
