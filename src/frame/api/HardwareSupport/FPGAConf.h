// FPGAs loaded from a configuration file through a configuration register
// block: the load sequence, its result code and broadcast membership.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "frame/api/vorquillaBoards/FPGA.h"

struct BoardHardwareAssignmentType;

// The configuration register block, 32-bit words at the configuration address.
namespace fpgaconf {
constexpr unsigned kProgBitsWord = 0;
constexpr unsigned kGroupBitsWord = 1;
constexpr unsigned kDataPortWord = 2;
constexpr unsigned kDoneBitsWord = 3;
constexpr unsigned kWidthFlagWord = 5;
constexpr uint32_t kWidthTestPattern = 0x11223344u;
}  // namespace fpgaconf

class CFPGAConf : public CFPGA {
public:
    explicit CFPGAConf(BoardHardwareAssignmentType& board);
    explicit CFPGAConf(unsigned short* block);
    ~CFPGAConf() override;

    CFPGAConf* getConfigObject() override { return this; }
    bool configurationNeeded() override { return !(mInBroadcast && mMasterAccepted); }
    void beginConfigurationBroadcast() override { mInBroadcast = true; }
    void endConfigurationBroadcast() override { mInBroadcast = false; }
    void makeSafe() override;
    int loadConfiguration() override;
    using CFPGA::loadConfiguration;
    int getLoadConfigurationResult(unsigned) override { return mLoadResult; }

    virtual void acceptConfigurationBroadcastMaster(CFPGAConf* master);
    virtual void releaseConfigurationBroadcastMaster();
    virtual void enableTheConfiguration() { enableMyConfiguration(); }
    virtual void disableTheConfiguration() { disableMyConfiguration(); }
    virtual bool isTheConfigurationDone() { return isMyConfigurationDone(); }
    virtual bool isItReadyForConfiguration() { return amIReadyForConfiguration(); }
    virtual bool resetIt() { return resetMyself(); }
    // The reset in two halves around its hold, so that several FPGAs reset
    // together hold side by side: with a hold above 0, assert, the hold,
    // release and the hold again are resetIt().
    virtual long resetHoldMs() const { return 0; }
    virtual void resetAssert() {}
    virtual void resetRelease() {}
    virtual void makeItSafe() { makeMyselfSafe(); }
    virtual int writeTheConfigurationData(void* data, unsigned size) {
        return writeAllConfigurationData(data, size);
    }
    virtual int configurationMode() { return 0; }
    virtual int writeAllConfigurationData(void* data, unsigned size) = 0;
    virtual int findConfigurationData(char*& buffer, unsigned& size);
    virtual void loseConfigurationData();
    virtual char* getConfigurationDataBuffer(unsigned size) { return new char[size]; }
    virtual void releaseConfigurationDataBuffer(char* buffer) { delete[] buffer; }
    virtual int getConfigurationDataSize(unsigned& size);
    virtual int getConfigurationData(char* buffer, unsigned size, unsigned& count);
    virtual void setBusAccessSpeedForConfigurationDataWrite() {}
    virtual void setBusAccessSpeedForNormalOperation() {}
    virtual void enableMyConfiguration() {}
    virtual void disableMyConfiguration() {}
    virtual void makeMyselfSafe() {}
    virtual bool resetMyself() { return true; }
    virtual bool amIReadyForConfiguration() { return true; }
    virtual bool isMyConfigurationInProgress() { return false; }
    virtual bool isMyConfigurationOk() { return true; }
    virtual bool isMyConfigurationDone() { return true; }
    // Whether DONE is high yet, while the load waits for it; unlike
    // isMyConfigurationDone, the answer records no failure.
    virtual bool isDoneLineHigh() { return isMyConfigurationDone(); }
    virtual int initializeMyConfiguration() { return 0; }
    virtual void SetConfigurationAddress(void* address) { mpConfigAddress = address; }

    void* getConfigurationAddress() const { return mpConfigAddress; }
    CFPGAConf* getBroadcastMaster() const { return mpBroadcastMaster; }
    unsigned getDataSize() const { return mDataSize; }
    bool hasDataBuffer() const { return mpDataBuffer != nullptr; }

protected:
    std::list<CFPGAConf*> mMembers;  // not owned

private:
    bool waitForDone();

    bool mInBroadcast;
    bool mMasterAccepted;
    CFPGAConf* mpBroadcastMaster;
    unsigned mDataSize;
    char* mpDataBuffer;
    int mLoadResult;
    void* mpConfigAddress;
};

// Writes the data through the block's data port, 32 bits at a time when the
// port takes 32-bit writes, else a byte at a time.
class CFPGAConf32bit : public CFPGAConf {
public:
    // Sees every word that reaches the data port, with its width in bytes.
    typedef void (*DataPortObserver)(uint32_t value, unsigned width);

    explicit CFPGAConf32bit(BoardHardwareAssignmentType& board) : CFPGAConf(board) {}
    explicit CFPGAConf32bit(unsigned short* block) : CFPGAConf(block) {}

    int writeAllConfigurationData(void* data, unsigned size) override;
    virtual int writeAllConfigurationData(volatile void* block, void* data, unsigned size);

    static unsigned TestProgWriteSize(volatile uint32_t* block);
    int writeAllConfigurationData32(const unsigned char* data, unsigned size);
    int writeAllConfigurationData8(const unsigned char* data, unsigned size);
    static void setDataPortObserver(DataPortObserver observer);
};
