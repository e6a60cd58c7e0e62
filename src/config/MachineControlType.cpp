/*
 * Holds the machine kind and machine number of one engineering source and keeps both suites'
 * machine pools in step with them. A set enters through setAbs, which stores the parameter first,
 * works out from the stored values which machine gained or lost the source, and sends that through
 * setSourceID. Loading ends with the same message, so the pools also follow a restored
 * configuration. The owner's list item is refreshed after a set of either parameter, but not after
 * a load.
 */
#include "config/MachineControlType.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/Sources.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace {

// The source machine pool of a suite.
CDeviceID machinePoolDID() {
    // The address names suite 1 for both pools; the suite really meant is the one passed to
    // deliver in setSourceID.
    return CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0));
}

}  // namespace

CMachineControlType::CMachineControlType(CDeviceID did, ObjMap* map, CSources* owner)
    : CFeature(did, "SrcMachineCtrl", "1"),
      mControl(kPIDMachineControl, kMachineControlSolvex, kMachineControlNone, kMachineControlLast,
               ""),
      mMachineID(kPIDSolvexID, 0, 0, srcnum::kLastMachine, ""),
      mStatus(kPIDDeviceStatusString, kCPLWritable, "?", ""),
      mpOwner(owner),
      mpMap(map),
      mSource(CSources::sourceNumberOf(did)) {
    mClassName = "CMachineControlType";
    // Without a map the object works unregistered, and the destructor then has nothing to take
    // back.
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mControl, this);
        mpMap->registerAppObjRef(did, &mMachineID, this);
        mpMap->registerParamRef(did, &mStatus, this);
    }
}

CMachineControlType::~CMachineControlType() {
    if (mpMap)
        for (PIDType pid : {kPIDMachineControl, kPIDSolvexID, kPIDDeviceStatusString})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

unsigned short CMachineControlType::getDeviceID() const {
    // Kinds outside these four give 0 even while a machine number is stored; getSolvexID still
    // returns that number.
    switch (getMachineControlType()) {
        case kMachineControlVTR:
        case kMachineControlSolvex:
        case kMachineControlDDR:
        case kMachineControlImageStoreOutput:
            return getSolvexID();
        default:
            return 0;
    }
}

void CMachineControlType::setSourceID(unsigned short machineID, unsigned short source) {
    // A suite without an agent is skipped, so the other suite still gets the message.
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        CAgent* agent = getSysAgentPtr(suite);
        if (agent == nullptr)
            continue;
        CFrameMsg msg;
        msg.setTargetDID(machinePoolDID());
        msg.setOpAction(0);
        msg.setParamVal1(machineID);
        msg.setParamVal2(source);
        agent->deliver(suite, msg, kSurfaceA);
    }
}

void CMachineControlType::resetSourceInputTypeToDirect() {
    // Both values are only stored here. setSourceID is not called, so a caller that wants the
    // pools told needs the old machine number before this runs.
    mMachineID = 0;
    mControl = kMachineControlNone;
}

short CMachineControlType::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDMachineControl) {
        mControl.setAbs(msg);
        // The kind is already stored, so this tests the new one. With machine 7 stored, a change
        // to none sends (7, 0), while the machine number itself stays.
        if (getMachineControlType() == kMachineControlNone && srcnum::isMachine(getSolvexID()))
            setSourceID(getSolvexID(), 0);
    } else if (msg.getPID() == kPIDSolvexID) {
        // The number is read back after the set instead of taken from the message, so the pools
        // hear what was really stored. On source 20, a change from machine 5 to 9 sends (5, 0) and
        // then (9, 20).
        const unsigned short before = getSolvexID();
        mMachineID.setAbs(msg);
        const unsigned short after = getSolvexID();
        // The machine that fed the source before no longer does.
        if (before != after && srcnum::isMachine(before))
            setSourceID(before, 0);
        if (srcnum::isMachine(after))
            setSourceID(after, mSource);
    } else {
        return kCPLSetSuccess;
    }
    if (mpOwner)
        mpOwner->updateListItem();
    return kCPLSetSuccess;
}

void CMachineControlType::doSave(XMLNode& node) {
    node << mControl << mMachineID;
}

void CMachineControlType::doLoad(XMLNode& node) {
    node >> mControl >> mMachineID;
    const unsigned short id = getSolvexID();
    // Both values must be loaded before this test: a stored machine whose kind is none is reported
    // with source 0, not with this source.
    if (srcnum::isMachine(id))
        setSourceID(id, getMachineControlType() == kMachineControlNone ? 0 : mSource);
}
