#include "platform/viewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/terminal.h"

namespace {

bool executable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether the program can be found as the system would find it: a name with
// a "/" as a path, any other in the folders of PATH.
bool on_path(const std::string& program) {
    if (program.find('/') != std::string::npos) return executable(program);
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
        std::string dir =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (executable((dir.empty() ? std::string(".") : dir) + "/" + program)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// $PAGER may carry options ("less -R"); its words are taken as they stand.
std::vector<std::string> pager_words() {
    std::vector<std::string> words;
    if (const char* pager = std::getenv("PAGER")) {
        std::istringstream in(pager);
        for (std::string w; in >> w;) words.push_back(w);
    }
    return words;
}

}  // namespace

bool view_file(const std::string& path) {
    // A name starting with "-" must not be read as an option by the viewer.
    std::string arg = (!path.empty() && path[0] == '-') ? "./" + path : path;
    std::vector<std::vector<std::string>> candidates = {
        {"LIST"}, pager_words(), {"less"}, {"more"}};
    for (auto& argv : candidates) {
        if (argv.empty() || !on_path(argv[0])) continue;
        argv.push_back(arg);
        if (run_external(argv)) return true;
    }
    return false;
}
