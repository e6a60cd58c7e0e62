// The image store channels' share of a field: both suites' logical image
// stores run their ten channels (the record input's keep countdown and the
// image store bus update), and the 20 output sublevels interpolate inside an
// effect between two keyframes with different crops and positions. Every
// channel has just kept a recording, so the first fields also show the kept
// images. Allocations are counted per field.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "config/LogicalImageStoreIF.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/PelagorReportFacility.h"

namespace {

// An engine channel that takes every command and does nothing.
class QuietEngine : public CImageStoreEngineChannelIF {
public:
    // The attached channel is the one piece of state kept here; the commands below answer with
    // fixed values and change nothing.
    void attach(CImageStoreLogicalChannelIF* machine) override { mpAttached = machine; }
    CImageStoreLogicalChannelIF* getAttached() const override { return mpAttached; }
    void link(CImageStoreLogicalChannelIF*) override {}
    void unlink(CImageStoreLogicalChannelIF*) override {}
    void setOwner(CImageStoreChannelOwnerIF*) override {}
    void setSuite(SuiteIDType) override {}
    // All ten engines of a suite answer 1, so this number cannot tell the channels apart.
    unsigned short getChannelNumber() const override { return 1; }
    int open() override { return 1; }
    void close() override {}
    bool isOpen() const override { return true; }
    int ejectClip(unsigned short) override { return 0; }
    int stopClip() override { return 0; }
    int showEE() override { return 0; }
    int playClip() override { return 0; }
    int playClip(float) override { return 0; }
    int jogForward() override { return 0; }
    int jogReverse() override { return 0; }
    int record(unsigned long) override { return 0; }
    void setRecordElements(unsigned long) override {}
    bool setFreezeMode(unsigned short) override { return true; }
    int setLoop(bool) override { return 0; }
    int setBounce(bool) override { return 0; }
    void setInput(unsigned long) override {}
    int nopTest() override { return 0; }
    int cueToTimeCode(unsigned long) override { return 0; }
    int cueToTimeCodeMarkIn(unsigned long) override { return 0; }
    int setMarkInTimeCode(unsigned long) override { return 0; }
    int setMarkOutTimeCode(unsigned long) override { return 0; }
    int loadAndCueClip(const char*, unsigned long, bool) override { return 0; }
    int loadAndCueClipForRecord(const char*, unsigned long) override { return 0; }
    void refreshStatus() override {}
    void refreshClipList() override {}

private:
    // Not owned; it stays null until attach() is called.
    CImageStoreLogicalChannelIF* mpAttached = nullptr;
};

// The suite's image store bus: its per-field update only counts.
class CountingBus : public CImageStoreBusIF {
public:
    void setVideoKeyMode(bool) override {}
    void setSourceAliasSuite(SuiteIDType) override {}
    bool isDirty() const override { return false; }
    void clearDirty() override {}
    void doSave(XMLNode&) override {}
    void doLoad(XMLNode&) override {}
    bool isFillShaped() const override { return false; }
    // The count is never reset, and the benchmark reads it after its timed loop when the manager's
    // own bus is not in use.
    void update() override { ++updates; }
    long updates = 0;
};

// One suite's channels wired to quiet engines and a bus. Its parts hold addresses of one another
// (maps, store, engines, bus), so an object must stay where it was built, and the order of the
// members below decides which part is destroyed first.
struct Suite {
    // realBus: the record inputs take the manager's own image store input
    // bus, whose per-field update is the aux bus's.
    Suite(SuiteIDType suite, CMachineManager& machines, bool realBus)
        : machinesOfSuite(std::make_unique<CLogicalMachineSuiteMgr>(&mapA, &mapB, suite)),
          store(nullptr, suite) {
        store.init();
        // Channel c, counted from 1, is logical machine 32 + c and array entry c - 1: channel 1 is
        // machine 33 at index 0, channel 10 is machine 42 at index 9. Machines 33 to 42 must be
        // image store channels for the cast to succeed.
        for (unsigned short c = 1; c <= 10; ++c) {
            auto* channel = dynamic_cast<CLogicalImageStoreChannel*>(
                machinesOfSuite->getLogicalSrcMachine(static_cast<unsigned short>(32 + c)));
            channels[c - 1] = channel;
            // Both suites are given the same CMachineManager, so channel c of either suite
            // attaches to the same physical machine, 32 + c.
            channel->attach(machines.getPhysicalMachine(static_cast<unsigned short>(32 + c)));
            channel->setManagerPtr(&store);
            store.setChannelPtr(c, channel);
            channel->setEngineChannel(&engines[c - 1]);
            // Each channel has an engine of its own, but the ten share one bus. The cast gives
            // both arms of the conditional a common pointer type.
            channel->setImageStoreBus(realBus ? store.vvkInstance()
                                              : static_cast<CImageStoreBusIF*>(&bus));
        }
        // Total and remaining are equal, so the cache starts out with nothing used.
        store.setTotalCache(5000);
        store.setCacheRemaining(5000);
    }
    // A single-frame record, its end, and a keep as image 100 + channel.
    void recordAndKeep() {
        // The order matters: the record event comes first, then the two transport modes, then the
        // field pass that applies them, and only then the keep, which needs a finished recording
        // to act on.
        for (unsigned short c = 1; c <= 10; ++c) {
            CLogicalImageStoreChannel& channel = *channels[c - 1];
            CpiEventData record(CLogicalImageStoreInput::kEIDRecordImage, 0ul);
            channel.getInput().enjoyEvent(record);
            channel.updateTransportMode(32);
            channel.updateTransportMode(2);
            // The engine's modes take effect in the channel's field pass.
            channel.doFieldRateCalc();
            const unsigned long id = 100ul + c;
            // The image number goes out as four bytes, highest first. For channel 1 it is 101,
            // sent as 0, 0, 0, 101; the benchmark later looks for that same 101. Both suites use
            // the numbers 101 to 110.
            const unsigned char data[4] = {0, 0, static_cast<unsigned char>(id >> 8),
                                           static_cast<unsigned char>(id)};
            CpiEventData keep(CLogicalImageStoreInput::kEIDKeepImage, 0ul);
            keep.setExtraData(data, sizeof data);
            channel.getInput().enjoyEvent(keep);
        }
    }
    // Sends one parameter the way a control message would, as an absolute set addressed to the
    // output's own device ID. The value has to be in the message before setAbs reads it.
    void setOn(CLogicalImageStoreEMemOutput& output, unsigned short pid, float value) {
        CPISetData set(static_cast<PIDType>(pid), output.getDevice().getID(), kCpl2Absolute, true);
        set.setVal(value);
        output.setAbs(set);
    }
    // Keyframes 0 and 1 of register 5 on every output, with other crops.
    void addKeyframes() {
        // The right crop runs from 12 to 4 and the horizontal position from 3 to -3, so every
        // interpolation has something to move. The values are set on the output before
        // learnRegister, because the learn stores the output's current state in the cell.
        for (CLogicalImageStoreChannel* channel : channels) {
            CLogicalImageStoreEMemOutput& output = channel->getEMemOutput();
            for (int kf = 0; kf < 2; ++kf) {
                setOn(output, kPIDImageStoreCropRight, kf ? 4.0f : 12.0f);
                setOn(output, kPIDImageStorePosnHoriz, kf ? -3.0f : 3.0f);
                const CKfCellID cell(5, static_cast<uint8_t>(kf));
                // The page for the cell is added before the learn that fills it.
                output.getEMemObject()->addPage(cell);
                CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, false, false,
                                 CKfCellID::mUnspecified);
                // Keyframe 0 has no predecessor and is the only one when it is learned; keyframe 1
                // names cell (5, 0) as its predecessor and goes in last. The loop must therefore
                // run in ascending order.
                op.setPrevReg(kf ? CKfCellID(5, 0) : CKfCellID::mUnspecified);
                op.setDerivRecalc(true);
                op.setKfPosition(kf ? CKfLearnSubOp::kKfPositionLast
                                    : CKfLearnSubOp::kKfPositionOnly);
                output.learnRegister(op);
            }
        }
    }

