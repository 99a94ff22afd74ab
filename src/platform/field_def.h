// One field of a table's structure, shared by the table module's interface
// and its header layout.
#pragma once
#include <string>

// Types: 'C' character (the program's only kind), other letters as foreign
// tables hold them ('N', 'D', 'L', ...).
struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';
    int width = 0;
    int decimals = 0;
};
