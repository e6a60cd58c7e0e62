/*
 * Brings up the frame's global services and runs the hardware cycle of each field. Constructing a
 * CMainHal fills the service pointers, halInit then hooks up the DMA interrupt and the transfer
 * callback, and from there halCalc moves the register images, followed by the relay words and M/E
 * time zones through a virtual step. The transfer callback closes the timing that halCalc opened.
 * Relay pulses are counted down separately by gpiOutput. The file also formats interrupt
 * statistics, whose counters are shared by the whole process.
 */
#include "frame/api/vorquillaHAL/MainHal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/FieldRateTask.h"
#include "frame/api/HardwareSupport/DMAControl.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaHAL/GPIInServices.h"
#include "frame/api/vorquillaHAL/GPIOutServices.h"
#include "frame/api/vorquillaHAL/LEDServices.h"
#include "frame/api/vorquillaHAL/MiscMEServices.h"
#include "frame/api/vorquillaHAL/RelayNumbering.h"
#include "frame/api/vorquillaHAL/SwitchServices.h"
#include "platform/MemoryStatus.h"
#include "runtime/DeltaTime.h"

cHal* pTheHal = nullptr;
CGPIOutServices* pGPIOutServices = nullptr;
CGPIInServices* pGPIInServices = nullptr;
CLEDServices* pLEDServices = nullptr;
CSwitchServices* pSwitchServices = nullptr;
CMiscMEServices* pMiscMEService[kNumPhysicalMEIds] = {};

bool cHal::halInitDone = false;
int cHal::gMEProcAutoStart = 0;
cHal* cHal::mThis = nullptr;
CMainHal* CMainHal::mStaticThis = nullptr;
uint32_t CMainHal::mSlowAccessCount = 0;

namespace {

// Only the 625 reference gives 50; 720 and all the 1080 types start at 60. halInit applies this
// again, so a rate set through setFrameRate before it is lost.
eVideoFrameRate rateFor(eHalRefType type) {
    return type == kHalRef625 ? kFrameRate50 : kFrameRate60;
}

struct InterruptInfo {
    void (*reset)();
    long runCount;
    long skipCount;
    const char* name;
};

void resetUART() {}

unsigned long gIrqNum = 0;
unsigned long gIsrRunCount = 0;
// Rows follow the order of InterruptID, and intCountsInfoGet finds them by position, so a new
// interrupt needs its row at the matching place.
InterruptInfo gInterruptInfo[kNumInterruptIDs] = {
    {resetUART, 0, 0, "Serial"},         {nullptr, 0, 0, "VBI"},
    {nullptr, 0, 0, "Power Fail"},       {nullptr, 0, 0, "XPT Over Temp"},
    {nullptr, 0, 0, "DMA 0 Completion"}, {nullptr, 0, 0, "DMA 1 Completion"},
};

// Bits the diagnostic strobes drive, kinds 3 to 6.
uint16_t strobeBit(int kind) {
    // Kind 3 gives 0x1000, kind 4 0x2000, up to 0x8000 for kind 6. Any other kind gives 0, which
    // makes the strobe functions write nothing.
    return (kind >= 3 && kind <= 6) ? static_cast<uint16_t>(0x1000 << (kind - 3)) : 0;
}

// Construction of a service that may fail without ending the process.
template <class T, class... A>
T* make(A... args) {
    // A failed allocation comes back as null, so the caller decides whether the service is
    // essential.
    return new (std::nothrow) T(args...);
}

}  // namespace

// ---- cHal ------------------------------------------------------------------------

cHal::cHal(eHalRefType refType)
    : mRefType(refType), mFrameRate(rateFor(refType)), mDumpCount(0), mGPIInputState(0) {}

cHal::cHal() : mRefType(kHalRef720), mFrameRate(kFrameRate60), mDumpCount(0), mGPIInputState(0) {}

// This singleton is separate from the one CMainHal keeps; making a CMainHal leaves mThis alone.
bool cHal::createInstance(eHalRefType refType) {
    if (mThis)
        return false;
    mThis = new cHal(refType);
    return true;
}

