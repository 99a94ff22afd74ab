// Printouts rendered into PDF files, read back with poppler's pdftotext and
// pdftoppm: pages, text, columns, lines and the ink on the paper.
#include "platform/failure.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pdf_layouts.h"
#include "platform/pdf_poppler.h"
#include "platform/pdfprint.h"

namespace {

using namespace pdftest;

std::string decode_entities(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                            {"&quot;", "\""}, {"&apos;", "'"},
                                                            {"&#39;", "'"},   {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, strlen(from), to);
    return s;
}

// The sheets as text grids: every word of pdftotext -bbox put back at the line
// and column its position gives (columns of the pitch from the left edge of
// the print line, lines of 1/6 inch from the top of form).
std::vector<std::vector<std::string>> grid_pages(const fs::path& pdf, double advance) {
    std::vector<std::vector<std::string>> pages;
    std::istringstream in(run("pdftotext -bbox " + quoted(pdf) + " -"));
    std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" "
                    "yMax=\"([0-9.]+)\">(.*)</word>");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (text.find("<page ") != std::string::npos) pages.emplace_back();
        if (!std::regex_search(text, m, word) || pages.empty()) continue;
        double col = (std::stod(m[1]) - PDF_LEFT_EDGE) / advance;
        EXPECT_NEAR(col, std::round(col), 0.05) << "word off the pitch: " << m[3];
        size_t line = size_t((std::stod(m[2]) - PDF_TOP_EDGE) / PDF_LINE_HEIGHT);
        std::vector<std::string>& rows = pages.back();
        if (rows.size() <= line) rows.resize(line + 1);
        std::string& row = rows[line];
        size_t at = size_t(std::lround(col));
        std::string text_of_word =
            decode_entities(m[3]);  // ASCII in these tests: one byte a column
        if (row.size() < at + text_of_word.size()) row.resize(at + text_of_word.size(), ' ');
        row.replace(at, text_of_word.size(), text_of_word);
    }
    return pages;
}

