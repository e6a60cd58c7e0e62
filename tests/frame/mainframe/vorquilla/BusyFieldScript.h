// The busy frame's field script, shared by the frame's field benchmark and
// the register digest test: what it sets and starts at each field goes in
// through the suites' routers, as a panel's sets and events do.
// From field 0 every M/E of both suites has its first two keys on air; every
// 32 fields each M/E's partition takes an auto transition of half a second,
// mix and wipe in turn. Each suite's TE pool gives ME1's first keyer a
// channel; every field the keys' opacity, clip and position, that keyer's
// transform and each partition's global transform move on a slow ramp.
#pragma once

#include "core/CPLSuiteRouter.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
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

inline unsigned long partitionOf(eLogicalMEId me) {
    return CDeviceID(me, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)).getID();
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

inline void event(CCPLSuiteRouter& router, SuiteIDType suite, unsigned short eid,
                  unsigned long did) {
    CpiEventData e(eid, did);
    router.sendEvent(e, true, suite, kSurfaceA);
}

template <typename T>
void set(CCPLSuiteRouter& router, SuiteIDType suite, PIDType pid, unsigned long did, T value,
         eCPLDataType type) {
    CPISetData data(pid, did, kCpl2Absolute, true);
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
            mgr->debugSendDPMPoolSize(static_cast<EIDType>(kEIDSuiteSetTEPoolSize), suite, kTEPoolSize);
            set(*router, suite, kPIDInternalEfxSendOn, keyerOf(kLogicalME1, 0), true, kCplBool);
        }
        for (eLogicalMEId me : kMEs) {
            const unsigned long p = partitionOf(me);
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

}  // namespace busyfield
