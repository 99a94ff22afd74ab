// Age at death from the birth and death date texts.
#pragma once
#include <string_view>

// Whole years between two date texts such as "20 JUL 1906" or "JUL 1906".
// Only the month name (upper case) and the year after it count; days are
// never compared. A date without a month name gives 0.
int age_years(std::string_view birth, std::string_view death);

// Sets G.AGELSTBD to the age at death.
void GETAGE(std::string_view birth, std::string_view death);
