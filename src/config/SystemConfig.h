// The system configuration feature: the frame-wide configuration, its
// system options and the output scaler settings. So far it answers the
// start-up calls, the common frame messages and the file operations of its
// non-volatile files (system configuration, persistent nodes, remote aux
// assignments).
#pragma once

#include <atomic>

#include "core/FeatureBase.h"

class ObjMap;
class CFileOpsFlags;
class CSystemOptions;
class CSetDefScaler;
class CFrFeatureMatchDef;
class XMLNode;
enum eAccessMapID : int;

class CSystemConfig : public CFeature {
public:
    static constexpr int kNumScalers = 32;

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
    void setZamcomEnable(bool on);
    bool getZamcomEnable() const { return mZamcomEnable; }

    eIOCReturnType processMsg(CFrameMsg& msg) override;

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
};
