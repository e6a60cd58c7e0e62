// The machine-control side of a field: the interpolate pass of a suite's
// 32 device-control E-MEM levels and its cue's current-machine sublevel
// while an effect runs inside a keyframe (no machine command and no
// allocation expected), and one machine status
// report fanned out to both surfaces' seven rows with the machine selected
// on every row.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"
#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/CPISetData.h"

namespace {

// All 42 machines of suite 0 configured and open.
struct OpenMachines {
    // The suite and the manager are built from member initialisers, the suite with pointers to
    // mapA and mapB, so both maps are declared ahead of it: they exist before the suite does and
    // outlive it.
    OpenMachines()
        : suite0(std::make_unique<CLogicalMachineSuiteMgr>(&mapA, &mapB, kSuite1)),
          manager(std::make_unique<CMachineManager>(nullptr)) {
        // No devices: the front ends only count their commands.
        CPhysicalSrcMachine::setFrontEndsUnbound(true);
        // Machine numbers run from 1 to 42 while configs is indexed from 0, so machine 42 keeps
        // its configuration in configs[41].
        for (unsigned short n = 1; n <= 42; ++n) {
            suite0->getLogicalSrcMachine(n)->attach(manager->getPhysicalMachine(n));
            const CDeviceID did(static_cast<eExternalDeviceType>(8), CInstanceID(n));
            configs[n - 1] = std::make_unique<CSrcMachineConfig>(did, &configMap);
            // The protocol is set on the configuration before the message goes out, because
            // processMsg is handed the configuration itself and would otherwise see it without a
            // protocol.
            CPISetData set(kPIDVtrIfProtocol, did.getID(), kCpl2Absolute, true);
            set.setVal(static_cast<short>(1));
            configs[n - 1]->setAbs(set);
            configs[n - 1]->setName("VDR-1");
            CFrameMsg msg;
            msg.setOpAction(CSrcMachineConfig::kActionUpdate);
            // The message carries a bare pointer. The configuration stays owned by configs, which
            // keeps it alive as long as the fixture.
            msg.setVoidPtr(configs[n - 1].get());
            manager->getPhysicalMachine(n)->processMsg(msg);
        }
    }
    // The flag is static and so shared by the whole process. It is put back here so that the
    // setting ends with this fixture and does not reach whatever runs next.
    ~OpenMachines() { CPhysicalSrcMachine::setFrontEndsUnbound(false); }
    ObjMap mapA;
    ObjMap mapB;
    ObjMap configMap;
    std::unique_ptr<CLogicalMachineSuiteMgr> suite0;
    std::unique_ptr<CMachineManager> manager;
    std::unique_ptr<CSrcMachineConfig> configs[42];
};

// Stores the level's present working state as a keyframe of the register, so the caller sets the
// wanted values first and then calls this.
void addKf(CMachineControlEMemSubLevel& level, uint16_t reg, float time) {
    CEMemSublevelAddKfCmd c;
    c.mCell = CKfCellID(reg, 0);
    c.mTime = CEMemSnapTime(time);
    c.mPauseState = kKfPauseOff;
    level.getSublevel().addKf(c);
}

void BM_DeviceLevelsEffectField(benchmark::State& state) {
    OpenMachines m;
    // The cue's sublevel commands the machine surface A's bus row selects.
    CCue cue(&m.mapA, kSuite1);
    CCurrentMachineEMemSubLevel& current = *cue.getCurrentMachineSubLevel();
    CMachineControlMapper& row =
        *m.suite0->getPanelManager(0)->getMapper(CMachineControlPanelManager::kBusMapper);
    // Machine 33 lies outside the 32 levels' range, so the current-machine sublevel drives a
    // machine of its own. The row needs its machine before the set-up loop below asks the sublevel
    // for its device.
    row.setCurrentSrcMachine(33, m.suite0->getLogicalSrcMachine(33));
    current.setLogicalMachinePtr(&row);
    CMachineControlEMemSubLevel* levels[33];
    // Passes 1 to 32 take the suite's own levels and pass 33 takes the cue's sublevel, so
    // levels[32] is the current-machine one.
    for (unsigned short n = 1; n <= 33; ++n) {
        CMachineControlEMemSubLevel& level =
            n <= 32 ? static_cast<CMachineControlEMemSubLevel&>(
                          *m.suite0->getLogicalSrcMachine(n)->getEMemLevel())
                    : current;
        levels[n - 1] = &level;
        // The first keyframe, at time 0, holds a shuttle rate of 100 and the second, at time 1,
        // holds a stop. Events are cleared after each one, so that the second keyframe is built
        // from the stop alone.
        CPISetData rate(kPIDExtDevShuttleRate, level.getDevice().getID(), kCpl2Absolute, true);
        rate.setVal(static_cast<short>(100));
        level.setAbs(rate);
        addKf(level, 5, 0.0f);
        level.clearAllEvents();
        CPISetData stop(kPIDExtDevStop, level.getDevice().getID(), kCpl2Absolute, true);
        stop.setVal(true);
        level.setAbs(stop);
        addKf(level, 5, 1.0f);
        level.clearAllEvents();
    }
    CInterpParams p;
    // The effect runs from cell 0 to cell 1 of register 5, the two keyframes just stored.
    p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
    p.mNoInterp = false;
    // The effect reaches its first keyframe: each level plays its machine.
    for (CMachineControlEMemSubLevel* level : levels)
        level->interpolate(p);
    CMachineCtrlEventsQueue& queue =
        *m.manager->getMachineCtrlEventsTask()->getMachineCtrlEventsQ(kSuite1);
    // Both baselines are read after the first interpolation, so the commands given on reaching the
    // keyframe are reported separately and do not count towards the per-field figures.
    const std::size_t queued = queue.size();
    const long before = gAllocations.load();
    for (auto _ : state) {
        // The parameters stay the same from pass to pass, so the effect never reaches another
        // keyframe and each field repeats the in-between case.
        for (CMachineControlEMemSubLevel* level : levels)
            level->interpolate(p);
        // Makes the compiler treat memory as read here, so it can't drop the writes of the
        // interpolation.
        benchmark::ClobberMemory();
    }
    state.counters["levels"] = 32;
    state.counters["current-machine sublevels"] = 1;
    state.counters["commands at the keyframe"] = static_cast<double>(queued);
    state.counters["commands/field"] = benchmark::Counter(
        static_cast<double>(queue.size() - queued) / static_cast<double>(state.iterations()));
    state.counters["allocs/field"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DeviceLevelsEffectField);

void BM_StatusReportTo14Mappers(benchmark::State& state) {
    OpenMachines m;
    for (int s = 0; s < 2; ++s) {
        CMachineControlPanelManager& panel = *m.suite0->getPanelManager(s);
        // Mapper rows are numbered from 1. Each one selects machine 5, the machine the reports
        // below are bound to.
        for (unsigned short r = 1; r <= CMachineControlPanelManager::kNumMappers; ++r)
            panel.getMapper(r)->setCurrentSelection(5);
        // The task is drained once all the rows have made their selection, so that this work is
        // done before timing starts.
        panel.getSelectionTask().drain();
    }
    CMachineStatusIF device;
    device.bind(m.suite0->getLogicalSrcMachine(5));
    bool play = false;
    const long before = gAllocations.load();
    for (auto _ : state) {
        // The mode alternates 1, 2, 1, 2, so no report repeats the one before it and each has a
        // change to pass on.
        play = !play;
        device.notifyTransportModeChange(play ? 1 : 2);
    }
    // The first row of panel 0 stands for all fourteen, since they were given the same selection:
    // 14 if it shows machine 5, otherwise 0.
    state.counters["rows showing it"] = static_cast<double>(
        m.suite0->getPanelManager(0)->getMapper(1)->getCurrentSrcMachineID() == 5 ? 14 : 0);
    state.counters["allocs/report"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StatusReportTo14Mappers);

}  // namespace
