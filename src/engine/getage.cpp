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

// The latest month of the year whose name occurs decides, with the year in
// the four characters after the name and one blank.
MonthYear month_year(std::string_view date) {
    for (int m = 11; m >= 0; --m) {
        size_t at = date.find(MONTHS[m]);
        if (at == std::string_view::npos) continue;
        return {m + 1, at + 4 < date.size() ? leading_number(date.substr(at + 4, 4)) : 0};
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
