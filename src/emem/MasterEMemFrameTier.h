// How a feature outside E-MEM asks a suite's master E-MEM for work, by
// internal message through an agent.
#pragma once

#include <vector>

#include "core/IOCMailBox.h"
#include "ids/IdTypes.h"
#include "runtime/SynchronizationObject.h"

class CAgent;
class CEMemSublevel;
class ObjMap;

class CMasterEMemFrameTier {
public:
    static constexpr short kActionUpdateSublevelAssignments = 0;

    explicit CMasterEMemFrameTier(const CAgent& agent) : mAgent(agent) {}
    // Recompute (or, with resync, resynchronise) the suite's sublevel to
    // level assignments; the delivery's answer.
    int updateSublevelToLevelAssignments(bool update, bool resync, SuiteIDType suite) const;

private:
    const CAgent& mAgent;
};
