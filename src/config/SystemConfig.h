// The system configuration feature: the frame-wide configuration, its
// system options and the output scaler settings. So far it answers the
// start-up calls, the common frame messages and the file operations of its
// non-volatile files (system configuration, persistent nodes, remote aux
// assignments).
#pragma once

#include <atomic>

#include "core/FeatureBase.h"
#include "suites/SuiteSourceRemapping.h"

class ObjMap;
class CFileOpsFlags;
class CSystemOptions;
class CMappedOutput;
class CMappedOutputFrameServices;
class CSetDefScaler;
class CFrFeatureMatchDef;
class XMLNode;
enum eAccessMapID : int;

class CSystemConfig : public CFeature, public CKeyedSourceConfigIF {
public:
    static constexpr int kNumScalers = 32;
    // The internal DPM channels the frame has, and who may take the
    // external DPM: 0 no suite, 1 one suite at a time, 2 both suites.
    static constexpr unsigned short kInstalledIDPMs = 16;
    static constexpr int kEDPMAcquisitionMode = 1;
    unsigned short getInstalledIDPMCount() const { return kInstalledIDPMs; }
    int getEDPMAcquisitionMode() const { return kEDPMAcquisitionMode; }

    CSystemConfig(CDeviceID did, ObjMap* map, CFileOpsFlags& flags);
    ~CSystemConfig() override;

    void init();
    bool isInitialised() const { return mInitialised; }
    void notifySystemIOCReady() { mIOCReady = true; }
    bool isSystemIOCReady() const { return mIOCReady; }
    CSystemOptions* getSystemOptions() { return mpOptions; }
    CSystemOptions* hcGetSystemOptions() { return mpOptions; }

    // The access map of a panel at the address (host byte order). Until the
    // frame runs two suites from node definitions, every panel operates
    // suite 1 surface A.
    eAccessMapID getSuiteConnectInfo(unsigned long ipAddress) const;

    // Scalers 0 to 31; other numbers are ignored or answer null.
    void updateSetDefScaler(unsigned short n);
    unsigned getSetDefScalerUpdates(unsigned short n) const;
    CSetDefScaler* getSetDefScaler(unsigned short) { return nullptr; }
    void setMatchDefFeature(unsigned short n, CFrFeatureMatchDef* feature);
    CFrFeatureMatchDef* getMatchDefFeature(unsigned short n) const;

    bool setSourceOnAir(unsigned short, bool) { return true; }
    // Which engineering sources carry a key and the key's source; sources
    // 0 and above 405 are ignored.
    void setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) override;
    bool isVideoKeySource(eSrcID source) const;
    void setZamcomEnable(bool on);
    bool getZamcomEnable() const { return mZamcomEnable; }

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // ---- system options and mapped outputs --------------------------------
    // Reapplies the horizontal reference offset (every video sync report).
    void updateOffsetValue();
    static constexpr unsigned short kNumMappedOutputs = 100;
    // Outputs 97 to 100 keep their image store assignment and are not saved.
    static constexpr unsigned short kNumSavedMappedOutputs = 96;
    // Outputs 1 to 100; null for any other number.
    CMappedOutput* getMappedOutput(unsigned short n) const;
    // The outputs' sections of the configuration file, tagged n - 1.
    bool doMappedOutputsSave(XMLNode& root);
    void doMappedOutputsLoad(XMLNode& root);

private:
    class CSettingsSaveFlag;
    CMappedOutputFrameServices* mpOutputServices = nullptr;
    CMappedOutput* mpMappedOutput[kNumMappedOutputs] = {};
    // The options' section of the configuration file; a section that cannot
    // be written keeps the configuration marked changed.
    bool doSystemOptionsSave(XMLNode& root);
    void doSystemOptionsLoad(XMLNode& root);
    CSettingsSaveFlag* mpSettingsSaveFlag = nullptr;
    // ---- end of system options and mapped outputs ---------------------------

private:
    // Save and load of one of its files, told apart by the document's root.
    bool saveFile(XMLNode& root);
    bool loadFile(XMLNode& root);
    eIOCReturnType streamFile(CFrameMsg& msg, bool save);

    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    CSystemOptions* mpOptions;
    bool mInitialised;
    bool mIOCReady;
    std::atomic<bool> mZamcomEnable;
    // What the dirty poll reports and clears. A configuration that was
    // never loaded is not on the disk yet: both start out changed.
    std::atomic<bool> mSettingsChanged;
    std::atomic<bool> mNodesChanged;
    unsigned mSetDefUpdates[kNumScalers];
    CFrFeatureMatchDef* mpMatchDef[kNumScalers];
    std::atomic<unsigned short> mKeySource[kSrcLast + 1] = {};
};
