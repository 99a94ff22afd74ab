// The printer-stream interpreter: bytes in, sheets of positioned text out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/pdfprint.h"

// Readable failure messages (found by gtest next to PdfRun).
void PrintTo(const PdfRun& r, std::ostream* os) {
    *os << "{line " << r.line << ", x " << r.x << ", advance " << r.advance << ", \"" << r.text
        << "\"}";
}

namespace {

std::string esc_bang(int n) { return std::string{27, '!', static_cast<char>(n)}; }

constexpr double PICA = 7.2, ELITE = 6, CONDENSED = 4.2, TINY = 3.6;

std::vector<PdfSheet> interpret(const std::string& bytes, size_t chunk = 0,
                                int sheet_lines = PDF_SHEET_LINES) {
    PdfStream s;
    s.sheet_lines = sheet_lines;
    std::vector<PdfSheet> done;
    if (chunk == 0) chunk = bytes.size() ? bytes.size() : 1;
    for (size_t i = 0; i < bytes.size(); i += chunk)
        pdf_interpret(s, bytes.data() + i, std::min(chunk, bytes.size() - i), done);
    pdf_flush(s, done);
    return done;
}

// The runs of a stream that fits on one sheet.
std::vector<PdfRun> runs_of(const std::string& bytes) {
    std::vector<PdfSheet> sheets = interpret(bytes);
    EXPECT_EQ(sheets.size(), 1u) << "stream: " << testing::PrintToString(bytes);
    return sheets.empty() ? std::vector<PdfRun>{} : sheets[0].runs;
}

TEST(PdfStream, LinesAndBlanksPlaceTextOnTheGrid) {
    // Leading and trailing blanks only move the head; blanks between words stay in the run.
    EXPECT_EQ(runs_of("\r\nAB\r\n  C  D   \r\n\r\n    E"),
              (std::vector<PdfRun>{
                  {1, 0, PICA, "AB"}, {2, 2 * PICA, PICA, "C  D"}, {4, 4 * PICA, PICA, "E"}}));
    // CR alone returns to the left edge on the same line: a new run there.
    EXPECT_EQ(runs_of("ABC\rX"), (std::vector<PdfRun>{{0, 0, PICA, "ABC"}, {0, 0, PICA, "X"}}));
    // LF alone keeps the column.
    EXPECT_EQ(runs_of("AB\nC"),
              (std::vector<PdfRun>{{0, 0, PICA, "AB"}, {1, 2 * PICA, PICA, "C"}}));
}

TEST(PdfStream, PitchCommands) {
    struct Case {
        std::string setup;
        double advance;
    } cases[] = {
        {"", PICA},
        {esc_bang(0), PICA},
        {esc_bang(1), ELITE},
        {esc_bang(4), CONDENSED},
        {esc_bang(5), TINY},
        {"\x0f", CONDENSED},
        {esc_bang(1) + "\x0f", TINY},  // SI on elite: condensed elite
        {"\x1b\x0f", CONDENSED},       // ESC SI is condensed as well
        {"\x0f" + esc_bang(0), PICA},  // master select replaces condensed
        {"\x0f\x12", PICA},            // DC2 cancels condensed
        {esc_bang(0x0c), CONDENSED},   // other bits of the master select are ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs_of("\r\n" + c.setup + "\r\n  AB"),
                  (std::vector<PdfRun>{{2, 2 * c.advance, c.advance, "AB"}}))
            << testing::PrintToString(c.setup);
    }
}

TEST(PdfStream, PitchChangeInTheLineStartsARunWhereTheHeadStands) {
    EXPECT_EQ(runs_of("AB\x1b!\x04"
                      "CD\x1b!\x04"
                      "E"),
              (std::vector<PdfRun>{{0, 0, PICA, "AB"}, {0, 2 * PICA, CONDENSED, "CDE"}}));
}

TEST(PdfStream, ControlBytesAndUnknownCommandsPrintNothing) {
    // BEL, NUL, BS, TAB and ESC @ (dropped with its command byte) leave the run whole.
    EXPECT_EQ(runs_of(std::string("A\x07"
                                  "B\0C\x08\x09\x1b@D",
                                  10)),
              (std::vector<PdfRun>{{0, 0, PICA, "ABCD"}}));
}

TEST(PdfStream, CodePage437Glyphs) {
    EXPECT_EQ(runs_of("\xc4\xcd\xb3\xda \x81\xe1\x7f\x9c\xf8"),
              (std::vector<PdfRun>{{0, 0, PICA, "─═│┌ üß⌂£°"}}));
}

