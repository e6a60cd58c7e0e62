// The define-E-MEM state of a definable sublevel as one level sees it. The
// codes travel to panels in the definable sublevel list.
#pragma once

enum eDefineSublevelState : int {
    kDefinedDelegated = 0,
    kDefinedUndelegated = 1,
    kDefinedInOther = 2,
    kDefinable = 3,
    kUndefinable = 4,
};
