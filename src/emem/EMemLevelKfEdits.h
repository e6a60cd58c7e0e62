// What a level's keyframe edits ask of the suite's master portal: whether
// the master timeline pauses at its keyframe and its stop-at-next-keyframe
// switch.
#pragma once

#include "emem/EMemLevelTypes.h"

class CEMemLevelKfPortalIF {
public:
    virtual ~CEMemLevelKfPortalIF() = default;
    virtual bool isPauseOnKf(eEMemLevels level) = 0;
    virtual bool isStopNextKfOn() = 0;
};
