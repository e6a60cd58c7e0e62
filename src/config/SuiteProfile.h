// A suite's profile: the suite-wide preferences (key and background chains,
// partition sync, program-output key masks, multi-viewer and display
// settings), the E-MEM level groups, the answers to the frame messages other
// features send about them, and the suite preference file's section.
#pragma once

#include <atomic>
#include <memory>

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/Enums_fwd.h"
#include "config/FileSaveFlagIF.h"
#include "core/SetOpFeature.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CArcChannel;
class CSuiteChainCtrlIF;
class CParamList;
class CListItemKeyChain;
class CListItemBkdChain;
class CListItemMuViewerInput;
class CEMemSublevelToLevelMap;
class CSourceAliases;
class CSuiteDevicePrefSet;
class CSuitePreviewPrefs;
class CMaskDimPrefs;
class CKeyDropPrefs;
class CEditorSrcMappingPrefs;
class CExtDPMSrcMappingPrefs;
class CGpiActionsIF;
class CSourceRules;
class CAuxTransition;
class CSuiteMEsIF;
class CSuiteResourceAllocator;
class CGpiInputs;
class XMLNode;

class CSuiteProfile : public CSetOpFeature, public CFileSaveFlagIF {
public:
    static constexpr int kNumMEs = kNumSuiteMEs;
    static constexpr int kNumKeyers = kNumKeyersPerME;
    static constexpr int kNumOutputs = 4;
    static constexpr int kNumKeyChains = kKeyChainLast;
    static constexpr int kNumBkdChains = kNumBkdChainIDs - 1;
    static constexpr int kNumMuViewerInputs = 14;
    // Preview overlay sets: 2m + p for logical M/E m and partition p, then
    // the switched preview.
    static constexpr int kNumPreviewSets = 11;
    static constexpr int kNumMaskDimSets = 10;
    static constexpr int kNumExtDPMs = 2;
    // Frame-message actions the profile answers (operation type 9).
    enum eAction : short {
        kActionEMemLevel = 0,
        kActionKeyDropEnables = 2,
        kActionExtDPMMapping = 3,
        kActionAssociationState = 4,
        kActionSourceRules = 5,
        kActionSetNVDirty = 6,
    };

    // chains and map may be null (the chain controllers and the panels are
    // then not reached).
    CSuiteProfile(CSuiteChainCtrlIF* chains, ObjMap* map, CDeviceID did, SuiteIDType suite);
    ~CSuiteProfile() override;
    CSuiteProfile(const CSuiteProfile&) = delete;
    CSuiteProfile& operator=(const CSuiteProfile&) = delete;

    // Brings the aux transition services up to date with the preferences.
    virtual void updateAuxTransServices();
    // A logical M/E of the suite was acquired or released.
    virtual void notifyMEAssignChange(eLogicalMEId me, bool assigned);
    // An aux bus's transition of the kind (1 mix, 2 wipe), or null (cut).
    CAuxTransition* requestAuxTransition(unsigned short kind, unsigned short aux);
    bool suiteResourceAllocationIsDifferent(unsigned long& counter);
    // The suite's M/Es as its resource allocator reaches them (may be null).
    void setSuiteMEs(std::unique_ptr<CSuiteMEsIF> mes);
    CSuiteResourceAllocator& getResourceAllocator() const { return *mpAllocator; }
    void setAllAsDesired();
    // The engineering source behind a logical source, from the suite's alias
    // table.
    virtual int getEngSource(int logical) const;
    CSourceAliases* getSourceAliases() const { return mpAliases; }
    // Its PBus2 device profiles, router, machine and GPI output preferences.
    CSuiteDevicePrefSet& getDevicePrefs() const { return *mpDevicePrefs; }
    // The alias table marks the profile's file through these.
    void dataHasChanged() override { mNVDirty = true; }
    bool hasDataChanged() const override { return mNVDirty; }
    // The frame's aspect changed (true 4:3), for the preview overlays.
    virtual void setAspectRatio(bool is4x3, eAspectRatioChange change);
    CSuitePreviewPrefs* getPreviewPrefs(int set) const;
    // The set of a fixed M/E preview source (705 "M1 pA" ... 734 "Pg pC");
    // null for any other alias.
    const CSuitePreviewPrefs* hcGetPvwPrefs(unsigned short alias) const;
    CMaskDimPrefs* getMaskDimPrefs(int set) const;
    CKeyDropPrefs& getKeyDropPrefs() const { return *mpKeyDrop; }
    CSourceRules& getSourceRules() const { return *mpSourceRules; }
    CExtDPMSrcMappingPrefs* getExtDPMMapping(int device) const;
    // DVE device 0 or 1; any other device number changes nothing.
    void setDveType(int device, int type);
    void restoreDefaultDVESourceMapping(int device);
    // The editor's map is made with the suite's editor; its section is
    // carried in this file.
    void setEditorSrcMappingPrefs(CEditorSrcMappingPrefs* prefs) { mpEditorPrefs = prefs; }
    // The suite's GPI inputs, made once the suite's E-MEM and macros exist
    // (host carries their actions out).
    void createGpiInputs(std::unique_ptr<CGpiActionsIF> host, bool startThread = true);
    CGpiInputs* getGpiInputs() const { return mpGpiInputs; }
    // Before what their host acts on goes.
    void destroyGpiInputs();
    // Newly closed GPI inputs, from the field task; nothing without inputs.
    void queueGPIInCmds(unsigned long long mask);