// The address setup is a virtual call, so a derived HAL supplies its own. The flag set here is
// static and is what lets halCalc start working.
int cHal::halInit() {
    setConfigurableAddresses();
    mFrameRate = rateFor(mRefType);
    halInitDone = true;
    if (gMEProcAutoStart == 1)
        dumpToDPRam();
    return 1;
}

void cHal::setConfigurableAddresses() {
    std::printf("*** cHal::setConfigurableAddresses called unexpectedly\n");
}

void cHal::printFrameStatus() {
    std::printf("*** cHal::printFrameStatus called unexpectedly\n");
}

void cHal::printPIC() {
    std::printf("(%s:%d) PIC not initialized\n", "VorquillaHal", __LINE__);
}

void cHal::printPICmapping() {
    std::printf("(%s:%d) PIC not initialized\n", "VorquillaHal", __LINE__);
}

void cHal::writePICMapping(unsigned short, unsigned short) {
    std::printf("(%s:%d) PIC not initialized\n", "VorquillaHal", __LINE__);
}

// The strobe bit is merged into the rotary switch reading, so the other bits of the test point
// word follow the switch: a reading of 5 with kind 4 writes 0x2005.
void cHal::diagStrobeHigh(int kind) {
    uint16_t bit = strobeBit(kind);
    if (bit)
        writeTestPoint(static_cast<uint16_t>(readRotarySwitch() | bit));
}

void cHal::diagStrobeLow(int kind) {
    uint16_t bit = strobeBit(kind);
    if (bit)
        writeTestPoint(static_cast<uint16_t>(readRotarySwitch() & ~bit));
}

void cHal::halCalc() {
    if (!halInitDone)
        return;
    gFRHalCalcTimer01.start();
    // Timer 01 covers just the transfer call, while timer 02 runs on until
    // imageTransferCompletionFcn stops it. It must therefore be started before the transfer is.
    gFRHalCalcTimer02.start();
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    gFRHalCalcTimer01.stop();
    transferGPIAndTimeZones();
}

// The isCurrent pair reads the same value with the opposite sense. An alternating field of 1 makes
// isField1 and isCurrentField2 true; 0 makes isField2 and isCurrentField1 true.
bool cHal::isField1() {
    static CVideoReference ref;
    return ref.getAlternatingField() == 1;
}

bool cHal::isField2() {
    static CVideoReference ref;
    return ref.getAlternatingField() == 0;
}

bool cHal::isCurrentField1() {
    static CVideoReference ref;
    return ref.getAlternatingField() == 0;
}

bool cHal::isCurrentField2() {
    static CVideoReference ref;
    return ref.getAlternatingField() == 1;
}

// A failed query reports 0, which makes isEnoughHeap false for every size.
unsigned long cHal::getAmountOfHeapAvail() {
    plat::MemoryStatus status{};
    if (!plat::globalMemoryStatus(status))
        return 0;
    return static_cast<unsigned long>(status.availPageFile);
}

// ---- CInterruptCtrl ----------------------------------------------------------

CInterruptCtrl::CInterruptCtrl(InterruptRegsType* regs) : mpRegs(regs), mIrq{} {
    // The counters belong to the file, not to the object, so constructing another controller
    // clears the statistics of all.
    gIrqNum = 0;
    gIsrRunCount = 0;
    for (InterruptInfo& i : gInterruptInfo)
        i.runCount = i.skipCount = 0;
}

int CInterruptCtrl::intIDToIrq(InterruptID id) {
    return (id >= 0 && id < kNumInterruptIDs) ? mIrq[id] : 0;
}

void CInterruptCtrl::routeInterrupts() {
    for (int i = 0; i < kNumInterruptIDs; ++i)
        routeIntToIRQ(static_cast<InterruptID>(i), 9);
}

