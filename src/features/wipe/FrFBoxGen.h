// CFrFBoxGen: a keyer's box, a rectangle given by its four edges in screen
// units, with its centre (the two positioners) and its size kept from the
// edges. Moving a positioner moves both opposite edges; an edge or a size
// step moves the edges and recomputes the rest. Every value has a 4:3 and
// a 16:9 range. The hardware calculation reads the four edges every field.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CBoxGenState;

class CFrFBoxGen : public CFeatureBase,
                   public CBlockRegOps<CFrFBoxGen>,
                   public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "BoxGen";
    // A full-screen box reads this size in either aspect.
    static constexpr float kFullScreenSize = 16.0f;

    CFrFBoxGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    ~CFrFBoxGen() override;
    CFrFBoxGen(const CFrFBoxGen&) = delete;
    CFrFBoxGen& operator=(const CFrFBoxGen&) = delete;

    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    // The console's menu: the box's edges and size, and steps of its size
    // sent as a panel's relative set.
    bool featureTests(CMenuCallbacks* menu) override;
    void changeBoxSize(int direction);

    // aspect 1 selects the 16:9 ranges; change 0 keeps (held to the new
    // ranges), 1 rescales, 2 resets.
    void changeAspectRatio(int aspect, int change);
    void calcHorzPos();
    void calcVertPos();
    void calcGlobalBoxSize();

    void saveBoxGenState(CBoxGenState& state) const;
    void loadBoxGenState(const CBoxGenState& state);

    float hcLeftVal() const { return mLeft.getVal(); }
    float hcRightVal() const { return mRight.getVal(); }
    float hcTopVal() const { return mTop.getVal(); }
    float hcBottomVal() const { return mBottom.getVal(); }
    float getHorzPositioner() const { return mHorzPos.getVal(); }
    float getVertPositioner() const { return mVertPos.getVal(); }
    float getBoxSize() const { return mBoxSize.getVal(); }
    CKfPathGroup& getPathGroup() { return mPathGroup; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { recallRegister(CKfCellID::mCopySwapReg); }
    void doCopySwapRecall(const CKfCellID& cell) { recallRegister(cell); }

private:
    friend class CBlockRegOps<CFrFBoxGen>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    void regValuesChanged();
    template <class F>
    void forEdges(F&& f);
    void recalcAll();
    void moveEdges(CDualRegParamInterpScreenUnit& a, CDualRegParamInterpScreenUnit& b, float by);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CDualRegParamInterpScreenUnit mLeft;
    CDualRegParamInterpScreenUnit mRight;
    CDualRegParamInterpScreenUnit mBottom;
    CDualRegParamInterpScreenUnit mTop;
    CDualParamScreenUnit mHorzPos;
    CDualParamScreenUnit mVertPos;
    CDualParamPercent mBoxSize;
    short mAspect = 1;
};

extern template class CBlockRegOps<CFrFBoxGen>;
