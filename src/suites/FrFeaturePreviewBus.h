// CFrFeaturePreviewBus: the suite's preview bus, one source for the
// switched preview output: Preview, or PvwPri while preview priority is
// on. An M/E switches it for a key preview and gives the state back with
// the setting the bus filled in. The suite state owns it and routes the
// panel requests of its PIDs here.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/XptBus.h"
#include "core/FeatureBase.h"
#include "suites/SwitchedPreviewSetting.h"

class CFrFeaturePreviewBus : public CFeature, public CXptBus {
public:
    static constexpr unsigned short kDefaultPreview = 733;
    static constexpr unsigned short kDefaultPvwPri = 740;

    CFrFeaturePreviewBus(CDeviceID did, SuiteIDType suite);

    static bool isPreviewBusPID(unsigned short pid);
    // The parameter of one of the five PIDs; null for any other.
    CParam* getTargetObjPtr(unsigned short pid, unsigned long did, short cpid);
    // -1 for a PID the bus does not have.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    unsigned short hcPreviewSource() const { return mPreview.getVal(); }
    unsigned short hcPvwPriSource() const { return mPvwPri.getVal(); }
    bool isPvwPriActive() const { return static_cast<bool>(mIsPvwPriActive); }
    bool isXptOverride() const { return static_cast<bool>(mIsXptOverride); }
    bool isBusHeld() const;
    // Puts the source on the bus; previous receives what it replaced.
    void setSwitchedPreview(unsigned short source, bool pvwPriActive,
                            CSwitchedPreviewSetting& previous);

    // The source the bus shows, and what is behind it.
    unsigned short fillSourceAliasSource() const override;
    unsigned short fillEngSource() const override;
    unsigned short fillCrosspoint(const CSystemConfig* config) const override;
    unsigned short cutCrosspoint(const CSystemConfig* config) const override {
        return fillCrosspoint(config);
    }
    unsigned short cutEngSource() const override { return fillEngSource(); }
    unsigned short cutSourceAliasSource() const override { return fillSourceAliasSource(); }

private:
    CParamUInt16 mPreview;
    CParamUInt16 mPvwPri;
    CParamBool mIsPvwPriActive;
    CParamBool mIsXptOverride;
    CParamBool mIsBusHeld;
};
