// The picker's list of source files.
#pragma once
#include <string>

// Builds G.NEWONE for the mask ("<quit>" first, then the sorted names),
// showing a wait box meanwhile.
void P_ARRAY(const std::string& mask);
