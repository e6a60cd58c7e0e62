/*
 * Helpers shared by generator blocks, none of which keeps state between calls. setPathGroupParam
 * applies a panel message to one parameter of a path group and reports through hold which one; the
 * same flag chooses the summary that combinePathGroups refreshes.
 */
#include "features/wipe/GeneratorBlock.h"

#include "api/cpi/ParamIdentity.h"
#include "emem/KfPathGroup.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"

void tagFromPid(CParamIdentity& p) {
    if (p.getTag().empty())
        p.getTag() = CPidMap::getMapString(static_cast<PIDType>(p.getPID()));
}

// Several sources meet in one number (1, 3 and 7 all give 3), so the mapping can't be undone. A
// second pass changes nothing, since 3 and 9 keep their value.
short remapStagingSource(short source, fileSystemType system) {
    if (system == kFileSystemVorquilla)
        return source;
    switch (source) {
        case 1:
        case 7:
            return 3;
        case 2:
        case 8:
            return 9;
        default:
            return source;
    }
}

bool combinePathGroups(CKfPathGroup& combined, CKfPathGroup* const* members, int count, bool hold) {
    if (count <= 0)
        return false;
    if (hold) {
        bool on = members[0]->isHoldOn();
        // Stops at the first member that is off: on, off, on gives off.
        for (int i = 1; i < count && on; ++i)
            on = members[i]->isHoldOn() == on;
        const bool was = combined.isHoldOn();
        combined.setPathOnHold(on);
        return was != on;
    }
    short type = static_cast<short>(members[0]->getPathType());
    for (int i = 1; i < count; ++i)
        if (static_cast<short>(members[i]->getPathType()) != type) {
            type = kMixedPathType;
            break;
        }
    // Read before the assignment, so the result reports a change of the stored value and not the
    // mere call.
    const short was = combined.mPathType.getVal();
    combined.mPathType = type;
    return was != combined.mPathType.getVal();
}

short setPathGroupParam(CKfPathGroup* group, CPISetData& msg, ePathGroupSet kind, bool& hold) {
    const PIDType pid = msg.getPID();
    if (group == nullptr || (pid != kPIDPathType && pid != kPIDPathHoldOn))
        return kCPLSetUnsupported;
    // Set only past the check above, so a refused PID leaves the caller's flag as it was.
    hold = pid == kPIDPathHoldOn;
    CParam& p =
        hold ? static_cast<CParam&>(group->mHoldOn) : static_cast<CParam&>(group->mPathType);
    switch (kind) {
        case ePathGroupSet::kAbs:
            return p.setAbs(msg);
        case ePathGroupSet::kRel:
            return p.setRel(msg);
        case ePathGroupSet::kToggle:
            return p.setToggle(msg);
        case ePathGroupSet::kDetent:
            return p.setDetent(msg);
        case ePathGroupSet::kFactoryDefault:
            return p.setToFactoryDefault(msg);
    }
    return kCPLSetUnsupported;
}
