// The tally's slot readings kept at rest, on a frame started in a child
// process of the test: each input, applied to a frame at rest as a panel applies it,
// leaves every slot reading what a whole reading of it finds in the same
// field (the tally's checking switch reads a kept slot in full too and counts
// where they differ, and a kept slot's bus views against the buses), and
// the frame comes back to keeping its readings.
// What the calculation, the serial and Ethernet tally send is made from
// those readings alone.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "BusyFieldScript.h"
#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "runtime/FieldTimer.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/EthernetTallyPkts.h"
#include "tally/FrameTallyBlocks.h"
#include "tally/FrameTallyME.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyFrame.h"

namespace tally_kept_readings_test {

namespace {

using namespace busyfield;

CFrameTallyMgr* tallyMgr() {
    CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
    CSysContainer* c = mgr ? mgr->getSysContainer() : nullptr;
    return c ? c->getTallyMgrPtr() : nullptr;
}

// Once a field, on the field thread before its tally: what the tally's
// last field kept, and suite 1's ME1 slot as it read it.
class FieldWatch {
public:
    FieldWatch(CFrameTallyMgr& mgr, CTallyFrame& frame, CETallyFrameIF& ethernet)
        : mMgr(mgr), mFrame(frame), mEthernet(ethernet), mKeptPackets(ethernet, &mgr),
          mFullPackets(ethernet, &mgr) {
        mFullPackets.setKeeping(false);
        mTimer.start(1, true, &FieldWatch::tick, this, nullptr);
    }
    ~FieldWatch() { mTimer.cancel(); }

    // Waits until done() holds over the fields seen; false on a hang.
    bool until(const std::function<bool()>& done, int seconds = 60) {
        std::unique_lock<std::mutex> lk(mLock);
        return mCame.wait_for(lk, std::chrono::seconds(seconds), done);
    }
    bool fields(unsigned long n) {
        unsigned long end = 0;
        {
            std::lock_guard<std::mutex> lk(mLock);
            end = mFields + n;
        }
        return until([&] { return mFields >= end; });
    }
    // At rest: three fields in a row kept as many slots as the frame keeps at
    // its quietest (each slot with a reading that can stand).
    bool atRest(unsigned long slots) {
        return until([&] { return mRestFields >= 3 && mLastKept >= slots; });
    }

    // The fields at rest counted again from the next one.
    void restAgain() {
        std::lock_guard<std::mutex> lk(mLock);
        mRestFields = 0;
    }

    std::mutex mLock;
    std::condition_variable mCame;
    unsigned long mFields = 0;
    unsigned long mLastKept = 0;     // kept in the last field
    unsigned long mMostKept = 0;     // kept in one field, at most
    unsigned long mRestFields = 0;   // fields in a row keeping mLastKept, unchanged
    unsigned long mMismatches = 0;
    unsigned long mKept = 0;
    unsigned long mViews = 0;  // bus views left as set
    unsigned long mOutputs = 0;  // outputs read as the field before
    bool mHasME1 = false;
    CTallyMEState mME1;
    // The serial tally's block of outputs 1 to 8 as the last calculation made it.
    std::array<unsigned char, CFrameTallyOutput::kBlockSize> mOutputBlock{};
    // The Ethernet tally's Configuration packet as the field's step left it.
    std::string mConfiguration;
    // The OutputTally packet of packets that keep their output items, updated
    // each field for both suites, and the fields where it differed from one
    // built in full that field (with no output change counted in between).
    std::string mOutputTally;
    unsigned long mOutputTallyDiffers = 0;
    unsigned long mOutputTallyCompared = 0;

private:
    static void tick(void* self, void*) {
        auto* w = static_cast<FieldWatch*>(self);
        // The switch is the field thread's to set.
        w->mFrame.setCheckingReadings(true);
        const unsigned long kept = w->mFrame.getKeptReadings();
        const int slot = w->mFrame.physicalSlotOf(kSuite1, kLogicalME1);
        CFrameTallyME* me1 = slot >= 0 ? w->mMgr.getTallyME(slot) : nullptr;
        {
            std::lock_guard<std::mutex> lk(w->mLock);
            const unsigned long field = kept - w->mKept;
            w->mRestFields = w->mFields > 0 && field == w->mLastKept && field > 0
                                 ? w->mRestFields + 1
                                 : 0;
            w->mLastKept = w->mFields > 0 ? field : 0;
            if (w->mLastKept > w->mMostKept)
                w->mMostKept = w->mLastKept;
            w->mKept = kept;
            w->mMismatches = w->mFrame.getKeptMismatches();
            w->mViews = w->mFrame.getKeptViews();
            w->mOutputs = w->mFrame.getKeptOutputs();
            if (CFrameTallyOutput* block = w->mMgr.getOutputBlock(0))
                std::memcpy(w->mOutputBlock.data(), block->getCurrentBlock(),
                            w->mOutputBlock.size());
            if (CEthernetTallyMgr* ethernet = w->mMgr.getEthernetTallyMgr())
                ethernet->getPackets().packet(w->mConfiguration, kETallyConfiguration, 0, true, 0);
            w->compareOutputTally();
            w->mHasME1 = me1 && me1->hasME();
            if (w->mHasME1)
                w->mME1 = me1->getState();
            ++w->mFields;
        }
        w->mCame.notify_all();
    }

