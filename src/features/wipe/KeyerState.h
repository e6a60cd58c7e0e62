// The source-memory snapshots of a keyer: its key settings (CKeyerState,
// with the key-mode block CKeyerModeState and the chroma keyer's record)
// and the video processing and colour correction of its fill
// (CVidProcRGBState). Plain data: the keyer's source-memory lock guards
// them. Each writes itself in the file form and in the copy/swap form.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "features/keyer/RGBColorCorrectorState.h"
#include "features/keyer/VideoProcState.h"
#include "features/wipe/ChromaKeyerState.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/PhysicalMEId.h"

class CKeyerModeState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "KeyModeState";

    explicit CKeyerModeState(bool videoKeyDefault);
    CKeyerModeState(const CKeyerModeState& o);
    CKeyerModeState& operator=(const CKeyerModeState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void setDefault();
    bool equals(const CKeyerModeState& o) const;

    // The console print, and one line per value that differs from o's
    // (true when none differs).
    std::string debugText() const;
    bool diffText(const CKeyerModeState& o, std::string& out) const;

    static const char* getMaskGenSourceStr(short v);
    static const char* getKeyBorderlineKeyBorderStr(short v);

    CAdtTemplate<short> mForceMaskSource{0, "KeyerMode_ForceMaskSource"};
    CAdtTemplate<short> mInhibitMaskSource{0, "KeyerMode_InhibitMaskSource"};
    CAdtTemplate<short> mBorderlineType{0, "KeyerMode_BorderlineType"};
    CAdtTemplate<float> mOffset{0.5f, "KeyerMode_Offset"};
    CAdtTemplate<float> mGain{1.0f, "KeyerMode_Gain"};
    CAdtSimpleTemplate<bool> mInvertOn{false, "KeyerMode_InvertOn"};
    CAdtSimpleTemplate<bool> mVideoKeyOn;
    CAdtSimpleTemplate<bool> mMatteFillOn{false, "KeyerMode_MatteFillOn"};
    CAdtTemplate<float> mKeyerSize{0.0f, "KeyerMode_Size"};
    CAdtTemplate<float> mHorizPosition{0.0f, "KeyerMode_HPos"};
};

class CKeyerState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "KeyerState";

    CKeyerState();
    CKeyerState(const CKeyerState& o);
    CKeyerState& operator=(const CKeyerState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void setDefault();

    // A simple keyer's record takes no chroma-key or preset-pattern mode.
    void set_mKeyerMode(short mode);
    short get_mKeyerMode() const { return mKeyerMode.hcGetVal(); }
    void set_mOpacity(float v) { mOpacity = v; }
    float get_mOpacity() const { return mOpacity.hcGetVal(); }
    void set_mShapingMode(short v) { mShapingMode = v; }
    short get_mShapingMode() const { return mShapingMode.hcGetVal(); }
    void set_shapingControl(short v) { mShapingControl = v; }
    short get_shapingControl() const { return mShapingControl.hcGetVal(); }
    void set_SuperAdd(bool v) { mSuperAdd = v; }
    bool get_SuperAdd() const { return mSuperAdd.hcGetVal(); }
    void set_mSLinearShaping(bool v) { mSLinearShaping = v; }
    bool get_mSLinearShaping() const { return mSLinearShaping.hcGetVal(); }
    void setKeyStateIncarnation(eKeyerIncarnation v) { mKeyStateAvatar = v; }
    eKeyerIncarnation getKeyStateIncarnation() const { return mKeyStateAvatar; }
    // One key-mode block, whatever the mode.
    CKeyerModeState& getModeMemObj(short) { return mSavedKeyState; }

    static const char* getKeyModeStr(short v);
    static const char* getKeyShapingModeStr(short v);
    static const char* getKeyShapingControlStr(short v);

    // The console print of the record and its sub-records; the differences
    // compare the key-mode blocks only (true when they are equal).
    std::string debugText() const;
    bool diffText(const CKeyerState& o, std::string& out) const;

    CKeyerModeState mSavedKeyState{false};
    CMaskState mForceMaskState;
    CMaskState mInhibitMaskState;
    CPstPttnState mPstPttnUniqueState;
    CChromaKeyerState mChromaKeyUniqueState;
    CSimpleWipeState mSimpleWipeGenState;
    CSimpleWipeState mSimpleWipeGen2State;
    CWashState mFillWashState;
    CWashState mPPBLWashState;
    CBoxGenState mBoxGenState;
    CMatteState mPresetPttnMatteState;
    CMatteState mFillMatteState;
    CMatteState mBLineMatteState;
    CAdtTemplate<float> mOpacity{1.0f, "Keyer_Opacity"};
    CAdtSimpleTemplate<bool> mEfxSndOn{false, "Keyer_EfxSndOn"};
    CAdtTemplate<short> mKeyerMode{0, "Keyer_Mode"};
    CAdtTemplate<short> mShapingMode{2, "Keyer_ShapingMode"};
    CAdtTemplate<short> mShapingControl{0, "Keyer_ShapingControl"};
    CAdtSimpleTemplate<bool> mSLinearShaping{false, "Keyer_SLinearShaping"};
    // Saved in both forms: a record read back keeps its super add.
    CAdtSimpleTemplate<bool> mSuperAdd{false, "Keyer_SuperAdd"};
    eKeyerIncarnation mKeyStateAvatar = kFullKeyer;
};

class CVidProcRGBState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "VidProcRGBState";

    CVidProcRGBState();
    CVidProcRGBState(const CVidProcRGBState& o);
    CVidProcRGBState& operator=(const CVidProcRGBState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void setDefault();
    std::string debugText() const;

    CRGBColorCorrectorState mRGBColorCorrectorState;
    CVideoProcState mVideoProcState;
};
