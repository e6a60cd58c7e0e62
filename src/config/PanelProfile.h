// CPanelProfile: everything a control surface wants remembered about itself
// (button and source colours, intensities, transition display options,
// crossbar button maps, aux delegation buttons, bus latching, stripe
// offsets, machine-control slots, the colour corrector coupling and the
// macro attach settings). One per surface; all its parameters are in that
// surface's object map, and it writes itself and its members to the
// surface's panel preference file.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/PanelStrings.h"
#include "config/ParameterChangeNotificationIF.h"
#include "core/SetOpFeature.h"
#include "fileops/xml/FileOpsFlags.h"

class ObjMap;
class CParamList;
class CListItemSourceAliasPanelDisplay;
class CCrossbarButtonMappingPrefs;
class CAuxButtonToBusPrefs;
class CBusLatchPrefs;
class CParamRegistrations;

class CPanelProfile : public CSetOpFeature, public CParameterChangeNotificationIF {
public:
    static constexpr unsigned short kPIDRGBColorCorrectorMode = 6115;
    static constexpr unsigned short kPIDCoupledWithRed = 6116;
    static constexpr unsigned short kPIDCoupledWithGreen = 6117;
    static constexpr unsigned short kPIDCoupledWithBlue = 6118;

    static constexpr int kNumGlobalButtons = 17;
    static constexpr int kNumLogicalMEs = 5;
    static constexpr int kNumStripeBusses = 6;
    static constexpr int kNumStripes = 5;  // 4 panel stripes and the aux stripe
    static constexpr int kNumRows = 4;
    static constexpr int kNumShiftLevels = 4;
    static constexpr int kNumMachineSlots = 8;
    static constexpr int kNumKeyBusses = 6;
    static constexpr int kNumLatchBusses = 12;
    static constexpr int kNumMappings = 6;
    static constexpr int kNumCrossbarTypes = 3;
    static constexpr int kNumSources = 809;

    // Load-section bits: a set bit leaves that part out of a load.
    enum eSection : uint16_t {
        kSkipButtonMapping = 1,
        kSkipColors = 2,
        kSkipSourceColors = 4,
        kSkipOffsets = 8,
        kSkipDoubleClick = 16,
        kSkipLatchMode = 32,
        kSkipUserInteraction = 64,
        kSkipAuxMapping = 128,
    };

    // The device of every surface's profile; each registers in its
    // surface's object map.
    static CDeviceID profileDevice();
    // 0 to 3 for "1A", "1B", "2A", "2B"; 4 ("All") for anything else.
    static short getControlSurface(SuiteIDType suite, CtrlSurfaceIndex surface);
    static std::string getGlobalButtonColor(int scheme, int button);
    static std::string getMEBusColor(int scheme, int me, int bus);

    CPanelProfile(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface);
    ~CPanelProfile() override;
    CPanelProfile(const CPanelProfile&) = delete;
    CPanelProfile& operator=(const CPanelProfile&) = delete;

    short getRGBColorCorrectorMode() const { return mRGBMode.getVal(); }
    // The mask of the components coupled with component 0 red, 1 green,
    // 2 blue (bits red 1, green 2, blue 4).
    unsigned short getCoupledWith(int component) const;
    short getWhatSurfaceAmI() const { return mWhatSurfaceAmI.hcGetVal(); }
    bool getTransPreviewAutoOff() const { return mTransPreviewAutoOff; }
    // Without the set rules and without marking the file.
    void setTransPreviewAutoOff(bool on) { mTransPreviewAutoOff = on; }
    // A panel's set of TransPreviewAutoOff, with the surface number (0 to 3)
    // and the value taken: the M/E transitions of that surface's suite
    // follow it.
    static CConfigNotice<int, bool>& transPreviewAutoOffNotice();
    void setPanelScheme(int scheme);
    void setDefaultSource(unsigned short source);

