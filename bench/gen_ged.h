// Generator of death-index .GED files for the benchmarks: a header, N person
// blocks of about 20 lines each (the eight fixed lines, a residence and a
// benefit note with one zip and two to four localities each) and a TRLR line,
// with CR LF line ends, as the death-index program writes them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace gen {

struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

inline const char* const kGiven[] = {"JOHN",    "MARY", "WILLIAM", "ANNA",  "JAMES", "ELSIE",
                                     "CHARLES", "RUTH", "GEORGE",  "HELEN", "FRANK", "ROSE"};
inline const char* const kSurnames[] = {"SMITH",    "JOHNSON", "O'BRIEN", "MC DONALD", "LOPEZ",
                                        "DAVIS",    "MILLER",  "WILSON",  "MOORE",     "TAYLOR",
                                        "ANDERSON", "THOMAS",  "JACKSON", "WHITE"};
inline const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
inline const char* const kPlaces[] = {
    "Salem, Minnesota",   "Kansas City, Missouri",    "Alaska",
    "Columbia, Kentucky", "Bristol, Maryland",        "Georgetown, Ohio",
    "Madison, Wisconsin", "Providence, Rhode Island", "Charleston, West Virginia"};
inline const char* const kTowns[] = {
    "DEARBORN",       "COLUMBIA", "NORTH LITTLE ROCK", "RIVERSIDE",
    "MOUNT PLEASANT", "OAK PARK", "SPRINGFIELD",       "SOUTH SAN FRANCISCO AND DALY CITY AREA",
    "FAIRVIEW"};

template <size_t N>
const char* pick(Rng& r, const char* const (&list)[N]) {
    return list[r.below(static_cast<int>(N))];
}

inline void date_line(std::string& out, Rng& r, int year) {
    char buf[40];
    switch (r.below(4)) {
    case 0: snprintf(buf, sizeof buf, "2 DATE %d\r\n", year); break;
    case 1: snprintf(buf, sizeof buf, "2 DATE %s %d\r\n", pick(r, kMonths), year); break;
    default:
        snprintf(buf, sizeof buf, "2 DATE %d %s %d\r\n", 1 + r.below(28), pick(r, kMonths), year);
    }
    out += buf;
}

inline void note(std::string& out, Rng& r, const char* kind) {
    char buf[64];
    out += "1 NOTE Death ";
    out += kind;
    out += " Localities\r\n";
    snprintf(buf, sizeof buf, "1 NOTE Zip Code: %05d\r\n", 10000 + r.below(5000) * 17);
    out += buf;
    for (int i = 2 + r.below(3); i > 0; --i) {
        out += "2 CONT ";
        out += pick(r, kTowns);
        out += "\r\n";
    }
}

// Appends one person block (level-0 line included) to out.
inline void person(std::string& out, Rng& r, long n) {
    char buf[80];
    snprintf(buf, sizeof buf, "0 @I%ld@ INDI\r\n", n);
    out += buf;
    snprintf(buf, sizeof buf, "1 NAME %s/%s/\r\n", pick(r, kGiven), pick(r, kSurnames));
    out += buf;
    int born = 1860 + r.below(80);
    out += "1 BIRT\r\n";
    date_line(out, r, born);
    out += "2 PLAC ";
    out += pick(r, kPlaces);
    out += "\r\n1 DEAT\r\n";
    date_line(out, r, born + r.below(100));
    out += "2 PLAC ";
    out += pick(r, kPlaces);
    snprintf(buf, sizeof buf, "\r\n1 NOTE SSN: %03d-%02d-%04d\r\n", r.below(1000), r.below(100),
             r.below(10000));
    out += buf;
    note(out, r, "Residence");
    note(out, r, "Benefit");
}

// Writes a file of `persons` person blocks to path; returns its size in bytes.
inline long long write_death_index(const std::string& path, long persons, uint64_t seed = 1) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    Rng r{seed * 0x9E3779B97F4A7C15ull + 1};
    std::string out = "0 HEAD\r\n1 SOUR SSDF\r\n1 DEST DISKETTE\r\n";
    long long size = 0;
    for (long n = 1; n <= persons; ++n) {
        person(out, r, n);
        if (out.size() > (1 << 20)) {
            size += static_cast<long long>(fwrite(out.data(), 1, out.size(), f));
            out.clear();
        }
    }
    out += "0 TRLR\r\n";
    size += static_cast<long long>(fwrite(out.data(), 1, out.size(), f));
    if (fclose(f) != 0) throw std::runtime_error("cannot write " + path);
    return size;
}

}  // namespace gen
