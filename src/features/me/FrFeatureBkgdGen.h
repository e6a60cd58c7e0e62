// CFrFeatureBkgdGen: a suite's logical background generator. In this form
// it only records which physical generator is acquired for it, and points
// the suite's generator alias at it.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CMEResourcesIF;

class CFrFeatureBkgdGen : public CFeatureBase {
public:
    CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureBkgdGen() override;
    CFrFeatureBkgdGen(const CFrFeatureBkgdGen&) = delete;
    CFrFeatureBkgdGen& operator=(const CFrFeatureBkgdGen&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool isAcquired() const { return mAcquired; }

private:
    void physicalAcquired(const CDeviceID& physical);
    void physicalReleased();
    CMEResourcesIF* sources() const;

    ObjMap* mpObjMap;
    bool mAcquired;
    BkgdGenIDType mPhysical = static_cast<BkgdGenIDType>(-1);
};
