// The process-wide filter and printer of debug events. A reporting site
// asks isEnabled first and only then pays for report's formatting:
//   if (dbout->isEnabled(kDbgStartup, kSeverityError))
//       dbout->report(kDbgStartup, kSeverityError, __FILE__, __LINE__, "...", ...);
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Enums_fwd.h"

class CPelagorReportFacility;
class CMenuCallbacks;
class CDebugEventMenu;

// A code is a bit position in the 32-bit masks, so kDbgTest (6) is switched by bit 0x40. Codes 0
// to 31 use up the whole word: a 33rd event would wrap through the & 31 onto the bit of
// kDbgNullEvent, so the masks would have to grow first.
enum eDebugEventCodes : int {
    kDbgNullEvent = 0,
    kDbgConstruct = 1,
    kDbgDestruct = 2,
    kDbgStartup = 3,
    kDbgShutDown = 4,
    kDbgInitial = 5,
    kDbgTest = 6,
    kDbgVideoRef = 7,
    kDbgVITC = 8,
    kDbgSrcMachTx = 9,
    kDbgSrcMachRx = 10,
    kDbgSrcMachState = 11,
    kDbgSrcMachCfg = 12,
    kDbgCues = 13,
    kDbgXptOverrun = 14,
    kDbgLock = 15,
    kDbgLockStatus = 16,
    kDbgAlarms = 17,
    kDbgSNMPAlarm = 18,
    kDbgDevAddDel = 19,
    kDbgOnlineComm = 20,
    kDbgConfiguration = 21,
    kDbgAbnormal = 22,
    kDbgMonitor = 23,
    kDbgMonitorStatus = 24,
    kDbgMessageIdentifier = 25,
    kDbgRclTx = 26,
    kDbgRclRx = 27,
    kDbgCplTx = 28,
    kDbgCplRx = 29,
    kDbgWatchdog = 30,
    kDbgSNMPTrap = 31,
    kDbgNumEvents = 32,
};

// The order carries meaning, because the filter compares with >=: a threshold of kSeverityWarning
// (3) lets 3, 4 and 5 through and holds back 0 to 2.
enum eSeverityLevel : int {
    kSeverityNull = 0,
    kSeverityDebug = 1,
    kSeverityInfo = 2,
    kSeverityWarning = 3,
    kSeverityError = 4,
    kSeverityFatal = 5,
    kSeverityNumLevels = 6,
};

enum eDBDisplayFlags : int {
    kDisplayText = 0,
    kDisplayLevel = 1,
    kDisplayEventCode = 2,
    kDisplayFileLine = 3,
    kDisplayNumTypes = 4,
};

class CDebugEventOut {
public:
    static constexpr int kTextBytes = 2048;

    static CDebugEventOut* create();
    ~CDebugEventOut();

    CDebugEventOut(const CDebugEventOut&) = delete;
    CDebugEventOut& operator=(const CDebugEventOut&) = delete;

    // On every hot path: two relaxed loads and a compare.
    bool isEnabled(eDebugEventCodes event, eSeverityLevel severity) const {
        // The two relaxed loads are not ordered against each other, so just after a change a
        // caller may pair the new mask with the old threshold and get a stale answer. mMenuMask
        // plays no part in the decision.
        return ((mEventEnables.load(std::memory_order_relaxed) >> (event & 31)) & 1u) != 0 &&
               severity >= mThreshold.load(std::memory_order_relaxed);
    }
    bool isFlag(int code) const { return bitOf(mEventEnables, code); }
    bool isMasked(int code) const { return bitOf(mMenuMask, code); }
    bool isDisplayType(int type) const { return bitOf(mDisplayTypes, type); }
    bool isSeverityLevelOn(int severity) const { return severity >= mThreshold.load(); }
    // 0xF covers the bits of the four display types, 0 to 3. A fifth type needs a wider constant,
    // or it would not count as enabled here.
    bool isDisplayEnabled() const { return (mDisplayTypes.load() & 0xFu) != 0; }
    // Creates the report facility when it does not exist yet.
    bool isInited();
    eSeverityLevel getSeverityLevel() const { return mThreshold.load(); }
    void setSeverityLevel(eSeverityLevel severity) { mThreshold.store(severity); }

    void enableEvent(int code) { setBit(mEventEnables, code, true); }
    void disableEvent(int code) { setBit(mEventEnables, code, false); }
    void setMaskFlag(int code) { setBit(mMenuMask, code, true); }
    void enableDisplayType(int type) { setBit(mDisplayTypes, type, true); }
    void disableDisplayType(int type) { setBit(mDisplayTypes, type, false); }
    void toggleFlag(int code);
    void toggleDisplayType(int type);
    void setDefaultEvents();
    void setDefaultLevel();
    void setDefaultDisplayTypes();

    static bool isFlagInRange(int code) { return code >= 0 && code < kDbgNumEvents; }
    static bool isLevelInRange(int severity) {
        return severity >= 0 && severity < kSeverityNumLevels;
    }
    static bool isDisplayTypeInRange(int type) { return type >= 0 && type < kDisplayNumTypes; }
    static const char* getEventName(int code);
    static const char* getSeverityName(int severity);
    static const char* getDisplayTypeName(int type);

    // The format attribute counts the hidden this as argument 1, which makes format number 6 and
    // the first variable argument 7. A parameter added before format shifts both numbers.
    int report(eDebugEventCodes event, eSeverityLevel severity, const char* file,
               unsigned short line, const char* format, ...) __attribute__((format(printf, 6, 7)));
    // Prints the text whatever the switches say.
    void test(eDebugEventCodes event, eSeverityLevel severity, const char* text);

    // The console pages; later calls do nothing.
    void initMenu();
    bool isMenuCreated() const { return mpMenu != nullptr; }
    bool setDebugEventEnables(CMenuCallbacks& io);
    bool setSeverityLevel(CMenuCallbacks& io);
    bool setDisplayTypes(CMenuCallbacks& io);

private:
    CDebugEventOut();
    CPelagorReportFacility* facility();

    // A negative n reads as off. Values above 31 wrap, so 33 would test bit 1; isFlagInRange and
    // isDisplayTypeInRange tell whether a number is a real code.
    static bool bitOf(const std::atomic<uint32_t>& mask, int n) {
        return n >= 0 && ((mask.load() >> (n & 31)) & 1u) != 0;
    }
    // fetch_or and fetch_and change the bit in one atomic step, so two threads switching different
    // events cannot undo each other's change, as a separate load and store could.
    static void setBit(std::atomic<uint32_t>& mask, int n, bool on) {
        const uint32_t bit = 1u << (n & 31);
        if (on)
            mask.fetch_or(bit);
        else
            mask.fetch_and(~bit);
    }

    std::atomic<uint32_t> mDisplayTypes;
    std::atomic<uint32_t> mEventEnables;
    // Same bit layout as mEventEnables but kept apart: a bit set here does not by itself change
    // what isEnabled answers.
    std::atomic<uint32_t> mMenuMask;
    std::atomic<eSeverityLevel> mThreshold;
    std::atomic<CPelagorReportFacility*> mpFacility;
    CDebugEventMenu* mpMenu;
};

extern CDebugEventOut* dbout;
