// Keys the update pass already knows to be in the zip table, so that a pair
// met again does not cost an index seek. A fixed number of slots (memory
// does not grow with the file); a key whose slot another key took is simply
// looked up in the index again. Only keys found in or added to the table are
// kept, and the table only grows during the pass, so a key kept here is
// always in the table.
#pragma once
#include <string_view>
#include <vector>

struct ZipSeen {
    std::vector<char> keys;  // one 55-character key per slot
    std::vector<bool> used;
};

void zipseen_init(ZipSeen& s);
bool zipseen_has(const ZipSeen& s, std::string_view key);
void zipseen_add(ZipSeen& s, std::string_view key);
