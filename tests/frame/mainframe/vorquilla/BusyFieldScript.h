// The busy frame's field script, shared by the frame's field benchmark and
// the register digest test: what it sets and starts at each field goes in
// through the suites' routers, as a panel's sets and events do.
// From field 0 every M/E of both suites has its first two keys on air; every
// 32 fields each M/E's partition takes an auto transition of half a second,
// mix and wipe in turn. Each suite's TE pool gives ME1's first keyer a
// channel; every field the keys' opacity, clip and position, that keyer's
// transform and each partition's global transform move on a slow ramp.
//
// The whole busy workload of the field benchmark (effects, acquisitions,
// the aux transition and the peers) is BusyWorkload.h, built on these
// helpers. prepareEffects learns one effect on each suite's master, for
// tests that need an effect recalled.
#pragma once

#include <initializer_list>

#include "core/CPLSuiteRouter.h"
#include "emem/MasterEMem.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "system/SysResourceMgr.h"

namespace busyfield {

constexpr long kTransitionPeriod = 32;
constexpr unsigned short kEventAutoTrans = 67;
constexpr unsigned short kEventCut = 68;
constexpr short kMixTransition = 0;
constexpr short kWipeTransition1 = 1;
constexpr unsigned short kEIDSuiteSetTEPoolSize = 1205;
constexpr unsigned short kTEPoolSize = 2;
constexpr eLogicalMEId kMEs[] = {kLogicalME1, kLogicalME2, kLogicalME3, kLogicalMEPGM, kLogicalME4};

inline unsigned long partitionOf(eLogicalMEId me, int partition = 0) {
    return CDeviceID(me, static_cast<eMEPartitionType>(partition), static_cast<eEMemLevel>(0))
        .getID();
}

inline unsigned long keyerOf(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}

// A triangle of period 2 * half fields between lo and hi: every field moves.
inline float ramp(long n, long half, float lo, float hi) {
    const long t = n % (2 * half);
    const long u = t < half ? t : 2 * half - t;
    return lo + (hi - lo) * static_cast<float>(u) / static_cast<float>(half);
}

// The script's control point on a suite's surface A, as a panel's
// connection has one: what the frame sets later on the request's behalf (a
// transition's delayed set) finds its suite through it.
inline short controlPoint(SuiteIDType suite) {
    static short cpids[2] = {-1, -1};
    short& cpid = cpids[suite == kSuite2 ? 1 : 0];
    if (cpid < 0)
        if (CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr)
            if (CCPIDtoSurfaceMap* map = mgr->getCPIDtoSurfaceMap())
                cpid = map->addAccessConnection(suite == kSuite2 ? kAccessMapSuite2SurfaceA
                                                                 : kAccessMapSuite1SurfaceA);
    return cpid < 0 ? 0 : cpid;
}

inline int event(CCPLSuiteRouter& router, SuiteIDType suite, unsigned short eid, unsigned long did,
                 std::initializer_list<unsigned char> data = {}) {
    CpiEventData e(eid, did);
    e.setControlPointID(controlPoint(suite));
    if (data.size() > 0)
        e.setExtraData(data.begin(), static_cast<unsigned long>(data.size()));
    return router.sendEvent(e, true, suite, kSurfaceA);
}

template <typename T>
void set(CCPLSuiteRouter& router, SuiteIDType suite, PIDType pid, unsigned long did, T value,
         eCPLDataType type) {
    CPISetData data(pid, did, kCpl2Absolute, true);
    data.setControlPointID(controlPoint(suite));
    data.setVal(value);
    data.setValueType(type);
    router.setParamValue(data, true, suite, kSurfaceA);
}

// What the script does at field n (0 is the first field it runs).
inline void runField(long n) {
    CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
    if (!mgr)
        return;
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        CCPLSuiteRouter* router = mgr->getSuiteRouter(suite);
        if (!router)
            continue;
        if (n == 0) {
            mgr->debugSendDPMPoolSize(static_cast<EIDType>(kEIDSuiteSetTEPoolSize), suite,
                                      kTEPoolSize);
            set(*router, suite, kPIDInternalEfxSendOn, keyerOf(kLogicalME1, 0), true, kCplBool);
        }
        for (eLogicalMEId me : kMEs) {
            const unsigned long p = partitionOf(me, 0);
            if (n == 0) {
                set(*router, suite, kPIDAutoTransitionRate, p, 0.5f, kCplFloat);
                for (int k = 0; k < 2; ++k)
                    event(*router, suite, kEventCut,
                          CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0))
                              .getID());
            }
            if (n % kTransitionPeriod == 0) {
                const bool wipe = (n / kTransitionPeriod) % 2 != 0;
                set(*router, suite, kPIDTransitionType, p,
                    static_cast<short>(wipe ? kWipeTransition1 : kMixTransition), kCplState);
                event(*router, suite, kEventAutoTrans, p);
            }
            for (int k = 0; k < 2; ++k) {
                const unsigned long key = keyerOf(me, k);
                set(*router, suite, kPIDKeyerOpacity, key, ramp(n, 24, 0.25f, 1.0f), kCplFloat);
                set(*router, suite, kPIDKeyerClipLo, key, ramp(n + 5, 20, 0.0f, 0.8f), kCplFloat);
                set(*router, suite, kPIDKeyHorzPosition, key, ramp(n + 9, 28, -2.0f, 2.0f),
                    kCplFloat);
            }
            set(*router, suite, kPIDTELocateXTarget, p, ramp(n, 40, -4.0f, 4.0f), kCplFloat);
            if (me == kLogicalME1) {
                const unsigned long key = keyerOf(me, 0);
                set(*router, suite, kPIDTELocateXTarget, key, ramp(n, 30, -6.0f, 6.0f), kCplFloat);
                set(*router, suite, kPIDTERotateZTarget, key, ramp(n, 36, 0.0f, 1.0f), kCplFloat);
                set(*router, suite, kPIDTESize, key, ramp(n, 26, 0.5f, 1.0f), kCplFloat);
            }
        }
    }
}

