#include "runtime/TimeCodeText.h"

#include "runtime/TimeCode.h"

std::string outTimecode(CTimeCode& timecode) {
    char buf[CTimeCode::kTextSize];
    return timecode.GetTimeCode(buf, false, nullptr);
}
