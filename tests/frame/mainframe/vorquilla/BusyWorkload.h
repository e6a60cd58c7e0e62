// The whole busy workload of the running frame, set up and driven in one
// place for the field benchmark (BM_FrameFieldLoad/busy:1) and its counts
// test, with the frame's own state read back every field.
//
// Everything runs at once, on both suites:
// - M/Es: suite 1 holds its five on ME-A1, ME-A2, ME-B1, ME-B2 and ME-CT;
//   suite 2 acquires its ME1, ME2, ME3 and PGM on ME-C1, ME-C2, ME-D1 and
//   ME-D2, as a two-suite frame does (its ME4 has no board left and stays
//   out of the workload). Suite 1's ME1 lends its first partition to aux 1.
// - Keys: keys 1 and 2 of every M/E cut on air before anything is learnt,
//   and on air for the whole window.
// - Autos: every 32 fields each M/E's partition (suite 1's ME1: its second)
//   takes an auto transition of half a second, mix and wipe in turn.
// - Effects: a three-keyframe effect, rewound and run again each time it
//   ends, on every level: the levels of ME1 and ME2 of each suite by that
//   suite's master E-MEM (register 5; suite 1's ME1 split, so both its
//   levels), those of every other M/E by its own local E-MEM (register 6).
//   The keyframes move keys 1 and 2's opacity, clip and position, the first
//   wipe generator's position, the partition's global transform and ME1's
//   first keyer's transform (a TE channel of each suite's pool of two).
//   An auto is dropped while an effect interpolates its partition, and an
//   effect interpolates a partition only through the partition's
//   transition sublevel: every M/E's two transition sublevels are switched
//   off in the suite's sublevel enables before the learns, so each register
//   holds them off and no running level touches a partition's transition.
// - Aux: every 32 fields (at 16) aux 1 mixes to the other of sources 20 and
//   12 through the lent partition.
// - Peers: an Ethernet tally client of both suites and ten panels, each
//   subscribed to what the workload moves, on threads of their own.
//
// What goes in goes through the suites' routers, as a panel's sets and
// events do, from a thread other than the field-rate thread (an E-MEM
// command waits for the end of a field).
#pragma once

#include <time.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BusyFieldScript.h"
#include "emem/EMemLevel.h"
#include "emem/EMemSublevelIF.h"
#include "panellink/CPLConnection.h"
#include "panellink/TestPanel.h"
#include "system/SysResourceMgr.h"
#include "tally/TallyTestClient.h"

