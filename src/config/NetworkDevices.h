// The external devices reached over the network: the host address setting
// they carry, the external router interface and the remote aux panels.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "ids/SuiteID.h"

// Forward declarations are enough, as this header uses these types only through pointers and
// references.
class CFileOpsFlags;
class CPeripheralSetup;
class CRemAuxMaps;
class CRemAuxButtonToBusPrefs;
class CRemAuxButtonToSourceMappingPrefs;
class CRemAuxJsoToSourceMappingPrefs;

// The local host address of a network device, kept in its owner's section.
class CHostParams : public CFeature {
public:
    CHostParams(CDeviceID did, ObjMap* map);
    unsigned long getHostIpAddress() const { return mHostAddress.hcGetVal(); }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // Starts at 1 and may go up to 4294967295, the largest 32-bit value; 0 lies outside the range.
    CParamUInt32 mHostAddress;
};

// The external router interface, with a primary and a secondary address that share one PID and are
// told apart by device instance, 0 and 1.
class CRouterDevice : public CFeature {
public:
    CRouterDevice(CDeviceID did, ObjMap* map);
    std::string getPrimaryIPAddress() const { return mPrimary.hcGetVal(); }
    std::string getSecondaryIPAddress() const { return mSecondary.hcGetVal(); }
    CHostParams& getHostParams() { return mHost; }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamState mProtocol;
    CParamBool mOn;
    CParamString mPrimary;
    CParamString mSecondary;
    CHostParams mHost;
    // Declared last and so destroyed first, while the parameters it refers to still exist.
    CParamRegistrations mRegs;
};

// One remote aux panel. It owns its settings and host address but only borrows the mapping tables,
// which must stay alive until they are replaced or disconnected with a null pointer.
class CRemAuxDevice : public CFeature {
public:
    // Sizes mpBusButtons and bounds both the lookup and the loop that connects the maps.
    static constexpr unsigned short kNumBusButtons = 35;
    CRemAuxDevice(CDeviceID did, ObjMap* map, CPeripheralSetup* owner, unsigned short index,
                  CFileOpsFlags& flags);
    ~CRemAuxDevice() override;

    // Answers -1 while the panel has no ID.
    short getAddress() const { return mPanelID.hcGetVal(); }
    std::string getIPAddress() const { return mIPAddress.hcGetVal(); }
    bool getShiftPref() const { return mShiftPref.hcGetVal(); }
    bool isConfigured() const { return mConfigured.hcGetVal(); }
    bool getOnlineState() const { return mOnline.hcGetVal(); }
    short getIFType() const { return mPanelType.hcGetVal(); }
    // Surface 1 belongs to kSuite2; any other value, such as the default 0, gives kSuite1.
    SuiteIDType getSuite() const { return mSurface.hcGetVal() == 1 ? kSuite2 : kSuite1; }
    void setOnline(bool on) { mOnline = on; }
    // The aux bus of bus button 0 to 34 (0 for any other button or before
    // the maps are connected).
    unsigned short getAuxBtnToBusId(unsigned short button) const;
    CRemAuxButtonToSourceMappingPrefs* getRemAuxBtnToSrcMappingPtr() const { return mpButtonSrc; }
    CRemAuxJsoToSourceMappingPrefs* getRemAuxJsoToSrcMappingPtr() const { return mpJsoSrc; }
    CHostParams& getHostParams() { return mHost; }
    void setDefaults();
    void notifySystemIOCReady() {}

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    void connectMaps(CRemAuxMaps* maps);

    CHostParams mHost;
    CParamState mPanelType;
    CParamString mName;
    // Real IDs run from 0 to 31, which leaves -1 free to mean none.
    CParamState mPanelID;
    CParamString mIPAddress;
    CParamState mDestinationType;
    CParamBool mConfigured;
    CParamUInt16 mSurface;
    CParamBool mShiftPref;
    CParamBool mOnline;
    // This pointer and the two members below stay null until connectMaps fills them, and this
    // class does not delete what they point to.
    CRemAuxButtonToSourceMappingPrefs* mpButtonSrc = nullptr;
    CRemAuxJsoToSourceMappingPrefs* mpJsoSrc = nullptr;
    CRemAuxButtonToBusPrefs* mpBusButtons[kNumBusButtons] = {};
    CPeripheralSetup* mpOwner;
    unsigned short mIndex;
    // Kept by reference and read at each load, so the flags must outlive the device.
    CFileOpsFlags& mFlags;
    // Last for the same reason as in CRouterDevice: keep new parameters above it.
    CParamRegistrations mRegs;
};
