// A board's FPGA: its name, configuration file, register base and the console
// entry that switches its register updates off and on. The configurable
// FPGAs and every FPGA control derive from it.
#pragma once

#include <string>

#include "frame/api/HardwareSupport/FpgaAccessIF.h"
#include "runtime/menutree.h"

struct VidSyncStatus_tag;
class CFPGAConf;

class CFPGA : public CFpgaAccessIF {
public:
    // Result of a configuration attempt.
    enum ConfResult : int {
        kConfOk = 0,
        kConfNoAttempt = 1,
        kConfInProgress = 2,
        kConfDoneNotLowAfterReset = 3,
        kConfNoBuffer = 4,
        kConfFileNotFound = 5,
        kConfDataReadError = 6,
        kConfNoData = 7,
        kConfStatusHigh = 8,
        kConfWriteBusyTimeout = 9,
        kConfDoneStillLow = 10,
        kConfNoSuchMember = 11,
        kConfResultCount = 12,
    };

    static const char* const sConfigFilenameUnknown;
    static const char* const sConfigurationErrorString[kConfResultCount];

    CFPGA();
    ~CFPGA() override = default;

    volatile uint16_t* getRegisterBase() override { return mpRegisterBase; }
    virtual void setName(const char* name);
    virtual void setConfigurationFilename(std::string path);
    virtual const char* getName() const { return mName.c_str(); }
    virtual CFPGAConf* getConfigObject() { return nullptr; }
    virtual bool configurationNeeded() { return true; }
    virtual bool menuNeeded() { return true; }
    virtual void beginConfigurationBroadcast() {}
    virtual void endConfigurationBroadcast() {}
    virtual void makeSafe() = 0;
    virtual int loadConfiguration() { return kConfOk; }
    virtual int loadConfiguration(std::string path);
    virtual int getLoadConfigurationResult(unsigned) { return kConfOk; }
    virtual void setRegisterDefaultValues() {}
    virtual bool isGroup() { return false; }
    virtual int getMemberCount() { return 0; }
    virtual const std::string& getConfigurationFilename() const { return mConfigFilename; }
    virtual bool postInitialization() { return true; }
    virtual void finalInitialization() {}
    virtual void addMenus(unsigned long branch);
    virtual void disableUpdates(void*) {}
    virtual void enableUpdates(void*) {}
    virtual void setVideoReference(const VidSyncStatus_tag&) {}
    virtual void fixResets() {}
    // How long setVideoReference(r) waits before its work (0: none). A board
    // passing a reference to all its FPGAs waits once for the longest, so
    // that its FPGAs settle side by side, then calls settledVideoReference.
    virtual long videoReferenceSettleMs(const VidSyncStatus_tag&) const { return 0; }
    // setVideoReference's work once the settle time has passed.
    virtual void settledVideoReference(const VidSyncStatus_tag& r) { setVideoReference(r); }

    // False (and nothing changed) when the address does not suit the width.
    bool setBaseAddress(char* base, unsigned width);
    bool setBaseAddress(unsigned short* base, unsigned width);
    bool setBaseAddress(unsigned long* base, unsigned width);
    void getBaseAddress(unsigned short*& base) const { base = mpRegisterBase; }
    unsigned getAccessWidth() const { return mAccessWidth; }
    bool updatesEnabled() const { return mUpdatesEnabled; }

    static void copyToVIDBus(volatile unsigned short* dst, const unsigned short* src, int count);
    static void copyFromVIDBus(unsigned short* dst, volatile unsigned short* src, int count);
    static const char* getConfigurationResultString(int result);
    // The FPGA kind names 0 to 31; null above.
    static const char* getFPGAName(unsigned short index);
    static void listFPGANames();
    static bool checkAlignment(const void* address, unsigned width);

protected:
    // Swap the branch's update entry; derived controls call these from their
    // disableUpdates and enableUpdates.
    void changeToEnableMenu();
    void changeToDisableMenu();

private:
    void replaceMenuEntry(const char* oldName, const char* newName,
                          CMenuCallback_T<CFPGA>& callback);

    std::string mName;
    std::string mConfigFilename;
    unsigned mAccessWidth;
    char* mpByteBase;
    unsigned short* mpRegisterBase;
    unsigned long* mpLongBase;
    unsigned long mMenuBranch;
    bool mUpdatesEnabled;
    CMenuCallback_T<CFPGA> mDisableCallback;
    CMenuCallback_T<CFPGA> mEnableCallback;
};