namespace busyload {

using busyfield::event;
using busyfield::keyerOf;
using busyfield::partitionOf;
using busyfield::set;

constexpr long kTransitionPeriod = 32;
constexpr long kAuxPeriod = 32;
constexpr int kKeysPerME = 2;
constexpr unsigned char kMasterRegister = 5;
constexpr unsigned char kLocalRegister = 6;
constexpr unsigned short kEIDSuiteAssignResource = 1200;
constexpr unsigned char kLearnHeldDown = 0x40;

// One M/E of the workload: its suite, the slot suite 2 acquires it on (-1:
// suite 1's default), the partition that takes the autos and whether the
// suite's master runs its levels (else its own local E-MEM).
struct WorkME {
    SuiteIDType suite;
    eLogicalMEId me;
    int slot;
    int autoPartition;
    bool onMaster;
};
inline constexpr WorkME kWorkMEs[] = {
    {kSuite1, kLogicalME1, -1, 1, true},   {kSuite1, kLogicalME2, -1, 0, true},
    {kSuite1, kLogicalME3, -1, 0, false},  {kSuite1, kLogicalMEPGM, -1, 0, false},
    {kSuite1, kLogicalME4, -1, 0, false},  {kSuite2, kLogicalME1, 5, 0, true},
    {kSuite2, kLogicalME2, 6, 0, true},    {kSuite2, kLogicalME3, 7, 0, false},
    {kSuite2, kLogicalMEPGM, 8, 0, false},
};
constexpr int kNumWorkMEs = sizeof kWorkMEs / sizeof kWorkMEs[0];

inline int suiteIndex(SuiteIDType suite) {
    return suite == kSuite2 ? 1 : 0;
}
inline bool isSplit(const WorkME& m) {
    return m.suite == kSuite1 && m.me == kLogicalME1;
}
inline unsigned long meDevice(eLogicalMEId me) {
    return CDeviceID(me, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2))
        .getID();
}
inline eEMemLevels levelOf(eLogicalMEId me, int partition) {
    return CEMemLevel::getEMemLevel(me, static_cast<eMEPartitionType>(partition));
}
inline unsigned long levelEnableOf(eEMemLevels level) {
    return CDeviceID(static_cast<eEMemLevel>(1), level).getID();
}
// The suite's sublevel enable of an M/E's transition sublevel (partition p).
inline unsigned long transitionSublevelOf(eLogicalMEId me, int p) {
    return CDeviceID(static_cast<eEMemPortals>(6),
                     static_cast<eEMemSublevelType>(kSublevelMEBase +
                                                    kSublevelMEBlockSize * static_cast<int>(me) +
                                                    kMEElementTransition),
                     static_cast<unsigned short>(p))
        .getID();
}
inline unsigned long acquisitionManager() {
    return CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0))
        .getID();
}
inline unsigned long wipeOf(eLogicalMEId me) {
    return CDeviceID(me, static_cast<WipeGenIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

// The levels an M/E's effect runs: its first, and its second when split.
inline int effectLevels(const WorkME& m, eEMemLevels (&out)[2]) {
    out[0] = levelOf(m.me, 0);
    out[1] = levelOf(m.me, 1);
    return isSplit(m) ? 2 : 1;
}

// A value of the frame's as a panel reads it (the type's zero when it
// cannot be read).
template <typename T>
T readParam(CCPLSuiteRouter& router, SuiteIDType suite, PIDType pid, unsigned long did) {
    CPISetData data(pid, did, kCpl2Absolute, true);
    data.setControlPointID(busyfield::controlPoint(suite));
    if (router.getParamValue(data, suite, kSurfaceA) != 0)
        return T();
    return data.getVal(T());
}

// What keyframe kf holds for one M/E.
inline void setKeyframeValues(CCPLSuiteRouter& router, const WorkME& m, int kf) {
    static const float kOpacity[3] = {1.0f, 0.4f, 0.7f};
    static const float kClip[3] = {0.1f, 0.6f, 0.3f};
    static const float kPosition[3] = {0.0f, 2.0f, -1.0f};
    static const float kWipe[3] = {-3.0f, 3.0f, 0.5f};
    static const float kLocate[3] = {-2.0f, 3.0f, 0.0f};
    static const float kKeyLocate[3] = {-5.0f, 5.0f, 1.0f};
    for (int k = 0; k < kKeysPerME; ++k) {
        const unsigned long key = keyerOf(m.me, k);
        set(router, m.suite, kPIDKeyerOpacity, key, kOpacity[kf], kCplFloat);
        set(router, m.suite, kPIDKeyerClipLo, key, kClip[kf], kCplFloat);
        set(router, m.suite, kPIDKeyHorzPosition, key, kPosition[kf], kCplFloat);
    }
    set(router, m.suite, kPIDWipePositionerHoriz, wipeOf(m.me), kWipe[kf], kCplFloat);
    for (int p = 0; p < (isSplit(m) ? 2 : 1); ++p)
        set(router, m.suite, kPIDTELocateXTarget, partitionOf(m.me, p), kLocate[kf], kCplFloat);
    if (m.me == kLogicalME1)
        set(router, m.suite, kPIDTELocateXTarget, keyerOf(m.me, 0), kKeyLocate[kf], kCplFloat);
}

// What a field of the workload asked of the frame (its autos), kept so that
// the counts know what each M/E's partition should have started.
struct Asked {
    long autos[kNumWorkMEs] = {};
    // The field of each M/E's last auto, and the last field run.
    long lastAutoField[kNumWorkMEs] = {};
    long lastField = 0;
    long auxChanges = 0;
    long effectStarts = 0;
};

// A fault the counts test injects: one M/E's key 1 taken off air, or one
// of its autos not asked.
struct Fault {
    int keyOffOnME = -1;
    int autoDroppedOnME = -1;
};

class Workload {
public:
    // Sets everything up; waitUntil(done) waits fields until done() or a
    // bound (false). False, and why, when a part could not be set up.
    template <typename WaitUntil>
    bool prepare(WaitUntil waitUntil, std::string& why) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        if (!mgr) {
            why = "no resource manager";
            return false;
        }
        CCPLSuiteRouter* routers[2] = {mgr->getSuiteRouter(kSuite1), mgr->getSuiteRouter(kSuite2)};
        CFrFeatureMasterEMem* masters[2] = {CFrFeatureMasterEMem::getMaster(kSuite1),
                                            CFrFeatureMasterEMem::getMaster(kSuite2)};
        for (int s = 0; s < 2; ++s) {
            if (!routers[s] || !masters[s]) {
                why = "a suite has no router or master E-MEM";
                return false;
            }
            CFrFeatureMasterEMem* master = masters[s];
            if (!waitUntil([master] { return master->diskLoadParam().hcGetVal() == 0; })) {
                why = "a master's registers never loaded";
                return false;
            }
        }
        // Suite 2 acquires its M/Es on the free slots.
        CResourceAcquisitions& acq = mgr->getAcquisitions();
        for (const WorkME& m : kWorkMEs) {
            if (m.slot < 0)
                continue;
            const unsigned long l = meDevice(m.me);
            const unsigned long p = CDeviceID(static_cast<ePhysicalMEId>(m.slot)).getID();
            event(*routers[1], kSuite2, kEIDSuiteAssignResource, acquisitionManager(),
                  {static_cast<unsigned char>(l >> 24), static_cast<unsigned char>(l >> 16),
                   static_cast<unsigned char>(l >> 8), static_cast<unsigned char>(l),
                   static_cast<unsigned char>(p >> 24), static_cast<unsigned char>(p >> 16),
                   static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)});
        }
        if (!waitUntil([&acq] {
                for (const WorkME& m : kWorkMEs)
                    if (!acq.isLogicalMEAcquired(m.me, m.suite))
                        return false;
                return true;
            })) {
            why = "suite 2 did not acquire its M/Es";
            return false;
        }
        // Lent first, so that the effect is learnt on ME1 as it runs: split.
        event(*routers[0], kSuite1, busyfield::kEIDSuiteResourceAllocate,
              CDeviceID(static_cast<eSuitePref>(0)).getID(), {0, 0, 2});
        for (int s = 0; s < 2; ++s) {
            const SuiteIDType suite = s == 0 ? kSuite1 : kSuite2;
            mgr->debugSendDPMPoolSize(static_cast<EIDType>(busyfield::kEIDSuiteSetTEPoolSize),
                                      suite, busyfield::kTEPoolSize);
            set(*routers[s], suite, kPIDInternalEfxSendOn, keyerOf(kLogicalME1, 0), true, kCplBool);
            for (eLogicalMEId me : busyfield::kMEs)
                for (int p = 0; p < 2; ++p)
                    set(*routers[s], suite,
                        static_cast<PIDType>(CFrFeatureMasterEMem::kPidEnableGroup),
                        transitionSublevelOf(me, p), false, kCplBool);
        }
        for (const WorkME& m : kWorkMEs) {
            CCPLSuiteRouter& r = *routers[suiteIndex(m.suite)];
            set(r, m.suite, kPIDAutoTransitionRate, partitionOf(m.me, m.autoPartition), 0.5f,
                kCplFloat);
            for (int k = 0; k < kKeysPerME; ++k)
                event(r, m.suite, busyfield::kEventCut, keyerOf(m.me, k), {kKeyerOn});
        }
        // The keys' on state is learnt with the keyers: the effects must
        // find them on, or each run would take them off again.
        if (!waitUntil([] { return keysOnAir() == kNumWorkMEs * kKeysPerME; })) {
            why = "the keys did not come on air";
            return false;
        }
        // The effects, learnt through each suite's master: first the local
        // E-MEMs' register on their levels, then the master's own on its
        // levels, which it keeps enabled; each local E-MEM then recalls its
        // register on its own levels.
        for (int s = 0; s < 2; ++s) {
            const SuiteIDType suite = s == 0 ? kSuite1 : kSuite2;
            CCPLSuiteRouter& r = *routers[s];
            for (const bool ownLevels : {false, true}) {
                for (int level = 0; level <= static_cast<int>(kEMemLevelEDpmProxySec); ++level)
                    set(r, suite, static_cast<PIDType>(CFrFeatureMasterEMem::kPidEnableGroup),
                        levelEnableOf(static_cast<eEMemLevels>(level)),
                        runsLevel(suite, level, ownLevels), kCplBool);
                const unsigned char reg = ownLevels ? kMasterRegister : kLocalRegister;
                for (int kf = 0; kf < 3; ++kf) {
                    for (const WorkME& m : kWorkMEs)
                        if (m.suite == suite && m.onMaster == ownLevels)
                            setKeyframeValues(r, m, kf);
                    // Held down, so that the learn keeps the sublevel
                    // enables as they are set.
                    if (kf == 0)
                        event(r, suite, busyfield::kEIDLearn, busyfield::masterOf(),
                              {reg, kLearnHeldDown});
                    else
                        event(r, suite, busyfield::kEIDInsertKf, busyfield::masterOf(), {1});
                }
                if (masters[s]->getCmdStatus(busyfield::controlPoint(suite)) != kEMemCmdDone) {
                    why = "a master did not learn an effect";
                    return false;
                }
            }
            event(r, suite, busyfield::kEIDRecall, busyfield::masterOf(),
                  {0, 1, 2, 3, kMasterRegister, 0});
            for (const WorkME& m : kWorkMEs)
                if (m.suite == suite && !m.onMaster)
                    event(r, suite, busyfield::kEIDRecall, meDevice(m.me),
                          {0, 1, 2, 3, kLocalRegister, 0});
        }
        mPrepared = true;
        return true;
    }

    // How many of the workload's keys are on air now.
    static int keysOnAir() {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        int on = 0;
        for (const WorkME& m : kWorkMEs)
            if (CCPLSuiteRouter* r = mgr ? mgr->getSuiteRouter(m.suite) : nullptr)
                for (int k = 0; k < kKeysPerME; ++k)
                    if (readParam<short>(*r, m.suite, kPIDKeyAirState, keyerOf(m.me, k)) != 0)
                        ++on;
        return on;
    }

    // What the workload does at field n (0 is the first field it runs).
    void runField(long n, Asked& asked, const Fault& fault = Fault()) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        if (!mgr || !mPrepared)
            return;
        asked.lastField = n;
        CCPLSuiteRouter* routers[2] = {mgr->getSuiteRouter(kSuite1), mgr->getSuiteRouter(kSuite2)};
        if (n % kTransitionPeriod == 0) {
            const bool wipe = (n / kTransitionPeriod) % 2 != 0;
            for (int i = 0; i < kNumWorkMEs; ++i) {
                const WorkME& m = kWorkMEs[i];
                CCPLSuiteRouter& r = *routers[suiteIndex(m.suite)];
                const unsigned long p = partitionOf(m.me, m.autoPartition);
                set(r, m.suite, kPIDTransitionType, p,
                    static_cast<short>(wipe ? busyfield::kWipeTransition1
                                            : busyfield::kMixTransition),
                    kCplState);
                ++asked.autos[i];
                asked.lastAutoField[i] = n;
                if (i == fault.autoDroppedOnME && !mAutoDropped) {
                    mAutoDropped = true;
                    continue;
                }
                event(r, m.suite, busyfield::kEventAutoTrans, p);
            }
        }
        if (fault.keyOffOnME >= 0 && !mKeyTakenOff) {
            const WorkME& m = kWorkMEs[fault.keyOffOnME];
            event(*routers[suiteIndex(m.suite)], m.suite, busyfield::kEventCut, keyerOf(m.me, 0),
                  {kKeyerOff});
            mKeyTakenOff = true;
        }
        for (int s = 0; s < 2; ++s) {
            const SuiteIDType suite = s == 0 ? kSuite1 : kSuite2;
            CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(suite);
            if (!master)
                continue;
            for (const WorkME& m : kWorkMEs) {
                if (m.suite != suite || (m.onMaster && m.me != kLogicalME1))
                    continue;
                // The master's effect is followed on its ME1 level.
                CEMemLevel* level = master->getLevelObject(levelOf(m.me, 0));
                if (!level || level->isEffectRunning())
                    continue;
                const unsigned long device = m.onMaster ? busyfield::masterOf() : meDevice(m.me);
                // Back to the start, then (a field later) run: a run sent
                // with the rewind is lost while the level goes back.
                if (level->getTimeCursor().getTime() > 0.0f) {
                    event(*routers[s], suite, busyfield::kEIDRewind, device);
                    continue;
                }
                event(*routers[s], suite, busyfield::kEIDRun, device);
                ++asked.effectStarts;
            }
        }
        if (n % kAuxPeriod == kAuxPeriod / 2) {
            const unsigned char source = (n / kAuxPeriod) % 2 ? 12 : 20;
            event(*routers[0], kSuite1, busyfield::kEIDBusSourceSelect, busyfield::auxFill(0),
                  {0, source, 1, 1});
            ++asked.auxChanges;
        }
    }

    // Puts back what a fault took away.
    void repair() {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        if (!mgr)
            return;
        for (const WorkME& m : kWorkMEs)
            if (CCPLSuiteRouter* r = mgr->getSuiteRouter(m.suite))
                for (int k = 0; k < kKeysPerME; ++k)
                    event(*r, m.suite, busyfield::kEventCut, keyerOf(m.me, k), {kKeyerOn});
        mKeyTakenOff = false;
        mAutoDropped = false;
    }

    // Each runner of the effects: a suite's master, or an M/E's local
    // E-MEM, with its register.
    template <typename Fn>
    static void forEachRunner(Fn&& fn) {
        for (SuiteIDType suite : {kSuite1, kSuite2}) {
            fn(suite, busyfield::masterOf(), kMasterRegister);
            for (const WorkME& m : kWorkMEs)
                if (m.suite == suite && !m.onMaster)
                    fn(suite, meDevice(m.me), kLocalRegister);
        }
    }

    // Whether a level is one the suite's master runs (masters) or one a
    // local E-MEM runs.
    static bool runsLevel(SuiteIDType suite, int level, bool masters) {
        for (const WorkME& m : kWorkMEs) {
            if (m.suite != suite || m.onMaster != masters)
                continue;
            eEMemLevels levels[2];
            const int n = effectLevels(m, levels);
            for (int i = 0; i < n; ++i)
                if (static_cast<int>(levels[i]) == level)
                    return true;
        }
        return false;
    }

