#include "engine/getage.h"

#include "app/state.h"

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
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}

struct MonthYear {
    int month = 0;
    int year = 0;
};

// The month (1-12) whose name stands at text[at..at+3) (inside the text), or 0.
int month_at(std::string_view text, size_t at) {
    for (int m = 0; m < 12; ++m) {
        const char* name = MONTHS[m];
        if (text[at] == name[0] && text[at + 1] == name[1] && text[at + 2] == name[2]) return m + 1;
    }
    return 0;
}

// The latest month of the year whose name occurs decides, with the year in
// the four characters after its first occurrence and one blank. One pass
// over the text keeps the first place of each month found.
MonthYear month_year(std::string_view date) {
    size_t first_at[13];
    bool seen[13] = {};
    for (size_t at = 0; at + 3 <= date.size(); ++at) {
        if (date[at] < 'A' || date[at] > 'S') continue;  // no month name begins otherwise
        int m = month_at(date, at);
        if (m != 0 && !seen[m]) {
            seen[m] = true;
            first_at[m] = at;
        }
    }
    for (int m = 12; m >= 1; --m) {
        if (!seen[m]) continue;
        size_t at = first_at[m];
        return {m, at + 4 < date.size() ? leading_number(date.substr(at + 4, 4)) : 0};
    }
    return {};
}

}  // namespace

int AGEYEARS(std::string_view birth, std::string_view death) {
    MonthYear b = month_year(birth);
    MonthYear d = month_year(death);
    if (b.month == 0 || d.month == 0) return 0;
    return b.month > d.month ? d.year - 1 - b.year : d.year - b.year;
}

void GETAGE(std::string_view birth, std::string_view death) { G.AGELSTBD = AGEYEARS(birth, death); }
