// What the operator set up for one source machine (1 to 28 external, 29 to
// 32 the clip store channels, 33 to 42 the image store channels): name,
// protocol and interface, device and server type, address, serial port,
// timecode mode and enable. Every change that matters tells the physical
// machine of the same number to rebuild or remove its protocol.
#pragma once

#include <string>

#include "config/SerialBusDevice.h"
#include "panellink/ListItemEnums.h"
#include "runtime/SynchronizationObject.h"

// The protocol numbers a source machine's configuration holds and its file
// stores.
namespace machine_protocol {
enum eProtocol : short {
    kSolvex = 0,
    kVdcpSerial = 1,
    kBvw = 2,
    kImageStore = 3,
    kOdetics = 4,
    kAmpSerial = 5,
    kAmpEthernet = 6,
    kVdcpEthernet = 7,
    kInternal = 8,
};
}  // namespace machine_protocol

class CSrcMachineConfig : public CSerialBusDevice {
public:
    static constexpr unsigned short kNumMachines = 42;
    static constexpr unsigned short kFirstClipStore = 29;
    static constexpr unsigned short kFirstImageStore = 33;
    // Machine management actions to the physical machine.
    enum eMachineAction : short { kActionRemove = 0, kActionUpdate = 1 };
    // Fields a machine's enable and timecode mode must wait between changes.
    static constexpr unsigned long kChangeFields = 20;
    // What a panel hears when its enable set was not taken (too soon, or
    // the suite refused): the machine keeps the state it has.
    static constexpr short kEnableRefused = kCPLSetUnsupported;

    CSrcMachineConfig(CDeviceID did, ObjMap* map);
    ~CSrcMachineConfig() override;

    bool getEnabled() const { return mEnable.hcGetVal(); }
    short getProtocol() const { return mProtocol.hcGetVal(); }
    unsigned long getIPAddress() const { return mIPAddress.hcGetVal(); }
    unsigned short getMachineID() const { return mMachine; }
    short getDeviceType() const { return mDeviceType.hcGetVal(); }
    short getServerType() const { return mServerType.hcGetVal(); }
    short getTimecodeMode() const { return mTimecodeMode.hcGetVal(); }
    short getProtocolAttributes() const { return mProtocolAttribute.hcGetVal(); }
    short getIFType() const { return mIFType.hcGetVal(); }
    std::string getName() const;
    bool isImageStoreDevice() const {
        return mMachine >= kFirstImageStore && mMachine <= kNumMachines;
    }
    void setEnabled(bool on) { mEnable = on; }
    void setName(const std::string& name);
    // Asks the control point's suite first; true when the enable was set.
    bool setEnable(bool enable, short controlPoint);
    // Whether an enable change is allowed now (then counted as made).
    bool isEnableChangeTime() { return isChangeTime(mEnableChangeField); }
    bool isTimecodeModeChangeTime() { return isChangeTime(mTimecodeChangeField); }

    static bool setIsNVFile(bool on);
    static bool getIsNVFile() { return mIsNVFile; }
    static short imageStoreProtocol() { return machine_protocol::kImageStore; }

    bool DeviceIsValid();
    void notifyMachineControl(bool fromNVFile);
    void notifyMachineControlClosePort(bool fromNVFile);
    virtual void updateLineRate(eRefType) {}
    virtual void setDefaults();

    bool notifySerialPortMgrPortChanged() override;
    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

protected:
    // The source machine load, without the clip store's choice.
    void loadMachine(XMLNode& node);

private:
    bool isChangeTime(unsigned long& stored);
    void showNameMissing() const;
    void notify(short action, bool fromNVFile, const char* who);
    bool isSerialProtocol() const;

    CParamString mName;
    CParamState mIFType;
    CParamUInt16 mControlDelay;
    CParamState mProtocol;
    CParamState mProtocolAttribute;
    CParamState mServerType;
    CParamUInt32 mIPAddress;
    CParamState mDeviceType;
    CParamBool mEnable;
    CParamState mTimecodeMode;
    bool mNetworkConfigured;
    unsigned short mMachine;
    CSyncMutex mNameMutex;
    unsigned long mEnableChangeField;
    unsigned long mTimecodeChangeField;
    static bool mIsNVFile;
};
