// One of the frame's 100 mapped outputs: what it carries (a logical source
// of a suite, one side of an aux bus, the switched preview or one side of an
// aux bus pair), its suite, name and timing settings. Every change marks the
// output map changed for the hardware calculation.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/PanelStrings.h"
#include "core/SetOpFeature.h"
#include "ids/FrameDimensions.h"

class ObjMap;

// What an output asks of the rest of the frame.
class CMappedOutputServicesIF {
public:
    virtual ~CMappedOutputServicesIF() = default;
    // The output map changed at this output; its SetDef scaler follows.
    virtual void outputMapChanged(unsigned short output) = 0;
    // A setting saved with the configuration changed.
    virtual void settingsChanged() = 0;
    virtual void setSetDefOutputSuite(int setDef, SuiteIDType suite) = 0;
    virtual void updateAuxBusClipStoreChannelState() = 0;
    // False when the suite has no aux bus of that number.
    virtual bool auxBusFrontSource(unsigned short bus, SuiteIDType suite,
                                   unsigned short& source) const = 0;
    // 0 while the suite has no preview bus.
    virtual unsigned short previewSource(SuiteIDType suite) const = 0;
    virtual std::string logicalSrcName(unsigned short alias, SuiteIDType suite) const = 0;
};

class CFileSaveFlagIF;

// The frame's services through the system agent; changes mark the file of
// the save flag, when there is one.
class CMappedOutputFrameServices : public CMappedOutputServicesIF {
public:
    explicit CMappedOutputFrameServices(CFileSaveFlagIF* saveFlag) : mpSaveFlag(saveFlag) {}
    void outputMapChanged(unsigned short output) override;
    void settingsChanged() override;
    void setSetDefOutputSuite(int setDef, SuiteIDType suite) override;
    // Aux bus clip store channels follow the outputs once aux buses have them.
    void updateAuxBusClipStoreChannelState() override {}
    bool auxBusFrontSource(unsigned short bus, SuiteIDType suite,
                           unsigned short& source) const override;
    // The suite's preview bus source, through the frame's query; 0 without.
    unsigned short previewSource(SuiteIDType suite) const override;
    // Logical source names come with the suites' alias tables.
    std::string logicalSrcName(unsigned short, SuiteIDType) const override { return {}; }

    // How the frame answers an aux bus's front source, given where the aux
    // buses are reached; until then (and after an empty one) no bus answers.
    using AuxFrontSourceQuery =
        std::function<bool(unsigned short bus, SuiteIDType suite, unsigned short& source)>;
    static void setAuxFrontSourceQuery(AuxFrontSourceQuery query);
    // How the frame answers a suite's preview bus source (0: none).
    using PreviewSourceQuery = std::function<unsigned short(SuiteIDType suite)>;
    static void setPreviewSourceQuery(PreviewSourceQuery query);

    // Told at once, on the caller's thread: the output map changed (before
    // the output's SetDef scaler follows), and the suite a SetDef feature's
    // output now gives it.
    static CConfigNotice<>& outputMapChangedNotice();
    static CConfigNotice<int, SuiteIDType>& setDefOutputSuiteNotice();

private:
    CFileSaveFlagIF* mpSaveFlag;
};

class CMappedOutput : public CSetOpFeature {
public:
    // Names longer than this are refused.
    static constexpr std::size_t kMaxOutputName = 32;
    enum eOrigin : short {
        kOriginSource = 0,
        kOriginAuxBus = 1,
        kOriginSwitchedPreview = 2,
        kOriginAuxBusPair = 3,
    };
    static constexpr unsigned short kNumOutputs = kNumMappedOutputs;
    // Outputs above this carry the image store buses and are fixed.
    static constexpr unsigned short kLastConfigurableOutput = 96;
    static constexpr unsigned short kFirstBusAlias = 701;
    static constexpr unsigned short kLastBusAlias = 739;
    static constexpr unsigned short kLastSuiteAuxBus = 95;
    static constexpr unsigned short kFirstSetDefOutput = 65;
    static constexpr int kNumSetDefScalers = 32;

    static CMappedOutput* getNewMappedOutput(CDeviceID did, ObjMap* map, unsigned short n);
    CMappedOutput(CDeviceID did, ObjMap* map, unsigned short n);
    ~CMappedOutput() override;

    // Null: the frame's own services through the agents.
    void setServices(CMappedOutputServicesIF* services);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    virtual void registerObjRefs();
    virtual void unregisterObjRefs();
    virtual void initalizeMappedOutput(unsigned short n);

    unsigned short getOutputNum() const { return mOutputNum; }
    short getOrigin() const { return mOutputOrigin.hcGetVal(); }
    unsigned short getOriginNumber() const;
    SuiteIDType getSuiteNumber() const {
        return static_cast<SuiteIDType>(mOutputOriginSuite.hcGetVal());
    }
    bool isSideA() const;
    bool isOutputSource() const { return getOrigin() == kOriginSource; }
    bool isOutputAuxBus() const { return getOrigin() == kOriginAuxBus; }
    bool isOutputAuxBusPair() const { return getOrigin() == kOriginAuxBusPair; }
    bool isOutputSourceABus() const { return mSourceIsBus; }
    unsigned short getSourceAliasNumber() const { return mOutputSource.hcGetVal(); }
    std::string getOutputName() const { return mOutputName.getVal(); }
    bool isAutoTimingOn() const { return static_cast<bool>(mOutputAutoTimingOn.hcGetVal()); }
    short getShapingMethod() const { return mOutputShapingMethod.hcGetVal(); }
    bool isRegistered() const { return mRegistered; }

    unsigned short getLogicalSrcNum();
    bool getLogicalSrcName(SuiteIDType suite, std::string& name);

    void setOutputSourceIsBus();
    void setSetDefSuite();
    void setChangeFlag();

    // Moves with every store that changes an output's origin, sides,
    // source, aux bus or pair, suite or name, when an output comes or goes,
    // and when the aux front source query is set: what the outputs report
    // stands while it stands, but for the aux buses' own sources.
    static uint32_t settingsCount() { return sSettingsMoves.load(std::memory_order_acquire); }
    static void noteSettingsMoved() { sSettingsMoves.fetch_add(1, std::memory_order_release); }

private:
    // Applies one set type to the parameter of the PID, then what follows.
    short applySetOp(CPISetData& msg, SetOp set) override;
    CParam* paramOf(unsigned short pid);
    CMappedOutputServicesIF& services() const;

    bool mSourceIsBus;
    ObjMap* mpMap;
    bool mRegistered;
    unsigned short mOutputNum;
    eCPLWritability mWritability;
    CParamState mOutputOrigin;
    CParamBool mOutputIsSideA;
    CParamBool* mpOutputIsSideAOfPair;
    CParamUInt16 mOutputSource;
    CParamState mOutputAuxBus;
    CParamState mOutputAuxBusPair;
    CParamState mOutputOriginSuite;
    CParamBool mOutputAutoTimingOn;
    CParamState mOutputShapingMethod;
    CParamCappedString mOutputName;
    CMappedOutputServicesIF* mpServices;
    CParamChangeMark mSettingsMark;
    static inline std::atomic<uint32_t> sSettingsMoves{0};
};
