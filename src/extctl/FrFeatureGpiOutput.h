// A suite's logical GPI outputs: each an E-MEM sublevel with one keyframe
// flag, TriggerPoint. A keyframe reached with the flag set, a recall of a
// register with it set, or the run event pulses the output's relay for the
// configured number of fields.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"
#include "ids/KfCellID.h"

class ObjMap;
class CEMemSublevelRegularKfs;

// What firing needs of the frame: the suite's enable of the output, the
// relay's pulse length and the relay itself.
class CGpiOutputSinkIF {
public:
    virtual ~CGpiOutputSinkIF() = default;
    virtual bool isEnabled(SuiteIDType suite, int logical) = 0;
    virtual unsigned short getDuration(int physical) = 0;
    virtual void trigger(int physical, unsigned short fields) = 0;
};

// Through the agent and the HAL.
class CFrameGpiOutputSink : public CGpiOutputSinkIF {
public:
    bool isEnabled(SuiteIDType suite, int logical) override;
    unsigned short getDuration(int physical) override;
    void trigger(int physical, unsigned short fields) override;
};

class CFrFeatureGpiOutput : public CFeatureBase,
                            public CEMemRegOpsEach<CFrFeatureGpiOutput, CEMemFeatureIF> {
public:
    // physical: the relay the suite holds for this output, -1 for none.
    CFrFeatureGpiOutput(CDeviceID did, SuiteIDType suite, ObjMap* map, int physical,
                        CGpiOutputSinkIF& sink);
    ~CFrFeatureGpiOutput() override;

    bool Fire();
    int getLogical() const { return mLogical; }
    short getPhysical() const { return mPhysical; }
    CRegParamBool& getTriggerPoint() { return mTriggerPoint; }
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return kSublevelGpi; }
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mLogical); }
    void getSublevelName(std::string& name) override {
        name = "GPI " + std::to_string(mLogical + 1);
    }

private:
    friend class CEMemRegOpsEach<CFrFeatureGpiOutput, CEMemFeatureIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mTriggerPoint);
    }

    ObjMap* mpMap;
    CGpiOutputSinkIF& mSink;
    bool mUnassigned;
    int mLogical;
    CParamInt16 mPhysical;
    CRegParamBool mTriggerPoint;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    CKfCellID mLastKfCell;
};

class CFrFeatureLogicalGpiOutputs : public CFeatureBase {
public:
    static constexpr int kNumLogical = 32;
    // sink null: the frame's.
    CFrFeatureLogicalGpiOutputs(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                CGpiOutputSinkIF* sink = nullptr);
    ~CFrFeatureLogicalGpiOutputs() override;
    CFrFeatureGpiOutput& output(int logical) { return *mpOutputs[logical]; }

private:
    std::unique_ptr<CGpiOutputSinkIF> mpOwnSink;
    std::unique_ptr<CFrFeatureGpiOutput> mpOutputs[kNumLogical];
};
