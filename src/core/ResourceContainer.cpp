/*
 * Answers chain requests from the container's own object map. Most methods pass the request to the
 * map and translate its result into the answer the chain expects, so the return values decide
 * whether the next link is asked. A set is the special case: it is checked for ownership and
 * command type before the map applies it.
 */
#include "core/ResourceContainer.h"

#include <cstdio>

#include "api/cpi/AppObj.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ReportLine.h"

namespace {
// The set commands the map may be given; setParamInMap refuses any other type, so a new command
// type must be added here to get through.
bool isKnownSetType(int type) {
    switch (type) {
        case kCpl2Absolute:
        case kCpl2Relative:
        case kCpl2Detent:
        case kCpl2Default:
        case kCpl2TMGDefault:
        case kCpl2Toggle:
            return true;
        default:
            return false;
    }
}
}  // namespace

CResourceContainer::CResourceContainer(CAgent* agent, SuiteIDType suite, bool printRegistry,
                                       CCplMailboxIF* next)
    : mpAgent(agent), mSuite(suite), mpNextLink(next) {
    mInstanceName = "CResourceContainer_Suite" + std::to_string(static_cast<int>(suite));
    mObjMap.setPrintRegistry(printRegistry);
}

CResourceContainer::~CResourceContainer() {}

// The name is kept here and in the map, so renaming has to go through this method to keep the two
// equal.
void CResourceContainer::setContainerName(const std::string& name) {
    mContainerName = name;
    mObjMap.setContainerName(name);
}

void CResourceContainer::createMutex(const std::string& name) {
    mObjMap.createMutex(name.c_str());
}

int CResourceContainer::setParamInMap(CPISetData& data) {
    unsigned short pid = static_cast<unsigned short>(data.getPID());
    // Ownership is tested before the command type: a PID that this map does not control must go on
    // to the next link, even with a type unknown here.
    if (mObjMap.getControllingObject(pid, data.getDevice(), data.getControlPointID()) == nullptr)
        return kIOCParamPIDNotInFeature;
    if (!isKnownSetType(data.getSetCmdType())) {
        reportLine(kReportError, "Error: invalid msgToken CmdType in %s::setParamValue\n",
                   mInstanceName.c_str());
        // Held here, so the request goes no further; the panel learns that
        // nothing was applied.
        data.setSetResult(kCPLSetUnsupported);
        return kIOCSuccess;
    }
    // The map applies the set and leaves the object's own answer (read-only,
    // constrained ...) in the set data for the reply.
    mObjMap.setParamValue(data);
    // Success here means that this map holds the PID, not that the value changed; a refusal by the
    // object is found only in the set data.
    return kIOCSuccess;
}

int CResourceContainer::sendEventThruMap(CpiEventData& event) {
    // The map reports a handled event as 0, while the chain reads 0 as not handled, so the result
    // is translated.
    return mObjMap.sendEnjoyEvent(event) == 0 ? kIOCEventSuccess : 0;
}

int CResourceContainer::getParamValue(CPISetData& data) {
    CParam* param = getAppParamObject(static_cast<unsigned short>(data.getPID()), data.getDevice(),
                                      data.getControlPointID());
    // -1 lets the request pass to the next link; 0 below ends the search with the value already
    // filled into data.
    if (param == nullptr)
        return -1;
    param->getValue(data);
    return 0;
}

CParam* CResourceContainer::getAppParamObject(unsigned short pid, unsigned long did, short cpid) {
    return mObjMap.getAppParamObject(pid, did, cpid);
}

CParamListBase* CResourceContainer::getList(eListIDType lid, unsigned short listNumber,
                                            CCPLDeviceID did, short cpid) {
    return mObjMap.getList(lid, listNumber, CDeviceID(did), cpid);
}

int CResourceContainer::deliverToObjMap(CFrameMsg& msg) {
    return mObjMap.deliverMail(msg.getTargetDID().getID(), msg);
}

void CResourceContainer::broadcastToObjMap(CFrameMsg& msg) {
    mObjMap.broadcastMail(msg);
}

int CResourceContainer::setListInMap(CpiSetList& list) {
    return mObjMap.setList(list);
}
