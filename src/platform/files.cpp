/*
 * Finds files by DOS-style names on a file system that tells letter cases apart, and lists,
 * deletes, renames, copies and opens them. Paths pass through resolve_path, which corrects one
 * part at a time against the folder's entries, unless the path is in g_listed or g_own and so is
 * used as written. Those two sets are shared with helper threads under g_listed_lock; resolve_path
 * takes that lock itself, so it must not be called while the lock is held. Temporary files stay in
 * g_own until they are forgotten or removed.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// One part (name or extension) against its pattern part. "?" at the end of
// the name may match nothing, as DOS pads both parts with blanks.
bool part_matches(std::string_view pat, std::string_view name) {
    // Iterative glob with one backtrack point for the last "*": linear in
    // practice and never exponential.
    size_t p = 0, n = 0, star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pat.size() && (pat[p] == '?' || upper(pat[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Goes back to the last "*" and lets it take one more character. With *AB against AAB
            // the "*" first takes nothing, B fails against the second A, and on the next try it
            // takes one A and the rest fits.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
    return p == pat.size();
}

// Splits at the last "." into name and extension (extension empty without one).
std::pair<std::string_view, std::string_view> split_ext(std::string_view s) {
    size_t dot = s.rfind('.');
    if (dot == std::string_view::npos) return {s, {}};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

std::string slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool entry_exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an entry.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` but for letter case; the first
// in code order when several do, empty when none does.
std::string entry_ignoring_case(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        // readdir promises no order; keeping the lowest name makes the choice the same each time.
        if (same_letters(entry, name) && (found.empty() || entry < found)) found = entry;
    }
    closedir(d);
    return found;
}

// A drive prefix ("B:") or a directory part cut at a ":" names no folder on
// this system.
bool names_no_folder(const std::string& dir) {
    if (dir.size() >= 2 && dir[1] == ':' &&
        ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z')))
        return true;
    return !dir.empty() && dir.back() == ':';
}

bool is_regular(const std::string& dir, const dirent* e) {
#ifdef DT_REG
    if (e->d_type == DT_REG) return true;
    // A link or an unknown type needs stat, which follows links: a link to a regular file is
    // listed.
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
#endif
    struct stat st;
    std::string path = dir.empty() ? std::string(e->d_name) : dir + "/" + e->d_name;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string mask_directory(const std::string& mask) {
    size_t cut = mask.find_last_of("\\/");
    if (cut == std::string::npos) cut = mask.rfind(':');
    // The separator stays on the result: DATA\*.DBF gives DATA\, and list_matching_files takes
    // what follows that length as the pattern.
    return cut == std::string::npos ? std::string() : mask.substr(0, cut + 1);
}

bool mask_matches(const std::string& pattern, const std::string& name) {
    auto [pat_name, pat_ext] = split_ext(pattern);
    auto [file_name, file_ext] = split_ext(name);
    // The parts are matched apart, so *.* takes README, which has no extension, while * alone does
    // not take A.TXT.
    return part_matches(pat_name, file_name) && part_matches(pat_ext, file_ext);
}

std::vector<std::string> list_matching_files(const std::string& mask, size_t limit) {
    std::vector<std::string> names;
    std::string dir_part = mask_directory(mask);
    if (names_no_folder(dir_part)) return names;
    std::string pattern = mask.substr(dir_part.size());
    std::string dir = resolve_path(dir_part);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    // Names come in the folder's own order, so a limit keeps the first ones read, not the first by
    // name.
    while (names.size() < limit) {
        dirent* e = readdir(d);
        if (!e) break;
        // Leaves out "." and "..", and also the .NAME.new files of temp_path_beside.
        if (e->d_name[0] == '.') continue;
        if (!mask_matches(pattern, e->d_name)) continue;
        if (!is_regular(dir, e)) continue;
        names.emplace_back(e->d_name);
    }
    closedir(d);
    return names;
}

namespace {
// The paths listed_file_path gave: names as a folder listed them, which
// every operation here takes as they stand; and the program's own names,
// taken as written (own_names_as_written, noted temporary files).
// (Helper threads resolve paths too.)
std::mutex g_listed_lock;
std::set<std::string> g_listed;
std::set<std::string> g_own;

bool is_listed(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_listed_lock);
    return g_listed.count(path) != 0 || g_own.count(path) != 0;
}
}  // namespace

std::string resolve_path(const std::string& path) {
    if (is_listed(path)) return path;
    std::string rest = slashes(path);
    std::string out;
    size_t pos = 0;
    if (!rest.empty() && rest[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool missing = false;  // once a folder is missing, nothing below it exists
    while (pos <= rest.size()) {
        size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        std::string comp = rest.substr(pos, end - pos);
        if (!comp.empty()) {
            // An exact name wins over one in another letter case. With folder DATA holding
            // MAIN.DBF, data\Main.dbf becomes DATA/MAIN.DBF; a part that no entry fits is kept as
            // written, so a new file gets the spelling asked for.
            if (!missing && comp != "." && comp != ".." && !entry_exists(out + comp)) {
                std::string other = entry_ignoring_case(out, comp);
                if (other.empty()) missing = true;
                else comp = other;
            }
            out += comp;
        }
        if (end < rest.size() && !out.empty() && out.back() != '/') out += '/';
        pos = end + 1;
    }
    return out;
}

bool file_exists(const std::string& path) { return entry_exists(resolve_path(path)); }

namespace {
bool unlink_file(const std::string& real) {
    struct stat st;
    // Folders are refused; for a link, the link itself goes, not its target.
    if (lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(real.c_str()) == 0;
}
}  // namespace

bool delete_file(const std::string& path) { return unlink_file(resolve_path(path)); }

void own_names_as_written(const std::vector<std::string>& names) {
    // For each name, the entry the case rule would take: the first in code
    // order of those differing only in letter case.
    std::vector<std::string> taken(names.size());
    if (DIR* d = opendir(".")) {
        while (dirent* e = readdir(d)) {
            std::string_view entry = e->d_name;
            for (size_t i = 0; i < names.size(); ++i)
                if (entry != names[i] && same_letters(entry, names[i]) &&
                    (taken[i].empty() || entry < taken[i]))
                    taken[i] = entry;
        }
        closedir(d);
    }
    // For X.TMP, an existing x.tmp is deleted only when X.TMP itself is not there. Once registered
    // below, the name is taken as written and would no longer lead to the other spelling.
    for (size_t i = 0; i < names.size(); ++i)
        if (!taken[i].empty() && !entry_exists(names[i])) unlink_file(taken[i]);
    std::lock_guard<std::mutex> hold(g_listed_lock);
    g_own.insert(names.begin(), names.end());
}

std::string listed_file_path(const std::string& mask, const std::string& name) {
    // Only the folder part is resolved, as the name is already spelled the way the folder lists
    // it. This comes before the lock, which resolve_path takes too and which one thread cannot
    // hold twice.
    std::string dir = resolve_path(mask_directory(mask));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::lock_guard<std::mutex> hold(g_listed_lock);
    return *g_listed.insert(dir + name).first;
}

bool delete_listed_file(const std::string& mask, const std::string& name) {
    return unlink_file(listed_file_path(mask, name));
}

void rename_file(const std::string& from, const std::string& to) {
    std::string source = resolve_path(from), target = resolve_path(to);
    struct stat old_target;
    // The new file takes over the permissions of the regular file it replaces; 07777 leaves out
    // the file type bits. This has to come before the rename, after which the old mode is gone.
    if (::stat(target.c_str(), &old_target) == 0 && S_ISREG(old_target.st_mode))
        ::chmod(source.c_str(), old_target.st_mode & 07777);
    if (std::rename(source.c_str(), target.c_str()) != 0)
        fail_fatal("Rename error " + from + " (" + std::to_string(errno) + ")");
}

namespace {
std::vector<std::string> g_temp_files;
}

std::string temp_path_beside(const std::string& target) {
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // DATA/MAIN.DBF gives DATA/.MAIN.DBF.new. Being in the same folder, it can normally be renamed
    // over the target without crossing file systems.
    return dir + "." + base + ".new";
}

void note_temp_file(const std::string& path) {
    g_temp_files.push_back(path);
    std::lock_guard<std::mutex> hold(g_listed_lock);
    g_own.insert(path);
}
void forget_temp_file(const std::string& path) {
    std::erase(g_temp_files, path);
    std::lock_guard<std::mutex> hold(g_listed_lock);
    g_own.erase(path);
}
void remove_temp_files() {
    // Deleted while still in g_own, so that delete_file takes exactly these paths and not a file
    // in another letter case. The lock follows, because delete_file takes it too.
    for (const std::string& path : g_temp_files) delete_file(path);
    std::lock_guard<std::mutex> hold(g_listed_lock);
    for (const std::string& path : g_temp_files) g_own.erase(path);
    g_temp_files.clear();
}

void copy_file(const std::string& from, const std::string& to) {
    FileHandle in = open_file(from, FileMode::Read);
    FileHandle out = open_file(to, FileMode::Write);
    std::vector<char> buf(1 << 16);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in.get())) > 0) {
        if (std::fwrite(buf.data(), 1, n, out.get()) != n) break;  // close_file reports it
    }
    // fread gives 0 both at the end and on an error; ferror tells them apart but carries no error
    // number, so EIO is reported.
    if (std::ferror(in.get())) fail_fatal("Read error " + from + " (" + std::to_string(EIO) + ")");
    close_file(out, to);
}

void FileCloser::operator()(std::FILE* f) const {
    if (f) std::fclose(f);
}

FileHandle open_file(const std::string& path, FileMode mode) {
    const char* how = "rb";
    switch (mode) {
    case FileMode::Read: how = "rb"; break;
    case FileMode::Write: how = "wb"; break;
    case FileMode::Append: how = "ab"; break;
    case FileMode::Update: how = "r+b"; break;
    }
    for (;;) {
        // Resolved again on each try, so a file put there before Y is answered is found in any
        // letter case.
        std::FILE* f = std::fopen(resolve_path(path).c_str(), how);
        if (f) {
            std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
            return FileHandle(f);
        }
        fail_open(path, errno);
    }
}

void close_file(FileHandle& file, const std::string& path) {
    // Released first, so the handle's closer cannot close the stream a second time.
    std::FILE* f = file.release();
    if (!f) return;
    bool bad = std::ferror(f) != 0;
    int err = bad ? EIO : 0;
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(f) != 0) {
        bad = true;
        err = errno;
    }
    if (bad) fail_fatal("Write error " + path + " (" + std::to_string(err) + ")");
}
