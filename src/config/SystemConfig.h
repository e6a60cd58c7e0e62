// The system configuration feature: the frame as installed. It owns the
// engineering sources with their list, the system options and the scaler
// mode list, holds the frame-wide names, image store memory sharing and
// camera-control gateway settings, and saves and loads its non-volatile
// files (system configuration, persistent nodes, remote aux assignments).
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/FileSaveFlagIF.h"
#include "config/KeyedSourceConfigIF.h"
#include "config/SourceTypes.h"
#include "core/FeatureBase.h"
#include "ids/AccessMapID.h"
#include "ids/FrameDimensions.h"
#include "panellink/ListItemEnums.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CFileOpsFlags;
class CSystemOptions;
class CMappedOutput;
class CMappedOutputFrameServices;
class CAuxBusConfigs;
class CSetDefScaler;
class CMatchDefSrc;
class CMatchDefFeatureIF;
class CScalerVideoIF;
class CSources;
class CParamList;
class CListItemEngSource;
class CListItemUInt32Pair;
class CSuiteDefinition;
class XMLNode;
class CCameraDirectoryIF;
class CTallySourceCameraIF;
class CSystemPeripherals;
class CPeripheralSetup;
class CSerialPortParams;

class CSystemConfig : public CFeature, public CFileSaveFlagIF, public CKeyedSourceConfigIF {
public:
    static constexpr int kNumScalers = 32;
    static constexpr unsigned short kNumSources = srcnum::kLast;
    static constexpr unsigned long kMaxImageStoreBlocks = 32;
    // The internal DPM channels the frame has, and who may take the
    // external DPM: 0 no suite, 1 one suite at a time, 2 both suites.
    static constexpr unsigned short kInstalledIDPMs = 16;
    static constexpr int kEDPMAcquisitionMode = 1;
    // This frame is the first switcher model, not the second.
    static constexpr bool kDusmoorSystem = false;
    unsigned short getInstalledIDPMCount() const { return kInstalledIDPMs; }
    int getEDPMAcquisitionMode() const { return kEDPMAcquisitionMode; }
    bool isDusmoorSystem() const { return kDusmoorSystem; }

    CSystemConfig(CDeviceID did, ObjMap* map, CFileOpsFlags& flags);
    ~CSystemConfig() override;

    void init();
    bool isInitialised() const { return mInitialised; }
    void notifySystemIOCReady();
    bool isSystemIOCReady() const { return mIOCReady; }
    ObjMap* getObjMapPtr() const { return mpMap; }

    // ---- system options and mapped outputs: the options (video mode,
    // aspect, reference and its timing offsets) and the 100 mapped outputs
    // with the crosspoint output map
    CSystemOptions* getSystemOptions() { return mpOptions; }
    CSystemOptions* hcGetSystemOptions() { return mpOptions; }
    // ---- end of system options and mapped outputs

    // ---- peripherals: the external devices, their serial ports, the
    // PBus2 devices, GPI output configurations and the emergency bypass
    CSystemPeripherals& getPeripherals() const { return *mpPeripherals; }
    CPeripheralSetup* getPeripheralSetup() const;
    // 0 and -1 for device numbers outside 0 to 23.
    short getPBusAddress(int device) const;
    short getPBusPortNumber(int device) const;
    // Ports 2 to 9; null for any other.
    CSerialPortParams* getPBusPortParameters(int port) const;
    unsigned long getClipStoreIPAddress() const { return mClipStoreIPAddress.hcGetVal(); }
    // ---- end of peripherals

    // ---- node definitions: which suite and surface a panel at an address
    // operates
    static constexpr int kNumNodes = 16;
    // Nodes 0 to 15; null outside.
    CSuiteDefinition* getSuiteDefinition(int node) const;
    // The access map of a panel at the address (host byte order): the first
    // node with that address decides; no surface for an address that is no
    // node. A frame that runs one suite gives every panel suite 1 surface A.
    eAccessMapID getSuiteConnectInfo(unsigned long ipAddress) const;
    // ---- end of node definitions

    // Change tracking: the system configuration file and the node file.
    void lockConfig() { mConfigMutex.lock(-1); }
    void unlockConfig() { mConfigMutex.unlock(); }
    CSyncMutex& getConfigMutex() { return mConfigMutex; }
    void dataHasChanged() override;
    bool hasDataChanged() const override { return mDataChanged; }
    void nodeDataHasChanged();
    bool hasNodeDataChanged() const { return mNodeDataChanged; }
    void bumpSuiteDefChangeCount();
    unsigned short getSuiteDefChangeCount() const { return mSuiteDefChangeCount.hcGetVal(); }

