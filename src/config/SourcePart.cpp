/*
 * Registers a part's parameters with the object map, routes panel sets to the right one by PID and
 * unregisters them at the end. The constructor adds the two crosspoints and a derived constructor
 * adds its own through addParams, so mParts drives both the dispatch and the clean-up.
 */
#include "config/SourcePart.h"

#include "api/cpi/ObjMap.h"
#include "config/SourceTypes.h"
#include "config/Sources.h"
#include "panellink/CPISetData.h"

CParamUInt16 makeCrosspointParam(unsigned short pid, unsigned short xpt) {
    // With xpt 0 the result is writable and ranges from 0 to kLastExternalXpt; with 5 it ranges
    // from 1. Above kLastExternalXpt it is read-only and reaches kLastXpt.
    const bool internal = xpt > srcnum::kLastExternalXpt;
    // One built without a crosspoint may go back to none: a load of its
    // default must not make it crosspoint 1.
    return CParamUInt16(pid, internal ? kCPLReadOnly : kCPLWritable, xpt, xpt == 0 ? 0 : 1,
                        internal ? srcnum::kLastXpt : srcnum::kLastExternalXpt, "");
}

CSourcePart::CSourcePart(CDeviceID did, const char* section, CSources* owner, ObjMap* map,
                         unsigned short inputPID, unsigned short xpt, unsigned short rightPID,
                         unsigned short right)
    : CFeature(did, section, "1"),
      mInput(makeCrosspointParam(inputPID, xpt)),
      mRight(makeCrosspointParam(rightPID, right)),
      mSource(CSources::sourceNumberOf(did)),
      mpOwner(owner),
      mpMap(map) {
    addParams({&mInput, &mRight});
}

CSourcePart::~CSourcePart() {
    if (mpMap)
        for (const Part& part : mParts)
            mpMap->unregisterAppObjRef(part.pid, getDevice());
}

void CSourcePart::addParams(std::initializer_list<CParam*> params) {
    for (CParam* p : params) {
        mParts.push_back({p, p->getPID()});
        if (mpMap)
            mpMap->registerAppObjRef(getDevice(), p, this);
    }
}

short CSourcePart::set(CPISetData& msg, bool relative) {
    for (const Part& part : mParts) {
        if (part.pid != static_cast<unsigned short>(msg.getPID()))
            continue;
        relative ? part.param->setRel(msg) : part.param->setAbs(msg);
        if (mpOwner)
            mpOwner->updateListItem();
        // The first entry with the PID takes the set, and the rest are not tried.
        break;
    }
    return kCPLSetSuccess;
}

short CSourcePart::setAbs(CPISetData& msg) {
    return set(msg, false);
}

short CSourcePart::setRel(CPISetData& msg) {
    return set(msg, true);
}
