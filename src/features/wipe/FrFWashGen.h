// CFrFWashGen: which signal shapes a matte's wash (a wipe, the keyer's box,
// a utility input) and how that signal is clipped and gained. Its owner
// pairs it with a matte generator and gives the source's default and range.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CWashState;

enum eMatteGenWashSource : int {
    kMatteGenWashSourceNone = 0,
    kMatteGenWashSourcePrimaryWipe = 1,
    kMatteGenWashSourceSecondaryWipe = 2,
    kMatteGenWashSourceKeyerWipe = 3,
    kMatteGenWashSourceKeyerBox = 4,
    kMatteGenWashSourceUtility1 = 5,
    kMatteGenWashSourceUtility2 = 6,
    kMatteGenWashSourceWipe3 = 7,
    kMatteGenWashSourceWipe4 = 8,
    kMatteGenWashSourceKeyerWipe2 = 9,
};

class CFrFWashGen : public CFeatureBase,
                    public CBlockRegOps<CFrFWashGen>,
                    public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "WashGen";
    static constexpr const char* kPathGroupTag = "WashPathGroup";
    static constexpr unsigned short kPIDSource = 4244;
    static constexpr unsigned short kPIDClip = 4058;
    static constexpr unsigned short kPIDGain = 4059;
    // Keyers and background generators.
    static constexpr short kKeyerSourceDefault = kMatteGenWashSourceKeyerWipe;
    static constexpr short kKeyerSourceMax = kMatteGenWashSourceKeyerWipe2;

    CFrFWashGen(CDeviceID did, SuiteIDType suite, ObjMap* map, short sourceDefault, short sourceMax,
                CAppObj* owner);
    ~CFrFWashGen() override;
    CFrFWashGen(const CFrFWashGen&) = delete;
    CFrFWashGen& operator=(const CFrFWashGen&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    // A load reads the source through the staging source and stores it,
    // remapped for a file of another system type, in the loaded register.
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    void doCopySwapRecall(const CKfCellID& cell);

    void setClipVal(float v) { mClip = v; }
    void saveWashState(CWashState& state) const;
    void loadWashState(const CWashState& state);

    CKfPathGroup& getPathGroup() { return mPathGroup; }
    short hcSourceVal() const { return mSource.getVal(); }
    float hcClipVal() const { return mClip.getVal(); }
    float hcGainVal() const { return mGain.getVal(); }
    CRegParamState& getSource() { return mSource; }

private:
    friend class CBlockRegOps<CFrFWashGen>;
    template <class F>
    void forEach(F&& f);

    ObjMap* mpObjMap;
    CRegParamState mSource;
    CRegParamState mStagingSource;
    CKfPathGroup mPathGroup;
    CRegParamInterpSPercent mClip;
    CRegParamInterpSPercent mGain;
};

extern template class CBlockRegOps<CFrFWashGen>;
