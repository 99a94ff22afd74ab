// Printer output rendered into a PDF instead of sent raw.
//
// The bytes the program sends to an Epson-compatible printer are interpreted
// the way the printer would lay them out on continuous paper (US Letter, or
// A4 where the system says so, see pdf_system_paper): CR
// back to the left edge, LF one line down (6 lines per inch), FF to the next
// sheet, ESC ! n for the pitch, SI for condensed print; other control bytes
// are ignored and every other byte prints as its code page 437 glyph.
//
// The interpreter keeps at most one sheet of text; each finished sheet is
// drawn as one PDF page with a monospace font, so the text stays searchable
// and copyable. The PDF is written under a temporary name in the target's
// folder and renamed over the target when the job ends.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Sheet geometry in points (1/72 inch). The print lines stand at the same
// place from the top-left corner on every paper.
constexpr double PDF_PAGE_WIDTH = 612;   // US Letter: 8.5 in
constexpr double PDF_PAGE_HEIGHT = 792;  // 11 in
constexpr double PDF_LEFT_EDGE = 18;     // 0.25 in: column 1 of the print line
constexpr double PDF_PRINT_WIDTH = 576;  // 8 in: the print line of a narrow carriage
constexpr double PDF_TOP_EDGE = 12;      // 1/6 in: top of form, above line 0
constexpr double PDF_LINE_HEIGHT = 12;   // 6 lines per inch
constexpr int PDF_SHEET_LINES = 65;      // on Letter, lines 0..64 fit below the top of form

// A paper size and the number of lines that fit on it below the top of form.
struct PdfPaper {
    double width = PDF_PAGE_WIDTH;
    double height = PDF_PAGE_HEIGHT;
    int sheet_lines = PDF_SHEET_LINES;
    bool operator==(const PdfPaper&) const = default;
};
constexpr PdfPaper PDF_LETTER{};
constexpr PdfPaper PDF_A4{595, 842, 69};  // 210 x 297 mm in whole points

// The paper of a name as the system's paper convention gives it ("a4",
// "letter", any letter case, blanks around ignored); any other name is Letter.
PdfPaper pdf_paper_named(std::string_view name);
// The system's paper: the PAPERSIZE environment variable, else the first
// word of /etc/papersize (lines starting with # skipped), else Letter.
PdfPaper pdf_system_paper();

// Width of one character in points for ESC ! n bits 0 (elite) and 2 (condensed):
// pica 10, elite 12, condensed 17.14, condensed elite 20 characters per inch.
double pdf_pitch(bool elite, bool condensed);

// One stretch of text on one line in one pitch, leading and trailing blanks
// left out. x is measured from the left edge of the print line.
struct PdfRun {
    int line = 0;
    double x = 0;
    double advance = 0;  // points per character
    std::string text;    // UTF-8
    bool operator==(const PdfRun&) const = default;
};

struct PdfSheet {
    std::vector<PdfRun> runs;
};

// The printer's state while it takes bytes.
struct PdfStream {
    int line = 0;
    double x = 0;
    bool elite = false;
    bool condensed = false;
    int escape = 0;                     // 0 plain, 1 after ESC, 2 after ESC !
    int sheet_lines = PDF_SHEET_LINES;  // lines of the paper
    bool in_run = false;                // the next character printed may extend sheet.runs.back()
    int pending_blanks = 0;             // blanks printed since that run's last character
    PdfSheet sheet;                     // the sheet under the print head
};

// Takes the next bytes of the stream; every sheet that leaves the printer (at a
// form feed, or when the text runs past the bottom of the paper) is appended
// to `done`.
void pdf_interpret(PdfStream& s, const char* bytes, size_t n, std::vector<PdfSheet>& done);
// End of the stream: the sheet under the print head leaves the printer when
// anything is printed on it (a printer ejects no sheet without a form feed,
// so a final form feed leaves no blank page behind).
void pdf_flush(PdfStream& s, std::vector<PdfSheet>& done);

// A printer target that names a PDF file: it ends in ".pdf", any letter case.
bool pdf_target(const std::string& target);
// A PDF target is ready when its folder exists and takes the temporary file
// that printing makes there (made for the test and removed again).
bool pdf_ready(const std::string& final_path);

// One printout into one PDF file on `paper`, with the document title `title`
// (UTF-8; bytes that are not UTF-8 become "?") and the creator "MRT PRINT".
// pdf_begin opens the temporary file (an open
// failure goes to the error routine, which may retry); pdf_feed takes bytes;
// pdf_end renders the last sheet, closes the PDF and renames it over
// final_path, then frees the job. A printout without any text (nothing but a
// form feed, as when a run is cancelled before it printed) writes no file, so
// an earlier report of the same name is kept.
struct PdfJob;
PdfJob* pdf_begin(const std::string& final_path, const std::string& title, const PdfPaper& paper);
void pdf_feed(PdfJob* job, const char* bytes, size_t n);
void pdf_end(PdfJob* job);
