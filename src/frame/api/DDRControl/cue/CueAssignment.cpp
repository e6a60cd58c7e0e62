/*
 * Keeps one slot's machine number, both live and per register, and a gang specification for each
 * of the two surfaces. A panel set changes the live number and reapplies the gang, while learn and
 * recall only move the number between the live parameter and the store. setGangSpec records a gang
 * without applying it; activateGang later passes it to the suite manager.
 */
#include "frame/api/DDRControl/cue/CueAssignment.h"

#include <cstdio>

#include "core/FrameMsg.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

CDeviceID CCueAssignment::slotDID(unsigned short slot) {
    return CDeviceID(kSuite1, static_cast<eDeviceSelectIDType>(slot));
}

CCueAssignment::CCueAssignment(unsigned short slot, ObjMap* map, SuiteIDType suite, CCue& cue)
    : CFeature(slotDID(slot), suite, "CueAssign", "", kSurfaceA),
      mCue(cue),
      mSlot(slot),
      mMachine(kPIDCueMachineAssignment, 0, 0, 0xFFFF, "CueMachineAssignment"),
      mRegs(map, this) {
    mClassName = "CCueAssignment";
    mRegs.feature(getDevice(), mMachine);
    mRegs.mailbox(getDevice(), this);
}

CCueAssignment::~CCueAssignment() = default;

short CCueAssignment::setAbs(CPISetData& set) {
    if (set.getPID() != kPIDCueMachineAssignment)
        return kCPLSetSuccess;
    const int surface = mCue.surfaceOf(set.getControlPointID());
    mMachine.setAbs(set);
    // A new machine has its gang set up or the old one cleared. Setting 0 only marks the gang
    // inactive on the requesting surface and keeps the recorded specification.
    if (getMachineAssignment() != 0)
        activateGang(surface);
    else
        mGangActive[surface & 1] = false;
    return kCPLSetSuccess;
}

eIOCReturnType CCueAssignment::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "ERROR: CCueAssignment::processMsg() called with kIOCOpTypeOpActionCustom "
                      "optype, opAction: %d from: 0x%x to: 0x%x ?=  this 0x%x\n",
                      static_cast<int>(msg.getOpAction()),
                      static_cast<unsigned>(msg.getSenderDID().getID()),
                      static_cast<unsigned>(msg.getTargetDID().getID()),
                      static_cast<unsigned>(getDevice().getID()));
        reportLine(kReportError, "%s", text);
        return kIOCProcessMsgOpNotSupported;
    }
    return processCommonMsgs(msg);
}

void CCueAssignment::learnRegister(unsigned short reg, bool link, bool gang) {
    if (reg >= kNumRegisters)
        return;
    const unsigned short machine = getMachineAssignment();
    // An unassigned slot stores 0, and the cue has no data for machine 0, so nothing else is
    // learned then.
    mStored[reg] = machine;
    if (CCueData* data = mCue.getCueData(machine))
        data->learnRegister(reg, link, gang);
}

void CCueAssignment::recallRegister(unsigned short reg) {
    if (reg < kNumRegisters)
        mMachine = mStored[reg];
}

void CCueAssignment::clearRegister(unsigned short reg) {
    if (reg < kNumRegisters)
        mStored[reg] = 0;
}

unsigned short CCueAssignment::getPrimaryGangDevice(unsigned short reg) const {
    // Uses the live machine even when a register is given, so recallRegister has to run before
    // this is asked about that register.
    const unsigned short machine = getMachineAssignment();
    const CCueData* data = mCue.getCueData(machine);
    if (data == nullptr)
        return 0;
    const unsigned short primary = data->getPrimaryGangDevice(reg);
    return primary == CCueData::kGangPrimary ? machine : primary;
}

void CCueAssignment::setGangSpec(unsigned short primary, std::uint64_t devices, int surface,
                                 bool enable) {
    if (primary != getMachineAssignment())
        return;
    GangSpec& gang = mSpec[surface & 1];
    // The primary must be among its own devices: primary 3 with devices 0x44 is accepted, with
    // 0x40 it is not. In that case only the device mask is cleared, and the recorded primary and
    // enable flag stay.
    const bool inGang = primary >= 1 && primary <= 64 && (devices >> (primary - 1) & 1u) != 0;
    if (inGang) {
        gang.devices = devices;
        gang.primary = primary;
        gang.enable = enable;
    } else {
        gang.devices = 0;
    }
}

void CCueAssignment::activateGang(int surface) {
    const unsigned short machine = getMachineAssignment();
    if (machine == 0)
        return;
    const GangSpec gang = mSpec[surface & 1];
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    // The recorded gang belongs to the slot's present machine, so it is set up, but only while
    // active on this surface.
    if (machine == gang.primary) {
        if (mGangActive[surface & 1] && mgr)
            mgr->setupExtGang(gang.primary, gang.devices, gang.enable);
        return;
    }
    // The slot has moved to another machine. With a recorded primary of 3 and machine 5 now
    // assigned, the old gang's devices are released and the specification is reset, so it cannot
    // be applied again.
    if (mgr)
        mgr->clearGang(gang.devices);
    mSpec[surface & 1] = GangSpec();
}
