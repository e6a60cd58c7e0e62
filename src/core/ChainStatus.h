// The transaction-log status of a chain set: 0 only when a link held the
// parameter and its object took the value (as asked, or constrained).
#pragma once

#include "api/cpi/AppObj.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"

inline int setLogStatus(int answer, const CPISetData& data) {
    if (answer != kIOCSuccess)
        return -1;
    short result = data.getSetResult();
    return (result == kCPLSetSuccess || result == kCPLSetConstrained) ? 0 : -1;
}
