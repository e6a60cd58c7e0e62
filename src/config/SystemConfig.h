// The system configuration feature: the frame-wide configuration, its
// system options and the output scaler settings. So far it answers the
// start-up calls and the common frame messages.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CFileOpsFlags;
class CSystemOptions;
class CSetDefScaler;
class CFrFeatureMatchDef;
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
    void setZamcomEnable(bool on) { mZamcomEnable = on; }

    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    CSystemOptions* mpOptions;
    bool mInitialised;
    bool mIOCReady;
    bool mZamcomEnable;
    unsigned mSetDefUpdates[kNumScalers];
    CFrFeatureMatchDef* mpMatchDef[kNumScalers];
};