// Bounding box of the ink on a page rendered at 72 dpi (one pixel a point).
struct Ink {
    int width = 0, height = 0;
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink render(const fs::path& pdf, int page, const fs::path& dir) {
    fs::path out = dir / ("page" + std::to_string(page));
    run("pdftoppm -gray -r 72 -singlefile -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " " + quoted(pdf) + " " + quoted(out));
    std::ifstream in(out.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    Ink ink;
    in >> magic >> ink.width >> ink.height >> maxval;
    in.get();
    std::vector<unsigned char> px(size_t(ink.width) * ink.height);
    in.read(reinterpret_cast<char*>(px.data()), px.size());
    EXPECT_EQ(magic, "P5");
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (px[size_t(y) * ink.width + x] < 128) {
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

// The rows a sheet should show: the report lines with the margin in front,
// below the set-up line (first page) or the form feed's line (later pages).
std::vector<std::string> expected_rows(const PdfLayoutCase& c, size_t page) {
    std::vector<std::string> rows(page == 0 ? 2 : 1);
    for (const std::string& line : c.pages[page]) {
        std::string row = std::string(c.margin, ' ') + line;
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row.find_first_not_of(' ') == std::string::npos ? "" : row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

struct LayoutCase {
    PdfLayoutCase layout;
    int last_column;  // column of the print line (margin included) that the widest line reaches
};

std::vector<LayoutCase> layout_cases() {
    return {
        {pdf_paged(pdf_text_style(false, 25), 6, 54, 71), 0},
        {pdf_paged(pdf_text_style(true, 30), 5, 56, 129), 0},
        {pdf_paged(pdf_single_line(120), 5, 55, 88), 0},  // full pages of 55 persons
        {pdf_paged(pdf_localities(false, 60), 5, 56, 135), 136},
        {pdf_paged(pdf_localities(true, 60), 5, 56, 151), 160},
    };
}

TEST(PdfFile, EachLayoutGivesOnePagePerFormFeedWithItsLinesInPlace) {
    TempDir dir;
    for (const LayoutCase& lc : layout_cases()) {
        const PdfLayoutCase& c = lc.layout;
        SCOPED_TRACE(c.name);
        std::string stream = pdf_stream(c);
        fs::path pdf = dir.path / "report.pdf";
        write_pdf(stream, pdf);

        int form_feeds = int(std::count(stream.begin(), stream.end(), '\f'));
        ASSERT_GE(c.pages.size(), 2u);
        EXPECT_EQ(page_count(pdf), form_feeds);
        EXPECT_EQ(form_feeds, int(c.pages.size()));

        std::vector<std::vector<std::string>> grid = grid_pages(pdf, c.advance);
        std::vector<std::vector<std::string>> layout = layout_pages(pdf);
        ASSERT_EQ(grid.size(), c.pages.size());
        ASSERT_EQ(layout.size(), c.pages.size());
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            std::vector<std::string> rows = expected_rows(c, p);
            EXPECT_EQ(grid[p], rows);
            std::vector<std::string> lines;
            for (const std::string& row : rows)
                if (!row.empty()) lines.push_back(collapse_blanks(row));
            EXPECT_EQ(layout[p], lines);

            Ink ink = render(pdf, int(p) + 1, dir.path);
            EXPECT_EQ(ink.width, 612);
            EXPECT_EQ(ink.height, 792);
            ASSERT_GE(ink.left, 0) << "blank page";
            EXPECT_GE(ink.left, PDF_LEFT_EDGE + c.margin * c.advance - 1);
            EXPECT_LE(ink.right, PDF_LEFT_EDGE + PDF_PRINT_WIDTH);
            EXPECT_GE(ink.top, PDF_TOP_EDGE);
            EXPECT_LT(ink.bottom, 792 - 12);
            if (lc.last_column > 0 && p == 0) {
                // The last column of the widest line is on the paper, inside the right margin.
                EXPECT_GE(ink.right, PDF_LEFT_EDGE + (lc.last_column - 1) * c.advance);
            }
        }
    }
}

// On A4 the lines stand where they stand on Letter, from the top-left
// corner; the sheet is 595 x 842 points and holds four lines more.
TEST(PdfFile, A4PagesKeepTheLinesInPlace) {
    TempDir dir;
    const PdfLayoutCase c = pdf_paged(pdf_localities(true, 60), 5, 56, 151);
    std::string stream = pdf_stream(c);
    // A last page longer than Letter's 65 lines and shorter than A4's 69.
    for (int i = 0; i < 66; ++i) stream += "\r\n    LINE " + std::to_string(i);
    stream += "\f\r";
    fs::path letter = dir.path / "letter.pdf", a4 = dir.path / "a4.pdf";
    write_pdf(stream, letter, PDF_LETTER);
    write_pdf(stream, a4, PDF_A4);

    EXPECT_EQ(pdf_info(a4, "Page size"), "595 x 842 pts (A4)");
    EXPECT_EQ(pdf_info(letter, "Page size"), "612 x 792 pts (letter)");
    std::vector<std::vector<std::string>> on_letter = grid_pages(letter, c.advance);
    std::vector<std::vector<std::string>> on_a4 = grid_pages(a4, c.advance);
    ASSERT_EQ(on_a4.size(), c.pages.size() + 1);
    ASSERT_EQ(on_letter.size(), c.pages.size() + 2);  // the long page goes on over two sheets
    for (size_t p = 0; p < c.pages.size(); ++p) EXPECT_EQ(on_a4[p], on_letter[p]) << p;
    EXPECT_EQ(on_a4.back().size(), 67u);  // line 0 empty, then the 66 lines
    EXPECT_EQ(on_a4.back().back(), "    LINE 65");

    Ink letter_ink = render(letter, 1, dir.path), a4_ink = render(a4, 1, dir.path);
    EXPECT_EQ(a4_ink.width, 595);
    EXPECT_EQ(a4_ink.height, 842);
    EXPECT_EQ(a4_ink.left, letter_ink.left);
    EXPECT_EQ(a4_ink.top, letter_ink.top);
    EXPECT_EQ(a4_ink.right, letter_ink.right);
    EXPECT_LE(a4_ink.right, 595);
}

TEST(PdfFile, TitleAndCreator) {
    TempDir dir;
    struct Case {
        std::string title, shown;
    } cases[] = {
        {"VOR text style, no localities - SMITH.GED", "VOR text style, no localities - SMITH.GED"},
        {"Single line format, with localities - M\xC3\xBCLLER.GED",
         "Single line format, with localities - M\xC3\xBCLLER.GED"},
        {"Single line format, no localities - M\xFCLLER.GED",  // not UTF-8
         "Single line format, no localities - M?LLER.GED"},
    };
    for (const Case& c : cases) {
        fs::path pdf = dir.path / "titled.pdf";
        PdfJob* job = pdf_begin(pdf.string(), c.title, PDF_LETTER);
        pdf_feed(job, "\r\nTEXT\f", 7);
        pdf_end(job);
        EXPECT_EQ(pdf_info(pdf, "Title"), c.shown);
        EXPECT_EQ(pdf_info(pdf, "Creator"), "MRT PRINT");
    }
}

TEST(PdfFile, PrintoutWithoutTextWritesNoFileAndKeepsTheOldOne) {
    TempDir dir;
    for (std::string stream :
         {std::string(), std::string("\r\n\x1b!\x04\r\n    "), std::string("\f\r")}) {
        fs::path pdf = dir.path / "empty.pdf";
        write_pdf(stream, pdf);
        EXPECT_FALSE(fs::exists(pdf));
        { std::ofstream(pdf) << "old report"; }
        write_pdf(stream, pdf);
        EXPECT_EQ(support::read_bytes(pdf), "old report");
        fs::remove(pdf);
    }
    EXPECT_TRUE(fs::is_empty(dir.path)) << "a temporary file was left";
}

TEST(PdfFile, CodePage437GlyphsComeOutAsText) {
    TempDir dir;
    fs::path pdf = dir.path / "glyphs.pdf";
    write_pdf("\r\n" + std::string{27, '!', 0} +
                  "\r\n    \xc9\xcd\xcd\xbb M\x81ller Stra\xe1"
                  "e \xda\xc4\xbf\f\r",
              pdf);
    EXPECT_NE(run("pdftotext " + quoted(pdf) + " -").find("╔══╗ Müller Straße ┌─┐"),
              std::string::npos);
}

TEST(PdfFile, TargetIsReplacedOnlyWhenThePrintoutEnds) {
    TempDir dir;
    fs::path pdf = dir.path / "Report.PDF";
    { std::ofstream(pdf) << "old report"; }
    PdfJob* job = pdf_begin(pdf.string(), "", PDF_LETTER);
    std::string page = "\r\nNEW REPORT\f\r";
    pdf_feed(job, page.data(), page.size());
    EXPECT_EQ(support::read_bytes(pdf), "old report");
    pdf_end(job);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Report.PDF"});
    EXPECT_EQ(collapse_blanks(run("pdftotext " + quoted(pdf) + " -")), "NEW REPORT");
}

TEST(PdfFile, WriteFailureEndsTheProgramAndKeepsTheOldReport) {
    TempDir dir;
    fs::path pdf = dir.path / "report.pdf";
    { std::ofstream(pdf) << "old report"; }
    // A file size limit makes the writes fail as a full disk would.
    rlimit old_limit;
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool ended = false;
    try {
        write_pdf(pdf_stream(pdf_paged(pdf_single_line(300), 5, 55, 88)), pdf);
    } catch (const ProgramEnded&) {
        ended = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(ended);
    EXPECT_EQ(support::read_bytes(pdf), "old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1);
}

TEST(PdfFile, ProgramEndDuringAPrintoutLeavesNoTemporaryFile) {
    TempDir dir;
    fs::path pdf = dir.path / "report.pdf";
    { std::ofstream(pdf) << "old report"; }
    EXPECT_EXIT(
        {
            PdfJob* job = pdf_begin(pdf.string(), "", PDF_LETTER);
            pdf_feed(job, "\r\nHALF A REPORT", 15);
            std::exit(1);  // as the error routine ends the program
        },
        testing::ExitedWithCode(1), "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(support::read_bytes(pdf), "old report");
}

TEST(PdfFile, ReadyWhenTheFolderTakesNewFiles) {
    TempDir dir;
    fs::create_directory(dir.path / "sub.pdf");
    EXPECT_TRUE(pdf_ready((dir.path / "report.pdf").string()));
    EXPECT_TRUE(pdf_ready("report.pdf"));  // the current folder
    EXPECT_FALSE(pdf_ready((dir.path / "missing" / "report.pdf").string()));
    EXPECT_FALSE(pdf_ready((dir.path / "sub.pdf").string()));  // a folder, not a file
    // A name that fits, but not the temporary file's name made from it.
    EXPECT_FALSE(pdf_ready((dir.path / (std::string(250, 'r') + ".pdf")).string()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"sub.pdf"});  // the tests left nothing
}

}  // namespace
