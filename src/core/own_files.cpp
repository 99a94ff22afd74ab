/*
 * Compares a file name with the program's own, ignoring one leading "./" and ASCII letter case.
 */
#include "core/own_files.h"

// delete_work() deletes every name listed here, so the lasting zip database is tested apart in
// is_own_file().
const std::vector<std::string>& work_file_names() {
    static const std::vector<std::string> names = {"MRT.DBF",    "MRT2.DBF",     "ASCTEMP.DBF",
                                                   "MRTDBF.DBF", "TEMPLATE.DBF", "MRTZIP.TMP"};
    return names;
}

bool is_own_file(const std::string& name) {
    std::string base = name.rfind("./", 0) == 0 ? name.substr(2) : name;
    if (base.find('/') != std::string::npos) return false;
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (base == "MRTZIP.DBF" || base == "MRTZIP.NTX") return true;
    for (const std::string& own : work_file_names())
        if (base == own) return true;
    return false;
}
