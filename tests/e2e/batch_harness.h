// Runs build/mrtprint without a terminal, as a script would: in a folder of
// the test's, with standard input from /dev/null and standard output and
// error caught in files.
#pragma once
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tmux_harness.h"

namespace e2e {

struct Ran {
    int status = -1;  // exit status; 128 + N after signal N
    std::string out, err;
};

inline std::string slurp_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program in `dir` with the arguments; `env` is put in front of the
// command as NAME=VALUE words (already quoted where needed).
inline Ran run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::string& env = "") {
    std::filesystem::path out = dir / ".stdout", err = dir / ".stderr";
    std::string cmd =
        "cd " + shell_quote(dir.string()) + " && " + env + " " + shell_quote(MRT_BINARY);
    for (const std::string& a : args) cmd += " " + shell_quote(a);
    cmd += " </dev/null >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string());
    int st = std::system(cmd.c_str());
    Ran r;
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = slurp_file(out);
    r.err = slurp_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// A fresh folder for one test, removed afterwards.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        char tmpl[] = "/tmp/mrt_batch_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

}  // namespace e2e
