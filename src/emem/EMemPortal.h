// What the timelines need of an E-MEM portal: the portal of a level or an
// M/E, and the cursor its master timeline shows. The portal's own work
// (registers, runs, file contexts) lives with the master E-MEM.
#pragma once

#include "ids/IdTypes.h"

class CEMemPortal {
public:
    static constexpr unsigned long kNoPortal = 0;
    static constexpr unsigned long kMasterPortal = 6;
    static constexpr int kNoLevel = 33;

    // Levels 0 and 25 portal 1 ... 4 and 29 portal 5, 5 and 30 portal 7,
    // 33 none, any other the master's portal.
    static unsigned long EMemLeveltoPortalID(eEMemLevels level);
    // M/E 0 to 4 portals 1 to 5, M/E 10 portal 7, any other none.
    static unsigned long MEtoPortalID(eLogicalMEId me);

    bool isTimeCursorActive() const { return mTimeCursorActive; }
    void setTimeCursorActive(bool on) { mTimeCursorActive = on; }
    float getEditCursor() const { return mEditCursor; }
    void setEditCursor(float seconds) { mEditCursor = seconds; }

private:
    bool mTimeCursorActive = true;
    float mEditCursor = 0.0f;
};
