// The file system as the program sees it: DOS-style names and masks on a
// Linux file system.
//
// Paths may use "\" or "/" as the separator ("\" is read as "/"). Letter case:
// the program's names are upper case while Linux names are case-sensitive, so
// a path component that does not exist as written resolves to an existing
// entry whose name differs only in letter case. Every operation below that
// takes a path applies that rule.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The directory part of a DOS mask or path, as typed: everything up to and
// including the last "\" or "/"; without one, up to and including the last
// ":"; otherwise empty. "B:*.GED" -> "B:", "C:\VOR\MRT\*.GED" -> "C:\VOR\MRT\".
std::string mask_directory(const std::string& mask);

// Whether a file name (no directory) matches a DOS wildcard pattern (no
// directory). Name and extension (after the last ".") are matched separately;
// "*" matches any run of characters, "?" any one character or none at the end
// of a part; letters match without regard to case. A pattern without "." only
// matches names without an extension; "*.*" matches every name.
bool mask_matches(const std::string& pattern, const std::string& name);

// The names (no directory) of the ordinary files that match the mask, in the
// order the directory delivers them, at most `limit` of them. Ordinary files
// are regular files (also through a symbolic link); directories, devices,
// sockets, FIFOs and hidden (dot) files are left out. A mask without a
// directory part searches the current directory. A drive prefix ("B:") names
// no folder here, and a folder that is missing or unreadable lists nothing.
std::vector<std::string> list_matching_files(const std::string& mask, size_t limit);

// The Linux path that a DOS-style path names: "\" turned into "/" and each
// component that does not exist as written replaced by an existing entry of
// its folder that differs only in letter case (when there is one). A path
// that listed_file_path gave is already one and stays as it is.
std::string resolve_path(const std::string& path);

// The program's own work files in the current folder, which it alone makes
// and removes (names without a folder): for each of `names` that is missing
// as written, the entry that the case rule would take for it is removed, as
// a run would have taken that one and removed it; all in one read of the
// folder. From then on each name is taken as written: making and removing
// them (a run does so a dozen times) no longer reads the whole folder for
// every name missing, which in a folder of thousands of files cost
// milliseconds each time.
void own_names_as_written(const std::vector<std::string>& names);

// Whether something exists at the path (with the case rule).
bool file_exists(const std::string& path);

// Deletes the file at the path (with the case rule). A file that is not there,
// or that the file system refuses to delete, is left alone without a word;
// the result says whether a file was removed.
bool delete_file(const std::string& path);

// The Linux path of a file that list_matching_files delivered for the mask:
// the mask's directory part with the case rule, then the name exactly as
// listed, so that it never names a different file than the listed one.
// Every operation that takes a path uses it byte for byte (a "\" in the
// name is part of the name).
std::string listed_file_path(const std::string& mask, const std::string& name);

// Deletes the listed file (see listed_file_path) and no other: when it is
// gone, a file whose name differs only in letter case stays. Refusals are
// left alone without a word, as for delete_file.
bool delete_listed_file(const std::string& mask, const std::string& name);

// Renames a file (case rule on both names; an existing target is replaced
// and its permission bits pass to the file that replaces it, so a user's file
// rewritten through a temporary keeps its mode).
// A failure goes to the error routine and ends the program.
void rename_file(const std::string& from, const std::string& to);

// Temporary files beside a user's file (its new content before the rename):
// noted while they exist, so that an ending in between removes them
// (remove_temp_files deletes every one still noted). The program alone names
// them, so while noted each is taken as written (no case rule).
void note_temp_file(const std::string& path);
// The temporary name beside `target`: ".NAME.new" in the same folder.
std::string temp_path_beside(const std::string& target);
void forget_temp_file(const std::string& path);
void remove_temp_files();

// Copies the file `from` byte for byte to `to` (created, or emptied when it
// exists). Open failures offer the retry; read and write failures end the
// program.
void copy_file(const std::string& from, const std::string& to);

// Opened files, closed automatically. Reads and writes are buffered.
struct FileCloser {
    void operator()(std::FILE* f) const;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

enum class FileMode {
    Read,    // an existing file, from its start
    Write,   // created, or emptied when it exists
    Append,  // created when missing; writes go to its end
    Update,  // an existing file, read and written in place
};

// Opens a file (case rule applied; a new file gets the name as written).
// A failure goes to the error routine, which offers a retry; the call returns
// only with an open file.
FileHandle open_file(const std::string& path, FileMode mode);

// Flushes and closes a file that was written; a failure (disk full, ...) goes
// to the error routine and ends the program.
void close_file(FileHandle& file, const std::string& path);
