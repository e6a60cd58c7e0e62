// Numbers from text: hexadecimal tags and unsigned shorts.
#pragma once

#include <cstdint>
#include <string>

// Hexadecimal text, with or without a "0x" prefix, any case. False (and 0)
// for a corrupt tag: a character that is no hexadecimal digit, or more than
// eight digits. An empty text is 0.
bool hexStringToUInt32(const char* text, uint32_t& value);
// The same, printing an "ERROR:" line for a corrupt tag and giving 0.
uint32_t hexStringToUInt32(const char* text);

// Formatted extraction of an unsigned short from the text; target is left as
// it was when the text holds none.
void from_string(unsigned short& target, const std::string& text);
