// Helpers of the fuzz harnesses: a scratch folder per harness process, the
// input written to a file in it, and the error routine's end caught.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace fuzz {

// The process works in a fresh folder of its own, removed when it ends: in
// memory where there is one, as the zip database syncs its table.
inline void enter_scratch_dir() {
    static char dir[64];
    if (dir[0]) return;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::snprintf(dir, sizeof dir, "%s/mrt_fuzz_XXXXXX", base);
        if (mkdtemp(dir) && chdir(dir) == 0) break;
        dir[0] = 0;
    }
    if (!dir[0]) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

inline std::string_view bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void write_file(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
}

// Runs f; a failure the error routine reports ends it (without a terminal
// the program's end is thrown), which is a correct answer to bad input.
template <class F>
void until_failure(F f) {
    try {
        f();
    } catch (const ProgramEnded&) {}
}

}  // namespace fuzz