private:
    static constexpr unsigned char kKeyerOff = 0;
    static constexpr unsigned char kKeyerOn = 1;
    bool mPrepared = false;
    bool mKeyTakenOff = false;
    bool mAutoDropped = false;
};

// The frame's own state, read every field from outside the field-rate
// thread, as a panel reads values, and what the workload must show.
class Counts {
public:
    // Per field, summed over the fields seen.
    struct Sums {
        long fields = 0;
        long keysOnAir = 0;
        long partitionsInTransition = 0;
        long levelsRunning = 0;
        long auxSourceChanges = 0;
        long panelIssues = 0;
    };

    // Starts counting from the next field seen; a change shows against the
    // last field seen before.
    void reset() {
        mSums = Sums();
        for (auto& k : mKeyOnAirFields)
            for (long& f : k)
                f = 0;
        for (long& n : mTransitionStarts)
            n = 0;
        for (long& f : mLevelFields)
            f = 0;
    }

    // Reads one field's state.
    void observe() {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        if (!mgr)
            return;
        ++mSums.fields;
        for (int i = 0; i < kNumWorkMEs; ++i) {
            const WorkME& m = kWorkMEs[i];
            CCPLSuiteRouter* r = mgr->getSuiteRouter(m.suite);
            if (!r)
                continue;
            for (int k = 0; k < kKeysPerME; ++k)
                if (readParam<short>(*r, m.suite, kPIDKeyAirState, keyerOf(m.me, k)) != 0) {
                    ++mKeyOnAirFields[i][k];
                    ++mSums.keysOnAir;
                }
            // A start: in transition after a field out of one, or with the
            // ramp back below where it was (a read may miss the field or
            // two between one auto and the next).
            const unsigned long p = partitionOf(m.me, m.autoPartition);
            const bool in = readParam<bool>(*r, m.suite, kPIDTransInProcess, p);
            const float ramp = readParam<float>(*r, m.suite, kPIDMainRamp, p);
            if (in) {
                ++mSums.partitionsInTransition;
                if (!mFirst && (!mInTransitionBefore[i] || ramp < mRampBefore[i]))
                    ++mTransitionStarts[i];
            }
            mInTransitionBefore[i] = in;
            mRampBefore[i] = ramp;
        }
        int l = 0;
        forEachLevel([&](SuiteIDType suite, eEMemLevels level) {
            CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(suite);
            CEMemLevel* object = master ? master->getLevelObject(level) : nullptr;
            if (object && object->isEffectRunning()) {
                ++mLevelFields[l];
                ++mSums.levelsRunning;
            }
            ++l;
        });
        if (CCPLSuiteRouter* r = mgr->getSuiteRouter(kSuite1)) {
            const short source =
                readParam<short>(*r, kSuite1, kPIDBusSourceFront, busyfield::auxFill(0));
            if (!mFirst && source != mAuxSource)
                ++mSums.auxSourceChanges;
            mAuxSource = source;
        }
        const long issues = CCPLConnection::issuesSentToPanels();
        if (!mFirst)
            mSums.panelIssues += issues - mIssues;
        mIssues = issues;
        mFirst = false;
    }