    // Names and capacities.
    std::string getFrameName() const { return mFrameName.hcGetVal(); }
    std::string getSystemName() const { return mSystemName.hcGetVal(); }
    std::string getSuiteName(SuiteIDType suite) const;
    bool isMultisuites() const { return mMultisuites; }
    unsigned long getMaxImageStoreClipLength() const { return mClipLengthMax.hcGetVal(); }
    void setMaxImageStoreClipLength(unsigned long length) { mClipLengthMax = length; }
    static const char* getRefTypeStr(eRefType ref);
    void updateLineRate(eRefType ref);

    // Image store memory blocks shared by the suites.
    void setImageStoreCacheSize(int blocks);
    unsigned long getImageStoreBlocks(SuiteIDType suite) const;
    unsigned long getImageStoreBlocksUnacquired() const { return mBlocksUnacquired.hcGetVal(); }
    unsigned long getImageStoreBlocksTotal() const { return mBlocksTotal.hcGetVal(); }
    void notifyImageStoreOfCacheAllocationChange();
    void notifyImageStoreOfCacheSizeChange();

    void setZamcomEnable(bool on);
    bool getZamcomEnable() const { return mZamcomEnable; }
    // The camera-control gateway hears its address and its enable whenever
    // a panel sets them, and both (address first) when the file loads.
    CConfigNotice<unsigned long>& zamcomAddressNotice() { return mZamcomAddressNotice; }
    CConfigNotice<bool>& zamcomEnableNotice() { return mZamcomEnableNotice; }
    // The tally settings' own section of the system configuration file,
    // written and read by the tally manager in its place among the lists.
    CConfigNotice<XMLNode&>& tallySaveNotice() { return mTallySaveNotice; }
    CConfigNotice<XMLNode&>& tallyLoadNotice() { return mTallyLoadNotice; }
    // The cameras the engineering sources show; none until it is given.
    void setCameraDirectory(CCameraDirectoryIF* cameras) { mpCameras = cameras; }
    CCameraDirectoryIF* getCameraDirectory() const { return mpCameras; }
    // Tally's camera of each source; null detaches it.
    void setTallySourceCameras(CTallySourceCameraIF* tally) { mpTallyCameras = tally; }
    // Tells tally the camera a source shows. Without tally attached, a
    // camera another source of the configuration shows is refused all the
    // same: that source's number; otherwise 0.
    int setTallySrcToCam(unsigned short source, unsigned short camera, bool force);