    // Both maps are declared before machinesOfSuite, which is constructed with their addresses and
    // is destroyed before them.
    ObjMap mapA;
    ObjMap mapB;
    std::unique_ptr<CLogicalMachineSuiteMgr> machinesOfSuite;
    CLogicalImageStoreManager store;
    QuietEngine engines[10];
    CountingBus bus;
    // Plain pointers to channels obtained from machinesOfSuite; nothing is deleted through them.
    CLogicalImageStoreChannel* channels[10] = {};
};

// The argument picks the bus: 0 uses the counting bus, 1 the manager's own input bus. Setup, the
// timed fields, the check values and the unwiring all happen inside one inner scope, between
// changing the global settings and restoring them.
void BM_ImageStoreChannelsField(benchmark::State& state) {
    // Declared outside the inner scope so that it is still there while the suites and machines are
    // destroyed; the global pointer is put back before it goes itself.
    CPelagorReportFacility quiet(nullptr);
    CReportFacility* before = pErrorLogReportFacility;
    pErrorLogReportFacility = &quiet;
    // Set before the machine manager is constructed and cleared only after it has been destroyed
    // at the end of the inner scope.
    CPhysicalSrcMachine::setFrontEndsUnbound(true);
    {
        CMachineManager machines(nullptr);
        const bool realBus = state.range(0) != 0;
        // Each element is constructed in place with no copy or move, which the addresses taken
        // inside the Suite constructor depend on.
        Suite suites[2] = {Suite(kSuite1, machines, realBus), Suite(kSuite2, machines, realBus)};
        for (Suite& s : suites) {
            s.addKeyframes();
            s.recordAndKeep();
        }
        // The run goes from keyframe 0 to keyframe 1 of register 5, the two cells addKeyframes
        // learned. One parameter object serves all 20 outputs.
        CInterpParams p;
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.mNoInterp = false;
        // The effect reaches its first keyframe: each output runs it once.
        for (Suite& s : suites)
            for (CLogicalImageStoreChannel* c : s.channels)
                c->getEMemOutput().interpolate(p);
        long fields = 0;
        // Read after the setup and the first interpolation, so their allocations do not count
        // towards the fields.
        const long start = gAllocations.load();
        for (auto _ : state) {
            // The position in the effect advances by a hundredth per field and then starts again:
            // field 50 gives 0.5, field 99 gives 0.99, field 100 gives 0. The basis is computed
            // once a field and shared by the 20 outputs.
            p.calcHermiteBasis(static_cast<float>(fields % 100) / 100.0f);
            for (Suite& s : suites) {
                s.store.doFieldProcessing();
                for (CLogicalImageStoreChannel* c : s.channels)
                    c->getEMemOutput().interpolate(p);
            }
            ++fields;
            // Makes the compiler treat memory as read here, so it cannot drop the field's stores.
            benchmark::ClobberMemory();
        }
        // Halfway through the effect the crop stands between its keyframes.
        p.calcHermiteBasis(0.5f);
        suites[0].channels[0]->getEMemOutput().interpolate(p);
        state.counters["crop right at half"] =
            suites[0].channels[0]->getEMemOutput().getCropRight();
        state.counters["channels"] = 20;
        state.counters["sublevels"] = 20;
        // A yes or no rather than a count: 1 when the first channel of the first suite displays
        // image 101, the one recordAndKeep kept there.
        state.counters["kept images shown"] = static_cast<double>(
            suites[0].channels[0]->getEMemOutput().getDisplayImageId() == 101 ? 1 : 0);
        // Only the first suite's bus is read, so the figure is for one suite. With the real bus
        // the CountingBus is not wired to any channel, hence the two sources.
        const double updates = realBus
                                   ? static_cast<double>(suites[0].store.getPtrToImageStoreBus()
                                                             ->getUpdateCount())
                                   : static_cast<double>(suites[0].bus.updates);
        // With no fields run the divisor becomes 1, which avoids dividing by zero.
        state.counters["bus updates/field"] =
            benchmark::Counter(updates / static_cast<double>(fields ? fields : 1));
        state.counters["allocs/field"] =
            benchmark::Counter(static_cast<double>(gAllocations.load() - start) /
                               static_cast<double>(fields ? fields : 1));
        for (Suite& s : suites)
            for (CLogicalImageStoreChannel* c : s.channels) {
                // The engines, bus and store are declared after machinesOfSuite and so are
                // destroyed before it. Clearing the three pointers here keeps the channels from
                // being left with addresses of destroyed objects.
                c->setEngineChannel(nullptr);
                c->setImageStoreBus(nullptr);
                c->setManagerPtr(nullptr);
            }
    }
    CPhysicalSrcMachine::setFrontEndsUnbound(false);
    pErrorLogReportFacility = before;
}
BENCHMARK(BM_ImageStoreChannelsField)->ArgName("realBus")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