TEST(PdfStream, OneSheetPerFormFeed) {
    struct Case {
        std::string bytes;
        std::vector<size_t> runs_per_sheet;
    } cases[] = {
        {"", {}},
        {"\r\n\x1b!\x04\r\n   ", {}},          // set-up and blanks print nothing
        {"\f", {0}},                           // a form feed ejects a blank sheet
        {"\r\nA\f\r   \r\nB\f\r   ", {1, 1}},  // final form feed: no blank sheet after it
        {"\r\nA\f\r\r\nB", {1, 1}},            // the last sheet leaves at the end of the stream
        {"A\f\fB\f", {1, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PdfSheet> sheets = interpret(c.bytes);
        std::vector<size_t> counts;
        for (const PdfSheet& s : sheets) counts.push_back(s.runs.size());
        EXPECT_EQ(counts, c.runs_per_sheet) << testing::PrintToString(c.bytes);
    }
    // After a form feed the head is at the top of form and the left edge.
    std::vector<PdfSheet> sheets = interpret("\r\n\r\n   A\fB");
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].runs, (std::vector<PdfRun>{{0, 0, PICA, "B"}}));
}

TEST(PdfStream, TextBelowTheLastLineContinuesOnTheNextSheet) {
    // Letter holds lines 0..64 and A4, from the same top of form, lines 0..68.
    for (const PdfPaper& paper : {PDF_LETTER, PDF_A4}) {
        const int lines = paper.sheet_lines;
        SCOPED_TRACE(lines);
        std::string stream = "top";
        for (int i = 1; i < lines; ++i) stream += "\r\nL" + std::to_string(i);
        stream += "\r\n\r\n\r\nnext\f\r";
        std::vector<PdfSheet> sheets = interpret(stream, 0, lines);
        ASSERT_EQ(sheets.size(), 2u);
        ASSERT_EQ(sheets[0].runs.size(), size_t(lines));
        EXPECT_EQ(sheets[0].runs.back(),
                  (PdfRun{lines - 1, 0, PICA, "L" + std::to_string(lines - 1)}));
        EXPECT_EQ(sheets[1].runs, (std::vector<PdfRun>{{2, 0, PICA, "next"}}));
        // Line feeds past the bottom with nothing printed there eject no extra sheet.
        std::string feeds = "A" + std::string(size_t(lines) + 1, '\n') + "\f";
        EXPECT_EQ(interpret(feeds, 0, lines).size(), 1u);
    }
    EXPECT_EQ(PDF_LETTER.sheet_lines, 65);
    EXPECT_EQ(PDF_A4.sheet_lines, 69);
}

TEST(PdfStream, PaperNamesAsTheSystemGivesThem) {
    struct Case {
        const char* name;
        PdfPaper paper;
    } cases[] = {{"a4", PDF_A4},         {"A4", PDF_A4},         {" a4\n", PDF_A4},
                 {"letter", PDF_LETTER}, {"Letter", PDF_LETTER}, {"legal", PDF_LETTER},
                 {"", PDF_LETTER},       {"a4x", PDF_LETTER}};
    for (const Case& c : cases) EXPECT_EQ(pdf_paper_named(c.name), c.paper) << c.name;

    // PAPERSIZE comes before /etc/papersize.
    const char* old = std::getenv("PAPERSIZE");
    std::string saved = old ? old : "";
    setenv("PAPERSIZE", "a4", 1);
    EXPECT_EQ(pdf_system_paper(), PDF_A4);
    setenv("PAPERSIZE", "letter", 1);
    EXPECT_EQ(pdf_system_paper(), PDF_LETTER);
    if (old) setenv("PAPERSIZE", saved.c_str(), 1);
    else unsetenv("PAPERSIZE");
}

TEST(PdfStream, PrintLineOfEightInches) {
    // 80 columns of pica, 96 of elite, 137 of condensed and 160 of condensed
    // elite fit; the next character goes to the start of the next line.
    struct Case {
        std::string setup;
        int fit;
        double advance;
    } cases[] = {{"", 80, PICA},
                 {"\x1b!\x01", 96, ELITE},
                 {"\x0f", 137, CONDENSED},
                 {"\x1b!\x05", 160, TINY}};
    for (const Case& c : cases) {
        std::string text(c.fit, 'x');
        EXPECT_EQ(runs_of(c.setup + text + "yz"),
                  (std::vector<PdfRun>{{0, 0, c.advance, text}, {1, 0, c.advance, "yz"}}))
            << c.fit;
    }
}

TEST(PdfStream, ChunkBoundariesDoNotMatter) {
    std::string stream = "\r\n\x1b!\x05\r\n    HEAD \xc4\xc4\r\n    a  b\x0f"
                         "c\f\r    \r\n\x1b!\x01x\f\r";
    std::vector<PdfSheet> whole = interpret(stream);
    std::vector<PdfSheet> bytewise = interpret(stream, 1);
    ASSERT_EQ(whole.size(), 2u);
    ASSERT_EQ(bytewise.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(bytewise[i].runs, whole[i].runs);
}

}  // namespace
