/*
 * Turns CP437 text and table records into CSV rows and checks whether a file's first line is a
 * given header. Both exports send the table's records through put_rows into a TioWriter; the
 * adding one first copies the old file's bytes. Quoting and conversion to UTF-8 happen in
 * csv_put_field for header names and values alike, so a header built here can be compared byte for
 * byte with a file's first line.
 */
#include "platform/csv.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/table.h"
#include "platform/table_io.h"

namespace {
constexpr size_t COPY_CHUNK = 256 * 1024;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Bytes 0x80-0xFF become their glyph's UTF-8 text; ASCII (CR and LF
// included) stays as it is.
void put_utf8(std::string& out, std::string_view cp437_text) {
    for (char c : cp437_text) {
        // Where char is signed, a byte such as 0xC9 would be negative and pass for ASCII below; as
        // unsigned it is 201.
        auto code = static_cast<unsigned char>(c);
        if (code < 0x80) out.push_back(c);
        else out.append(cp437_utf8(code));
    }
}

std::string_view trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

std::string header_row(const Table* t) {
    std::vector<std::string> names;
    for (int i = 0; i < tbl_field_count(t); ++i) names.push_back(tbl_field(t, i).name);
    return csv_header(names);
}

// The records of `t` as rows, after whatever the writer already holds.
void put_rows(Table* t, TioWriter& w) {
    std::string row;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        row.clear();
        for (int i = 0; i < tbl_field_count(t); ++i)
            csv_put_field(row, size_t(i), trim_right(tbl_view(t, i)));
        row.append(CSV_ROW_END);
        tio_writer_put(w, row.data(), row.size());
    }
}

// Reads up to buf.size() bytes from the current position: fewer only at
// the end of the file.
size_t read_full(int fd, std::array<char, COPY_CHUNK>& buf, const std::string& path) {
    // Only a count of 0 is the end; a short read just goes on, so the first chunk is as full as
    // the file allows.
    size_t got = 0;
    while (got < buf.size()) {
        size_t n = tio_read(fd, buf.data() + got, buf.size() - got, path);
        if (n == 0) break;
        got += n;
    }
    return got;
}
}  // namespace

void csv_put_field(std::string& row, size_t index, std::string_view cp437_text) {
    if (index > 0) row.push_back(',');
    if (cp437_text.find_first_of(",\"\r\n") == std::string_view::npos) {
        put_utf8(row, cp437_text);
        return;
    }
    row.push_back('"');
    // Each pass copies up to the next quote and writes two in its place: a"b becomes "a""b".
    // Without a further quote the count is larger than what is left, and substr stops at the end
    // of the text.
    for (size_t at = 0;;) {
        size_t quote = cp437_text.find('"', at);
        put_utf8(row, cp437_text.substr(at, quote - at));
        if (quote == std::string_view::npos) break;
        row.append("\"\"");
        at = quote + 1;
    }
    row.push_back('"');
}

bool csv_file_name(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'c' && (ext[2] | 0x20) == 's' &&
           (ext[3] | 0x20) == 'v';
}

bool csv_first_line_is(std::string_view first_bytes, std::string_view header) {
    if (first_bytes.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        first_bytes.remove_prefix(UTF8_BOM.size());
    if (first_bytes.substr(0, header.size()) != header) return false;
    std::string_view rest = first_bytes.substr(header.size());
    // What follows must end the line: for header A,B the text A,B,C is refused, as its rest starts
    // with a comma.
    return rest.empty() || rest[0] == '\n' || rest.substr(0, 2) == "\r\n";
}

std::string csv_header(const std::vector<std::string>& names) {
    std::string row;
    for (size_t i = 0; i < names.size(); ++i) csv_put_field(row, i, names[i]);
    return row;
}

int csv_file_has_header(const std::string& path, std::string_view header) {
    int fd = tio_try_open_read(path);
    if (fd < 0) return errno;
    // The header, a byte-order mark before it and the line end after it.
    std::string start(header.size() + 8, '\0');
    // The buffer has room for the 3 bytes of a mark and the 2 of CR LF, so a header with nothing
    // after it means that the file ends there.
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, start.data() + got, start.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before tio_close, which may change errno.
            int err = errno;
            tio_close(fd);
            return err;
        }
        got += size_t(n);
        if (n == 0 || got == start.size()) break;
    }
    tio_close(fd);
    // Cuts off the unread zero bytes; after a header without a line end they would count as more
    // text.
    start.resize(got);
    return csv_first_line_is(start, header) ? 0 : -1;
}

void csv_export_table(const std::string& table_path, const std::string& text_path) {
    Table* t = tbl_open_read(table_path);
    tbl_stream_reads(t);
    TioWriter w;
    tio_writer_open(w, text_path);
    std::string head = header_row(t);
    head.append(CSV_ROW_END);
    tio_writer_put(w, head.data(), head.size());
    put_rows(t, w);
    tio_writer_close(w);
    tbl_close(t);
}

void csv_export_table_after(const std::string& table_path, const std::string& old_path,
                            const std::string& text_path) {
    Table* t = tbl_open_read(table_path);
    int old_fd = tio_open_read(old_path);
    static std::array<char, COPY_CHUNK> buf;  // one copy at a time, on the program's thread
    size_t n = read_full(old_fd, buf, old_path);
    // Checked before text_path is opened for writing. fail_fatal does not return, so both files
    // are closed ahead of it.
    if (!csv_first_line_is(std::string_view(buf.data(), n), header_row(t))) {
        tio_close(old_fd);
        tbl_close(t);
        fail_fatal("No CSV header line in " + old_path);
    }
    tbl_stream_reads(t);
    TioWriter w;
    tio_writer_open(w, text_path);
    char last = '\n';
    while (n > 0) {
        // The first pass writes the chunk the header check has already read.
        tio_writer_put(w, buf.data(), n);
        last = buf[n - 1];
        n = read_full(old_fd, buf, old_path);
    }
    tio_close(old_fd);
    // Without a line end, the old last row and the first new one would run together. An LF alone
    // is enough.
    if (last != '\n') tio_writer_put(w, CSV_ROW_END.data(), CSV_ROW_END.size());
    put_rows(t, w);
    tio_writer_close(w);
    tbl_close(t);
}