    void setIOCReady();
    bool isIOCReady() const { return mIOCReady; }
    void setNVDirty(bool dirty) { mNVDirty = dirty; }
    bool isNVDirty() const { return mNVDirty; }
    bool NVReadIsNVDirtyAndClear() { return mNVDirty.exchange(false); }
    void lockSuiteMutex() { mMutex.lock(-1); }
    void unlockSuiteMutex() { mMutex.unlock(); }

    CEMemSublevelToLevelMap& getEMemLevelGroups() { return *mpLevelGroups; }
    CParamList* getKeyChainList() const { return mpKeyChainList; }
    CParamList* getBkdChainList() const { return mpBkdChainList; }
    CParamList* getMuViewerInputList() const { return mpMuViewerList; }
    CParamList* getDesiredResourcesList() const { return mpDesiredList; }
    short getKeyChain(int me, int keyer) const;
    short getBkdChain(int me) const;
    bool getPartitionSync(int me) const;
    unsigned short getKeyMask(int me, int output) const;
    short getChromaDesiredCount() const { return mDesiredChromaCount.hcGetVal(); }
    bool isEnforceReentryRulesEnabled() const { return mEnforceReentryRules; }
    // A bus asks for a converter channel for source; held is the channel it
    // has (or null). busSource receives what the bus should show: the
    // channel's output, or source itself when no channel is free. The
    // answer is the channel now held, null when none. The frame has no
    // converter channels yet: held is given back and none is granted.
    virtual CArcChannel* setArcSrcOnBus(unsigned short source, CArcChannel* held,
                                        unsigned short& busSource) {
        if (held)
            releaseArcChannel(held);
        busSource = source;
        return nullptr;
    }
    virtual void releaseArcChannel(CArcChannel*) {}

    void updateKeyChainList(eLogicalMEId me, KeyerIDType keyer);
    void updateKeyChainList();
    void updateBkdChainList(eLogicalMEId me);
    void updateBkdChainList();

