// The date of a GEDCOM DATE value as the death-index layout writes it: one
// date in capitals ("20 JUL 1906", "JUL 1906", "1906").
#pragma once
#include <string>
#include <string_view>

// Qualifiers (ABT, CAL, EST, BEF, AFT, INT, FROM, TO, BET) and calendars
// (@#DJULIAN@, or JULIAN, GREGORIAN, FRENCH_R, HEBREW) in front are stepped
// over, in any letter case; of a range or period the first date is taken
// (up to TO or AND), and a date phrase in parentheses is dropped. The date
// goes into `out` in capitals with one blank between its parts. A value that
// holds no date beside those words (a bare phrase) is taken as it stands.
void date_of_value(std::string_view value, std::string& out);
std::string date_of_value(std::string_view value);
