// The configuration of the frame's 98 aux buses: whether each feeds an
// external DVE input and, per suite, router control, pairing, its name and
// which of the four clip store channels it shows. A clip store channel is
// shown by one aux bus at a time: selecting it marks it taken on every
// other aux bus of both suites.
#pragma once

#include <array>
#include <functional>

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/PanelStrings.h"
#include "core/FeatureBase.h"

class ObjMap;
class CSyncMutex;
class CMappedOutput;
class CAuxBusConfigs;

class CAuxBusPerClipStoreChannel : public CFeature {
public:
    // The values of a channel on one bus.
    static constexpr unsigned short kFree = 0;
    static constexpr unsigned short kShown = 1;
    static constexpr unsigned short kTaken = 2;

    CAuxBusPerClipStoreChannel(CDeviceID did, ObjMap* map, SuiteIDType suite,
                               CAuxBusConfigs& owner);
    ~CAuxBusPerClipStoreChannel() override;
    CAuxBusPerClipStoreChannel(const CAuxBusPerClipStoreChannel&) = delete;
    CAuxBusPerClipStoreChannel& operator=(const CAuxBusPerClipStoreChannel&) = delete;

    void setChannelSelect(unsigned short v);
    unsigned short getChannelSelect() const { return mSelect.hcGetVal(); }
    void notifyMachineControlOfAuxBusChange() const;

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    CAuxBusConfigs& mOwner;
    unsigned short mAux;
    unsigned short mChannel;
    CParamUInt16 mSelect;
};

class CAuxBusPerSuite : public CFeature {
public:
    static constexpr int kNumChannels = 4;
    static constexpr std::size_t kMaxName = 32;

    CAuxBusPerSuite(CDeviceID did, ObjMap* map, SuiteIDType suite, unsigned short aux,
                    CAuxBusConfigs& owner);
    ~CAuxBusPerSuite() override;
    CAuxBusPerSuite(const CAuxBusPerSuite&) = delete;
    CAuxBusPerSuite& operator=(const CAuxBusPerSuite&) = delete;

    // Also in the suite's own map, as properties of the aux bus.
    void init();
    bool isAuxBusRouterControl() const { return mRouterCtrl; }
    bool isAuxBusPair() const { return mIsPair; }
    bool isClipStore() const { return mIsClipStore; }
    std::string getAuxBusName() const { return mName.getVal(); }
    void setAuxBusName(const std::string& name) { mName = name; }
    void setChannelSelect(unsigned short channel, unsigned short v);
    unsigned short getChannelSelect(unsigned short channel) const;

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    unsigned short mAux;
    CParamBool mRouterCtrl;
    CParamBool mIsPair;
    CParamCappedString mName;
    CParamBool mIsClipStore;
    std::array<CAuxBusPerClipStoreChannel*, kNumChannels + 1> mChannels{};
};

class CAuxBus : public CFeature {
public:
    CAuxBus(CDeviceID did, ObjMap* map, unsigned short aux, CAuxBusConfigs& owner);
    ~CAuxBus() override;
    CAuxBus(const CAuxBus&) = delete;
    CAuxBus& operator=(const CAuxBus&) = delete;

    void init();
    // True with the DVE device and its channel input when the bus feeds one.
    bool isAuxADve(short& device, short& channel) const;
    CAuxBusPerSuite* perSuite(SuiteIDType suite) const;
    std::string getAuxBusName(SuiteIDType suite) const;
    bool isAuxBusPair(SuiteIDType suite) const;
    bool isAuxBusRouterControl(SuiteIDType suite) const;
    void setChannelSelect(SuiteIDType suite, unsigned short channel, unsigned short v);
    unsigned short getChannelSelect(SuiteIDType suite, unsigned short channel) const;

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    CParamState mOutputType;
    CParamState mDveIndex;
    CParamState mChannel;
    std::array<CAuxBusPerSuite*, 2> mSuites{};
};

// The 98 configurations and what the frame asks of them as a whole.
class CAuxBusConfigs {
public:
    static constexpr unsigned short kNumConfigs = 98;
    // The clip store and DVE searches cover the suites' aux buses only.
    static constexpr unsigned short kLastSearched = 95;
    static constexpr unsigned short kNoAuxBus = 98;

    // Whether a suite has that aux bus (the frame's answer; all do without).
    using AuxBusQuery = std::function<bool(unsigned short aux, SuiteIDType suite)>;
    static void setAuxBusQuery(AuxBusQuery query);
    // Told whether a suite's aux bus now shows clip store video.
    static CConfigNotice<unsigned short, SuiteIDType, bool>& clipStoreNotice();

    // mutex: the configuration's; held across a whole selection.
    // outputs: mapped output n (1 to 100), null when none.
    CAuxBusConfigs(ObjMap* map, CSyncMutex& mutex, std::function<void()> changeCount,
                   std::function<CMappedOutput*(unsigned short)> outputs,
                   std::function<unsigned short()> clipStoreInputs);
    ~CAuxBusConfigs();
    CAuxBusConfigs(const CAuxBusConfigs&) = delete;
    CAuxBusConfigs& operator=(const CAuxBusConfigs&) = delete;

    void init();
    CAuxBus* getAuxBus(unsigned short aux) const;
    unsigned short getNumClipStoreInputs() const { return mClipStoreInputs(); }

    void setChannelSelect(unsigned short aux, SuiteIDType suite, unsigned short channel,
                          unsigned short v);
    unsigned short getChannelSelect(unsigned short aux, SuiteIDType suite,
                                    unsigned short channel) const;
    // A panel's selection (1) or release (0) of a channel by one bus: 0
    // applied, 1 refused.
    short updateAuxBusChannelSelect(CDeviceID did, unsigned short v);
    void setAllAuxBusChannelSelect(unsigned short channel, unsigned short v);
    bool isAuxBusChannelSelected(unsigned short channel) const;
    void updateAuxBusClipStoreChannelState();
    bool isClipStoreAuxBus(unsigned short aux, SuiteIDType suite) const;
    void updateMappedOutputAuxBusPairs(unsigned short aux, SuiteIDType suite);
    // The first output of the suite carrying the aux bus on that side (1:
    // side A, anything else B).
    bool isAuxMappedToOutput(unsigned short aux, int side, SuiteIDType suite,
                             unsigned short& output) const;
    bool isDveChannelAnAuxBus(short device, short channel, unsigned short& aux) const;

    void doSave(XMLNode& section);
    void doLoad(XMLNode& section);

private:
    static bool suiteHasAuxBus(unsigned short aux, SuiteIDType suite);

    std::array<CAuxBus*, kNumConfigs> mBuses{};
    CSyncMutex& mMutex;
    std::function<void()> mChangeCount;
    std::function<CMappedOutput*(unsigned short)> mOutputs;
    std::function<unsigned short()> mClipStoreInputs;
};
