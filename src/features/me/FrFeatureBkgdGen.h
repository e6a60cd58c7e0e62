// CFrFeatureBkgdGen: a suite's logical background generator. In this form
// it records which physical generator is acquired for it, points the suite's
// generator alias at it, names itself as the E-MEM sublevel it will be, and
// makes the frame's start-up acquisition when no acquisition has arrived.
// It owns its wipe generator and the texture memory beside it, and its matte
// and wash generators (panel sets only: the generator has no E-MEM sublevel
// yet).
#pragma once

#include <memory>
#include <string>

#include "core/FeatureBase.h"

class ObjMap;
class CMEResourcesIF;
class CFrFeatureBkgdWipeGen;
class CFrFeatureTextureMem;
class CFrFMatteGen;
class CFrFWashGen;

class CFrFeatureBkgdGen : public CFeatureBase {
public:
    CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureBkgdGen() override;
    CFrFeatureBkgdGen(const CFrFeatureBkgdGen&) = delete;
    CFrFeatureBkgdGen& operator=(const CFrFeatureBkgdGen&) = delete;

    static constexpr unsigned short kSublevelTypeBkgdGen = 5;
    static constexpr short kActionCopySwapSaveMattes = 28;
    static constexpr short kActionCopySwapLoadMattes = 29;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool isAcquired() const { return mAcquired; }

    unsigned short getSublevelType() const { return kSublevelTypeBkgdGen; }
    unsigned short getSublevelID() const { return static_cast<unsigned short>(mLogical); }
    // "BkgdGen ID:" logical + 1, " phy:" physical + 1 (0 when none).
    void getSublevelName(std::string& name) const;
    BkgdGenIDType getLogicalBkgdGenID() const { return mLogical; }
    BkgdGenIDType getAcquiredBkgdGenID() const { return mPhysical; }
    SuiteIDType hcSuite() const { return getFeatureSuiteID(); }
    CFrFeatureBkgdWipeGen* hcWipeGen() const { return mpWipeGen.get(); }
    CFrFeatureTextureMem* getTextureMem() const { return mpTextureMem.get(); }
    CFrFMatteGen* hcMatteGen() const { return mpMatteGen.get(); }
    CFrFWashGen* hcWashGen() const { return mpWashGen.get(); }

    // Before any acquisition message has come: suite 1's generators take
    // the physical generators of their own number, every other generator is
    // released. Once one has come, nothing.
    void performDefaultAcquisition();
    static bool areAcquisitionsSetup() { return mAcquisitionsSetup; }
    static void resetAcquisitionsSetup() { mAcquisitionsSetup = false; }

private:
    void physicalAcquired(const CDeviceID& physical);
    void physicalReleased();
    CMEResourcesIF* sources() const;

    static bool mAcquisitionsSetup;

    ObjMap* mpObjMap;
    BkgdGenIDType mLogical;
    bool mAcquired;
    BkgdGenIDType mPhysical = static_cast<BkgdGenIDType>(-1);
    std::unique_ptr<CFrFeatureBkgdWipeGen> mpWipeGen;
    std::unique_ptr<CFrFeatureTextureMem> mpTextureMem;
    std::unique_ptr<CFrFMatteGen> mpMatteGen;
    std::unique_ptr<CFrFWashGen> mpWashGen;
};