    void compareOutputTally() {
        const bool needed[2] = {true, true};
        unsigned long before = 0;
        unsigned long after = 0;
        const bool counted = mEthernet.outputChanges(before);
        ++mPacketCounter;
        const bool kept = mKeptPackets.update(mPacketCounter, needed);
        const bool full = mFullPackets.update(mPacketCounter, needed);
        if (!kept || !full)
            return;  // a sweep still under way
        mKeptPackets.packet(mOutputTally, kETallyOutputTally, 0, true, 0);
        // A change landing between the two builds shows in the next field's.
        if (!counted || !mEthernet.outputChanges(after) || after != before)
            return;
        std::string text;
        mFullPackets.packet(text, kETallyOutputTally, 0, true, 0);
        ++mOutputTallyCompared;
        if (text != mOutputTally)
            ++mOutputTallyDiffers;
    }

    CFrameTallyMgr& mMgr;
    CTallyFrame& mFrame;
    CETallyFrameIF& mEthernet;
    CETallyPackets mKeptPackets;
    CETallyPackets mFullPackets;  // builds every output item every field
    unsigned long mPacketCounter = 0;
    CFieldTimer mTimer;
};

unsigned long bkgdOf(eLogicalMEId me, int b) {
    return CDeviceID(me, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}

CCPLSuiteRouter& router1() {
    return *CSysResourceMgr::mpSysRscMgr->getSuiteRouter(kSuite1);
}

// Any source but the one the frame starts with.
constexpr unsigned short kBusSource = 12;

// A bus source set as a field-accurate panel set: applied at once rather
// than through the frame's set queue.
void setBusSource(unsigned long bkgd, unsigned short source) {
    CPISetData data(kPIDBusSourceFront, bkgd, kCpl2Absolute, true);
    data.setControlPointID(controlPoint(kSuite1));
    data.setVal(source);
    data.setValueType(kCplUInt16);
    data.setFieldAccurate(true);
    router1().setParamValue(data, true, kSuite1, kSurfaceA);
}

// An input as a panel or an effect gives it, on suite 1's ME1, and whether
// it moves ME1's reading (an input that does not still raises the flags).
struct Case {
    const char* name;
    bool movesME1;
    std::function<void(FieldWatch&)> apply;
    bool movesOutputs = false;  // the block of outputs 1 to 8
    const char* configurationShows = nullptr;  // a text the Configuration packet comes to hold
    const char* outputTallyShows = nullptr;    // a text the OutputTally packet comes to hold
};

unsigned long mappedOutput(unsigned n) {
    return CDeviceID(CCfgOutputMapID(static_cast<unsigned short>(n))).getID();
}
unsigned long auxBus(unsigned a) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(a), static_cast<eEMemLevel>(0)).getID();
}

// The frame runs in a child process of its own (inChildProcess), stopped
// before the child leaves.
void eachInputReadsEverySlot() {
    testnet::ownNetwork();                 // the frame's fixed ports, before the first thread
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
    inprocessframe::StopAtEnd stop;
    ASSERT_TRUE(inprocessframe::startFrame());
    CFrameTallyMgr* mgr = tallyMgr();
    ASSERT_NE(mgr, nullptr);
    CTallyFrame* frame = mgr->getRunningFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(CSysResourceMgr::mpSysRscMgr->getSuiteRouter(kSuite1), nullptr);

    ASSERT_NE(mgr->getEthernetTallyMgr(), nullptr);
    FieldWatch watch(*mgr, *frame, mgr->getEthernetTallyMgr()->getETallyFrame());
    // The quietest frame: every slot that holds an M/E keeps its reading.
    ASSERT_TRUE(watch.fields(120));
    unsigned long quiet = 0;
    {
        std::lock_guard<std::mutex> lk(watch.mLock);
        quiet = watch.mMostKept;
        ASSERT_TRUE(watch.mHasME1);
    }
    ASSERT_GT(quiet, 0u);
    ASSERT_TRUE(watch.atRest(quiet));
    // The kept slots' bus views stand too.
    unsigned long views = 0;
    {
        std::lock_guard<std::mutex> lk(watch.mLock);
        views = watch.mViews;
    }
    ASSERT_TRUE(watch.fields(3));
    {
        std::lock_guard<std::mutex> lk(watch.mLock);
        EXPECT_GT(watch.mViews, views);
    }

    const unsigned long p = partitionOf(kLogicalME1);
    const Case cases[] = {
        {"a key cut on air", true,
         [](FieldWatch&) { event(router1(), kSuite1, kEventCut, keyerOf(kLogicalME1, 0)); }},
        {"a bus source", true,
         [](FieldWatch&) { setBusSource(bkgdOf(kLogicalME1, 0), kBusSource); }},
        {"a keyer's mode", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDKeyerMode, keyerOf(kLogicalME1, 0), static_cast<short>(1),
                 kCplState);
         }},
        {"a keyer's matte fill", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDKeyerMatteFillOn, keyerOf(kLogicalME1, 0), true, kCplBool);
         }},
        {"a keyer's video key", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDKeyerVideoKey, keyerOf(kLogicalME1, 0), true, kCplBool);
         }},
        {"a keyer's fill and cut on key store pages", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDKeyStoreLoadFill, keyerOf(kLogicalME1, 0),
                 static_cast<short>(2), kCplState);
             set(router1(), kSuite1, kPIDKeyStoreLoadCut, keyerOf(kLogicalME1, 0),
                 static_cast<short>(3), kCplState);
         }},
        {"the key store pages live again", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDKeyStoreLoadFill, keyerOf(kLogicalME1, 0),
                 static_cast<short>(KeyStoreLive), kCplState);
             set(router1(), kSuite1, kPIDKeyStoreLoadCut, keyerOf(kLogicalME1, 0),
                 static_cast<short>(KeyStoreLive), kCplState);
         }},
        {"the M/E's mode", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDMEMode, melists::meDevice(0), static_cast<short>(3),
                 kCplState);
         }},
        {"the M/E's mode back", true,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDMEMode, melists::meDevice(0), static_cast<short>(0),
                 kCplState);
         }},
        {"a mix", true,
         [p](FieldWatch&) {
             set(router1(), kSuite1, kPIDAutoTransitionRate, p, 0.5f, kCplFloat);
             set(router1(), kSuite1, kPIDTransitionType, p, kMixTransition, kCplState);
             event(router1(), kSuite1, kEventAutoTrans, p);
         }},
        {"a wipe", true,
         [p](FieldWatch&) {
             set(router1(), kSuite1, kPIDTransitionType, p, kWipeTransition1, kCplState);
             event(router1(), kSuite1, kEventAutoTrans, p);
         }},
        {"a key cut off air", true,
         [](FieldWatch&) { event(router1(), kSuite1, kEventCut, keyerOf(kLogicalME1, 0)); }},
        // A partition lent to an aux bus, then suite 1's master learns and
        // recalls an effect on every M/E.
        {"an allocation and an E-MEM recall", true,
         [](FieldWatch& w) {
             ASSERT_TRUE(prepareEffects([&w](const std::function<bool()>& done) {
                 bool held = false;
                 return w.until([&] { return held = done(); }, 120) && held;
             }));
         }},
        {"an effect run", false,
         [](FieldWatch&) { event(router1(), kSuite1, kEIDRun, masterOf()); }},
        // Output 2 fed by aux pair 1 in video-key mode: its key flag.
        {"an output on an aux pair in video-key mode", false,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDOutputOrigin, mappedOutput(2), static_cast<short>(3),
                 kCplState);
             set(router1(), kSuite1, kPIDOutputAuxBusPair, mappedOutput(2), static_cast<short>(0),
                 kCplState);
             set(router1(), kSuite1, kPIDAuxBusIsVideoKey, auxBus(0), true, kCplBool);
         },
         true},
        // What the Ethernet tally's output items show: an output's name, its
        // suite and origin, and an aux bus's source.
        {"an output's name", false,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDOutputName, mappedOutput(5), std::string("Monitor 5"),
                 kCplString);
         },
         false, nullptr, "Name=\"Monitor 5\""},
        {"an output's origin, source and suite", false,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDOutputOrigin, mappedOutput(6), static_cast<short>(0),
                 kCplState);
             set(router1(), kSuite1, kPIDOutputSource, mappedOutput(6),
                 static_cast<unsigned short>(44), kCplUInt16);
             set(router1(), kSuite1, kPIDOutputOriginSuite, mappedOutput(6), static_cast<short>(1),
                 kCplState);
         },
         false, nullptr, "<Output OutNum=\"6\" Name=\"\" Suite=\"2\" LogSrc=\"44\"/>"},
        {"an aux bus's source", false,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDBusSourceFront, auxFill(6), static_cast<unsigned short>(45),
                 kCplUInt16);
         },
         false, nullptr, "<Output OutNum=\"7\" Name=\"\" Suite=\"1\" LogSrc=\"45\"/>"},
        {"suite 1's name", false,
         [](FieldWatch&) {
             set(router1(), kSuite1, kPIDSuiteName,
                 CDeviceID(static_cast<eSystemConfig>(0), kSuite1).getID(),
                 std::string("Studio One"), kCplString);
         },
         false, "Name=\"Studio One\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTallyMEState before;
        std::array<unsigned char, CFrameTallyOutput::kBlockSize> outputsBefore{};
        {
            std::lock_guard<std::mutex> lk(watch.mLock);
            before = watch.mME1;
            outputsBefore = watch.mOutputBlock;
        }
        c.apply(watch);
        ASSERT_TRUE(watch.fields(2));
        // The input may land some fields on (a cut goes through the
        // transition step first): the rest is counted from where ME1's
        // reading moved, else the fields before it would pass for it.
        if (c.movesME1) {
            EXPECT_TRUE(watch.until([&] { return watch.mHasME1 && !(watch.mME1 == before); }))
                << "kept " << watch.mKept;
        }
        if (c.movesOutputs) {
            EXPECT_TRUE(watch.until([&] { return watch.mOutputBlock != outputsBefore; }))
                << "kept outputs " << watch.mOutputs;
        }
        if (c.outputTallyShows) {
            EXPECT_TRUE(watch.until([&] {
                return watch.mOutputTally.find(c.outputTallyShows) != std::string::npos;
            })) << watch.mOutputTally;
        }
        if (c.configurationShows) {
            EXPECT_TRUE(watch.until([&] {
                return watch.mConfiguration.find(c.configurationShows) != std::string::npos;
            })) << watch.mConfiguration;
        }
        watch.restAgain();
        // Back at rest, the slots keep their readings again, the outputs theirs.
        ASSERT_TRUE(watch.atRest(quiet));
        unsigned long outputs = 0;
        {
            std::lock_guard<std::mutex> lk(watch.mLock);
            outputs = watch.mOutputs;
        }
        ASSERT_TRUE(watch.fields(2));
        std::lock_guard<std::mutex> lk(watch.mLock);
        EXPECT_GT(watch.mOutputs, outputs);
        EXPECT_EQ(watch.mMismatches, 0u);
        EXPECT_EQ(watch.mOutputTallyDiffers, 0u);
        EXPECT_GT(watch.mOutputTallyCompared, 0u);
        ASSERT_TRUE(watch.mHasME1);
    }

    // A key through the transform engine reads its visibility, which moves
    // without a store: its slot is read in full from then on.
    CSysResourceMgr::mpSysRscMgr->debugSendDPMPoolSize(static_cast<EIDType>(kEIDSuiteSetTEPoolSize),
                                                       kSuite1, kTEPoolSize);
    set(router1(), kSuite1, kPIDInternalEfxSendOn, keyerOf(kLogicalME1, 0), true, kCplBool);
    ASSERT_TRUE(watch.fields(60));
    ASSERT_TRUE(watch.until([&] { return watch.mRestFields >= 3; }));
    std::lock_guard<std::mutex> lk(watch.mLock);
    EXPECT_EQ(watch.mMismatches, 0u);
    EXPECT_LT(watch.mLastKept, quiet);
}

}  // namespace

TEST(FrameTallyKeptReadings, EachInputReadsEverySlotAsAWholeReadingDoes) {
    inprocessframe::inChildProcess(&eachInputReadsEverySlot);
}

}  // namespace tally_kept_readings_test
