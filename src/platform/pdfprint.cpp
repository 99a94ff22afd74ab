#include "platform/pdfprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cairo_lib.h"
#include "platform/cp437.h"
#include "platform/failure.h"

namespace {

constexpr char ESC = 27, SI = 15, DC2 = 18, LF = 10, CR = 13, FF = 12;

void end_run(PdfStream& s) {
    s.in_run = false;
    s.pending_blanks = 0;
}

void eject(PdfStream& s, std::vector<PdfSheet>& done) {
    done.push_back(std::move(s.sheet));
    s.sheet = PdfSheet{};
    end_run(s);
}

void print_char(PdfStream& s, unsigned char byte, std::vector<PdfSheet>& done) {
    double advance = pdf_pitch(s.elite, s.condensed);
    // A full print line is printed and the head moves to the next line, as
    // the printer does with a line that is longer than its carriage.
    if (s.x + advance > PDF_PRINT_WIDTH + 0.01) {
        s.x = 0;
        ++s.line;
        end_run(s);
    }
    // Continuous paper: text below the last line of a sheet goes on the next.
    while (s.line >= s.sheet_lines) {
        eject(s, done);
        s.line -= s.sheet_lines;
    }
    if (byte == ' ') {
        if (s.in_run) ++s.pending_blanks;
    } else if (s.in_run) {
        std::string& text = s.sheet.runs.back().text;
        text.append(s.pending_blanks, ' ');
        text += cp437_utf8(byte);
        s.pending_blanks = 0;
    } else {
        PdfRun run{s.line, s.x, advance, {}};
        run.text = cp437_utf8(byte);
        s.sheet.runs.push_back(std::move(run));
        s.in_run = true;
        s.pending_blanks = 0;
    }
    s.x += advance;
}

void set_pitch(PdfStream& s, bool elite, bool condensed) {
    if (elite != s.elite || condensed != s.condensed) end_run(s);
    s.elite = elite;
    s.condensed = condensed;
}

}  // namespace

double pdf_pitch(bool elite, bool condensed) {
    if (condensed) return elite ? 72.0 / 20 : 72.0 * 7 / 120;
    return elite ? 72.0 / 12 : 72.0 / 10;
}

void pdf_interpret(PdfStream& s, const char* bytes, size_t n, std::vector<PdfSheet>& done) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (s.escape == 2) {  // ESC ! n: master select
            set_pitch(s, b & 1, b & 4);
            s.escape = 0;
        } else if (s.escape == 1) {
            // ESC SI is condensed as well; any other command is dropped with
            // its command byte (the program sends no other).
            s.escape = b == '!' ? 2 : 0;
            if (b == SI) set_pitch(s, s.elite, true);
        } else if (b == ESC) {
            s.escape = 1;
        } else if (b == CR) {
            s.x = 0;
            end_run(s);
        } else if (b == LF) {
            ++s.line;
            end_run(s);
        } else if (b == FF) {
            eject(s, done);
            s.line = 0;
            s.x = 0;
        } else if (b == SI) {
            set_pitch(s, s.elite, true);
        } else if (b == DC2) {
            set_pitch(s, s.elite, false);
        } else if (b >= 0x20) {
            print_char(s, b, done);
        }
    }
}

void pdf_flush(PdfStream& s, std::vector<PdfSheet>& done) {
    if (!s.sheet.runs.empty()) eject(s, done);
}

PdfPaper pdf_paper_named(std::string_view name) {
    size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return PDF_LETTER;
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "a4" ? PDF_A4 : PDF_LETTER;
}

PdfPaper pdf_system_paper() {
    const char* env = std::getenv("PAPERSIZE");
    if (env != nullptr && *env != '\0') return pdf_paper_named(env);
    std::ifstream file("/etc/papersize");
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        return pdf_paper_named(word);
    }
    return PDF_LETTER;
}

// ---------------------------------------------------------------------------
// Rendering

namespace {

constexpr const char* PDF_FONT = "DejaVu Sans Mono";
constexpr double BASELINE = 9;  // from the top of a line's 12 points

}  // namespace

struct PdfJob {
    std::string final_path;
    std::string temp_path;
    int fd = -1;
    int write_errno = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double unit_advance = 0.6;  // advance of one character at font size 1
    int pages = 0;
    bool has_text = false;  // some sheet carried text
    PdfStream stream;
    std::vector<PdfSheet> done;
};

