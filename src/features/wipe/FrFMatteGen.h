// CFrFMatteGen: a flat colour (its base colour, matte colour 0) or, with
// its wash on, a wash between the base and the wash colour (matte colour
// 1). Each colour sits on its own device ID, derived from the generator's
// with the colour number, and takes the factory colour of that ID.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CMatteState;

class CFrFMatteGen : public CFeatureBase,
                     public CBlockRegOps<CFrFMatteGen>,
                     public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "MatteGen";
    static constexpr unsigned short kPIDWashOn = 4245;

    CFrFMatteGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    ~CFrFMatteGen() override;
    CFrFMatteGen(const CFrFMatteGen&) = delete;
    CFrFMatteGen& operator=(const CFrFMatteGen&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    // The wash colour follows an effect only while the interpolated wash is
    // on.
    void interpolate(CInterpParams& p) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    void doCopySwapRecall(const CKfCellID& cell);

    void saveMatteState(CMatteState& state) const;
    void loadMatteState(const CMatteState& state);

    // 1 the wash colour, any other number the base colour.
    CFrFeatureMatteColor& hcGetMatteColor(unsigned short n) {
        return n == 1 ? mWashColor : mBaseColor;
    }
    bool hcWashOnVal() const { return mWashOn.getBoolVal(); }
    CRegParamBool& hcGetWashOn() { return mWashOn; }

private:
    friend class CBlockRegOps<CFrFMatteGen>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    ObjMap* mpObjMap;
    CFrFeatureMatteColor mWashColor;
    CFrFeatureMatteColor mBaseColor;
    CRegParamBool mWashOn;
    // The colours the last matte load read.
    bool mLoadedBase = false;
    bool mLoadedWash = false;
};

extern template class CBlockRegOps<CFrFMatteGen>;