// ---- What the whole workload sends besides

constexpr unsigned short kEIDRun = 2;
constexpr unsigned short kEIDRewind = 4;
constexpr unsigned short kEIDLearn = 64;
constexpr unsigned short kEIDRecall = 65;
constexpr unsigned short kEIDInsertKf = 108;
constexpr unsigned short kEIDSuiteResourceAllocate = 1212;
constexpr unsigned short kEIDBusSourceSelect = 126;

// ---- An effect on suite 1's master, for the tests that need one running

constexpr unsigned char kEffectRegister = 5;
constexpr eEMemLevels kEffectLevels[] = {kEMemLevelME1Pri, kEMemLevelME2Pri, kEMemLevelME3Pri,
                                         kEMemLevelPgmPstPri, kEMemLevelME4Pri};

inline unsigned long masterOf() {
    return CFrFeatureMasterEMem::masterDeviceID().getID();
}
inline unsigned long levelOf(eEMemLevels level) {
    return CDeviceID(static_cast<eEMemLevel>(1), level).getID();
}
inline unsigned long auxFill(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<BusIDType>(1),
                     static_cast<eFrontBackType>(0))
        .getID();
}

// What keyframe kf holds for every M/E of a suite.
inline void setKeyframeValues(CCPLSuiteRouter& router, SuiteIDType suite, int kf) {
    static const float kOpacity[3] = {1.0f, 0.4f, 0.7f};
    static const float kClip[3] = {0.1f, 0.6f, 0.3f};
    static const float kPosition[3] = {0.0f, 2.0f, -1.0f};
    static const float kWipe[3] = {-3.0f, 3.0f, 0.5f};
    static const float kLocate[3] = {-2.0f, 3.0f, 0.0f};
    for (eLogicalMEId me : kMEs) {
        for (int k = 0; k < 2; ++k) {
            const unsigned long key = keyerOf(me, k);
            set(router, suite, kPIDKeyerOpacity, key, kOpacity[kf], kCplFloat);
            set(router, suite, kPIDKeyerClipLo, key, kClip[kf], kCplFloat);
            set(router, suite, kPIDKeyHorzPosition, key, kPosition[kf], kCplFloat);
        }
        set(router, suite, kPIDWipePositionerHoriz,
            CDeviceID(me, static_cast<WipeGenIDType>(0), static_cast<eEMemLevel>(0)).getID(),
            kWipe[kf], kCplFloat);
        set(router, suite, kPIDTELocateXTarget, partitionOf(me), kLocate[kf], kCplFloat);
    }
}

// The suites whose master holds the effect.
inline bool (&effectSuites())[2] {
    static bool suites[2] = {false, false};
    return suites;
}

// Learns the effect on both suites' masters (once their registers are
// loaded from disk) and lends suite 1's ME1 first partition to aux 1; false
// when a suite has no router or master, its registers never loaded, or no
// suite learnt the effect.
template <typename WaitUntil>
bool prepareEffects(WaitUntil waitUntil) {
    CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
    if (!mgr)
        return false;
    // Lent first, so that the effect is learnt on ME1 as it runs: split.
    if (CCPLSuiteRouter* router = mgr->getSuiteRouter(kSuite1))
        event(*router, kSuite1, kEIDSuiteResourceAllocate,
              CDeviceID(static_cast<eSuitePref>(0)).getID(), {0, 0, 2});
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        CCPLSuiteRouter* router = mgr->getSuiteRouter(suite);
        CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(suite);
        if (!router || !master)
            return false;
        if (!waitUntil([master] { return master->diskLoadParam().hcGetVal() == 0; }))
            return false;
        for (eEMemLevels level : kEffectLevels)
            set(*router, suite, static_cast<PIDType>(CFrFeatureMasterEMem::kPidEnableGroup),
                levelOf(level), true, kCplBool);
        for (int kf = 0; kf < 3; ++kf) {
            setKeyframeValues(*router, suite, kf);
            if (kf == 0)
                event(*router, suite, kEIDLearn, masterOf(), {kEffectRegister, 0});
            else
                event(*router, suite, kEIDInsertKf, masterOf(), {1});
        }
        event(*router, suite, kEIDRecall, masterOf(), {0, 1, 2, 3, kEffectRegister, 0});
        // A suite that holds no M/E (suite 2 by default) learns nothing.
        effectSuites()[suite == kSuite2 ? 1 : 0] =
            master->getCmdStatus(controlPoint(suite)) == kEMemCmdDone;
    }
    return effectSuites()[0] || effectSuites()[1];
}

}  // namespace busyfield
