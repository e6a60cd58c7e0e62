#include "config/PanelStrings.h"

#include "runtime/ReportLine.h"

std::string CParamCappedString::CPLconstrain(const std::string& v, short& result) {
    if (v.size() <= mCap)
        return CParamString::CPLconstrain(v, result);
    reportLine(kReportError, "ERROR: PID %u: text of %zu characters refused, at most %zu\n",
               static_cast<unsigned>(mPID), v.size(), mCap);
    result = kCPLSetUnsupported;
    // Called under the text lock: the value stays as it was.
    return mValue;
}