namespace {

cairo_status_t write_to_job(void* closure, const unsigned char* data, unsigned int length) {
    PdfJob* job = static_cast<PdfJob*>(closure);
    while (length > 0 && job->write_errno == 0) {
        ssize_t n = ::write(job->fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            job->write_errno = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return job->write_errno == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string temp_pattern(const std::string& final_path) {
    size_t slash = final_path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
    return dir + "." + name + ".XXXXXX";
}

void set_up_font(PdfJob* job) {
    cairo_lib()->select_font_face(job->cr, PDF_FONT, CAIRO_FONT_SLANT_NORMAL,
                                  CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = cairo_lib()->font_options_create();
    cairo_lib()->font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_lib()->font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_lib()->set_font_options(job->cr, options);
    cairo_lib()->font_options_destroy(options);
    cairo_lib()->set_font_size(job->cr, 100);
    cairo_text_extents_t extents;
    cairo_lib()->text_extents(job->cr, "M", &extents);
    if (extents.x_advance > 0) job->unit_advance = extents.x_advance / 100;
    cairo_lib()->set_source_rgb(job->cr, 0, 0, 0);
}

void draw_sheet(PdfJob* job, const PdfSheet& sheet) {
    if (!sheet.runs.empty()) job->has_text = true;
    for (const PdfRun& run : sheet.runs) {
        // The font is scaled so that one character fills one column of the
        // pitch: 12 points at pica down to 6 points at condensed elite.
        cairo_lib()->set_font_size(job->cr, run.advance / job->unit_advance);
        cairo_lib()->move_to(job->cr, PDF_LEFT_EDGE + run.x,
                             PDF_TOP_EDGE + run.line * PDF_LINE_HEIGHT + BASELINE);
        cairo_lib()->show_text(job->cr, run.text.c_str());
    }
    cairo_lib()->show_page(job->cr);
    ++job->pages;
}

void draw_done(PdfJob* job) {
    for (const PdfSheet& sheet : job->done) draw_sheet(job, sheet);
    job->done.clear();
}

// Temporary files of printouts not yet ended. When the program ends in the
// middle of a printout (the error routine's "N"), they are removed at exit
// and the target keeps the last complete report.
std::vector<std::string> g_unfinished;

void remove_unfinished() {
    for (const std::string& temp : g_unfinished) ::unlink(temp.c_str());
}

void track_unfinished(const std::string& temp) {
    static bool registered = false;
    if (!registered) registered = std::atexit(remove_unfinished) == 0;
    g_unfinished.push_back(temp);
}

void untrack_unfinished(const std::string& temp) { std::erase(g_unfinished, temp); }

// The text with every byte that does not belong to a well-formed UTF-8
// sequence replaced by "?" (cairo refuses metadata that is not UTF-8).
std::string valid_utf8(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len > 1 ? c & (0x7F >> len) : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = cp << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates, code points past Unicode, control codes.
        static constexpr uint32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= LEAST[len] && !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF &&
             cp >= 0x20 && cp != 0x7F;
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

// Closes the PDF and the file; the error number of the first failure, or 0.
int close_pdf(PdfJob* job) {
    cairo_status_t status = cairo_lib()->status(job->cr);
    cairo_lib()->destroy(job->cr);
    cairo_lib()->surface_finish(job->surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_lib()->surface_status(job->surface);
    cairo_lib()->surface_destroy(job->surface);
    int err = job->write_errno;
    if (err == 0 && ::fsync(job->fd) != 0) err = errno;
    if (::close(job->fd) != 0 && err == 0) err = errno;
    if (err == 0 && status != CAIRO_STATUS_SUCCESS) err = EIO;
    return err;
}

}  // namespace

bool pdf_target(const std::string& target) {
    if (target.size() < 4) return false;
    std::string end = target.substr(target.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".pdf";
}

bool pdf_ready(const std::string& final_path) {
    if (!cairo_lib()) return false;  // no library to draw the pages with
    struct stat st;
    if (::stat(final_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    std::string dir = folder_of(final_path);
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The temporary file made as printing makes it (a name too long fails here).
    std::string pattern = temp_pattern(final_path);
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(pattern.c_str());
    return true;
}

PdfJob* pdf_begin(const std::string& final_path, const std::string& title, const PdfPaper& paper) {
    if (!cairo_lib()) fail_fatal("PDF printing needs the library libcairo.so.2");
    PdfJob* job = new PdfJob;
    job->final_path = final_path;
    for (;;) {
        std::string pattern = temp_pattern(final_path);
        job->fd = ::mkstemp(pattern.data());
        if (job->fd >= 0) {
            job->temp_path = pattern;
            track_unfinished(pattern);
            break;
        }
        int err = errno;
        try {
            fail_open(final_path, err);
        } catch (...) {
            delete job;
            throw;
        }
    }
    // mkstemp makes the file private; the PDF gets the permissions of any new file.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(job->fd, 0666 & ~mask);
    job->stream.sheet_lines = paper.sheet_lines;
    job->surface =
        cairo_lib()->pdf_surface_create_for_stream(write_to_job, job, paper.width, paper.height);
    if (cairo_lib()->pdf_surface_set_metadata) {
        if (!title.empty())
            cairo_lib()->pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE,
                                                  valid_utf8(title).c_str());
        cairo_lib()->pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATOR,
                                              "MRT PRINT");
    }
    job->cr = cairo_lib()->create(job->surface);
    set_up_font(job);
    return job;
}

void pdf_feed(PdfJob* job, const char* bytes, size_t n) {
    pdf_interpret(job->stream, bytes, n, job->done);
    draw_done(job);
}

void pdf_end(PdfJob* job) {
    pdf_flush(job->stream, job->done);
    draw_done(job);
    if (job->pages == 0) draw_sheet(job, PdfSheet{});
    int err = close_pdf(job);
    std::string temp = job->temp_path, final_path = job->final_path;
    bool has_text = job->has_text;
    delete job;
    if (!has_text) {
        // Blank sheets only: keep whatever report the target holds.
        ::unlink(temp.c_str());
        untrack_unfinished(temp);
        return;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        untrack_unfinished(temp);
        fail_fatal("write error " + final_path + " (" + std::to_string(err) + ")");
    }
    while (::rename(temp.c_str(), final_path.c_str()) != 0) {
        int rename_err = errno;
        try {
            fail_open(final_path, rename_err);
        } catch (...) {
            ::unlink(temp.c_str());
            untrack_unfinished(temp);
            throw;
        }
    }
    untrack_unfinished(temp);
}
