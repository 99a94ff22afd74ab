// Running an independent reader of table files: Debian's python3 with the
// python3-dbf and python3-dbfread modules (./test installs them).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace tabletest {

constexpr int PYTHON_MODULE_MISSING = 77;

// Runs `script` with /usr/bin/python3 (a module import that fails exits 77)
// and returns what it printed; `status` gets its exit status.
inline std::string run_python(const std::string& script, int& status) {
    {
        std::ofstream out("check.py");
        out << "import sys\n"
               "try:\n"
               "    import dbf, dbfread\n"
               "except ImportError:\n"
               "    sys.exit(77)\n"
            << script;
    }
    std::string output;
    FILE* p = popen("/usr/bin/python3 check.py 2>&1", "r");
    if (!p) {
        status = -1;
        return output;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int rc = pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return output;
}

}  // namespace tabletest

// Runs the script; skips the test only when a module is truly missing.
#define RUN_PYTHON_OR_SKIP(script, output)                                                         \
    do {                                                                                           \
        int status_ = 0;                                                                           \
        output = tabletest::run_python(script, status_);                                           \
        if (status_ == tabletest::PYTHON_MODULE_MISSING)                                           \
            GTEST_SKIP() << "python3-dbf or python3-dbfread missing";                              \
        ASSERT_EQ(status_, 0) << output;                                                           \
    } while (0)
