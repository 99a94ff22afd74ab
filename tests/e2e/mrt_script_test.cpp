// The ./mrt starter: it says "Building MRT PRINT…" on standard error when the
// build tool has work to do, and nothing when all is up to date. It runs here
// on a copy of itself beside a one-file project, so the check takes seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {
const char* const BUILDING = "Building MRT PRINT…\n";

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

void program_saying(const ScratchDir& dir, const std::string& word) {
    write(dir / "main.cpp", "#include <cstdio>\nint main(int argc, char** argv) {\n"
                            "    std::printf(\"" +
                                word + " %s\\n\", argc > 1 ? argv[1] : \"-\");\n}\n");
}

// Runs the starter from another folder, as a user would.
Ran run_mrt(const ScratchDir& dir) {
    ScratchDir elsewhere;
    std::string cmd = "cd " + shell_quote(elsewhere.path.string()) + " && " +
                      shell_quote((dir / "mrt").string()) + " '*.TXT' </dev/null";
    fs::path out = elsewhere / "out", err = elsewhere / "err";
    int st = std::system(
        (cmd + " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string())).c_str());
    Ran r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = slurp_file(out);
    r.err = slurp_file(err);
    return r;
}
}  // namespace

TEST(MrtStarter, SaysItBuildsOnlyWhenTheBuildToolHasWork) {
    ScratchDir dir;
    fs::create_directory(dir / "scripts");
    fs::copy_file(fs::path(MRT_SOURCE_DIR) / "mrt", dir / "mrt");
    fs::copy_file(fs::path(MRT_SOURCE_DIR) / "scripts/deps", dir / "scripts/deps");
    write(dir / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\nproject(fake CXX)\n"
                                  "add_executable(mrtprint main.cpp)\n");
    program_saying(dir, "first");

    Ran fresh = run_mrt(dir);
    EXPECT_EQ(fresh.err, BUILDING);
    EXPECT_EQ(fresh.out, "first *.TXT\n");
    EXPECT_EQ(fresh.status, 0);

    Ran again = run_mrt(dir);
    EXPECT_EQ(again.err, "") << "nothing to build, nothing said";
    EXPECT_EQ(again.out, "first *.TXT\n");

    program_saying(dir, "second");
    fs::last_write_time(dir / "main.cpp",
                        fs::file_time_type::clock::now() + std::chrono::seconds(2));
    Ran changed = run_mrt(dir);
    EXPECT_EQ(changed.err, BUILDING);
    EXPECT_EQ(changed.out, "second *.TXT\n");

    write(dir / "main.cpp", "int main() { return x; }\n");
    fs::last_write_time(dir / "main.cpp",
                        fs::file_time_type::clock::now() + std::chrono::seconds(4));
    Ran broken = run_mrt(dir);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err.rfind(BUILDING, 0), 0u) << broken.err;
    EXPECT_NE(broken.err.find("error: the build failed"), std::string::npos) << broken.err;
}
