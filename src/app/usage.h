// The texts of --help and --version.
#pragma once
#include <string>

// "mrtprint VERSION".
std::string version_text();
// The usage: interactive start, keys, batch options, environment, exit statuses.
const char* help_text();
