// Every external device the frame works with: the router, 40 remote aux
// panels, 2 edit controllers, 16 MIDI devices, 42 source machines, 2 DVEs
// and the clip store; the "PeriSetup" section of the system configuration
// file, the machine enable and clip list events, and the clip store
// services.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ClipStoreConfig.h"
#include "config/NetworkDevices.h"
#include "config/ParamRegistrations.h"
#include "config/SerialBusDevice.h"
#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "ids/EIDType.h"
#include "panellink/ListItemEnums.h"

class CFileOpsFlags;
class CMenuCallbacks;

class CPeripheralSetup : public CFeature {
public:
    static constexpr unsigned short kNumEditors = 2;
    static constexpr unsigned short kNumMidi = 16;
    static constexpr unsigned short kNumDves = 2;
    static constexpr unsigned short kNumRemAux = 40;
    static constexpr unsigned short kNumMachines = CSrcMachineConfig::kNumMachines;
    static constexpr unsigned short kNumExternalMachines = 28;
    // Panel events.
    static constexpr EIDType kEIDExtDevEnableAll = static_cast<EIDType>(117);
    static constexpr EIDType kEIDExtDevRefreshLists = static_cast<EIDType>(158);
    static constexpr EIDType kEIDExtDevEnable = static_cast<EIDType>(160);
    // The refresh event's word that names every clip store channel.
    static constexpr unsigned short kRefreshClipStore = 502;

    CPeripheralSetup(CDeviceID did, CFileOpsFlags& flags, ObjMap* map,
                     unsigned short clipStoreInputs);
    ~CPeripheralSetup() override;
    CPeripheralSetup(const CPeripheralSetup&) = delete;
    CPeripheralSetup& operator=(const CPeripheralSetup&) = delete;

    // Machine 1 to 42; null outside.
    CSrcMachineConfig* getSrcMachine(unsigned short n) const;
    CRemAuxDevice* getRemAuxDeviceByIndex(unsigned short i) const;
    CRemAuxDevice* getRemAuxDeviceByAddress(unsigned short address) const;
    CRemAuxDevice* getRemAuxDeviceByIPAddress(const std::string& ip) const;
    CDveDevice* getDve(unsigned short i) const;
    CEditorDevice* getEditor(unsigned short i) const;
    CMidiDevice* getMidi(unsigned short i) const;
    CRouterDevice& getRouter() { return mRouter; }
    CClipStoreConfig& getClipStoreConfig() { return mClipStore; }
    bool getClipStoreEnable() const { return mServerControlEnable.hcGetVal(); }
    unsigned short getNumClipStoreInputs() const { return mClipStoreInputs; }

    void setupClipStoreChannels(unsigned long ipAddress, bool fromNVFile);
    void setClipStoreEnables(bool enable);
    void updateLineRate(eRefType ref);
    void notifySystemIOCReady();

    short setAbs(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    unsigned short installedLastMachine() const;
    void forwardRefresh(CpiEventData& event, unsigned short machine);
    void setMachineEnables(bool enable, short controlPoint, unsigned short first,
                           unsigned short last);

    CFileOpsFlags& mFlags;
    unsigned short mClipStoreInputs;
    CRouterDevice mRouter;
    CClipStoreConfig mClipStore;
    CParamBool mServerControlEnable;
    CParamUInt16 mNumImageStoreInputs;
    CParamUInt16 mNumImageStoreOutputs;
    CParamUInt16 mNumImageStoreAuxVVKBuses;
    std::unique_ptr<CEditorDevice> mpEditors[kNumEditors];
    std::unique_ptr<CMidiDevice> mpMidi[kNumMidi];
    std::unique_ptr<CRemAuxDevice> mpRemAux[kNumRemAux];
    std::unique_ptr<CSrcMachineConfig> mpMachines[kNumMachines];
    std::unique_ptr<CDveDevice> mpDves[kNumDves];
    CParamRegistrations mRegs;
};