    const Sums& sums() const { return mSums; }

    // Where the fields seen fall short of what the workload set up (empty
    // when nothing does): every key on air in every field; each partition
    // starting a transition for each auto asked; every level running but
    // for the field or two it takes to rewind and run again; aux 1 changing
    // its source for each change asked; every panel issued values.
    std::string shortfalls(const Asked& asked) const {
        std::string out;
        const long fields = mSums.fields;
        for (int i = 0; i < kNumWorkMEs; ++i) {
            const WorkME& m = kWorkMEs[i];
            for (int k = 0; k < kKeysPerME; ++k)
                if (mKeyOnAirFields[i][k] < fields)
                    out += describe(m) + " key " + std::to_string(k + 1) + " on air in " +
                           std::to_string(mKeyOnAirFields[i][k]) + " of " + std::to_string(fields) +
                           " fields; ";
            // An auto asked in the last field may start after it.
            const long wanted =
                asked.autos[i] - (asked.autos[i] > 0 && asked.lastAutoField[i] == asked.lastField);
            if (mTransitionStarts[i] < wanted)
                out += describe(m) + " partition " + std::to_string(m.autoPartition + 1) +
                       " started " + std::to_string(mTransitionStarts[i]) + " transitions of " +
                       std::to_string(wanted) + " asked; ";
        }
        int l = 0;
        forEachLevel([&](SuiteIDType suite, eEMemLevels level) {
            // Each run of the effect ends in a rewind and a run, a field
            // each; a second at most goes to each.
            if (mLevelFields[l] * 10 < fields * 9)
                out += std::string("suite ") + (suite == kSuite2 ? "2" : "1") + " level " +
                       std::to_string(static_cast<int>(level)) + " ran in " +
                       std::to_string(mLevelFields[l]) + " of " + std::to_string(fields) +
                       " fields; ";
            ++l;
        });
        if (mSums.auxSourceChanges < asked.auxChanges - 1)
            out += "aux 1 changed its source " + std::to_string(mSums.auxSourceChanges) +
                   " times of " + std::to_string(asked.auxChanges) + " asked; ";
        if (mSums.panelIssues < fields)
            out += "the panels were sent " + std::to_string(mSums.panelIssues) + " issues in " +
                   std::to_string(fields) + " fields; ";
        return out;
    }

