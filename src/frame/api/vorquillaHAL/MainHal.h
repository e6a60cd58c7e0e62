// The hardware abstraction layer frame: the one object through which the
// control software reaches the hardware side as a whole, and its per-field
// hardware cycle.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalXpts.h"
#include "ids/FieldEnums.h"
#include "ids/PhysicalMEId.h"

class CGPIOutServices;
class CGPIInServices;
class CLEDServices;
class CSwitchServices;
class CMiscMEServices;
struct FrameEnvStatus_tag;
struct FrameAlarmStatus_tag;
struct FrameBoardStatus_tag;

// The HAL's reference type: the line standard with the 1080 scans apart.
enum eHalRefType : int {
    kHalRef525 = 0,
    kHalRef625 = 1,
    kHalRef720 = 2,
    kHalRef1080i = 3,
    kHalRef1080p = 4,
    kHalRef1080sF = 5,
};

enum InterruptID : int {
    kInterruptSerial = 0,
    kInterruptVBI = 1,
    kInterruptPowerFail = 2,
    kInterruptXptOverTemp = 3,
    kInterruptDMA0 = 4,
    kInterruptDMA1 = 5,
    kNumInterruptIDs = 6,
};

typedef int eSlotType;
struct InterruptRegsType;
typedef void (*InterruptHandlerType)();

class cHal {
public:
    static bool createInstance(eHalRefType refType);

    explicit cHal(eHalRefType refType);
    cHal();
    virtual ~cHal() = default;

    virtual int halInit();
    virtual int halClose() { return 1; }
    virtual unsigned short readRotarySwitch() { return 0; }
    virtual void enableSlowAccess() {}
    virtual void disableSlowAccess() {}
    virtual unsigned long returnSlowAccessCount() { return 0; }
    virtual void diagStrobeHigh(int kind);
    virtual void diagStrobeLow(int kind);
    virtual void writeTestPoint(unsigned short) {}
    virtual void setConfigurableAddresses();
    virtual unsigned long ReadMainProcBoardVersion() { return 0; }
    virtual unsigned long getBoardSpaceAddressBase() { return 0; }
    virtual unsigned long getBoardAddressOffset(eSlotType) { return 0; }
    virtual unsigned long getBoardsRegAddressOffset() { return 0; }
    virtual unsigned long getPICRegAddressOffset() { return 0; }
    virtual uint64_t GetRawGPIInputState() { return 0; }

    // The per-field cycle: transfers the register images, the GPI relay
    // words and every M/E's timing delay. Nothing before halInit.
    void halCalc();
    void halDump() { ++mDumpCount; }
    void halDumpMETimeZones() {}
    void halMonitorBoards() {}
    void halMonitorBoards(FrameEnvStatus_tag&, FrameAlarmStatus_tag&, FrameBoardStatus_tag*,
                          VidSyncStatus_tag&) {}
    uint32_t getDumpCount() const { return mDumpCount; }
    cHalXpts& getXpts() { return mXpts; }

    // Field parity, from the alternating field of the video reference.
    bool isField1();
    bool isField2();
    bool isCurrentField1();
    bool isCurrentField2();
    bool isOddField() { return isField1(); }

    uint64_t GetCurrGPIInput() const { return mGPIInputState.load(); }
    // The simulator's GPI contacts, which only the console closes: bit n is
    // input n + 1, set while closed. The field task reads them.
    void setSimulatedGPIInput(uint64_t closed) { mGPIInputState = closed; }

    unsigned long getAmountOfHeapAvail();
    bool isEnoughHeap(unsigned long n) { return n < getAmountOfHeapAvail(); }

    void setRefType(eHalRefType type) { mRefType = type; }
    // From a video status: the line standard, 1080 as interlaced.
    void setRefType(eRefType standard) { mRefType = static_cast<eHalRefType>(standard); }
    eHalRefType getRefType() const { return mRefType; }
    void setFrameRate(eVideoFrameRate rate) { mFrameRate = rate; }
    eVideoFrameRate getFrameRate() const { return mFrameRate; }

    // Operations with fixed results in this frame.
    bool isSlowAccessStuck() { return false; }
    void printFrameStatus();
    unsigned long getMaskFromSlot(eSlotType) { return 0; }
    bool hasOKPower(eSlotType) { return false; }
    bool isOK(eSlotType) { return true; }
    bool isInstalled(eSlotType) { return false; }
    bool ReadBoardVersion(eSlotType) { return false; }
    bool isDumpingToHW() { return false; }
    void dumpToDPRam() {}
    void dumpToHW() {}
    void dumpRegs() {}
    unsigned short getPICcmd() { return 0; }
    unsigned short getPICstatus() { return 0; }
    unsigned short getPICEnable() { return 0; }
    void writePIC_EOI(unsigned short) {}
    void enablePIC(unsigned short) {}
    void printPIC();
    void printPICmapping();
    void writePICMapping(unsigned short, unsigned short);
    int loadFPGAs() { return 0; }
    int initPCIDevices() { return 0; }
    int memoryTest(unsigned long*, unsigned long) { return 0; }

