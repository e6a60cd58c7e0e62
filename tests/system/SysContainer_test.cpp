#include "system/SysContainer.h"

#include <gtest/gtest.h>

#include <set>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "config/ExtDPMSrcMappingPrefs.h"
#include "config/MappedOutput.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/CoreTestFrame.h"
#include "core/SysCPLLink.h"
#include "extctl/CameraBag.h"
#include "extctl/PBus2DeviceManager.h"
#include "features/scaler/FrFeatureSetDef.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"
#include "panellink/CPISetData.h"
#include "system/SysResourceMgr.h"

namespace sys_container_test {

class SysContainerTest : public CoreFrameTest {
protected:
    CSysContainer* sys() { return mMgr->getSysContainer(); }
};

TEST_F(SysContainerTest, BuildsAndChainsTheSystemSide) {
    EXPECT_EQ(CAgent::getSysContainer(), sys());
    EXPECT_EQ(sys()->getContainerName(), "CSysContainer");
    EXPECT_EQ(sys()->getInstanceName(), "CResourceContainer_Suite3");
    EXPECT_EQ(CAgent::getInstance()->getSysConfigPtr(), sys()->getSysConfigPtr());
    EXPECT_EQ(sys()->getNextLink(), static_cast<CCplMailboxIF*>(mMgr->getSysStateLink()));

    // The system configuration and the file operations manager take mail at
    // their own devices.
    const unsigned long configDID = 0x62000000ul;
    const unsigned long fileOpsDID =
        CDeviceID(static_cast<eSystemComponents>(5), suiteOf(0), static_cast<eCopySwapObjID>(0))
            .getID();
    for (unsigned long did : {configDID, fileOpsDID}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeRegisterSelf);
        msg.setTargetDID(CDeviceID(did));
        EXPECT_EQ(CAgent::getInstance()->deliver(msg), kIOCSuccess) << std::hex << did;
        EXPECT_TRUE(msg.isOperationSuccess());
    }
    CFrameMsg direct;
    direct.setOperationType(kIOCOpTypeRegisterSelf);
    EXPECT_EQ(CAgent::getInstance()->deliverToSysConfig(direct), kIOCSuccess);
    EXPECT_EQ(direct.getTargetDID().getID(), configDID);
}

TEST_F(SysContainerTest, ServicesForwardToTheirComponents) {
    EXPECT_EQ(sys()->getFeatureSetDefPtr(32), nullptr);
    ASSERT_NE(sys()->getFeatureSetDefPtr(31), nullptr);
    EXPECT_EQ(sys()->getFeatureSetDefPtr(31)->getDevice().decodeType(), kDIDSetDef);
    sys()->setSetDefOutputSuite(31, suiteOf(1));
    sys()->setSetDefOutputSuite(32, suiteOf(1));  // ignored
    EXPECT_EQ(sys()->getFeatureSetDefPtr(31)->getOutputSuite(), suiteOf(1));

    sys()->signalField();
    sys()->doMachineCtrlFieldTick(true);
    sys()->connectRemAuxPoolMaps();
    sys()->startConnectionToGateway();
    EXPECT_EQ(sys()->getPBus2DeviceManager()->getFieldCount(), 1u);
    EXPECT_EQ(sys()->getMachineManager()->getFieldTicks(), 1u);
    EXPECT_EQ(sys()->getRemAuxMappingPool()->getConnectCount(), 1u);
    EXPECT_TRUE(sys()->getCameraBag()->isConnectionRequested());
    // Every machine starts held by suite 0 under its own number.
    unsigned short logical = 0;
    SuiteIDType suite = suiteOf(1);
    EXPECT_TRUE(sys()->getLogicalMachineIDFromPhysicalID(7, logical, suite));
    EXPECT_EQ(logical, 7);
    EXPECT_EQ(suite, suiteOf(0));
    EXPECT_FALSE(sys()->getLogicalMachineIDFromPhysicalID(43, logical, suite));

    sys()->activate();
    EXPECT_TRUE(CLogicalRouter::getInstance()->isActive());
}

// A mapped output's suite reaches the SetDef feature the output feeds, the
// others staying with the system suite they start in, and every set of an
// output marks the resource manager's output map changed.
TEST_F(SysContainerTest, MappedOutputSetsReachTheSetDefsAndTheOutputMap) {
    CSystemConfig* config = sys()->getSysConfigPtr();
    const struct {
        unsigned short output;
        int setDef;  // -1: feeds none
    } cases[] = {{11, 0}, {12, 1}, {48, 7}, {13, -1}};
    std::set<int> moved;
    for (const auto& c : cases) {
        mMgr->getSources().getAndClearOutputMapChanged();
        CPISetData set(kPIDOutputOriginSuite, CDeviceID(CCfgOutputMapID(c.output)).getID(),
                       kCpl2Absolute, true);
        set.setVal(static_cast<short>(1));
        ASSERT_NE(config->getMappedOutput(c.output), nullptr);
        config->getMappedOutput(c.output)->setAbs(set);
        EXPECT_TRUE(mMgr->getSources().getAndClearOutputMapChanged()) << c.output;
        if (c.setDef >= 0)
            moved.insert(c.setDef);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(sys()->getFeatureSetDefPtr(i)->getOutputSuite(),
                      moved.count(i) ? suiteOf(1) : kSystemSuite)
                << c.output << " " << i;
    }
}

