#include "system/SystemModules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/SuiteProfile.h"
#include "core/CoreTestFrame.h"
#include "core/FieldRateTask.h"
#include "core/HandInterrupt.h"
#include "core/ServiceRegistry.h"
#include "emem/MasterEMem.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureME.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "imagestore/ImageStoreServices.h"
#include "macros/FrFeatureMacroMgr.h"
#include "panellink/CPISetData.h"
#include "suites/FrFeatureSuiteState.h"
#include "system/AcquiredMEList.h"
#include "system/FramePhases.h"
#include "system/SuiteContainer.h"

namespace system_modules_test {

namespace {

std::vector<std::string> suiteRowNames() {
    std::vector<std::string> names;
    for (const ModuleRow* row = CSystemModules::begin(); row != CSystemModules::end(); ++row)
        if (row->assembleSuite)
            names.push_back(row->name);
    return names;
}

// Each link a set passes through, with the event it logged.
std::string walkOfUnknownSet(CSuiteContainer& suite, int surface) {
    CPISetData set(static_cast<PIDType>(5100), 0x0B000010ul, kCpl2Absolute, true);
    set.setVal(static_cast<short>(1));
    CDebugLogCPL log(16, "cpl");
    suite.setParamValue(set, false, surfaceOf(surface), &log);
    std::string out;
    for (const auto& e : log.getEntries())
        out += e.reporter + ":" + std::to_string(e.event) + " ";
    return out;
}

}  // namespace

// The suite rows stand in the order a suite has always been built: the
// features register in the surfaces' maps, the suite-state link wraps the
// suite state, the master E-MEM takes the profile, the M/Es the enables,
// the copy/swap the master's command lock.
TEST(SystemModules, SuiteRowsStandInTheSuitesBuildOrder) {
    const std::vector<std::string> expected = {
        "suites: source remapping",
        "suite chain: surfaces",
        "macros",
        "suites: suite state",
        "configuration: suite profile",
        "configuration: panel profiles",
        "E-MEM: master",
        "configuration: GPI inputs",
        "bus linking",
        "suite chain: suite state link",
        "E-MEM: partition enables",
        "external control: editor",
        "external control: logical GPI outputs",
        "external control: PBus2 sublevels",
        "external control: camera scene files",
        "M/Es",
        "configuration: resource allocator",
        "transform engine: global transforms",
        "background generators",
        "scalers: E-MEM sublevels",
        "copy/swap",
        "machine control: suite machines",
        "image store: logical image store",
        "image store: logical channels",
        "router: router memories",
    };
    EXPECT_EQ(suiteRowNames(), expected);
}

// Built by the resource manager, both suites have the chain and the
// features, under the devices, they had when the container made them.
TEST_F(CoreFrameTest, SuiteRowsBuildBothSuitesChainsAndFeatures) {
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("suite " + std::to_string(s));
        CSuiteContainer* suite = mMgr->getSuiteContainer(suiteOf(s));
        ASSERT_NE(suite, nullptr);
        const std::string n = std::to_string(s + 1);
        const std::string missed = s == 0 ? ":6 " : ":7 ";
        const std::string rest = "SuiteState:8 Sys:8 SysState:8 CPLChainTerminator:8 ";
        EXPECT_EQ(walkOfUnknownSet(*suite, 1),
                  "Suite" + n + "B" + missed + "Suite" + n + "A" + missed + rest);
        EXPECT_EQ(walkOfUnknownSet(*suite, 0), "Suite" + n + "A" + missed + rest);

        ASSERT_NE(suite->getMacroMgrPtr(), nullptr);
        ASSERT_NE(suite->getSuiteState(), nullptr);
        ASSERT_NE(suite->getSuiteProfilePtr(), nullptr);
        ASSERT_NE(suite->getMasterEMemPtr(), nullptr);
        ASSERT_NE(suite->getSuiteSourceRemapping(), nullptr);
        ASSERT_NE(suite->getAcquiredMEList(), nullptr);
        ASSERT_NE(suite->getAuxBusGroupPtr(), nullptr);
        EXPECT_EQ(suite->getMacroMgrPtr()->getDevice().getID(), 0x77000000ul);
        EXPECT_EQ(suite->getSuiteState()->getDevice().getID(), 0x01000002ul);
        EXPECT_EQ(suite->getSuiteProfilePtr()->getDevice().getID(), 0x21000000ul);
        EXPECT_EQ(suite->getMasterEMemPtr()->getDevice().getID(), 0x35000001ul);
        EXPECT_EQ(suite->getAcquiredMEList()->getDevice().getID(), 0x0200000Ful);
        EXPECT_EQ(suite->getAuxBusGroupPtr()->getDevice().getID(), 0x6E000000ul);
        const struct {
            int logical;
            unsigned long did;
        } kMEs[] = {{0, 0x02000000ul}, {1, 0x02000001ul}, {2, 0x02000002ul},
                    {3, 0x02000003ul}, {4, 0x02000004ul}, {10, 0x0200000Aul}};
        for (const auto& me : kMEs) {
            CFrFeatureME* feature = suite->getMePtr(static_cast<eLogicalMEId>(me.logical));
            ASSERT_NE(feature, nullptr) << me.logical;
            EXPECT_EQ(feature->getDevice().getID(), me.did) << me.logical;
        }
        for (int g = 0; g < 2; ++g) {
            ASSERT_NE(suite->getBkgdGen(g), nullptr);
            EXPECT_EQ(suite->getBkgdGen(g)->getDevice().getID(), 0x13000000ul + g);
        }
    }
}

