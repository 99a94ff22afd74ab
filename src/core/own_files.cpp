#include "core/own_files.h"

bool is_own_file(const std::string& name) {
    std::string base = name.rfind("./", 0) == 0 ? name.substr(2) : name;
    if (base.find('/') != std::string::npos) return false;
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* own : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF", "TEMPLATE.DBF",
                            "MRTZIP.DBF", "MRTZIP.NTX", "MRTZIP.TMP"})
        if (base == own) return true;
    return false;
}
