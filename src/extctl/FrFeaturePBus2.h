// A suite's peripheral bus 2 E-MEM sublevels, one per logical bus 0 to 23:
// learning, recalling or running through a register sends learn, recall and
// trigger requests to the device the suite holds for that bus. Which
// register goes out and which of the sixteen triggers fire are kept per
// register and keyframe.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"
#include "ids/KfCellID.h"

class CEMemSublevelRegularKfs;
class CMenuCallbacks;
class CPBus2Device;
class ObjMap;

// Where a sublevel's requests go: the device it holds (tests put their own).
class CPBus2TargetIF {
public:
    virtual ~CPBus2TargetIF() = default;
    virtual void learn(unsigned short reg) = 0;
    virtual void recall(unsigned short reg) = 0;
    virtual void fireTrigger(unsigned short trigger) = 0;
};

class CPBus2Trigger : public CFeatureBase {
public:
    CPBus2Trigger(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CPBus2Trigger() override;
    bool isEventEnjoyable(EIDType eid) override;

private:
    ObjMap* mpMap;
    CParamBool mEnable;
    bool mEventObject = false;
};

class CFrFeaturePBus2 : public CFeatureBase,
                        public CEMemRegOpsEach<CFrFeaturePBus2, CEMemFeatureIF> {
public:
    static constexpr int kNumTriggers = 16;

    CFrFeaturePBus2(int number, SuiteIDType suite, ObjMap* map);
    ~CFrFeaturePBus2() override;

    void learn(unsigned short reg);
    void recall(unsigned short reg);
    void fireTrigger(unsigned short trigger);
    // A target of the test's own in place of the acquired device.
    void setTarget(CPBus2TargetIF* target) { mpTestTarget = target; }
    bool isUnassigned() const { return mUnassigned; }
    int getNumber() const { return mNumber; }

    CParamBool& learnEnable() { return mLearnEnable; }
    CRegParamBoolHdr& recallEnable() { return mRecallEnable; }
    CRegParamInt16& registerNumber() { return mRegisterNumber; }
    CRegParamBool& recallAtKeyframe() { return mRecallAtKeyframe; }
    CParamBool& learnAtKeyframe() { return mLearnAtKeyframe; }
    CParamUInt32& configInfoDID() { return mConfigInfoDID; }
    CRegParamBool& triggerPoint(int t) { return *mpTriggerPoints[t]; }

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
    eEMemSublevelType getSublevelType() override { return kSublevelPBus; }
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mNumber); }
    void getSublevelName(std::string& name) override;

private:
    friend class CEMemRegOpsEach<CFrFeaturePBus2, CEMemFeatureIF>;
    // What a register keeps: the recall switches and the trigger points.
    template <class Fn>
    void forEachRegOps(Fn&& fn);
    void fireSetTriggers();
    bool canSend() const;

    ObjMap* mpMap;
    int mNumber;
    bool mUnassigned = true;
    bool mDeviceEnable = true;
    CParamBool mLearnEnable;
    CRegParamBoolHdr mRecallEnable;
    CPBus2Device* mpDevice = nullptr;
    CPBus2TargetIF* mpTestTarget = nullptr;
    std::unique_ptr<CRegParamBool> mpTriggerPoints[kNumTriggers];
    CRegParamInt16 mRegisterNumber;
    CRegParamBool mRecallAtKeyframe;
    CParamBool mLearnAtKeyframe;
    CParamUInt32 mConfigInfoDID;
    std::unique_ptr<CPBus2Trigger> mpTriggers[kNumTriggers];
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    CKfCellID mLastKfCell;
};

extern template class CEMemRegOpsEach<CFrFeaturePBus2, CEMemFeatureIF>;

class CFrFeaturePeripheralBus : public CFeatureBase {
public:
    static constexpr int kNumBuses = 24;
    CFrFeaturePeripheralBus(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CFrFeaturePeripheralBus() override;
    CFrFeaturePBus2& bus(int n) { return *mpBuses[n]; }
    ObjMap* getObjMapPtr() const { return mpMap; }
    bool featureTests(CMenuCallbacks* menu) override;

private:
    ObjMap* mpMap;
    std::unique_ptr<CFrFeaturePBus2> mpBuses[kNumBuses];
};
