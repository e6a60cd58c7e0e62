// CFrFeatureME: a suite's logical M/E. In this form it follows its
// acquisition: told that a physical M/E slot was acquired for it, it
// registers with the resource manager as the M/E running on that slot;
// told that it was released, it leaves the slot.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CSyncMutex;

class CFrFeatureME : public CFeatureBase {
public:
    CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical);
    ~CFrFeatureME() override;
    CFrFeatureME(const CFrFeatureME&) = delete;
    CFrFeatureME& operator=(const CFrFeatureME&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void lockMEMutex();
    void unlockMEMutex();
    bool isAcquired() const { return mPhysicalME >= 0; }
    // -1 when not acquired.
    int getPhyMEIdAcquired() const { return mPhysicalME; }
    SuiteIDType getSuiteID() const { return getFeatureSuiteID(); }
    eLogicalMEId getLogicalMEId() const { return mLogical; }
    bool isEDPM() const;

private:
    ObjMap* mpObjMap;
    eLogicalMEId mLogical;
    int mPhysicalME;
    CSyncMutex* mpMutex;
};
