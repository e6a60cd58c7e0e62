// The external devices on a serial line: their port and line settings, the
// port request to the frame's serial port manager, and the edit-controller,
// MIDI, DVE and contribution-tally interfaces built on them.
#pragma once

#include <string>

#include "config/ParamRegistrations.h"
#include "config/SerialPortParams.h"

class CFrameMsg;

class CSerialBusDevice : public CFeature, public CNotifyParamStatusIF {
public:
    CSerialBusDevice(CDeviceID did, const std::string& section, long sendTimeout, long recvTimeout,
                     TxRxCtrlMode txRx, DuplexMode duplex, ObjMap* map, eSerialPort port,
                     eSerialPortBaudrate baud, ParityBit parity, bool loopback,
                     eCPLWritability serialAccess);
    ~CSerialBusDevice() override;

    eSerialPort getPortNumber() const { return static_cast<eSerialPort>(mPortNum.value()); }
    // Sets SerialPortNum, telling the device when it changes.
    void setPortNumber(short port) { mPortNum = port; }
    CSerialPortParams* getSerialPortParams() { return &mParams; }
    ObjMap* getObjMapPtr() const { return mpMap; }

    virtual void notifySystemIOCReady();
    virtual void setSerialPortToDefaults();
    // Asks the frame's port manager for SerialPortNum (-1: releases the
    // device's port); its answer.
    virtual bool notifySerialPortMgrPortChanged();
    void parameterChanged(unsigned short pid) override;
    using CNotifyParamStatusIF::parameterChanged;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

protected:
    void savePortAndLine(XMLNode& node);
    void loadPortAndLine(XMLNode& node);
    bool isSystemReady() const { return mSystemReady; }

    CParamInt16NotifyParent mPortNum;
    CSerialPortParams mParams;
    bool mSystemReady;
    ObjMap* mpMap;
    CParamRegistrations mRegs;
};

class CEditorDevice : public CSerialBusDevice {
public:
    CEditorDevice(CDeviceID did, ObjMap* map);
    ~CEditorDevice() override;
    std::string getName() const { return mName.hcGetVal(); }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    unsigned short mEditorNumber;
    CParamState mProtocol;
    CParamBool mOn;
    CParamString mName;
    CParamUInt16 mControlDelay;
};

class CMidiDevice : public CSerialBusDevice {
public:
    CMidiDevice(CDeviceID did, ObjMap* map);
    ~CMidiDevice() override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamUInt16 mChannel;
    CParamString mName;
    CParamBool mOn;
};

class CDveDevice : public CSerialBusDevice {
public:
    static constexpr short kDveTypeNone = 7;
    CDveDevice(CDeviceID did, ObjMap* map);
    ~CDveDevice() override;
    short getDeviceType() const { return mType.value(); }
    unsigned short getDveNumber() const { return mDveNumber; }
    bool isEnabled() const { return mOn.value(); }
    // A DVE without a name loses its port; with one it needs a port.
    bool isDeviceValid();
    void reportAssignability();
    void setEnabled(bool on) { mOn = on; }
    void notifySystemIOCReady() override;
    // A DVE runs on an HDLC link or on none: any other port is not taken,
    // and its port number goes back to what it held.
    bool notifySerialPortMgrPortChanged() override;
    void parameterChanged(unsigned short pid) override;
    using CSerialBusDevice::parameterChanged;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The suites' profiles take the type and the default source map.
    void announceDveType() const;

    unsigned short mDveNumber;
    short mHeldPort = kSerialPortNone;
    CParamStringNotifyParent mName;
    CParamStateNotifyParent mType;
    CParamBoolNotifyParent mOn;
    CParamState mConnectionType;
    CParamUInt16 mControlDelay;
    CParamUInt16 mEffectsSendDelay;
    CParamUInt16 mVideoSelectionDelay;
    CParamUInt16 mCombiners;
    CParamUInt16 mLogicalChannels;
    CParamUInt16 mInputChannels;
};

class CContributionTallyConfig : public CSerialBusDevice {
public:
    CContributionTallyConfig(CDeviceID did, ObjMap* map);
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
};
