// Natural order of names for the operator: digit runs compare by value,
// letters in upper case first. Only the sign of the result has a meaning.
#pragma once

#include <string>

int tmStringCompare(char const* a, char const* b);
int tmStringCompare(std::string const& a, std::string const& b);