    bool isEventEnjoyable(EIDType eid) override;
    short setAbs(CPISetData& msg) override;
    void enjoyEvent(CpiEventData& event) override;
    bool setListInsert(CParamListBase* list, CpiSetList& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    bool setListClear(CParamListBase* list, CpiSetList& msg) override;
    bool featureTests(CMenuCallbacks* menu) override;
    // The suite's bus-linking configuration, whose menu the "Bus Links"
    // entry runs; the suite sets it when it builds the configuration.
    void setBusLinkingMenu(CFeatureBase* busLinking) { mpBusLinkingMenu = busLinking; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // The suite's master E-MEM writes and reads its registers in the
    // profile's section, after the aliases and before the level groups.
    // The load is told only when the file's E-MEM part is loaded.
    CConfigNotice<XMLNode&>& ememSaveNotice() { return mEMemSave; }
    CConfigNotice<XMLNode&>& ememLoadNotice() { return mEMemLoad; }
    // The suite's bus-linking tables, written and read at the section's end.
    CConfigNotice<XMLNode&>& busLinkingSaveNotice() { return mBusLinkingSave; }
    CConfigNotice<XMLNode&>& busLinkingLoadNotice() { return mBusLinkingLoad; }
    // The suite's machines write and read their event lists in the NV
    // file's section (not in a user file), after everything else; before
    // each dirty test they may mark the profile (dataHasChanged).
    CConfigNotice<XMLNode&>& nvEventListSaveNotice() { return mEventListSave; }
    CConfigNotice<XMLNode&>& nvEventListLoadNotice() { return mEventListLoad; }
    CConfigNotice<>& nvDirtyTestNotice() { return mDirtyTest; }

private:
    bool isChainPID(unsigned short pid) const;
    short setChain(CPISetData& msg);
    // A set of another kind than absolute, applied to the registered
    // parameter itself.
    short applySetOp(CPISetData& msg, SetOp set) override;
    void markIfAccepted(short result);
    void releaseChains(int me, int mask);
    eIOCReturnType processCustom(CFrameMsg& msg);
    eIOCReturnType streamFile(CFrameMsg& msg, bool save);
    void saveChains(XMLNode& node);
    void loadChains(XMLNode& node);

    CSuiteChainCtrlIF* mpChains;
    ObjMap* mpMap;
    CParamState mVideoImageResolution;
    CParamBool mSwitchedPreviewFollowOn;
    CParamBool mTransitionPreviewAutoCancelOn;
    CParamFloat mTransitionFadeToBlackRate;
    CEMemSublevelToLevelMap* mpLevelGroups;
    CParamState mEmemMode;
    CParamState* mpKeyChain[kNumMEs][kNumKeyers];
    CParamList* mpKeyChainList;
    CListItemKeyChain* mpKeyChainItem[kNumKeyChains + 1];
    CParamState* mpBkdChain[kNumMEs];
    CParamList* mpBkdChainList;
    CListItemBkdChain* mpBkdChainItem[kNumBkdChains + 1];
    CParamBool* mpPartitionSync[kNumMEs];
    CParamUInt16* mpKeyMask[kNumMEs][kNumOutputs];
    CParamBool mEnforceReentryRules;
    CSyncMutex mMutex;
    CParamList* mpDesiredList;
    CParamInt16 mDesiredChromaCount;
    CParamInt16 mDesiredTECount;
    std::atomic<bool> mNVDirty;
    std::atomic<bool> mIOCReady;
    CParamState mMultiViewerMode;
    CParamBool mMultiViewerTallyEnable;
    CParamList* mpMuViewerList;
    CListItemMuViewerInput* mpMuViewerItem[kNumMuViewerInputs];
    CFileOpsFlags mLoadFlags;
    CSourceAliases* mpAliases = nullptr;
    CSuiteDevicePrefSet* mpDevicePrefs = nullptr;
    CSuitePreviewPrefs* mpPreview[kNumPreviewSets]{};
    CMaskDimPrefs* mpMaskDim[kNumMaskDimSets]{};
    CKeyDropPrefs* mpKeyDrop = nullptr;
    CSourceRules* mpSourceRules = nullptr;
    CSuiteResourceAllocator* mpAllocator = nullptr;
    CFeatureBase* mpBusLinkingMenu = nullptr;
    std::unique_ptr<CSuiteMEsIF> mpSuiteMEs;
    CExtDPMSrcMappingPrefs* mpExtDPM[kNumExtDPMs]{};
    CEditorSrcMappingPrefs* mpEditorPrefs = nullptr;
    CGpiInputs* mpGpiInputs = nullptr;
    CConfigNotice<XMLNode&> mEMemSave;
    CConfigNotice<XMLNode&> mEMemLoad;
    CConfigNotice<XMLNode&> mBusLinkingSave;
    CConfigNotice<XMLNode&> mBusLinkingLoad;
    CConfigNotice<XMLNode&> mEventListSave;
    CConfigNotice<XMLNode&> mEventListLoad;
    CConfigNotice<> mDirtyTest;
};

// Holds the suite profile mutex for a scope; a null profile holds nothing.
class CSuiteProfileLock {
public:
    explicit CSuiteProfileLock(CSuiteProfile* profile) : mpProfile(profile) {
        if (mpProfile)
            mpProfile->lockSuiteMutex();
    }
    ~CSuiteProfileLock() {
        if (mpProfile)
            mpProfile->unlockSuiteMutex();
    }
    CSuiteProfileLock(const CSuiteProfileLock&) = delete;
    CSuiteProfileLock& operator=(const CSuiteProfileLock&) = delete;

private:
    CSuiteProfile* mpProfile;
};
