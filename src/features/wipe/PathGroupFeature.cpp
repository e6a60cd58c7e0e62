/*
 * Each panel set enters through its own override, which only names its kind; pathSet finds the
 * group by the message's device, applies the set, and has the block sum its groups again.
 */
#include "features/wipe/PathGroupFeature.h"

#include "api/cpi/AppObj.h"
#include "panellink/CPISetData.h"

short CPathGroupFeature::pathSet(CPISetData& msg, ePathGroupSet kind) {
    CKfPathGroup* group = pathGroupOf(msg.getDevice());
    bool hold = false;
    const short result = setPathGroupParam(group, msg, kind, hold);
    // A null group still reaches setPathGroupParam, whose result goes back to the caller; only the
    // summing is skipped.
    if (group != nullptr && result != kCPLSetUnsupported)
        updatePathGroupChanges(hold);
    return result;
}

short CPathGroupFeature::setAbs(CPISetData& msg) {
    return pathSet(msg, ePathGroupSet::kAbs);
}

short CPathGroupFeature::setRel(CPISetData& msg) {
    return pathSet(msg, ePathGroupSet::kRel);
}

short CPathGroupFeature::setToggle(CPISetData& msg) {
    return pathSet(msg, ePathGroupSet::kToggle);
}

short CPathGroupFeature::setDetent(CPISetData& msg) {
    return pathSet(msg, ePathGroupSet::kDetent);
}

short CPathGroupFeature::setToFactoryDefault(CPISetData& msg) {
    return pathSet(msg, ePathGroupSet::kFactoryDefault);
}
