// CFrFeatureBkgdGen: a suite's logical background generator. In this form
// it only records whether a physical generator is acquired for it.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;

class CFrFeatureBkgdGen : public CFeatureBase {
public:
    CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureBkgdGen() override;
    CFrFeatureBkgdGen(const CFrFeatureBkgdGen&) = delete;
    CFrFeatureBkgdGen& operator=(const CFrFeatureBkgdGen&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool isAcquired() const { return mAcquired; }

private:
    ObjMap* mpObjMap;
    bool mAcquired;
};
