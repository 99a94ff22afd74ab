#include "engine/statelook.h"

#include <array>
#include <vector>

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

// Every text searched for, the second texts included, grouped by first
// character, so one pass over the line finds all entries that occur in it.
struct Needle {
    std::string_view text;
    size_t entry;
    bool second;
};

const std::array<std::vector<Needle>, 256>& needles_by_first_char() {
    static const std::array<std::vector<Needle>, 256> table = [] {
        std::array<std::vector<Needle>, 256> t;
        for (size_t e = 0; e < STATE_COUNT; ++e) {
            t[static_cast<unsigned char>(STATES[e].text[0])].push_back({STATES[e].text, e, false});
            if (STATES[e].also) t[static_cast<unsigned char>(STATES[e].also[0])].push_back({STATES[e].also, e, true});
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string STATELOOK(std::string_view line) {
    const auto& table = needles_by_first_char();
    std::array<bool, STATE_COUNT> found{};
    std::array<bool, STATE_COUNT> found_also{};
    // No text ends in a blank: the line's trailing blanks hold no match.
    size_t end = line.find_last_not_of(' ');
    line = line.substr(0, end == std::string_view::npos ? 0 : end + 1);
    for (size_t i = 0; i < line.size(); ++i) {
        for (const Needle& n : table[static_cast<unsigned char>(line[i])]) {
            if (line.substr(i, n.text.size()) != n.text) continue;
            (n.second ? found_also : found)[n.entry] = true;
        }
    }
    for (size_t e = STATE_COUNT; e-- > 0;) {
        if (found[e] && (STATES[e].also == nullptr || found_also[e])) return STATES[e].code;
    }
    return "  ";
}
