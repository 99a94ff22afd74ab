// Generator of death-index .GED files for the benchmarks: a header, N person
// blocks of about 20 lines each (the eight fixed lines, a residence and a
// benefit note with one zip and two to four localities each) and a TRLR line,
// with CR LF line ends, as the death-index program writes them; and of the
// same persons in the standard form of another program's GEDCOM 5.5.1 file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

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

// The same persons as write_death_index gives for a seed, in the standard
// form of GEDCOM 5.5.1: names with GIVN and SURN, the number in an SSN line,
// other tags between, and three notes a person as pointers to NOTE records
// that follow all the persons (residence, benefit, and one with "SSN:"),
// with LF line ends and a CHAR line. Read by tags, it gives the output that
// the death-index file of that seed gives.
struct StandardPerson {
    std::string indi, notes;  // the person's record, its three note records
};

inline void standard_date(std::string& out, Rng& r, int year, long n) {
    std::string line;
    date_line(line, r, year);  // "2 DATE ...\r\n"
    std::string value = line.substr(7, line.size() - 9);
    if (n % 5 == 0) value = "ABT " + value;  // stepped over by the reading
    if (n % 7 == 0)                          // month names in any case: "20 Jul 1906"
        for (size_t i = 1; i < value.size(); ++i)
            if (value[i] >= 'A' && value[i] <= 'Z' && value[i - 1] >= 'A')
                value[i] = char(value[i] - 'A' + 'a');
    out += "2 DATE " + value + "\n";
}

inline void standard_note(std::string& out, Rng& r, const char* kind, long xref) {
    char buf[64];
    snprintf(buf, sizeof buf, "0 @N%ld@ NOTE Death %s Localities\n", xref, kind);
    out += buf;
    snprintf(buf, sizeof buf, "1 CONT Zip Code: %05d\n", 10000 + r.below(5000) * 17);
    out += buf;
    for (int i = 2 + r.below(3); i > 0; --i) {
        out += "1 CONT ";
        out += pick(r, kTowns);
        out += "\n";
    }
}

inline void standard_person(StandardPerson& p, Rng& r, long n) {
    char buf[96];
    // The two names are picked in one call, as the death-index person's are.
    snprintf(buf, sizeof buf, "%s/%s", pick(r, kGiven), pick(r, kSurnames));
    const std::string names = buf;
    const std::string given = names.substr(0, names.find('/'));
    const std::string surname = names.substr(names.find('/') + 1);
    snprintf(buf, sizeof buf, "0 @I%ld@ INDI\n1 NAME %s /%s/\n2 GIVN %s\n2 SURN %s\n1 SEX M\n", n,
             given.c_str(), surname.c_str(), given.c_str(), surname.c_str());
    p.indi += buf;
    int born = 1860 + r.below(80);
    p.indi += "1 BIRT\n";
    standard_date(p.indi, r, born, n);
    p.indi += "2 PLAC ";
    p.indi += pick(r, kPlaces);
    p.indi += "\n1 OCCU Farmer\n2 DATE FROM 1900 TO 1950\n1 DEAT\n";
    standard_date(p.indi, r, born + r.below(100), n);
    p.indi += "2 PLAC ";
    p.indi += pick(r, kPlaces);
    snprintf(buf, sizeof buf, "%03d-%02d-%04d", r.below(1000), r.below(100), r.below(10000));
    const std::string ssn = buf;
    snprintf(buf, sizeof buf, "\n1 SSN %s\n1 FAMS @F%ld@\n", ssn.c_str(), n);
    p.indi += buf;
    for (long k = 3 * n - 2; k <= 3 * n; ++k) {
        snprintf(buf, sizeof buf, "1 NOTE @N%ld@\n", k);
        p.indi += buf;
    }
    p.indi += "1 CHAN\n2 DATE 1 JAN 2020\n";
    standard_note(p.notes, r, "Residence", 3 * n - 2);
    standard_note(p.notes, r, "Benefit", 3 * n - 1);
    snprintf(buf, sizeof buf, "0 @N%ld@ NOTE SSN: %s\n", 3 * n, ssn.c_str());
    p.notes += buf;
}

// The order of the note records after the persons: as the persons name
// them, or the other way round (the last person's first), which the reading
// meets only through its index of the note records.
enum class NoteOrder { AsNamed, Reversed };

// Writes the standard form of the persons of write_death_index(path,
// persons, seed) to path: the persons, then every note record. Returns its
// size in bytes.
inline long long write_standard(const std::string& path, long persons, uint64_t seed = 1,
                                NoteOrder order = NoteOrder::AsNamed) {
    const std::string notes_path = path + ".notes";
    FILE* f = fopen(path.c_str(), "wb");
    FILE* nf = fopen(notes_path.c_str(), "wb+");
    if (!f || !nf) throw std::runtime_error("cannot create " + path);
    Rng r{seed * 0x9E3779B97F4A7C15ull + 1};
    StandardPerson p;
    p.indi = "0 HEAD\n1 SOUR OTHERPROGRAM\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
             "1 CHAR UTF-8\n";
    long long size = 0;
    std::vector<long> ends;  // of each person's note records in the notes file (Reversed)
    long notes_size = 0;
    for (long n = 1; n <= persons; ++n) {
        standard_person(p, r, n);
        if (order == NoteOrder::Reversed) ends.push_back(notes_size + long(p.notes.size()));
        if (p.indi.size() > (1 << 20) || n == persons) {
            size += static_cast<long long>(fwrite(p.indi.data(), 1, p.indi.size(), f));
            fwrite(p.notes.data(), 1, p.notes.size(), nf);
            notes_size += long(p.notes.size());
            p.indi.clear();
            p.notes.clear();
        }
    }
    char buf[1 << 16];
    if (order == NoteOrder::AsNamed) {
        rewind(nf);
        for (size_t got; (got = fread(buf, 1, sizeof buf, nf)) > 0;)
            size += static_cast<long long>(fwrite(buf, 1, got, f));
    } else {
        std::string one;
        for (size_t i = ends.size(); i-- > 0;) {
            const long from = i == 0 ? 0 : ends[i - 1];
            one.resize(size_t(ends[i] - from));
            fseek(nf, from, SEEK_SET);
            if (fread(one.data(), 1, one.size(), nf) != one.size())
                throw std::runtime_error("cannot read back the notes of " + path);
            size += static_cast<long long>(fwrite(one.data(), 1, one.size(), f));
        }
    }
    fclose(nf);
    std::remove(notes_path.c_str());
    size += static_cast<long long>(fwrite("0 TRLR\n", 1, 7, f));
    if (fclose(f) != 0) throw std::runtime_error("cannot write " + path);
    return size;
}

}  // namespace gen
