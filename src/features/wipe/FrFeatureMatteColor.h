// CFrFeatureMatteColor: one colour of a matte (hue, saturation, brightness)
// and where its fill comes from (the generated colour or a utility input).
// A colour built by a matte generator starts with the factory colour its
// device ID names, so every kind of matte has colours of its own.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CMatteColorState;

class CFrFeatureMatteColor : public CFeatureBase,
                             public CBlockRegOps<CFrFeatureMatteColor>,
                             public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "MatteColor";
    static constexpr const char* kPathGroupTag = "MatteColorPathGroup";
    // The path group's section in the matte copy/swap forms.
    static constexpr const char* kMattePathSection = "MattePath";
    static constexpr const char* kMattePathTag = "Path";
    static constexpr unsigned short kPIDHue = 4231;
    static constexpr unsigned short kPIDSaturation = 4232;
    static constexpr unsigned short kPIDBrightness = 4233;
    static constexpr unsigned short kPIDFillSource = 4234;

    // The factory colour of the device ID; map may be null.
    CFrFeatureMatteColor(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    // The given colour is the default and the factory default.
    CFrFeatureMatteColor(CDeviceID did, SuiteIDType suite, ObjMap* map, float hue, float sat,
                         float bri);
    ~CFrFeatureMatteColor() override;
    CFrFeatureMatteColor(const CFrFeatureMatteColor&) = delete;
    CFrFeatureMatteColor& operator=(const CFrFeatureMatteColor&) = delete;

    // The factory colour table by device ID.
    static float getMatteHue(CDeviceID did);
    static float getMatteSat(CDeviceID did);
    static float getMatteBri(CDeviceID did);

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    // Every request recalls the whole colour from the cell.
    void doCopySwapRecall(const CKfCellID& cell);

    void saveMatteColorState(CMatteColorState& state) const;
    void loadMatteColorState(const CMatteColorState& state);

    CKfPathGroup& getPathGroup() { return mPathGroup; }
    float hcMatteColorHueVal() const { return mHue.getVal(); }
    float hcMatteColorSaturationVal() const { return mSaturation.getVal(); }
    float hcMatteColorBrightnessVal() const { return mBrightness.getVal(); }
    short hcMatteColorFillSourceVal() const { return mFillSource.getVal(); }
    CRegParamInterpDegree& getHue() { return mHue; }
    CRegParamInterpPercent& getSaturation() { return mSaturation; }
    CRegParamInterpPercent& getBrightness() { return mBrightness; }
    CRegParamState& getFillSource() { return mFillSource; }

private:
    void setColour(float hue, float sat, float bri);
    void registerAll();
    friend class CBlockRegOps<CFrFeatureMatteColor>;
    template <class F>
    void forEach(F&& f);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CRegParamInterpDegree mHue;
    CRegParamInterpPercent mSaturation;
    CRegParamInterpPercent mBrightness;
    CRegParamState mFillSource;
};

extern template class CBlockRegOps<CFrFeatureMatteColor>;
