// CFrFeatureBkgdGen: a suite's logical background generator. It records
// which physical generator is acquired for it, points the suite's generator
// alias at it and makes the frame's start-up acquisition when no
// acquisition has arrived. It owns its wipe generator and the texture memory
// beside it, its matte and wash generators, and the E-MEM sublevel through
// which the three are learnt and recalled while a physical generator is
// acquired.
#pragma once

#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfPathGroup.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CMEResourcesIF;
class CFrFeatureBkgdWipeGen;
class CFrFeatureTextureMem;
class CFrFMatteGen;
class CFrFWashGen;
class CBkgdGenEMem;
class CEMemSublevel;
class CKfCellID;
class CSyncMutex;

class CFrFeatureBkgdGen : public CFeatureBase, public CCopySwapSaveLoadIF {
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

    // Panel sets of the generator's parameters and its blocks' path
    // groups: the parameter takes the set, then the generator's path group
    // follows its children. 0xFFFF for a parameter it does not own.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

    // Its path group summarises the matte's base colour, the wash and the
    // wipe generator: their common path type (4 when they differ) and hold
    // (off when they differ).
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    void updatePathType();
    void updatePathOnHold();

    // Copy/swap: the matte form (28, 29) carries the matte and, by bit 0
    // of the options, the wash; every other form both.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);
    void doCopySwapRecall() override;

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
    // The generator's E-MEM sublevel (type 5): its path group, wipe
    // generator, wash and matte, in that order (on disk the path group
    // last).
    CEMemSublevel* getEMemObject() const;
    CBkgdGenEMem* getEMem() const { return mpEMem.get(); }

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
    short panelSet(CPISetData& msg, short (CAppObj::*set)(CPISetData&));
    void customSetPIDProcessing(const CPISetData& msg);

    static bool mAcquisitionsSetup;

    ObjMap* mpObjMap;
    BkgdGenIDType mLogical;
    bool mAcquired;
    BkgdGenIDType mPhysical = static_cast<BkgdGenIDType>(-1);
    CKfPathGroup mPathGroup;
    std::unique_ptr<CFrFeatureBkgdWipeGen> mpWipeGen;
    std::unique_ptr<CFrFeatureTextureMem> mpTextureMem;
    std::unique_ptr<CFrFMatteGen> mpMatteGen;
    std::unique_ptr<CFrFWashGen> mpWashGen;
    std::unique_ptr<CBkgdGenEMem> mpEMem;
    std::unique_ptr<CSyncMutex> mpMutex;
};

class CEMemSublevelRegularKfs;

class CBkgdGenEMem : public CEMemRegOpsEach<CBkgdGenEMem, CEMemFeatureIF> {
public:
    static constexpr const char* kSection = "BackgroundGen";

    CBkgdGenEMem(CFrFeatureBkgdGen& gen, CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CBkgdGenEMem() override;
    CBkgdGenEMem(const CBkgdGenEMem&) = delete;
    CBkgdGenEMem& operator=(const CBkgdGenEMem&) = delete;

    // Only the M/E-wide clears reach the generators.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;

    CEMemSublevelRegularKfs& sublevel() { return *mpSublevel; }

private:
    friend class CEMemRegOpsEach<CBkgdGenEMem, CEMemFeatureIF>;
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forEachSection(F&& f);

    CFrFeatureBkgdGen& mGen;
    SuiteIDType mSuite;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
};

extern template class CEMemRegOpsEach<CBkgdGenEMem, CEMemFeatureIF>;