// The frame's own debug requests reach system parameters through the agent.
TEST_F(SysContainerTest, DebugSetAndGetThroughTheAgent) {
    CParamInt16 param(5003, 0, -50, 50, "");
    const CDeviceID did(0x0E000001ul);
    sys()->getObjMapPtr()->registerParamRef(did, &param, nullptr);
    class Probe : public CFeatureBase {
    public:
        Probe() : CFeatureBase(CDeviceID(1ul)) {}
    } probe;
    EXPECT_EQ(probe.debugSetPid(static_cast<PIDType>(5003), static_cast<short>(-12), did,
                                suiteOf(0), kCpl2Absolute),
              kIOCSuccess);
    EXPECT_EQ(param.getVal(), -12);
    EXPECT_EQ(probe.debugGetIntPid(static_cast<PIDType>(5003), did, suiteOf(1)), -12);
    EXPECT_EQ(probe.debugSetPid(static_cast<PIDType>(5004), static_cast<short>(1), did, suiteOf(3),
                                kCpl2Absolute),
              kIOCTargetNotResolved);
}

// A DVE device's type set by a panel reaches both suites' DPM mappings of
// that device: the reverse lookup follows it (type 2 has no 128, types 0,
// 3 and 6 no 304, the others nothing at all).
TEST_F(SysContainerTest, ADveTypeChangeReachesBothSuitesDpmMappings) {
    class Probe : public CFeatureBase {
    public:
        Probe() : CFeatureBase(CDeviceID(1ul)) {}
    } probe;
    const CDeviceID dve0(static_cast<eExternalDeviceType>(1), CInstanceID(0));
    const struct {
        short type;
        unsigned short of128, of304, of5;
    } cases[] = {{3, 128, 0, 5}, {2, 0, 304, 5}, {6, 128, 0, 5}, {1, 0, 0, 0}, {0, 128, 0, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(probe.debugSetPid(kPIDDveType, c.type, dve0, suiteOf(0), kCpl2Absolute),
                  kIOCSuccess)
            << c.type;
        for (int suite = 0; suite < 2; ++suite) {
            CSuiteProfile* profile = mMgr->hcGetSuiteProfile(suiteOf(suite));
            ASSERT_NE(profile, nullptr);
            const CExtDPMSrcMappingPrefs* map = profile->getExtDPMMapping(0);
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->getDveType(), c.type) << suite;
            EXPECT_EQ(map->MeravoxToDveSrcMap(128), c.of128) << c.type << " " << suite;
            EXPECT_EQ(map->MeravoxToDveSrcMap(304), c.of304) << c.type << " " << suite;
            EXPECT_EQ(map->MeravoxToDveSrcMap(5), c.of5) << c.type << " " << suite;
            // DVE device 1 keeps its own type.
            EXPECT_EQ(profile->getExtDPMMapping(1)->getDveType(), 2) << suite;
        }
    }
}

// An aux bus set up as an external DVE feed answers as one only while its
// DVE device has a serial port (and a DVE type other than 7, none, for
// isAuxADve); aux buses above 95 never do. The agent forwards the answer.
TEST_F(SysContainerTest, AnAuxBusFeedsADveOnlyThroughAUsableDveDevice) {
    class Probe : public CFeatureBase {
    public:
        Probe() : CFeatureBase(CDeviceID(1ul)) {}
    } probe;
    auto set = [&](PIDType pid, short v, const CDeviceID& did) {
        EXPECT_EQ(probe.debugSetPid(pid, v, did, suiteOf(0), kCpl2Absolute), kIOCSuccess)
            << pid << " " << v;
    };
    auto aux = [](unsigned short n) {
        return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(n), static_cast<eEMemLevel>(0));
    };
    const CDeviceID dve1(static_cast<eExternalDeviceType>(1), CInstanceID(1));
    CSystemConfig* config = sys()->getSysConfigPtr();
    CAgent* agent = CAgent::getInstance();
    struct Answer {
        bool is, has, agentSays;
        short device, channel;
    };
    auto ask = [&](unsigned short n) {
        Answer a{};
        short d = -5, c = -5;
        a.is = config->isAuxADve(n, d, c);
        a.device = d;
        a.channel = c;
        short d2 = 0, c2 = 0;
        a.has = config->doesAuxHaveADve(n, d2, c2);
        short d3 = 0, c3 = 0;
        a.agentSays = agent->isAuxADve(n, d3, c3);
        return a;
    };

    for (unsigned short n : {3, 96}) {
        set(kPIDAuxDveIndex, 1, aux(n));
        set(kPIDAuxChannel, 5, aux(n));
    }
    // Not a DVE feed yet.
    Answer a = ask(3);
    EXPECT_FALSE(a.is || a.has || a.agentSays);
    set(kPIDAuxOutputType, 1, aux(3));
    set(kPIDAuxOutputType, 1, aux(96));
    // DVE device 1 has no serial port.
    a = ask(3);
    EXPECT_FALSE(a.is || a.has || a.agentSays);
    set(kPIDSerialPortNum, 1, dve1);
    a = ask(3);
    EXPECT_TRUE(a.is && a.has && a.agentSays);
    EXPECT_EQ(a.device, 1);
    EXPECT_EQ(a.channel, 5);
    // Bus 96 is the image store's.
    a = ask(96);
    EXPECT_FALSE(a.is || a.has || a.agentSays);
    // DVE type 7: no DVE, though the feed is still set up.
    set(kPIDDveType, 7, dve1);
    a = ask(3);
    EXPECT_FALSE(a.is);
    EXPECT_TRUE(a.has);
    EXPECT_FALSE(a.agentSays);
    set(kPIDDveType, 2, dve1);
    set(kPIDAuxOutputType, 0, aux(3));
    a = ask(3);
    EXPECT_FALSE(a.is || a.has || a.agentSays);
}

}  // namespace sys_container_test