    std::string getGlobalColor(int button) const;
    std::string getBusColor(int me, int bus) const;
    std::string getSourceColor(unsigned short source) const;
    CCrossbarButtonMappingPrefs* getCrossbarMap(int mapping, int type) const;
    CAuxButtonToBusPrefs* getAuxButtonMap(int type, int section) const;
    CBusLatchPrefs* getMEBusLatch(int me, int bus) const;
    CParamList* getSourceColorList() const { return mpSourceColors; }

    void setNVDirty(bool dirty) { mNVDirty = dirty; }
    bool isNVDirty() const { return mNVDirty; }
    void parameterChanged() override { mNVDirty = true; }

    short setAbs(CPISetData& msg) override;
    void enjoyEvent(CpiEventData&) override {}
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // A set of another kind than absolute, of the parameters that take it.
    short applySetOp(CPISetData& msg, SetOp op) override;
    short applyAndMark(CPISetData& msg, short (CAppObj::*op)(CPISetData&));
    eIOCReturnType streamFile(CFrameMsg& msg, bool save);
    void saveSourceColors(XMLNode& node);
    void loadSourceColors(XMLNode& node);

    ObjMap* mpObjMap;
    std::atomic<bool> mNVDirty;
    CFileOpsFlags mLoadFlags;

    CParamState mColorScheme;
    CParamPanelColor mOnAirColor;
    CParamPercent mHighTally;
    CParamPercent mLowTally;
    CParamPercent mSourceDisplay;
    CParamPercent mTextDisplay;
    CParamPercent mMenuDisplay;
    CParamState mTransRateDisplay;
    CParamState mTransRatePrevMode;
    CParamState mTransCutButtonLayout;
    CParamBool mLinKeyAsClipGain;
    CParamBool mLumaKeyAsClipGain;
    CParamBool mChromaKeyAsClipGain;
    CParamBool mDpopAddsKeyTrans;
    CParamBool mTransPreviewAutoOff;
    CParamState mBkgdTransSelector;
    std::array<CParamBool, 4> mShiftSndInvert;
    std::array<CParamPanelColor, 4> mShiftColor;
    CParamUInt16 mCoupledRed;
    CParamUInt16 mCoupledGreen;
    CParamUInt16 mCoupledBlue;
    CParamState mRGBMode;
    CParamBool mMacroEnableAttach;
    CParamBool mMacroShowAttach;
    CParamState mMacroAttachMode;
    CParamUInt16 mMacroCurrentAttach;
    CParamState mWhatSurfaceAmI;
    CParamUInt16SetCount mCurrentPanelRegister;
    std::array<CParamUInt16*, 3> mCoupled;

    std::array<CParamPanelColor*, kNumGlobalButtons> mGlobalColors{};
    std::array<std::array<CParamPanelColor*, kNumStripeBusses>, kNumLogicalMEs> mBusColors{};
    // [stripe][row][shift]; E-MEM offsets only for the four panel stripes.
    CParamUInt16* mMacroOffsets[kNumStripes][kNumRows][kNumShiftLevels]{};
    CParamUInt16* mEMemOffsets[kNumStripes - 1][kNumRows][kNumShiftLevels]{};
    std::array<CParamUInt32*, kNumMachineSlots> mMachineSlots{};
    std::array<std::array<CParamBool*, kNumKeyBusses>, kNumLogicalMEs> mAutoTrans{};

    CParamList* mpSourceColors;
    std::array<CListItemSourceAliasPanelDisplay*, kNumSources + 1> mSourceItems{};

    std::array<std::array<CCrossbarButtonMappingPrefs*, kNumCrossbarTypes>, kNumMappings>
        mCrossbarMaps{};
    std::array<std::array<CAuxButtonToBusPrefs*, 2>, kNumCrossbarTypes> mAuxMaps{};
    std::array<std::array<CBusLatchPrefs*, kNumLatchBusses>, kNumLogicalMEs> mMELatches{};
    std::array<CBusLatchPrefs*, 2> mAuxPanelLatches{};

    CParamRegistrations* mpRegs;
};
