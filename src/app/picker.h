// The source-file picker: the list of files matching the mask.
#pragma once
#include <string>

// Builds G.NEWONE for the mask ("<quit>" first, then the sorted names).
void P_ARRAY(const std::string& mask);
// Opens the file list once; sets G.ACTION (2 picked, 1 reopen, 0 quit).
void FILESELECT();
