// Printouts of the four layouts as the printer receives them, built by hand
// from the layouts' column tables: the set-up line, report lines as CR LF +
// margin blanks + text, a form feed step (FF CR + margin) between pages, and
// the end of the run (empty line, total line, form feed step).
#pragma once
#include <string>
#include <vector>

struct PdfLayoutCase {
    std::string name;
    std::string setup;                            // printer set-up bytes
    int margin;                                   // left margin in blanks
    double advance;                               // points per character of the pitch
    std::vector<std::vector<std::string>> pages;  // report lines of each page, without margin
};

inline std::string pdf_pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

inline std::string pdf_right(long n, size_t width) {
    std::string s = std::to_string(n);
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

inline std::string pdf_title(int width, int page) {
    std::string left = "SS Death Index - VOR CD Rom - Page: " + pdf_right(page, 4);
    std::string right = "FILE: SAMPLE.GED";
    int blanks = width - int(left.size() + right.size());
    return left + std::string(blanks > 0 ? blanks : 0, ' ') + right;
}

inline std::string pdf_ruler(int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += "- ";
    return s;
}

struct PdfPerson {
    std::string cname, ss, bdate, ddate, bst, dst, age;
    std::vector<std::string> res, ben;  // locality entries: zip, 2 blanks, locality
};

inline std::vector<PdfPerson> pdf_people(int n) {
    const char* names[] = {"CLEMENS, A", "SMITH, JOHN QUINCY", "O'BRIEN, MARY",
                           "VANDERBILT-JONES, CORNELIUS"};
    std::vector<PdfPerson> out;
    for (int i = 0; i < n; ++i) {
        PdfPerson p{names[i % 4],
                    "123-45-" + pdf_right(6000 + i, 4),
                    "20 JUL 1906",
                    "21 APR 1980",
                    "MO",
                    "CA",
                    pdf_right(73 + i % 20, 2),
                    {},
                    {}};
        p.res.push_back("63401  HANNIBAL, MARION, MISSOURI");
        if (i % 3 == 1) p.res.push_back("63402  PALMYRA, MARION, MISSOURI");
        if (i % 2 == 0) p.ben.push_back("90210  BEVERLY HILLS, LOS ANGELES, CA");
        out.push_back(p);
    }
    return out;
}

// "VOR text style": two lines per person; with localities the entries run
// from column 59, one on each line and one line for every further entry.
inline PdfLayoutCase pdf_text_style(bool localities, int persons) {
    PdfLayoutCase c{localities ? "text style with localities" : "text style",
                    localities ? "\x0f" : std::string{27, '!', 0},
                    localities ? 7 : 4,
                    localities ? 72.0 * 7 / 120 : 7.2,
                    {}};
    int w = localities ? 129 : 71, r = localities ? 65 : 36;
    std::string heading = localities ? "Name/SS#" + std::string(17, ' ') +
                                           "Event        Date    Age  ST     Place (Iss./Res.)"
                                     : "Name/SS#" + std::string(16, ' ') +
                                           "Event         Date    Age  Place (Iss./Res.)";
    std::vector<std::string> lines{pdf_title(w, 1), "", pdf_ruler(r), heading, pdf_ruler(r)};
    if (!localities) lines.push_back("");
    for (const PdfPerson& p : pdf_people(persons)) {
        std::vector<std::string> entries;
        for (auto& e : p.res) entries.push_back("R:  " + e);
        for (auto& e : p.ben) entries.push_back("B:  " + e);
        std::string one = pdf_pad(p.cname, 27) + " B: " + p.bdate + "   (" + p.age + ")  " + p.bst;
        std::string two = pdf_pad(p.ss, 27) + " D: " + p.ddate + "         " + p.dst;
        if (localities) {
            one += "     " + pdf_pad(entries[0], 51);
            two += "     " + pdf_pad(entries.size() > 1 ? entries[1] : "", 51);
        }
        lines.push_back(one);
        lines.push_back(two);
        for (size_t i = 2; localities && i < entries.size(); ++i)
            lines.push_back(std::string(58, ' ') + pdf_pad(entries[i], 51));
        lines.push_back("");
    }
    c.pages.push_back(lines);
    return c;
}

// "Single line format, no localities": one line per person, 88 columns.
inline PdfLayoutCase pdf_single_line(int persons) {
    PdfLayoutCase c{"single line", std::string{27, '!', 4}, 7, 72.0 * 7 / 120, {}};
    std::vector<std::string> lines{pdf_title(88, 1), "", pdf_ruler(44),
                                   "Name    " + std::string(18, ' ') +
                                       "SS#            Birth St/Date" + std::string(4, ' ') +
                                       "    Death St/Date       Age",
                                   pdf_ruler(44)};
    for (const PdfPerson& p : pdf_people(persons))
        lines.push_back(pdf_pad(p.cname, 25) + " " + p.ss + "    (" + p.bst + ") " + p.bdate +
                        "     (" + p.dst + ") " + p.ddate + "   (" + p.age + ")");
    c.pages.push_back(lines);
    return c;
}

// "Single line format, with localities" at 132 or 160 columns: the main line
// and a continuation line for every further pair of locality entries.
inline PdfLayoutCase pdf_localities(bool wide, int persons) {
    PdfLayoutCase c{wide ? "localities 160" : "localities 132",
                    std::string{27, '!', char(wide ? 5 : 4)},
                    wide ? 4 : 1,
                    wide ? 3.6 : 72.0 * 7 / 120,
                    {}};
    size_t name = wide ? 25 : 22, entry = wide ? 37 : 28, lead = wide ? 78 : 75;
    std::string heading = "Name    " + std::string(wide ? 18 : 15, ' ') +
                          "SS#          Birth St/Date" + " " +
                          "    Death St/Date    Age  Zip    Resident Localities" +
                          std::string(wide ? 14 : 5, ' ') + "Benefit Localities";
    std::vector<std::string> lines{pdf_title(wide ? 151 : 135, 1), "", pdf_ruler(wide ? 78 : 68),
                                   heading, pdf_ruler(wide ? 78 : 68)};
    for (const PdfPerson& p : pdf_people(persons)) {
        auto entry_at = [&](const std::vector<std::string>& v, size_t i) {
            return pdf_pad(i < v.size() ? v[i] : "", entry);
        };
        lines.push_back(pdf_pad(p.cname, name) + " " + p.ss + "  (" + p.bst + ") " + p.bdate +
                        "  (" + p.dst + ") " + p.ddate + " (" + p.age + ") " + entry_at(p.res, 0) +
                        "   " + entry_at(p.ben, 0));
        for (size_t i = 1; i < p.res.size() || i < p.ben.size(); ++i)
            lines.push_back(std::string(lead, ' ') + " " + entry_at(p.res, i) + "   " +
                            entry_at(p.ben, i));
    }
    c.pages.push_back(lines);
    return c;
}

// Splits the first page's person lines over pages of `per_page` lines each,
// every page under its own header (the first `header` lines, page number
// counted on), and adds the end of the run to the last page.
inline PdfLayoutCase pdf_paged(PdfLayoutCase c, size_t header, size_t per_page, int title_width) {
    std::vector<std::string> all = c.pages[0];
    std::vector<std::string> head(all.begin(), all.begin() + header);
    c.pages.clear();
    for (size_t i = header; i < all.size() || c.pages.empty(); i += per_page) {
        std::vector<std::string> page = head;
        page[0] = pdf_title(title_width, int(c.pages.size()) + 1);
        for (size_t j = i; j < i + per_page && j < all.size(); ++j) page.push_back(all[j]);
        c.pages.push_back(page);
    }
    c.pages.back().push_back("");
    c.pages.back().push_back("Total:" + std::string(1, ' ') + pdf_right(42, 10));
    return c;
}

inline std::string pdf_stream(const PdfLayoutCase& c) {
    std::string margin(c.margin, ' ');
    std::string s = "\r\n" + c.setup;
    for (size_t p = 0; p < c.pages.size(); ++p) {
        if (p > 0) s += "\f\r" + margin;
        for (const std::string& line : c.pages[p]) s += "\r\n" + margin + line;
    }
    return s + "\f\r" + margin;
}