void CInterruptCtrl::intCountsInfoGet(int* line, char* buf, unsigned size) {
    if (!line || !buf || size == 0)
        return;
    if (*line == 0) {
        std::snprintf(buf, size, "IRQ: %d\n", static_cast<int>(gIrqNum));
    } else if (*line == 1) {
        std::snprintf(buf, size, "isrRunCount: %8ld\n", static_cast<long>(gIsrRunCount));
    } else if (*line >= 2 && *line <= 7) {
        const InterruptInfo& i = gInterruptInfo[*line - 2];
        std::snprintf(buf, size, "   runCount: %8ld, skipCount: %8ld    %s\n", i.runCount,
                      i.skipCount, i.name);
    } else {
        buf[0] = '\0';
        *line = -1;
        return;
    }
    ++*line;
}

void CInterruptCtrl::imageTransferTimingInfoGet(int& line, char* buf, unsigned size) {
    if (!buf || size == 0)
        return;
    if (line == 0) {
        std::snprintf(buf, size, "Image Transfer: timings not gathered\n");
        line = 1;
        return;
    }
    buf[0] = '\0';
    line = -1;
}

// ---- CMainHal ----------------------------------------------------------------

CMainHal::CMainHal(eHalRefType refType) : cHal(refType), mGPITriggerCount{}, mGPIRelayState{} {
    // The GPI and switch services are essential and end the process when they cannot be made. The
    // LED and M/E services are not, so code using those must test their pointers.
    pGPIOutServices = make<CGPIOutServices>();
    if (!pGPIOutServices) {
        std::printf("CMainHal::CMainHal: The GPI Out services were not created\n");
        std::exit(1);
    }
    pGPIOutServices->clearRelays();
    pGPIInServices = make<CGPIInServices>();
    if (!pGPIInServices) {
        std::printf("CMainHal::CMainHal: The GPI In services were not created\n");
        std::exit(1);
    }
    pLEDServices = make<CLEDServices>();
    if (!pLEDServices)
        std::printf("CMainHal::CMainHal: The LED services were not created\n");
    pSwitchServices = make<CSwitchServices>();
    if (!pSwitchServices) {
        std::printf("CMainHal::CMainHal: The switch services were not created\n");
        std::exit(1);
    }
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        // Kept from an earlier HAL of this process: they are never deleted.
        if (!pMiscMEService[me])
            pMiscMEService[me] = make<CMiscMEServices>(static_cast<ePhysicalMEId>(me));
        if (!pMiscMEService[me])
            std::printf("CMainHal::CMainHal: The CMiscMEServices were not created\n");
    }
}

// The pointers are nulled after the deletes because they are global and outlive this object;
// readRotarySwitch, for one, tests its pointer and then returns 0.
CMainHal::~CMainHal() {
    delete pGPIOutServices;
    delete pGPIInServices;
    delete pLEDServices;
    delete pSwitchServices;
    pGPIOutServices = nullptr;
    pGPIInServices = nullptr;
    pLEDServices = nullptr;
    pSwitchServices = nullptr;
    if (mStaticThis == this)
        mStaticThis = nullptr;
}

bool CMainHal::createInstance(eHalRefType refType) {
    if (mStaticThis)
        return false;
    mStaticThis = new CMainHal(refType);
    mSlowAccessCount = 0;
    return true;
}

cHal* CMainHal::getInstance() {
    return mStaticThis;
}

void CMainHal::releaseInstance() {
    mStaticThis = nullptr;
}

// The fault LED is lit for the length of the initialisation. DMA or callback trouble is only
// printed: the result is that of cHal::halInit.
int CMainHal::halInit() {
    if (pLEDServices)
        pLEDServices->faultLEDOn();
    int result = cHal::halInit();
    CDMAControl* dma = CFPGA_IOServices::DMAControlGet();
    if (!dma) {
        std::printf("CMainHal::halInit(): Could not get DMA ISR address\n");
    } else if (DMAInterruptRoutine isr = dma->DMAISRGet()) {
        setInterruptHandler(static_cast<InterruptID>(dma->DMAInterruptIDGet()), isr);
    } else {
        std::printf("CMainHal::halInit(): DMA ISR address is 0\n");
    }
    // The callback ignores its context, as the timer it stops is global.
    if (!CFPGA_IOServices::imageTransferCompletionCallbackSet(&imageTransferCompletionFcn, this))
        std::printf("CMainHal::halInit: Image Transfer callback could not be set\n");
    if (pLEDServices)
        pLEDServices->faultLEDOff();
    for (uint16_t& count : mGPITriggerCount)
        count = 0;
    return result;
}

