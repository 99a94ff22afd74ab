// The text-file name as the options dialog turns it into a DOS 8.3 name.
#pragma once
#include <string>

// The 12-character field value (upper case) -> the normalised name padded to
// 12 characters: at most 8 name characters, a dot, at most 3 extension
// characters, every character but an ASCII letter or digit replaced by "!".
std::string normalise_text_name(const std::string& field);
