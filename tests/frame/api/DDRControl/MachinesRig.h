// A suite's logical machines and the frame's physical ones, with the
// configurations of the machines a test holds: machines 5 and 6 from the
// start, others once a test holds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/DeviceTestSupport.h"
#include "config/SrcMachineConfig.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/ListItemsB.h"

namespace machines_rig {

using namespace device_test;

class MachinesRig : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        // No devices here: front ends only record their commands.
        CPhysicalSrcMachine::setFrontEndsUnbound(true);
        mSuite = std::make_unique<CLogicalMachineSuiteMgr>(&mMap, &mMapB, kSuite1);
        mManager = std::make_unique<CMachineManager>(&mMap);
        for (unsigned short n : {5, 6})
            hold(n);
    }
    void TearDown() override {
        mManager.reset();
        mSuite.reset();
        for (auto& config : mConfigs)
            config.reset();
        CPhysicalSrcMachine::setFrontEndsUnbound(false);
        DeviceFixture::TearDown();
    }
    // The suite holds machine n, which gets a configuration.
    void hold(unsigned short n) {
        if (!mConfigs[n])
            mConfigs[n] = std::make_unique<CSrcMachineConfig>(machineDID(n), &mMap);
        logical(n)->attach(mManager->getPhysicalMachine(n));
    }
    CSrcMachineConfig* config(unsigned short n) { return mConfigs[n].get(); }
    CLogicalSrcMachine* logical(unsigned short n) { return mSuite->getLogicalSrcMachine(n); }
    CPhysicalSrcMachine* physical(unsigned short n) { return mManager->getPhysicalMachine(n); }
    // The configuration of a held machine with a protocol and a name, told
    // to its physical machine as the configuration does.
    void configure(unsigned short n, short protocol, const std::string& name) {
        set(kPIDVtrIfProtocol, machineDID(n), protocol);
        config(n)->setName(name);
        tell(n, CSrcMachineConfig::kActionUpdate);
    }
    void tell(unsigned short n, short action) {
        CFrameMsg msg;
        msg.setOpAction(action);
        msg.setVoidPtr(config(n));
        EXPECT_EQ(physical(n)->processMsg(msg), kIOCSuccess);
    }
    std::vector<std::string> clips(unsigned short n) {
        std::vector<std::string> out;
        CParamList& list = logical(n)->getEventList();
        for (CListItem* item = list.getFirst(); item; item = list.getNext(item))
            out.push_back(static_cast<CListItemExtDevEvent*>(item)->getClipName());
        return out;
    }
    CMachineCtrlEventsTask* task() { return mManager->getMachineCtrlEventsTask(); }
    CMachineCtrlEventsQueue* queue() { return task()->getMachineCtrlEventsQ(kSuite1); }

    ObjMap mMapB;
    std::unique_ptr<CLogicalMachineSuiteMgr> mSuite;
    std::unique_ptr<CMachineManager> mManager;
    std::unique_ptr<CSrcMachineConfig> mConfigs[CSrcMachineConfig::kNumMachines + 1];
};

}  // namespace machines_rig