    // ---- engineering sources, 1 to 405; 0 and numbers above answer for
    // source 304 ("Black") unless said otherwise
    // Inline: the buses' crosspoint getters ask several a call.
    CSources& getSystemSource(unsigned short n) {
        return *mpSources[srcnum::isSource(n) ? n : srcnum::kBlack];
    }
    const CSources& getSystemSource(unsigned short n) const {
        return *mpSources[srcnum::isSource(n) ? n : srcnum::kBlack];
    }
    CSources* const* getSystemSources() const { return mpSources; }
    // 0 and numbers above 405 give source 1's name.
    std::string getEngSourceName(unsigned short n) const;
    bool isSourceOnAir(unsigned short n) const;
    bool setSourceOnAir(unsigned short n, bool on);
    void setSrcDeviceStatus(unsigned short n, const char* text);
    unsigned short toggleGangSelectStatus(unsigned short n);
    void resetGangSelectStatus(unsigned short n);
    void setGangSelectToNotInSuite(unsigned short n);
    void resetSourceInputTypeToDirect(unsigned short n);
    void setVideoKeySourceConfig(unsigned short n, unsigned short keyXpt, bool isVideoKey);
    // The key of a fill as the suites' remapping names it: the key
    // source's crosspoint; sources 0 and above 405 are ignored.
    void setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) override;
    bool isVideoKeySource(eSrcID source) const;
    void setShapedVideo(unsigned short n, bool on);
    bool isEDPMOutput(unsigned short n) const;
    bool isMEOutput(unsigned short n) const;
    bool isShapedVideo(unsigned short n) const;
    eSourceKeyType getKeyType(unsigned short n) const;
    float getFixedLinearClipHi(unsigned short n) const;
    float getFixedLinearClipLo(unsigned short n) const;
    bool getSourceFixedLinValues(short n, float& hi, float& lo) const;
    // 65535 outside 1 to 405.
    unsigned short getSourceInputType(unsigned short n) const;
    bool isSourceConnectedToRouter(unsigned short n) const;
    bool isSourceConnectedToDVE(unsigned short n) const;
    short getWhichDVE(unsigned short n) const;
    unsigned short getSourceMachineControlType(unsigned short n) const;
    unsigned short getSourceExternalDeviceId(unsigned short n) const;
    unsigned short getExternalDeviceSource(unsigned short deviceId) const;
    // Sources 1 to 300 of machine or router input type refresh their alias
    // names (after a machine changed suites).
    static constexpr unsigned short kNumMachineStateSources = 300;
    void updateSourceMachineState();
    void updateCameraStatus(unsigned short cameraId, bool connected);
    // The source other than except that shows the camera; 0 for none.
    unsigned short getSourceShowingCamera(unsigned short cameraId, unsigned short except) const;
    static void getOriginalEngSourceNames(unsigned short, char* name, char* longName);
    static void defaultEngSourceName(unsigned short n, char (&buffer)[25]);
    static unsigned short defaultXptSrc(unsigned short n);

    // ---- router-related sources
    std::string getRouterDestinationName(unsigned short n) const;
    void setRouterPvwName(unsigned short n, const std::string& name);
    unsigned short getRoutedSrcID(const std::string& destName) const;
    void setRouterDestError(const std::string& destName, bool on);
    void setRouterDestError(unsigned short n, bool on);
    bool getExtDevIDAndDevTypeforGivenSourceName(const std::string& name, unsigned short& id,
                                                 unsigned short& type) const;
    void refreshRouterSourceNameList(unsigned short n, const std::string& routerSourceName);

    // ---- scalers 0 to 31; other numbers are ignored or answer 0, false or null
    void updateSetDefScaler(unsigned short n);
    unsigned getSetDefScalerUpdates(unsigned short n) const;
    CSetDefScaler* getSetDefScaler(int n) const;
    CMatchDefSrc* getMatchDefScaler(int n) const;
    // Binds MatchDef configuration n to suite 0's feature of that number.
    void setMatchDefFeature(int n, CMatchDefFeatureIF* feature);
    CMatchDefFeatureIF* getMatchDefFeature(int n) const;
    // What the scaler derivations read of the frame; tests give their own.
    void setScalerVideo(const CScalerVideoIF* video);
    void setScalerMode(unsigned long mode, int k);
    unsigned long getScalerMode(int k) const;
    bool getScalerEMemMode(int k) const;
    void updateSetDefScalerPair(unsigned short) {}
    static bool isSetDefOtherFormatOK(int a, int b) { return a == b; }

    CParamList* getEngSourceList() const { return mpEngSourceList; }
    CParamList* getScalerModeList() const { return mpScalerModeList; }
    CParamList* getRouterSourceList() const { return mpRouterSourceList; }

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void showEngSourceList(CMenuCallbacks* menu);
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // ---- system options and mapped outputs --------------------------------
    // Reapplies the horizontal reference offset (every video sync report).
    void updateOffsetValue();
    static constexpr unsigned short kNumMappedOutputs = ::kNumMappedOutputs;
    // Outputs 97 to 100 keep their image store assignment and are not saved.
    static constexpr unsigned short kNumSavedMappedOutputs = 96;
    // Outputs 1 to 100; null for any other number.
    CMappedOutput* getMappedOutput(unsigned short n) const;
    // The 98 aux bus configurations and their clip store channels.
    CAuxBusConfigs& getAuxBuses() const { return *mpAuxBuses; }
    // Aux bus 0 to 95 feeding an external DVE input of a DVE device that has
    // a serial port (and, for isAuxADve, a DVE type other than 7, none):
    // true with the device and its channel input.
    bool isAuxADve(unsigned short aux, short& device, short& channel) const;
    bool doesAuxHaveADve(unsigned short aux, short& device, short& channel) const;
    // The outputs' sections in the configuration's section, tagged n - 1.
    bool doMappedOutputsSave(XMLNode& section);
    void doMappedOutputsLoad(XMLNode& section);

private:
    CMappedOutputFrameServices* mpOutputServices = nullptr;
    CAuxBusConfigs* mpAuxBuses = nullptr;
    CMappedOutput* mpMappedOutput[kNumMappedOutputs] = {};
    // The options' section of the configuration file; a section that cannot
    // be written keeps the configuration marked changed.
    bool doSystemOptionsSave(XMLNode& section);
    void doSystemOptionsLoad(XMLNode& section);
    // ---- end of system options and mapped outputs ---------------------------

