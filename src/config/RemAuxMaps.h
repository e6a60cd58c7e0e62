// What the buttons of one remote aux panel select: the aux bus of each of
// its 35 bus buttons, the source of each of its 64 source buttons and 14
// joystick-override buttons, and its shift preference. Every accepted panel
// change marks the set for the remote aux file ("RemAux.nv").
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "config/FileSaveFlagIF.h"
#include "config/MarkingFeature.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"

// Remote aux maps take panel sets through the feature, so that an accepted
// one marks "RemAux.nv".
class CRemAuxMarkingFeature : public CMarkingFeature {
public:
    CRemAuxMarkingFeature(CDeviceID did, const std::string& section, const std::string& tag,
                          ObjMap* map, CFileSaveFlagIF* file);
    // A remote-aux map answers the common frame messages only.
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
};

// A panel's source buttons (64 entries) or joystick-override buttons (14):
// entry n selects a source 0 to 809, n by default.
class CRemAuxSourceMappingPrefs : public CRemAuxMarkingFeature {
public:
    CRemAuxSourceMappingPrefs(CDeviceID did, ObjMap* map, const std::string& section,
                              unsigned short entries, CFileSaveFlagIF* file);
    unsigned short getSourceID(unsigned short entry) const;
    // The lowest entry that selects the source; 0 for none.
    unsigned short getEntryNum(unsigned short source) const;
    unsigned short getNumEntries() const { return static_cast<unsigned short>(mEntries.size()); }
    void Initialise();
    CRemAuxSourceMappingPrefs& operator=(const CRemAuxSourceMappingPrefs& other);
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

protected:
    CParam* paramFor(const CPISetData& msg) override;

private:
    CDeviceID entryDID(unsigned short entry) const;
    std::vector<std::unique_ptr<CParamUInt16>> mEntries;  // entry n at n - 1
};

class CRemAuxButtonToSourceMappingPrefs : public CRemAuxSourceMappingPrefs {
public:
    static constexpr unsigned short kNumEntries = 64;
    CRemAuxButtonToSourceMappingPrefs(CDeviceID did, ObjMap* map, CFileSaveFlagIF* file = nullptr);
    unsigned short getButtonNum(unsigned short source) const { return getEntryNum(source); }
};

class CRemAuxJsoToSourceMappingPrefs : public CRemAuxSourceMappingPrefs {
public:
    static constexpr unsigned short kNumEntries = 14;
    CRemAuxJsoToSourceMappingPrefs(CDeviceID did, ObjMap* map, CFileSaveFlagIF* file = nullptr);
    unsigned short getJsoNum(unsigned short source) const { return getEntryNum(source); }
};

// The aux bus one bus button selects (-1 to 255, the button's number by
// default); written straight into its set's section.
class CRemAuxButtonToBusPrefs : public CRemAuxMarkingFeature {
public:
    CRemAuxButtonToBusPrefs(CDeviceID did, ObjMap* map, eAuxBusDelegationButton button,
                            CFileSaveFlagIF* file = nullptr);
    short getAuxBusID() const { return mBusID.hcGetVal(); }
    bool Initialise(short bus);
    CRemAuxButtonToBusPrefs& operator=(const CRemAuxButtonToBusPrefs& other);
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

protected:
    CParam* paramFor(const CPISetData& msg) override;

private:
    CParamState mBusID;
};

class CRemAuxMaps : public CFeature, public CFileSaveFlagIF {
public:
    static constexpr const char* SectionName = "RemAuxBtnSourceMap";
    static constexpr unsigned short kNumBusButtons = 35;

    CRemAuxMaps(CDeviceID did, ObjMap* map);
    ~CRemAuxMaps() override;
    CRemAuxMaps(const CRemAuxMaps&) = delete;
    CRemAuxMaps& operator=(const CRemAuxMaps&) = delete;

    CRemAuxButtonToSourceMappingPrefs* getButtonSrcMap() const { return mpButtonSrc.get(); }
    CRemAuxJsoToSourceMappingPrefs* getJsoSourceMap() const { return mpJsoSrc.get(); }
    // Button 0 to 34: the caller keeps the number in range.
    CRemAuxButtonToBusPrefs* getButtonBusMap(eAuxBusDelegationButton button) const;
    bool getShiftPref() const { return mShiftPref.hcGetVal(); }

    // The three maps' factory state; the shift preference stays.
    void initializeToFactoryDefaults();
    void setNVDirty(bool dirty) { mNVDirty = dirty; }
    bool NVReadIsNVDirtyAndClear() { return mNVDirty.exchange(false); }
    bool hasDataChanged() const override { return mNVDirty; }
    void dataHasChanged() override { mNVDirty = true; }

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    std::unique_ptr<CRemAuxButtonToSourceMappingPrefs> mpButtonSrc;
    std::unique_ptr<CRemAuxJsoToSourceMappingPrefs> mpJsoSrc;
    std::unique_ptr<CRemAuxButtonToBusPrefs> mpBusButtons[kNumBusButtons];
    CParamBool mShiftPref;
    std::atomic<bool> mNVDirty;
    CParamRegistrations mRegs;
};
