// The busy frame's field script, shared by the frame's field benchmark and
// the register digest test: what it sets and starts at each field goes in
// through the suites' routers, as a panel's sets and events do.
// From field 0 every M/E of both suites has its first two keys on air; every
// 32 fields each M/E's partition takes an auto transition of half a second,
// mix and wipe in turn.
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
constexpr eLogicalMEId kMEs[] = {kLogicalME1, kLogicalME2, kLogicalME3, kLogicalMEPGM, kLogicalME4};

inline unsigned long partitionOf(eLogicalMEId me) {
    return CDeviceID(me, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)).getID();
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
        }
    }
}

}  // namespace busyfield
