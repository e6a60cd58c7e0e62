// The network settings of the frame's interfaces (IP address, gateway,
// subnet mask, Ethernet MAC address), kept in the non-volatile store, their
// console helpers and the controller board's console menus.
#pragma once

#include <cstdint>

#include "runtime/menutree.h"

class CVorquillaNVConfigurationStorage;

// One interface's settings in the store. Addresses and masks are stored as
// given (callers pass network byte order); a MAC address is 6 bytes.
class CIPConfigBase {
public:
    virtual ~CIPConfigBase() {}
    // False (and the line printed) when the store refuses.
    virtual bool saveIPAddress(unsigned long address);
    virtual bool saveGatewayAddress(unsigned long address);
    virtual bool saveSubnetMask(unsigned long mask);
    virtual bool saveMACAddress(const unsigned char* mac);
    // A null destination does nothing; on failure the destination keeps its
    // value (the MAC address becomes six zero bytes) and false is answered.
    virtual bool retrieveIPAddress(unsigned long* address);
    virtual bool retrieveGatewayAddress(unsigned long* address);
    virtual bool retrieveSubnetMask(unsigned long* mask);
    virtual bool retrieveMACAddress(unsigned char* mac);
    virtual const char* interfaceNameGet() = 0;
    virtual unsigned interfaceSelectorGet() = 0;
    virtual CVorquillaNVConfigurationStorage* systemNVConfigStorageGet() = 0;
};

class CVorqMainCntlrIPConfigImpl {
public:
    static const unsigned mIFSelector = 0;  // the first network set of the store
};

// The main controller's interface.
class CVorqMainCntlrIPConfig : public CIPConfigBase {
public:
    const char* interfaceNameGet() override { return "Main Controller"; }
    unsigned interfaceSelectorGet() override { return CVorqMainCntlrIPConfigImpl::mIFSelector; }
    CVorquillaNVConfigurationStorage* systemNVConfigStorageGet() override;
};

// The settings by interface number, as the rest of the system asks for
// them. Interfaces 0 and 1 are known; only 0 has settings in this frame,
// so the operations of 1 do nothing and answer false.
class CIPConfig {
public:
    explicit CIPConfig(unsigned short interfaceNumber);

    bool isValid() const { return mValid; }
    bool saveIPAddress(unsigned long address);
    bool saveGatewayAddress(unsigned long address);
    bool saveSubnetMask(unsigned long mask);
    bool saveMACAddress(const unsigned char* mac);
    bool retrieveIPAddress(unsigned long* address);
    bool retrieveGatewayAddress(unsigned long* address);
    bool retrieveSubnetMask(unsigned long* mask);
    bool retrieveMACAddress(unsigned char* mac);
    void save32BitAddress(int, unsigned long) {}
    void retrieve32BitAddress(int, unsigned long*) {}

    static const int kMACLength = 6;

private:
    CIPConfigBase* iface() const;

    unsigned short mInterface;
    bool mValid;
    static CVorqMainCntlrIPConfig ifcCntlr;
    static CIPConfigBase* const pIface[4];
};

// Console helpers, shared with the image store's menus. The address
// helpers return 1 for "x" (leave), 2 for an empty answer, -1 for one that
// does not convert, 0 when it was saved.
namespace ipconfig_console {
int setIPAddress(CIPConfigBase& config, CMenuCallbacks& io);
int setGatewayAddress(CIPConfigBase& config, CMenuCallbacks& io);
int setSubnetMask(CIPConfigBase& config, CMenuCallbacks& io);
void setMAC(CIPConfigBase& config, CMenuCallbacks& io);
void showIPAddrInfo(CIPConfigBase& config, CMenuCallbacks& io);
void showIPAndMACAddrInfo(CIPConfigBase& config, CMenuCallbacks& io);
// Six hexadecimal groups separated by blanks, colons or any one character,
// or twelve digits in pairs; false when none of these reads.
bool makeMAC(const char* text, unsigned char* mac);
}  // namespace ipconfig_console

// The callbacks of the controller board's console items.
class CControllerBoardMenuImpl {
public:
    CControllerBoardMenuImpl();

    // "IP Config" with its "Frame" sub-menu and the whole-set items.
    void addIPConfigurationMenu(unsigned long branch);
    // "XptMap", "Disk Status" and "Interrupts" under the controller's branch.
    void addControllerItems(unsigned long branch);

    static bool setAllIPInfo(CMenuCallbacks& io, void* self);
    static bool readAllIPInfo(CMenuCallbacks& io, void* self);
    static bool xptMap(CMenuCallbacks& io, void* self);
    static bool diskStatus(CMenuCallbacks& io, void* self);
    static bool interrupts(CMenuCallbacks& io, void* self);
    // Simulated board insertion and removal by slot, the actions of the
    // controller board's "InsertBoard" and "RemoveBoard".
    static bool insertBoard(CMenuCallbacks& io, void* self);
    static bool removeBoard(CMenuCallbacks& io, void* self);

private:
    static bool setIP(CMenuCallbacks& io, void* self);
    static bool setGateway(CMenuCallbacks& io, void* self);
    static bool setMask(CMenuCallbacks& io, void* self);
    static bool displayInfo(CMenuCallbacks& io, void* self);

    CVorqMainCntlrIPConfig mIPConfig;
    CMenuCallback_T<CControllerBoardMenuImpl> mSetIPCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mSetGatewayCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mSetMaskCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mDisplayInfoCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mSetAllCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mReadAllCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mXptMapCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mDiskStatusCB;
    CMenuCallback_T<CControllerBoardMenuImpl> mInterruptsCB;
};