    // Every level an effect runs on.
    template <typename Fn>
    static void forEachLevel(Fn&& fn) {
        for (const WorkME& m : kWorkMEs) {
            eEMemLevels levels[2];
            const int n = effectLevels(m, levels);
            for (int i = 0; i < n; ++i)
                fn(m.suite, levels[i]);
        }
    }
    static int levelCount() {
        int n = 0;
        forEachLevel([&](SuiteIDType, eEMemLevels) { ++n; });
        return n;
    }

private:
    static constexpr int kMaxLevels = 2 * kNumWorkMEs;

    static std::string describe(const WorkME& m) {
        return std::string("suite ") + (m.suite == kSuite2 ? "2 " : "1 ") +
               CDeviceID(meDevice(m.me)).longName(false);
    }

    Sums mSums;
    bool mFirst = true;
    long mKeyOnAirFields[kNumWorkMEs][kKeysPerME] = {};
    long mTransitionStarts[kNumWorkMEs] = {};
    bool mInTransitionBefore[kNumWorkMEs] = {};
    float mRampBefore[kNumWorkMEs] = {};
    long mLevelFields[kMaxLevels] = {};
    short mAuxSource = 0;
    long mIssues = 0;
};

// What each panel subscribes to: every value the workload moves.
inline std::vector<paneltest::Entry> subscriptions() {
    std::vector<paneltest::Entry> entries;
    for (eLogicalMEId me : busyfield::kMEs) {
        for (int k = 0; k < kKeysPerME; ++k)
            for (unsigned pid : {kPIDKeyerOpacity, kPIDKeyerClipLo, kPIDKeyHorzPosition})
                entries.push_back({pid, 0, keyerOf(me, k)});
        for (int p = 0; p < 2; ++p) {
            entries.push_back({kPIDMainRamp, 0, partitionOf(me, p)});
            entries.push_back({kPIDTELocateXTarget, 0, partitionOf(me, p)});
        }
        entries.push_back({kPIDWipePositionerHoriz, 0, wipeOf(me)});
    }
    entries.push_back({kPIDBusSourceFront, 0, busyfield::auxFill(0)});
    return entries;
}

