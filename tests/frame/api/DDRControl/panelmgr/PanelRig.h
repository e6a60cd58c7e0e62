// The machines rig with both surfaces' panel managers at hand: panel sets
// and events to a surface's rows and manager, devices that report for a
// machine, and a wait for the selection task.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/panelmgr/McCtrlPanelEvents.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace panel_rig {

using machines_rig::MachinesRig;

class PanelRig : public MachinesRig {
protected:
    void SetUp() override {
        MachinesRig::SetUp();
        for (unsigned short n : {5, 6})
            configure(n, 1, "VDR-" + std::to_string(n == 5 ? 1 : 2));
    }
    CMachineControlPanelManager* manager(int surface = 0) {
        return mSuite->getPanelManager(surface);
    }
    CMachineControlMapper* row(unsigned short mapper, int surface = 0) {
        return manager(surface)->getMapper(mapper);
    }
    ObjMap& mapOf(int surface) { return surface == 0 ? mMap : mMapB; }
    // A panel's set of the current device of a row, through the surface's map.
    short select(unsigned short mapper, unsigned short machine, int surface = 0) {
        CPISetData msg(static_cast<PIDType>(kPIDMachineControlPanelCurrentDevice),
                       CMachineControlMapper::mapperDID(mapper).getID(), kCpl2Absolute, true);
        msg.setVal(machine);
        CAppObj* target = mapOf(surface).getControllingObject(
            kPIDMachineControlPanelCurrentDevice, CMachineControlMapper::mapperDID(mapper).getID(),
            0);
        EXPECT_NE(target, nullptr);
        return target ? target->setAbs(msg) : short(-1);
    }
    short step(unsigned short mapper, short by, int surface = 0) {
        CPISetData msg(static_cast<PIDType>(kPIDMachineControlPanelCurrentDevice),
                       CMachineControlMapper::mapperDID(mapper).getID(), kCpl2Relative, true);
        msg.setVal(by);
        return row(mapper, surface)->setRel(msg);
    }
    // Runs what the selection task has queued, in this thread.
    void runSelections(int surface = 0) { manager(surface)->getSelectionTask().drain(); }
    // A panel event with a data word, or with the given bytes.
    void managerEvent(unsigned short eid, const std::vector<unsigned char>& data, int surface = 0) {
        CpiEventData ev(eid, CMachineControlPanelManager::managerDID().getID());
        if (!data.empty())
            ev.setExtraData(data.data(), static_cast<unsigned long>(data.size()));
        ASSERT_TRUE(manager(surface)->isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
        manager(surface)->enjoyEvent(ev);
    }
    static std::vector<unsigned char> word(unsigned short w) {
        return {static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w & 0xFF)};
    }
    void rowEvent(unsigned short mapper, unsigned short eid, int surface = 0) {
        CpiEventData ev(eid, CMachineControlMapper::mapperDID(mapper).getID());
        ASSERT_TRUE(row(mapper, surface)->isEventEnjoyable(static_cast<EIDType>(eid)));
        row(mapper, surface)->enjoyEvent(ev);
    }
    CMachineStatusIF& device(unsigned short n) {
        mDevices[n].bind(logical(n));
        return mDevices[n];
    }
    unsigned long commands(unsigned short n) {
        CSourceMachine* front = physical(n)->getSourceMachine();
        return front ? front->getCommandCount() : 0;
    }
    void pass() { task()->purgeMachineCtrlEventsQ(); }

    CMachineStatusIF mDevices[43];
};

}  // namespace panel_rig
