// Helpers of the PDF tests: a scratch folder, poppler's tools, the text of a
// PDF's pages as pdftotext -layout gives it, and the same lines taken from
// the raw printer bytes.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/pdfprint.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace pdftest {

namespace fs = std::filesystem;

// A scratch folder (the current directory while it lives).
struct TempDir : support::ScratchFolder {
    fs::path path = dir;
    TempDir() : ScratchFolder("mrt_pdf") {}
};

inline std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << command;
    return out;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Feeds the stream in small pieces, as the printer device does line by line.
inline void write_pdf(const std::string& stream, const fs::path& target,
                      const PdfPaper& paper = PDF_LETTER) {
    PdfJob* job = pdf_begin(target.string(), "", paper);
    for (size_t i = 0; i < stream.size(); i += 13)
        pdf_feed(job, stream.data() + i, std::min<size_t>(13, stream.size() - i));
    pdf_end(job);
}

inline int page_count(const fs::path& pdf) {
    std::smatch m;
    std::string info = run("pdfinfo " + quoted(pdf));
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// A field of pdfinfo's report ("Title", "Creator", "Page size"), as shown.
inline std::string pdf_info(const fs::path& pdf, const std::string& field) {
    std::smatch m;
    std::string info = run("pdfinfo " + quoted(pdf));
    return std::regex_search(info, m, std::regex("(^|\n)" + field + ": *([^\n]*)")) ? m[2].str()
                                                                                    : "(none)";
}

inline std::string collapse_blanks(const std::string& line) {
    std::string out;
    std::istringstream words(line);
    for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
}

// pdftotext -layout per page: the non-empty lines with blank runs collapsed
// (its spacing is an estimate, so exact columns are checked from word positions).
inline std::vector<std::vector<std::string>> layout_pages(const fs::path& pdf) {
    std::string text = run("pdftotext -layout " + quoted(pdf) + " -");
    std::vector<std::vector<std::string>> pages(1);
    for (char c : text) {
        if (c == '\f') pages.emplace_back(1);
        else if (c == '\n') pages.back().emplace_back();
        else {
            if (pages.back().empty()) pages.back().emplace_back();
            pages.back().back() += c;
        }
    }
    if (pages.size() > 1 && pages.back().size() <= 1)
        pages.pop_back();  // after the final form feed
    for (auto& page : pages) {
        std::vector<std::string> kept;
        for (auto& line : page)
            if (!collapse_blanks(line).empty()) kept.push_back(collapse_blanks(line));
        page = kept;
    }
    return pages;
}

// The lines of each page of a raw printout, printer commands taken out and
// characters as their code page 437 glyphs.
inline std::vector<std::vector<std::string>> raw_pages(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    auto end_line = [&] {
        if (!collapse_blanks(line).empty()) pages.back().push_back(collapse_blanks(line));
        line.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        char b = bytes[i];
        if (b == 27 && i + 2 < bytes.size() && bytes[i + 1] == '!') i += 2;
        else if (b == '\n') end_line();
        else if (b == '\f') {
            end_line();
            pages.emplace_back();
        } else if (static_cast<unsigned char>(b) >= ' ') {
            line += cp437_utf8(static_cast<unsigned char>(b));
        }
    }
    end_line();
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

}  // namespace pdftest