unsigned short CMainHal::readRotarySwitch() {
    return pSwitchServices ? pSwitchServices->readRotarySwitch() : 0;
}

void CMainHal::imageTransferCompletionFcn(void*) {
    gFRHalCalcTimer02.stop();
}

void CMainHal::transferGPIAndTimeZones() {
    pGPIOutServices->transferRelayCtrl();
    CMiscMEServices::transferTimeZones(pMiscMEService, kNumPhysicalMEIds);
}

// A new count replaces what is left of the old one, so a trigger with 0 fields cuts a running
// pulse short.
void CMainHal::gpiTrigger(eGPIOutType out, unsigned short fields) {
    if (out >= 0 && out < kNumGPIOutRelays) {
        mGPITriggerCount[out] = fields;
    } else if (out == kGPIOutAll) {
        for (uint16_t& count : mGPITriggerCount)
            count = fields;
    }
}

// Drives the states worked out by the previous call, then prepares those for the next, so a pulse
// starts one call late but keeps its length. With a trigger of 2, the first call still drives the
// relay open, the second and third drive it closed, and the fourth opens it again.
void CMainHal::gpiOutput() {
    // A board's relays as one word write, not a look-up of it for each.
    constexpr int kPerBoard = static_cast<int>(kGPIOutRelays.perBoard);
    for (int first = 0; first < kNumGPIOutRelays; first += kPerBoard) {
        uint32_t closed = 0;
        for (int k = 0; k < kPerBoard && first + k < kNumGPIOutRelays; ++k)
            if (mGPIRelayState[first + k] == 1)
                closed |= 1u << k;
        // Relays are numbered from 1 here, and bit k of the word is relay first + k + 1. The
        // minimum shortens the last group when the relays do not fill a board.
        pGPIOutServices->setRelays(static_cast<unsigned long>(first + 1),
                                   std::min(kPerBoard, kNumGPIOutRelays - first), closed);
    }
    for (int i = 0; i < kNumGPIOutRelays; ++i) {
        if (mGPITriggerCount[i] != 0) {
            mGPIRelayState[i] = 1;
            --mGPITriggerCount[i];
        } else {
            mGPIRelayState[i] = 0;
        }
    }
}

// After gpiOutput this is the state its next call will drive, not the one just sent. Relays out of
// range read as 0.
int CMainHal::gpiRelayState(int relay) const {
    return (relay >= 0 && relay < kNumGPIOutRelays) ? mGPIRelayState[relay] : 0;
}

// LEDs outside the mask keep their state. Given at least three LEDs, values 0x5 with mask 0x7
// light 0 and 2 and put out 1.
void CMainHal::setActivityLEDs(unsigned short values, unsigned short mask) {
    if (!pLEDServices)
        return;
    unsigned short n = pLEDServices->getNActivityLEDs();
    for (unsigned short i = 0; i < n && i < 16; ++i) {
        unsigned short bit = static_cast<unsigned short>(1u << i);
        if (!(mask & bit))
            continue;
        if (values & bit)
            pLEDServices->activityLEDOn(i);
        else
            pLEDServices->activityLEDOff(i);
    }
}

void CMainHal::enableMeViewer(bool on) {
    for (CMiscMEServices* s : pMiscMEService)
        if (s)
            s->enableMeViewer(on);
}

// ---- CInterruptServices --------------------------------------------------------

namespace {
volatile uint16_t dummy_PIC_BASE = 0;
}

// All three accessors return the same address, so a value written through one is read back through
// the others.
volatile uint16_t* CInterruptServices::getEnableBase() {
    return &dummy_PIC_BASE;
}

volatile uint16_t* CInterruptServices::getCommandBase() {
    return &dummy_PIC_BASE;
}

volatile uint16_t* CInterruptServices::getStatusBase() {
    return &dummy_PIC_BASE;
}
