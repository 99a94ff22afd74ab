/*
 * Turns what was typed as a file name into a fixed-width 8.3 name. The first half splits the field
 * at its first dot and supplies a missing name or extension; the second half replaces unsuitable
 * characters and pads.
 */
#include "options/textname.h"

namespace {

bool all_blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string trim_right(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string letters_and_digits(std::string s) {
    for (char& c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '!';
    return s;
}

}  // namespace

std::string normalise_text_name(const std::string& field) {
    std::string n = field;
    size_t dot = n.find('.');
    if (dot != std::string::npos) {
        // A name that starts with its dot gets the name MRTTEXT.
        if (dot == 0) {
            // For ".TXT" this gives "MRTTEXT.TXT", whose dot is at index 7.
            n = "MRTTEXT." + n.substr(1, 3);
            dot = 7;
        }
        std::string name = dot > 8 ? n.substr(0, 8) : n.substr(0, dot);
        std::string ext = n.substr(dot + 1, 3);
        if (all_blank(ext)) ext = "ASC";
        n = name + "." + ext;
    } else {
        std::string name = trim_right(n);
        if (name.size() > 8) name.resize(8);
        n = name + ".ASC";
    }
    dot = n.find('.');
    // Blanks inside the name become "!" too: "MY FILE.T" ends as "MY!FILE.T" and three blanks.
    std::string name = letters_and_digits(n.substr(0, dot));
    std::string ext = letters_and_digits(trim_right(n.substr(dot + 1, 3)));
    std::string result = name + "." + ext;
    result.resize(12, ' ');
    return result;
}
