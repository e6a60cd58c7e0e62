// The concrete E-MEM level: the master E-MEM builds one for each level of
// its suite. It supplies the level's identity and surface operations and
// applies a forced duration only against a running effect's positive
// duration.
#pragma once

#include "emem/EMemLevel.h"

class CEMemEnableLevel : public CEMemLevel {
public:
    CEMemEnableLevel(CEMemLevelMasterIF& master, eEMemLevels level, CDeviceID did,
                     SuiteIDType suite, ObjMap* objMap)
        : CEMemLevel(master, level, did, suite, objMap) {}

    CEMemLevel* getLevel() override { return this; }
    void setLevelsSurfaceID(CtrlSurfaceIndex surface) override { setSurfaceID(surface); }
    // Ignored, untouched, when the current duration is not positive (or not
    // a number).
    void setForcedDuration(float wanted, float current) override;
    void updateStatus() override;
};
