// A suite's preferences for the external devices: its 24 logical PBus2
// devices with their enable and physical configuration, the protect level
// of each of the 300 router sources, the machine timecode display mode and
// whether each of the 32 GPI outputs may fire for it. Each accepted panel
// change marks the suite preference file.
#pragma once

#include <memory>

#include "api/cpi/ParamTypes.h"
#include "config/FileSaveFlagIF.h"
#include "config/MarkingFeature.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"

class CFrFeaturePBus2DeviceProfileMgr;

// One logical PBus2 device. It belongs to the manager it points to, and it must not outlive that
// manager because a change of mapping calls back into it.
class CFrFeaturePBus2DeviceProfile : public CFeature {
public:
    static constexpr short kActionDeviceEnable = 5199;
    CFrFeaturePBus2DeviceProfile(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                 CFrFeaturePBus2DeviceProfileMgr* manager, CFileSaveFlagIF* file);
    short getInstance() const { return mNumber; }
    bool isEnabled() const { return mEnable.hcGetVal(); }
    // The range is -1 to 23, with -1 for a device that has no physical one.
    short getMappedPhysicalPBus() const { return mMapped.hcGetVal(); }
    void setMappedDevice(short physical);
    // Has no effect with several suites, where setMappedDevice keeps the device on its own number.
    void removePhysicalPBusMapping() { setMappedDevice(-1); }
    void setIOCReady();
    bool isIOCReady() const { return mIOCReady; }
    void sendDeviceEnabledVal();

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short marked(short result);

    // Must stay declared before mMapped, whose initialiser uses it as the default mapping.
    short mNumber;
    CParamBool mEnable;
    CParamState mMapped;
    // False until setIOCReady; meanwhile a load stores the enable without sending it.
    bool mIOCReady;
    CFrFeaturePBus2DeviceProfileMgr* mpManager;
    CFileSaveFlagIF* mpFile;
    // Declared after the parameters it registers, so it is destroyed before them. Keep it last.
    CParamRegistrations mRegs;
};

// Owns the 24 logical devices and keeps a physical number from being held by two of them in
// single-suite mode.
class CFrFeaturePBus2DeviceProfileMgr : public CFeature {
public:
    static constexpr int kNumProfiles = 24;
    CFrFeaturePBus2DeviceProfileMgr(ObjMap* map, SuiteIDType suite,
                                    CFileSaveFlagIF* file = nullptr);
    ~CFrFeaturePBus2DeviceProfileMgr() override;
    CFrFeaturePBus2DeviceProfile* getProfile(int logical) const;
    // Called by a device after it has stored its new number; calling it alone does not change the
    // mapping of logical.
    void setLogicalToPhysicalPBusMapping(int logical, int physical);
    void setAllMappingsAfterFileLoad();
    // The reverse lookup: -1 when no logical device holds the number or when it is out of range.
    int getLogicalPBus(int physical) const;
    int getPhysicalPBus(int logical) const;
    void setIOCReady();
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // Filled completely by the constructor; the methods use the entries without a null test.
    std::unique_ptr<CFrFeaturePBus2DeviceProfile> mpProfiles[kNumProfiles];
};

// The protect level this suite gives one router source. Each change is sent on to the source, so
// the source does not have to ask for it.
class CRouterSuitePreference : public CFeature {
public:
    static constexpr unsigned short kNumSources = 300;
    CRouterSuitePreference(unsigned short source, SuiteIDType suite, ObjMap* map,
                           CFileSaveFlagIF* file);
    short getProtectLevel() const { return mLevel.hcGetVal(); }
    unsigned short getSourceID() const { return mSource; }
    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    void notifyChangeOfProtectLevel();

    // Counts from 1, while the file tag and the array index in CSuiteDevicePrefSet count from 0.
    unsigned short mSource;
    // Limited to 0 to 2, and 0 by default.
    CParamState mLevel;
    CFileSaveFlagIF* mpFile;
    CParamRegistrations mRegs;
};

class CMachineSuitePreference : public CFeature {
public:
    CMachineSuitePreference(SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file);
    bool getProgressiveTimecodeDisplayMode() const { return mProgressive.hcGetVal(); }
    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamBool mProgressive;
    CFileSaveFlagIF* mpFile;
    CParamRegistrations mRegs;
};

// Sets arrive through the base class, which gets the parameter from paramFor; this class adds only
// the storage and the refusal of custom messages.
class CGpiOutputs : public CMarkingFeature {
public:
    static constexpr unsigned short kNumOutputs = 32;
    CGpiOutputs(unsigned short output, SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file);
    bool getEnable() const { return mEnable.hcGetVal(); }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

protected:
    CParam* paramFor(const CPISetData& msg) override;

private:
    // True by default, so an output is enabled until a panel or a file says otherwise.
    CParamBool mEnable;
};

// The device preferences a suite profile holds, in their file order.
class CSuiteDevicePrefSet {
public:
    CSuiteDevicePrefSet(ObjMap* map, SuiteIDType suite, CFileSaveFlagIF* file);
    ~CSuiteDevicePrefSet();
    // The logical devices keep the address of mPBus2, so the set has to stay where it was built.
    CSuiteDevicePrefSet(const CSuiteDevicePrefSet&) = delete;
    CSuiteDevicePrefSet& operator=(const CSuiteDevicePrefSet&) = delete;
    CFrFeaturePBus2DeviceProfileMgr& getPBus2Profiles() { return mPBus2; }
    // Sources 1 to 300, outputs 0 to 31; null outside.
    CRouterSuitePreference* getRouterPreference(unsigned short source) const;
    CGpiOutputs* getGpiOutput(unsigned short output) const;
    CMachineSuitePreference& getMachinePreference() { return mMachine; }
    // Only the PBus2 devices hold anything back until this call.
    void setIOCReady() { mPBus2.setIOCReady(); }
    void doSave(XMLNode& node);
    void doLoad(XMLNode& node);

private:
    // The members are declared in file order, the order in which doSave and doLoad also visit
    // them.
    CFrFeaturePBus2DeviceProfileMgr mPBus2;
    std::unique_ptr<CRouterSuitePreference> mpRouters[CRouterSuitePreference::kNumSources];
    CMachineSuitePreference mMachine;
    std::unique_ptr<CGpiOutputs> mpGpi[CGpiOutputs::kNumOutputs];
};