// The image store's row provides its service while the frame is assembled
// and adds its top of field where the field has always opened: first, in
// the bracket before a stop request is taken.
TEST_F(CoreFrameTest, ImageStoreRowOpensTheField) {
    CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store->getDPMbuffer(), nullptr);

    CFramePhases phases(nullptr, nullptr, mMgr.get());
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    ASSERT_TRUE(registerFramePhases(task, phases));
    ASSERT_TRUE(CSystemModules::addFieldPhases(task));
    const std::vector<std::string> expected = {
        "imageStoreTOF",
        "runningLED",
        "alternatingField",
        "diagStrobe",
        "fieldTaskLEDOn",
        "halDump",
        "gpiOutput",
        "signalField",
        "macroDelay",
        "emem",
        "meLevelAssignments",
        "busLinking",
        "machineControl",
        "transition",
        "suiteContainers",
        "halCalcEveryField",
        "delayedCplQueue",
        "preTransferTimeEnd",
        "halCalc",
        "fieldTimers",
        "gpiInputs",
        "imageStoreFields",
        "copySwap",
        "tally",
        "routerPolling",
        "fieldTaskLEDOff",
    };
    EXPECT_EQ(task.phaseNames(), expected);

    // Taken down with the frame.
    mMgr.reset();
    EXPECT_EQ(CServiceRegistry::instance().find<CImageStoreServices>(), nullptr);
}

// The timing report of the real frame's fields: the machine-control tick and
// the image store's field pass are timed like every other step, so their
// lines count the fields since the last report.
TEST_F(CoreFrameTest, TimingReportCountsTheMachineControlAndImageStoreSteps) {
    CFramePhases phases(nullptr, nullptr, mMgr.get());
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    ASSERT_TRUE(registerFramePhases(task, phases));
    ASSERT_TRUE(CSystemModules::addFieldPhases(task));
    HandInterrupt interrupt;
    // The start-up pulse skips fields: 2000 hold a report every 1200 fields.
    CFieldRateTask::tm_frt(true);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2000; ++i) {
        interrupt.tick();
        task.runField(interrupt);
    }
    CFieldRateTask::tm_frt(false);
    const std::string out = testing::internal::GetCapturedStdout();
    // The count closes each timer's line.
    const auto counted = [&](const std::string& label) {
        const size_t at = out.find(label);
        if (at == std::string::npos)
            return -1L;
        const std::string line = out.substr(at, out.find('\n', at) - at);
        return std::stol(line.substr(line.rfind(", ") + 2));
    };
    for (const char* label : {" doMachineCtrlFieldTick: ", " ImageStore : ", " doTransiton: "})
        EXPECT_GT(counted(label), 0) << label << "\n" << out;
}

// Without a frame there is no image store to signal, and nothing is added.
TEST(SystemModules, NoImageStorePhaseWithoutTheService) {
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    EXPECT_TRUE(CSystemModules::addFieldPhases(task));
    EXPECT_TRUE(task.phaseNames().empty());
}

}  // namespace system_modules_test