// The busy frame's peers: 10 panels connected to port 5000 and subscribed,
// and an Ethernet tally client of both suites on 2012, each on a thread of
// its own that takes (and acknowledges) what the frame sends until stopped.
class Peers {
public:
    static constexpr int kPanels = 10;

    // False (and why) when a peer could not connect; waitField waits for a
    // field (false: none came), between tries while the frame's servers
    // come up.
    template <typename WaitField>
    bool start(WaitField waitField, std::string& why) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        CCPLSuiteRouter* router = mgr ? mgr->getSuiteRouter(kSuite1) : nullptr;
        if (!router) {
            why = "no suite router";
            return false;
        }
        const unsigned long connection = CDeviceID(static_cast<eEthernetTallyID>(0)).getID();
        // 127.0.0.1 with its first octet in the lowest byte.
        set(*router, kSuite1, kPIDETallyIpAddress, connection, 0x0100007FUL, kCplUInt32);
        set(*router, kSuite1, kPIDETallyEnabled, connection, true, kCplBool);
        for (int tries = 0;; ++tries) {
            mTally = std::make_unique<talltest::Client>();
            if (mTally->connect(2012))
                break;
            if (tries == kConnectFields || !waitField()) {
                why = "the tally client could not connect";
                return false;
            }
        }
        mTally->send(talltest::kAuthAll);
        mThreads.emplace_back([this] {
            long cpu = 0;
            while (!mStop && mTally->read(100)) {
                mTallyBytes += static_cast<long>(mTally->mText.size());
                mTally->mText.clear();
                cpu = tookCpu(cpu);
            }
        });
        const paneltest::Bytes subscribe =
            paneltest::subscribeMsg(3, 0x0102, 0x0001, subscriptions());
        for (int i = 0; i < kPanels; ++i) {
            auto panel = std::make_unique<paneltest::Panel>();
            const std::string name = "BusyPanel" + std::to_string(i);
            const uint16_t port = panel->ok() ? panel->connect(5000, name) : 0;
            if (port == 0 || !panel->send(port, subscribe)) {
                why = name + " could not connect";
                return false;
            }
            paneltest::Panel* p = panel.get();
            mPanels.push_back(std::move(panel));
            mThreads.emplace_back([this, p] {
                long cpu = 0;
                while (!mStop) {
                    if (p->receive(100))
                        ++mIssues;
                    cpu = tookCpu(cpu);
                }
            });
        }
        return true;
    }
    ~Peers() {
        mStop = true;
        for (std::thread& t : mThreads)
            t.join();
    }
    long issues() const { return mIssues; }
    long tallyBytes() const { return mTallyBytes; }
    // The CPU time the peers' threads have used, ns.
    long cpu() const { return mCpu; }

private:
    // Adds what this thread used since it last counted (at `before`).
    long tookCpu(long before) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        const long now = static_cast<long>(t.tv_sec) * 1000000000L + t.tv_nsec;
        mCpu += now - before;
        return now;
    }

    // The fields the tally client tries to connect for.
    static constexpr int kConnectFields = 600;

    std::unique_ptr<talltest::Client> mTally;
    std::vector<std::unique_ptr<paneltest::Panel>> mPanels;
    std::vector<std::thread> mThreads;
    std::atomic<bool> mStop{false};
    std::atomic<long> mIssues{0};
    std::atomic<long> mTallyBytes{0};
    std::atomic<long> mCpu{0};
};

}  // namespace busyload