private:
    CSystemPeripherals* mpPeripherals = nullptr;
    // A new clip store address sets the channels up again.
    short setClipStoreIPAddress(CPISetData& msg);
    void loadClipStore(XMLNode& section);

private:
    void createOptionsAndOutputs();
    void deleteOptionsAndOutputs();
    void createSources();
    void createNodes();
    void setFrameName(const std::string& name);
    // Suite 1 or 2 (0 or 1) takes up to v blocks of what is free.
    void setSuiteBlocks(int suite, long v, bool relative);
    // Unacquired := total - both suites; a total below what the suites hold
    // takes the excess back from suite 2, then suite 1.
    void recomputeUnacquired();
    // False when a member's section could not be added.
    bool saveSettings(XMLNode& section);
    void loadSettings(XMLNode& section);
    void saveNodes(XMLNode& section);
    void loadNodes(XMLNode& section);
    void saveLists(XMLNode& section);
    void loadLists(XMLNode& section);
    // Save and load of one of its files, told apart by the document's root.
    bool saveFile(XMLNode& root);
    bool loadFile(XMLNode& root);
    eIOCReturnType streamFile(CFrameMsg& msg, bool save);
    eIOCReturnType testDirty(CFrameMsg& msg);
    CSources* sourceOrNull(unsigned short n) const;

    ObjMap* mpMap;
    CFileOpsFlags& mFlags;

    CParamString mSystemName;
    CParamString mFrameName;
    CParamString mPanelName;
    CParamString mImageStoreName;
    CParamUInt32 mSuite1Blocks;
    CParamUInt32 mSuite2Blocks;
    CParamUInt32 mBlocksUnacquired;
    CParamUInt32 mBlocksTotal;
    CParamUInt32 mClipLengthMax;
    CParamUInt32 mClipStoreIPAddress;
    CParamBool mMultisuites;
    CParamBool mEICLoginRestricted;
    // ---- system options and mapped outputs
    CSystemOptions* mpOptions;
    // ---- end of system options and mapped outputs
    CParamList* mpScalerModeList;
    CParamUInt16 mSuiteDefChangeCount;
    CParamList* mpEngSourceList;
    CParamList* mpRouterSourceList;
    CParamUInt32 mZamcomAddress;
    CParamBool mZamcomEnable;
    CConfigNotice<unsigned long> mZamcomAddressNotice;
    CConfigNotice<bool> mZamcomEnableNotice;
    CConfigNotice<XMLNode&> mTallySaveNotice;
    CConfigNotice<XMLNode&> mTallyLoadNotice;
    std::atomic<CCameraDirectoryIF*> mpCameras{nullptr};
    std::atomic<CTallySourceCameraIF*> mpTallyCameras{nullptr};
    CParamUInt16 mEngSrcConfigurable;
    CParamUInt16 mEngSrcFixed;
    CParamUInt16 mAliasesConfigurable;
    CParamUInt16 mAliasesFixed;
    CParamUInt16 mAuxBusCount;
    CParamString* mpSuiteName[kNumSuites];
    // ---- node definitions
    CSuiteDefinition* mpNodes[kNumNodes];
    // ---- end of node definitions

    CListItemUInt32Pair* mpScalerMode[kNumScalers];
    CListItemEngSource* mpEngSourceItem[kNumSources + 1];
    CSources* mpSources[kNumSources + 1];

    CSyncMutex mConfigMutex;
    bool mInitialised;
    bool mIOCReady;
    // What the dirty poll reports and clears. A configuration that was
    // never loaded is not on the disk yet: both start out changed.
    std::atomic<bool> mDataChanged;
    std::atomic<bool> mNodeDataChanged;
    // Which file the section being streamed belongs to.
    bool mStreamingNodes;
    unsigned mSetDefUpdates[kNumScalers];
    // ---- scalers
    void createScalers();
    void saveScalers(XMLNode& section, bool setDefs);
    void loadScalers(XMLNode& section, bool setDefs);
    class CFrameScalerVideo;
    CFrameScalerVideo* mpFrameScalerVideo;
    CSetDefScaler* mpSetDefScaler[kNumScalers];
    CMatchDefSrc* mpMatchDefSrc[kNumScalers];
    // ---- end of scalers
};