    static bool halInitDone;
    static int gMEProcAutoStart;

protected:
    // The GPI outputs and the M/E time zones of the cycle; CMainHal has them.
    virtual void transferGPIAndTimeZones() {}

    cHalXpts mXpts;
    eHalRefType mRefType;
    eVideoFrameRate mFrameRate;
    uint32_t mDumpCount;
    std::atomic<uint64_t> mGPIInputState;

private:
    static cHal* mThis;
};

class CInterruptCtrl {
public:
    explicit CInterruptCtrl(InterruptRegsType* regs = nullptr);
    virtual ~CInterruptCtrl() = default;
    virtual int intIDToIrq(InterruptID id);

    void setInterruptRegsAddr(InterruptRegsType* regs) { mpRegs = regs; }
    int setInterruptHandler(InterruptID, InterruptHandlerType) { return 0; }
    int restoreInterrupt(InterruptID) { return 0; }
    int startInterrupt(InterruptID) { return 0; }
    int endInterrupt(InterruptID) { return 0; }
    void enable(InterruptID) {}
    void disable(InterruptID) {}
    void routeIntToIRQ(InterruptID, int) {}
    void routeInterrupts();

    // One line of the interrupt statistics per call; *line becomes -1
    // after the last.
    void intCountsInfoGet(int* line, char* buf, unsigned size);
    void imageTransferTimingInfoGet(int& line, char* buf, unsigned size);

private:
    InterruptRegsType* mpRegs;
    uint16_t mIrq[kNumInterruptIDs];
};

class cFpgaStatus {
public:
    virtual ~cFpgaStatus() = default;
    virtual bool isReadyForLoad() { return false; }
    virtual bool isPgmDoneSet() { return false; }
};

class CMainHal : public cHal, public CInterruptCtrl, public cFpgaStatus {
public:
    // False, and nothing done, when the singleton exists.
    static bool createInstance(eHalRefType refType);
    static cHal* getInstance();
    // Forgets the singleton after its owner deleted it.
    static void releaseInstance();

    ~CMainHal() override;

    int halInit() override;
    unsigned short readRotarySwitch() override;
    unsigned long returnSlowAccessCount() override { return mSlowAccessCount; }
    void diagStrobeHigh(int) override {}
    void diagStrobeLow(int) override {}
    void setConfigurableAddresses() override {}
    bool isReadyForLoad() override { return true; }
    bool isPgmDoneSet() override { return false; }

    // Relay countdowns in fields: 0 to 39 one relay, 40 all; others ignored.
    void gpiTrigger(eGPIOutType out, unsigned short fields);
    // Once per field: drives the relays, then counts down.
    void gpiOutput();
    int gpiRelayState(int relay) const;

    void setActivityLEDs(unsigned short values, unsigned short mask);
    void enableActivityLEDs(bool) {}
    void enableMeViewer(bool on);

    static void imageTransferCompletionFcn(void* context);

protected:
    void transferGPIAndTimeZones() override;

private:
    explicit CMainHal(eHalRefType refType);

    static CMainHal* mStaticThis;
    static uint32_t mSlowAccessCount;

    uint16_t mGPITriggerCount[kNumGPIOutRelays];
    int32_t mGPIRelayState[kNumGPIOutRelays];
};

// The HAL as the application made it.
extern cHal* pTheHal;

// The HAL frame's global services; null until it is created.
extern CGPIOutServices* pGPIOutServices;
extern CGPIInServices* pGPIInServices;
extern CLEDServices* pLEDServices;
extern CSwitchServices* pSwitchServices;
extern CMiscMEServices* pMiscMEService[kNumPhysicalMEIds];

// The controller's interrupt controller registers; in this frame all three
// bases are one dummy word.
class CInterruptServices {
public:
    volatile uint16_t* getEnableBase();
    volatile uint16_t* getCommandBase();
    volatile uint16_t* getStatusBase();
    int getN_UARTs() const { return 8; }
    int getN_HDLCs() const { return 0; }
    int getNTimers() const { return 1; }
    void allEnablesClear() {}
};
