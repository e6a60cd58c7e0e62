// Texts of the define-E-MEM states of a definable sublevel.
#pragma once

#include "panellink/DefineSublevelState.h"

class CDefEMemSublevelStatus {
public:
    virtual ~CDefEMemSublevelStatus() {}

    // "unknown" for a code outside 0 to 4.
    static const char* getCStrStatus(eDefineSublevelState state);
};
