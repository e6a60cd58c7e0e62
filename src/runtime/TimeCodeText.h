// Timecode as console text.
#pragma once

#include <string>

class CTimeCode;

// The full text of the timecode, hours included, a blank in place of a sign.
std::string outTimecode(CTimeCode& timecode);
