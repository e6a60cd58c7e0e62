// CFrFeatureBkgdGen: a suite's logical background generator. It records
// which physical generator is acquired for it, points the suite's generator
// alias at it and makes the frame's start-up acquisition when no
// acquisition has arrived. It owns its wipe generator and the texture memory
// beside it, its matte and wash generators, and the E-MEM sublevel through
// which the three are learnt and recalled while a physical generator is
// acquired.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfPathGroup.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CMEResourcesIF;
class CFrFeatureBkgdWipeGen;
class CFrFeatureTextureMem;
class CFrFMatteGen;
class CFrFWashGen;
class CBkgdGenEMem;
class CEMemSublevel;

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

    // Panel sets of the blocks' own path groups (and of the generator's)
    // come here: the parameter applies the set, then the path summary is
    // brought up to date. 0xFFFF when no parameter of the generator has it.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setDetent(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    short setToggle(CPISetData& set) override;

    // The generator path group sums up the matte's base colour, the wash
    // and the wipe generator: their common type, 4 when they differ; hold
    // only when all three hold.
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    void updatePathType();
    void updatePathOnHold();

    // Copy/swap of mattes (actions 28 and 29) and of the generator in a
    // wipe copy; the recall takes what the load brought.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    void doCopySwapRecall(const CKfCellID& cell);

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
    // The generator's E-MEM sublevel (type 5): its wipe generator, wash and
    // matte, in that order.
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
    short runSet(CPISetData& set, short (CParam::*op)(CPISetData&));
    void customSetPIDProcessing(const CPISetData& set);

    static bool mAcquisitionsSetup;

    ObjMap* mpObjMap;
    BkgdGenIDType mLogical;
    bool mAcquired;
    BkgdGenIDType mPhysical = static_cast<BkgdGenIDType>(-1);
    std::unique_ptr<CFrFeatureBkgdWipeGen> mpWipeGen;
    std::unique_ptr<CFrFeatureTextureMem> mpTextureMem;
    std::unique_ptr<CFrFMatteGen> mpMatteGen;
    std::unique_ptr<CFrFWashGen> mpWashGen;
    std::unique_ptr<CBkgdGenEMem> mpEMem;
    CKfPathGroup mPathGroup;
    std::array<CKfPathGroup*, 3> mChildPathGroups{};
    CFeatureFileOps mCopySwapOps;
    CSyncMutex mMutex;
};

class CEMemSublevelRegularKfs;

class CBkgdGenEMem : public CEMemFeatureIF {
public:
    static constexpr const char* kSection = "BackgroundGen";

    CBkgdGenEMem(CFrFeatureBkgdGen& gen, CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CBkgdGenEMem() override;
    CBkgdGenEMem(const CBkgdGenEMem&) = delete;
    CBkgdGenEMem& operator=(const CBkgdGenEMem&) = delete;

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;

    CEMemSublevelRegularKfs& sublevel() { return *mpSublevel; }

private:
    template <class F>
    void forEachBlock(F&& f);

    CFrFeatureBkgdGen& mGen;
    SuiteIDType mSuite;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
};
