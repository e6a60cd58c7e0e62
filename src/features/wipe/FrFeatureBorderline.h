// CFrFeatureBorderline: a keyer's key border: its kind (normal, borderline,
// shadow, extrude, outline), size, opacity and angle. The hardware
// calculation reads the parameters every field; the keyer keeps the border
// kind in its key-mode memory.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;

enum eKeyBorderlineKeyBorder : short {
    kBorderlineKeyBorderNormal = 0,
    kBorderlineKeyBorderBorderline = 1,
    kBorderlineKeyBorderShadow = 2,
    kBorderlineKeyBorderExtrude = 3,
    kBorderlineKeyBorderOutline = 4,
};

class CFrFeatureBorderline : public CFeatureBase,
                             public CBlockRegOps<CFrFeatureBorderline>,
                             public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "BLine";

    CFrFeatureBorderline(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    ~CFrFeatureBorderline() override;
    CFrFeatureBorderline(const CFrFeatureBorderline&) = delete;
    CFrFeatureBorderline& operator=(const CFrFeatureBorderline&) = delete;

    short getBorderlineType() const { return mType.getVal(); }
    void setBorderlineType(short type) { mType = type; }

    const CRegParamInterpPercent& hcBorderlineSize() const { return mSize; }
    const CRegParamInterpPercent& hcBorderlineOpacity() const { return mOpacity; }
    const CRegParamInterpDegree& hcBorderlineAngle() const { return mAngle; }
    const CRegParamState& hcBorderlineKeyBorderType() const { return mType; }
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    CRegParamInterpPercent& getSize() { return mSize; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The copy/swap form reads back the elements its save wrote.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

private:
    friend class CBlockRegOps<CFrFeatureBorderline>;
    template <class F>
    void forEach(F&& f);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CRegParamInterpPercent mOpacity;
    CRegParamInterpPercent mSize;
    CRegParamState mType;
    CRegParamInterpDegree mAngle;
};

extern template class CBlockRegOps<CFrFeatureBorderline>;
