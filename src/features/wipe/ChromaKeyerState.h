// The source-memory snapshots of a chroma keyer: its own switches and
// levels and, in sections of their own, its primary and secondary
// suppression blocks. A value that is no finite number gives the default.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"

class CCKPriSecState : public CPartState {
public:
    static constexpr const char* kSection = "PriSecState";

    explicit CCKPriSecState(const char* id = "");
    CCKPriSecState(const CCKPriSecState& o);
    CCKPriSecState& operator=(const CCKPriSecState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CAdtTemplate<float> mSuppressionHue{230.0f, "PriSec_SupHue"};
    CAdtTemplate<float> mSuppressChroma{0.6f, "PriSec_SupChroma"};
    CAdtTemplate<float> mSuppressLuma{0.5f, "PriSec_SupLuma"};
    // As panels set it, not as the hardware sees it.
    CAdtTemplate<float> mSuppressionSelectivity{0.2f, "PriSec_SupSelect"};
    CAdtTemplate<float> mSuppressionAuxHue{230.0f, "PriSec_SupAuxHue"};
};

class CChromaKeyerState : public CFileOpsSaveLoadXmlIF, public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "ChromaKeyState";

    CChromaKeyerState();
    CChromaKeyerState(const CChromaKeyerState& o);
    CChromaKeyerState& operator=(const CChromaKeyerState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override { doSave(node); }
    // As the file form, except that a missing suppression section gives
    // that block its defaults whatever kind of file is loading.
    void doCopySwapLoad(XMLNode& node) override;
    void setDefault();
    // The console print.
    std::string debugText() const;

    CCKPriSecState mPrimarySuppression{"Primary"};
    CCKPriSecState mSecondarySuppression{"Secondary"};
    CAdtSimpleTemplate<bool> mCKCoringOn{false, "CrKey_CoringOn"};
    CAdtTemplate<float> mCKLumaCoringLevel{0.0f, "CrKey_CoringLevel"};
    CAdtSimpleTemplate<bool> mCKShadowOn{false, "CrKey_ShadowOn"};
    CAdtTemplate<float> mCKShadowOpacity{0.5f, "CrKey_ShadowOpacity"};
    CAdtTemplate<float> mCKShadowClip{0.0f, "CrKey_ShadowClip"};
    CAdtTemplate<float> mCKShadowGain{1.0f, "CrKey_ShadowGain"};
    CAdtSimpleTemplate<bool> mCKFringeOn{false, "CrKey_FringeOn"};
    CAdtTemplate<float> mCKFringeLevel{0.0f, "CrKey_FringeLevel"};
    CAdtSimpleTemplate<bool> mCKKeyReshapingOn{false, "CrKey_ReshapeOn"};
    CAdtSimpleTemplate<bool> mCKSecondarySuppressionOn{false, "CrKey_SecSupprOn"};
    CAdtTemplate<float> mCKFgndFlareSuppression{0.0f, "CrKey_FlareSuppr"};
    CAdtSimpleTemplate<bool> mCKFgndFlareSuppressionOn{false, "CrKey_FlareSupprOn"};
};
