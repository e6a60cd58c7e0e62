// The source-memory snapshots of a keyer's generator blocks: mask, wash,
// matte (with its two colours), box, preset pattern and simple wipe. A block
// copies its working values in and assigns them back; a value left out of a
// file (written only when it differs from its construction default) reads
// as that construction default, and so does a value that is no finite
// number. setDefault() assigns the reset values, which for the mask's clip
// and the wash's gain differ from the construction defaults.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"

// How the records' console prints show a value: a float with six
// significant digits, a flag as "true " or "false".
namespace state_text {
std::string num(float v);
const char* flag(bool v);
}  // namespace state_text

// A record's value read back from its file; a float that is no finite
// number keeps its default, with an error line. The includer brings the
// value's reader (api/cpi/ParamXml.h).
void loadStateField(XMLNode& node, CAdtTemplate<float>& v);
template <class A>
void loadStateField(XMLNode& node, A& v) {
    node >> v;
}

// A record written inside another record's section, whose copy/swap form is
// its file form.
class CPartState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadBaseIF {
public:
    CPartState(const char* section, const std::string& id) : CFileOpsSaveLoadXmlIF(section, id) {}
    void doCopySwapSave(XMLNode& node) override { doSave(node); }
    void doCopySwapLoad(XMLNode& node) override { doLoad(node); }
};

// A record with the tag "1" whose copy/swap form is its file form.
class CGeneratorState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadIF {
public:
    explicit CGeneratorState(const char* section);
    // A copy keeps its own section record for copy/swap, not the source's.
    CGeneratorState(const CGeneratorState& o);
    CGeneratorState& operator=(const CGeneratorState& o);
    void doCopySwapSave(XMLNode& node) override { doSave(node); }
    void doCopySwapLoad(XMLNode& node) override { doLoad(node); }
};

class CMaskState : public CGeneratorState {
public:
    static constexpr const char* kSection = "MaskState";
    CMaskState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CAdtTemplate<float> mClip{0.5f, "Mask_Clip"};
    CAdtTemplate<float> mGain{0.0f, "Mask_Gain"};
    CAdtSimpleTemplate<bool> mInvert{false, "Mask_InvertOn"};
    CAdtTemplate<float> mOpacity{1.0f, "Mask_Opacity"};
    CAdtSimpleTemplate<bool> mMaskOn{false, "Mask_On"};
};

class CWashState : public CGeneratorState {
public:
    static constexpr const char* kSection = "WashState";
    CWashState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;
    static const char* getMatteGenWashSourceStr(int source);

    CAdtTemplate<short> mSource{3, "Wash_Source"};
    CAdtTemplate<float> mClip{0.5f, "Wash_Clip"};
    CAdtTemplate<float> mGain{0.6f, "Wash_Gain"};
};

// Only ever written inside a matte record.
class CMatteColorState : public CPartState {
public:
    static constexpr const char* kSection = "MatteColorState";
    explicit CMatteColorState(const char* id = "1");
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CAdtTemplate<short> mFillSource{0, "Fill_Source"};
    CAdtTemplate<float> mBrightness{0.5f, "Matte_Brightness"};
    CAdtTemplate<float> mSaturation{0.5f, "Matte_Saturation"};
    CAdtTemplate<float> mHue{120.0f, "Matte_Hue"};
};

// Each colour sits in a section of its own, so each reads back its own
// values although both use the same value names.
class CMatteState : public CGeneratorState {
public:
    static constexpr const char* kSection = "MatteState";
    CMatteState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CAdtSimpleTemplate<bool> mWashOn{false, "Gen_Wash_On"};
    CMatteColorState mBase{"Base"};
    CMatteColorState mWash{"Wash"};
};

class CBoxGenState : public CGeneratorState {
public:
    static constexpr const char* kSection = "BOX_GEN_STATE";
    CBoxGenState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CAdtTemplate<float> mLeft{-3.0f, "BoxGen_Left"};
    CAdtTemplate<float> mRight{3.0f, "BoxGen_Right"};
    CAdtTemplate<float> mBottom{-3.0f, "BoxGen_Bottom"};
    CAdtTemplate<float> mTop{3.0f, "BoxGen_Top"};
};

class CPstPttnState : public CGeneratorState {
public:
    static constexpr const char* kSection = "PstPttnState";
    CPstPttnState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;
    static const char* getWipeDirectionStr(int direction);

    CAdtTemplate<short> mDirection{0, "PstPttn_Dir"};
    CAdtSimpleTemplate<bool> mSoftnessOn{false, "PstPttn_SoftOn"};
    CAdtTemplate<float> mSoftness{0.0f, "PstPttn_Soft"};
    CAdtTemplate<short> mSource{3, "PstPttn_Source"};
    CAdtTemplate<float> mSize{0.5f, "PstPttn_Size"};
    CAdtTemplate<float> mBorderSoftnessSymmetry{0.0f, "PstPttn_B_Soft_Sym"};
    CAdtTemplate<float> mBorderOpacity{1.0f, "PstPttn_B_Opacity"};
    CAdtTemplate<float> mBorderWidth{0.1f, "PstPttn_B_Width"};
    CAdtTemplate<float> mBorderOffset{0.0f, "PstPttn_B_Offset"};
    CAdtSimpleTemplate<bool> mBorderOn{false, "PstPttn_B_On"};
};

class CSimpleWipeState : public CGeneratorState {
public:
    static constexpr const char* kSection = "SmpleWipeState";
    CSimpleWipeState() : CGeneratorState(kSection) {}
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;
    static const char* getRotationIDTypeStr(int mode);

    CAdtTemplate<short> mPattern{37, "S_Wipe_Pattern"};
    CAdtTemplate<unsigned short> mPositionerMode{1, "S_Wipe_PosMode"};
    CAdtTemplate<float> mPositionerVert{0.0f, "S_Wipe_PosVert"};
    CAdtTemplate<float> mPositionerHoriz{0.0f, "S_Wipe_PosHoriz"};
    CAdtSimpleTemplate<bool> mRotationOn{false, "S_Wipe_RotOn"};
    CAdtTemplate<short> mRotationMode{0, "S_Wipe_RotMode"};
    CAdtTemplate<float> mRotationSpeed{0.0f, "S_Wipe_RotSpeed"};
    CAdtTemplate<float> mRotationMagnitude{0.0f, "S_Wipe_RotMag"};
    CAdtTemplate<float> mRotationAngle{0.0f, "S_Wipe_RotAngle"};
    CAdtSimpleTemplate<bool> mAspectOn{false, "S_Wipe_AspectOn"};
    CAdtTemplate<float> mAspectRatio{0.0f, "S_Wipe_AspectRatio"};
};
