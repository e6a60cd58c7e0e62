/*
 * Builds debug lines from an event, a severity, a source position and a text, and sends them to a
 * report facility made on first use. One reporter serves the whole process; its event bits,
 * display bits and severity threshold are atomics that the reporting threads and the console pages
 * share. Callers ask isEnabled before they call report, which does not test the event or the
 * threshold itself. The console pages redraw after each reply and change those settings at once;
 * initMenu hangs them in the menu tree.
 */
#include "frame/mainframe/api/SysManage/DebugEventOut.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/MonitorRegistry.h"
#include "platform/Time.h"
#include "runtime/ConsolePage.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/menutree.h"

namespace {
const char* const kFile = "frame\\mainframe\\api\\SysManage\\DebugEventOut.cpp";

// Indexed by event code, so the order must follow the enum. The 32 names match the 32 bits of the
// enable mask; one more code would need a wider mask.
const char* const kEventNames[kDbgNumEvents] = {
    "NullEvent",      "Construct",
    "Destruct",       "Startup",
    "ShutDown",       "Initial",
    "Test",           "Video Ref",
    "VITC",           "Src Mach Tx",
    "Src Mach Rx",    "Src Mach State",
    "Src Mach Cfg",   "Cues",
    "Xpt Overrun",    "Lock",
    "Lock Status",    "Alarms",
    "SNMPAlarm",      "DevAddDel",
    "OnlineComm",     "Configuration",
    "Abnormal",       "Monitor",
    "Monitor Status", "Message Identifier",
    "RCL Tx",         "RCL Rx",
    "CPL Tx",         "CPL Rx",
    "Watchdog",       "SNMP Trap",
};
const char* const kSeverityNames[kSeverityNumLevels] = {"Null",    "Debug", "Info",
                                                        "Warning", "Error", "Fatal"};
const char* const kDisplayNames[kDisplayNumTypes] = {"Text", "Level", "Event Code",
                                                     "File & Line #"};
// Each letter stands at the index of its display type: T is 0, Text, and F is 3, File & Line #.
const char kDisplayLetters[] = "TLEF";
// The blank fills index 0, Null, which cannot be chosen. Debug answers to T, as d means Set
// Default on that page.
const char kSeverityLetters[] = " TIWEF";

// n must lie in 0 to 31, so the toggles check the range before they call it.
constexpr uint32_t bit(int n) {
    return 1u << n;
}
constexpr uint32_t kDefaultEvents = bit(kDbgConstruct) | bit(kDbgDestruct) | bit(kDbgStartup) |
                                    bit(kDbgShutDown) | bit(kDbgInitial) | bit(kDbgAbnormal);
constexpr uint32_t kDefaultDisplay = bit(kDisplayText);
// The numbers are indexes into kEventNames, such as 8 for VITC and 14 for Xpt Overrun.
constexpr uint32_t kDefaultMenuMask = bit(8) | bit(14) | bit(15) | bit(16) | bit(17) | bit(18) |
                                      bit(19) | bit(20) | bit(23) | bit(24) | bit(25) | bit(28) |
                                      bit(29) | bit(30) | bit(31);
constexpr eSeverityLevel kDefaultLevel = kSeverityWarning;

// A reply of the page; false when the console input has ended.
bool ask(CMenuCallbacks& io, const char* prompt, std::string& reply) {
    return console::ask(&io, prompt, reply, 5);
}

bool isExit(const std::string& reply) {
    // For an empty string reply[0] is the null character, so an empty reply is neither exit nor
    // default.
    return reply[0] == 'x' || reply[0] == 'X';
}
bool isDefault(const std::string& reply) {
    return reply[0] == 'd' || reply[0] == 'D';
}

// The index of the reply's letter in letters (case-blind), or -1.
int letterIndex(const char* letters, char reply) {
    // Both must be turned away here: strchr would find the terminator of any list, and the blank
    // is a real entry of kSeverityLetters. As an example, 'e' gives 2 in "TLEF" and 4 in " TIWEF".
    if (reply == '\0' || reply == ' ')
        return -1;
    const char up = static_cast<char>(reply >= 'a' && reply <= 'z' ? reply - 'a' + 'A' : reply);
    const char* at = std::strchr(letters, up);
    return at ? static_cast<int>(at - letters) : -1;
}

// Appends text to line[0..size) at used; cut where it does not fit.
void append(char* line, size_t size, size_t& used, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void append(char* line, size_t size, size_t& used, const char* format, ...) {
    // Once only the byte for the terminator is left, further pieces are dropped.
    if (used + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line + used, size - used, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would need, so the sum is limited. With size
    // 160, used 150 and a piece of 20, used becomes 159 and not 170.
    if (n > 0)
        used = used + static_cast<size_t>(n) < size ? used + static_cast<size_t>(n) : size - 1;
}
}  // namespace

// The three console pages, each forwarding to the one reporter.
class CDebugEventMenu {
public:
    void init();

private:
    static bool events(CMenuCallbacks& io, void*) {
        return CDebugEventOut::create()->setDebugEventEnables(io);
    }
    static bool level(CMenuCallbacks& io, void*) {
        return CDebugEventOut::create()->setSeverityLevel(io);
    }
    static bool display(CMenuCallbacks& io, void*) {
        return CDebugEventOut::create()->setDisplayTypes(io);
    }

    // Members and not locals, because the menu items are given their addresses; this object has to
    // live as long as the menu.
    CMenuCallback_T<CDebugEventMenu> mEventsCB;
    CMenuCallback_T<CDebugEventMenu> mLevelCB;
    CMenuCallback_T<CDebugEventMenu> mDisplayCB;
};

void CDebugEventMenu::init() {
    // The Debug branch must already be in the tree; otherwise a message is printed and no page is
    // added.
    const unsigned long debug = CMonitorRegistry::findBranch("Debug");
    if (debug == CMenuTree::kBranchNone) {
        std::printf("CDebugEventMenu::init: Could not create the Debug Event menu.\n");
        return;
    }
    const unsigned long branch =
        CMonitorRegistry::addSubMenu(debug, "", "Debug Event Control", nullptr);
    if (branch == CMenuTree::kBranchNone) {
        std::printf("CDebugEventMenu::init: Could not create the Debug Event menu.\n");
        return;
    }
    struct Page {
        const char* name;
        CMenuCallback_T<CDebugEventMenu>* cb;
        bool (*fn)(CMenuCallbacks&, void*);
    };
    const Page pages[] = {{"Set Event Enables", &mEventsCB, &events},
                          {"Set Event Level", &mLevelCB, &level},
                          {"Set Display Format", &mDisplayCB, &display}};
    for (const Page& p : pages) {
        // The function is set before the item is added, so the tree never gets a callback without
        // one.
        p.cb->setCallback(p.fn, nullptr);
        MenuItemType item;
        item.entryName = p.name;
        item.pCallback = p.cb;
        CMonitorRegistry::addMenu(branch, item);
    }
    CDebugEventOut* out = CDebugEventOut::create();
    if (out->isEnabled(kDbgInitial, kSeverityInfo))
        out->report(kDbgInitial, kSeverityInfo, kFile, __LINE__, "Debug Event Menus Initialized");
}

// Makes the reporter during static initialisation at the latest; an earlier initialiser that calls
// create() gets the same object.
CDebugEventOut* dbout = CDebugEventOut::create();

CDebugEventOut* CDebugEventOut::create() {
    // Built on the first call, with concurrent first calls held back by the language, and never
    // deleted, so code that runs at process exit can still report.
    static CDebugEventOut* sInstance = new CDebugEventOut();
    return sInstance;
}

CDebugEventOut::CDebugEventOut()
    : mDisplayTypes(kDefaultDisplay),
      mEventEnables(kDefaultEvents),
      mMenuMask(kDefaultMenuMask),
      mThreshold(kDefaultLevel),
      mpFacility(nullptr),
      mpMenu(nullptr) {}

CDebugEventOut::~CDebugEventOut() {
    delete mpMenu;
    delete mpFacility.load();
}

const char* CDebugEventOut::getEventName(int code) {
    // A code out of range gives an empty string, not null, so the result can be printed directly.
    return isFlagInRange(code) ? kEventNames[code] : "";
}

const char* CDebugEventOut::getSeverityName(int severity) {
    return isLevelInRange(severity) ? kSeverityNames[severity] : "";
}

const char* CDebugEventOut::getDisplayTypeName(int type) {
    return isDisplayTypeInRange(type) ? kDisplayNames[type] : "";
}

CPelagorReportFacility* CDebugEventOut::facility() {
    CPelagorReportFacility* f = mpFacility.load(std::memory_order_acquire);
    if (f)
        return f;
    // Two first reports at once: one facility wins, the other is dropped.
    CPelagorReportFacility* made = new CPelagorReportFacility(nullptr);
    // When another thread was first, the exchange fails and loads that thread's facility into f,
    // which is returned below.
    if (mpFacility.compare_exchange_strong(f, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return f;
}

bool CDebugEventOut::isInited() {
    // Asking also creates the facility if there is none yet.
    return facility() != nullptr;
}

void CDebugEventOut::toggleFlag(int code) {
    // The exclusive or flips the bit in one atomic step, so toggles from two threads are not lost.
    // A code out of range changes nothing.
    if (isFlagInRange(code))
        mEventEnables.fetch_xor(bit(code));
}

void CDebugEventOut::toggleDisplayType(int type) {
    if (isDisplayTypeInRange(type))
        mDisplayTypes.fetch_xor(bit(type));
}

void CDebugEventOut::setDefaultEvents() {
    mEventEnables.store(0);
    mEventEnables.store(kDefaultEvents);
}

void CDebugEventOut::setDefaultLevel() {
    mThreshold.store(kSeverityNull);
    mThreshold.store(kDefaultLevel);
}

void CDebugEventOut::setDefaultDisplayTypes() {
    mDisplayTypes.store(0);
    mDisplayTypes.store(kDefaultDisplay);
}

// Returns 0 on every path, so the result does not tell whether a line went out. The line starts
// with a head in ## marks, followed by the text if Text is on.
int CDebugEventOut::report(eDebugEventCodes event, eSeverityLevel severity, const char* file,
                           unsigned short line, const char* format, ...) {
    char text[kTextBytes];
    va_list args;
    va_start(args, format);
    // A null format counts as a failed one.
    const int n = format ? std::vsnprintf(text, sizeof text, format, args) : -1;
    va_end(args);
    // False for text that is empty, failed or too long for the buffer.
    const bool usable = n > 0 && n < kTextBytes;
    const uint32_t display = mDisplayTypes.load();
    const bool textOn = (display & bit(kDisplayText)) != 0;
    // With Text on, unusable text drops the whole report; with Text off the head is still sent.
    // Nothing is sent when all four display types are off.
    if ((!usable && textOn) || (display & 0xFu) == 0)
        return 0;
    CPelagorReportFacility* out = facility();
    if (!out)
        return 0;

    const bool levelOn = (display & bit(kDisplayLevel)) != 0 && isLevelInRange(severity);
    char head[160];
    size_t used = 0;
    append(head, sizeof head, used, "##");
    bool eventWritten = false;
    // Event and level share one pair of brackets. For RCL Rx and Error the head becomes "## [RCL
    // Rx,Error]", with the event alone "## [RCL Rx]", and with the level alone "## [Error]".
    if ((display & bit(kDisplayEventCode)) && isFlagInRange(event)) {
        append(head, sizeof head, used, " [%s", kEventNames[event]);
        eventWritten = true;
        if (!levelOn)
            append(head, sizeof head, used, "]");
    }
    if (levelOn)
        append(head, sizeof head, used, "%s%s]", eventWritten ? "," : " [",
               kSeverityNames[severity]);
    if (display & bit(kDisplayFileLine)) {
        const char* name = file ? file : "";
        // Keeps what follows the last backslash; a path written with forward slashes is printed
        // whole.
        if (const char* cut = std::strrchr(name, '\\'))
            name = cut + 1;
        append(head, sizeof head, used, " %s:%u", name, static_cast<unsigned>(line));
    }
    append(head, sizeof head, used, " #");

    // Debug reports go out as informational ones.
    const eReportingLevel level = severity == kSeverityDebug
                                      ? kReportInformation
                                      : static_cast<eReportingLevel>(static_cast<int>(severity));
    // The pieces go in as arguments, never as the format: a file name or
    // text may hold a '%'.
    if (textOn) {
        // With all four types on, the head is closed with a second # and the text goes on a line
        // of its own that starts with ##.
        const bool all = (display & 0xFu) == 0xFu;
        out->report(level, "%s%s%s", head, all ? "#\n## " : "", text);
    } else {
        out->report(level, "%s", head);
    }
    return 0;
}

void CDebugEventOut::test(eDebugEventCodes event, eSeverityLevel severity, const char* text) {
    // Both settings belong to the whole process, so they are saved here and put back after the
    // report; until then other threads are filtered by the test's values too.
    const uint32_t events = mEventEnables.load();
    const eSeverityLevel threshold = mThreshold.load();
    enableEvent(event);
    mThreshold.store(severity);
    report(event, severity, kFile, __LINE__, "%s", text ? text : "");
    mEventEnables.store(events);
    mThreshold.store(threshold);
}

void CDebugEventOut::initMenu() {
    // A second call would otherwise add the pages to the tree again.
    if (mpMenu)
        return;
    mpMenu = new CDebugEventMenu();
    mpMenu->init();
}

// Stays in the page until the user exits or the console input ends, and returns true in both
// cases.
bool CDebugEventOut::setDebugEventEnables(CMenuCallbacks& io) {
    for (;;) {
        io.writeString("Debug Event Enables:\n");
        int listed = 0;
        char text[96];
        // Begins at 1, which leaves NullEvent off the page.
        for (int code = 1; code < kDbgNumEvents; ++code) {
            if (isMasked(code))
                continue;
            // Names are padded or cut to 14 characters, so "Message Identifier" shows as "Message
            // Identi". Codes up to 9 get an extra blank to line up with two-digit ones.
            std::snprintf(text, sizeof text, " [%d]%s - %14.14s = %s", code, code <= 9 ? " " : "",
                          kEventNames[code], isFlag(code) ? "on " : "off");
            io.writeString(text);
            ++listed;
            // Columns follow the number of entries shown, not the code, because masked codes leave
            // gaps.
            if (listed % 2 == 0)
                io.writeString("\n");
            else if (code != kDbgNumEvents - 1)
                io.writeString(",");
        }
        // An odd number of entries leaves the last row open.
        if (listed % 2 != 0)
            io.writeString("\n");
        std::snprintf(text, sizeof text, " [d]  - %14.14s,      ", "Set Defaults");
        io.writeString(text);
        io.writeString(" [x]  - Exit\n");
        std::string reply;
        if (!ask(io, "Select event number to toggle", reply) || isExit(reply))
            return true;
        if (isDefault(reply))
            setDefaultEvents();
        else
            toggleFlag(std::atoi(reply.c_str()));
    }
}

bool CDebugEventOut::setSeverityLevel(CMenuCallbacks& io) {
    for (;;) {
        io.writeString("Debug Severity Levels:\n");
        const int threshold = mThreshold.load();
        char text[64];
        for (int s = kSeverityDebug; s <= kSeverityFatal; ++s) {
            // With the threshold at Warning, Debug and Info show off, Warning shows Current, and
            // Error and Fatal show on.
            std::snprintf(text, sizeof text, " [%c] - %8.8s%s", kSeverityLetters[s],
                          kSeverityNames[s],
                          s == threshold  ? " = Current"
                          : s > threshold ? " = on"
                                          : " = off");
            io.writeString(text);
            // Even levels stand in the right column and end the row, while Fatal stands alone in
            // the last one.
            if (s % 2 == 0) {
                io.writeString("\n");
            } else if (s != kSeverityFatal) {
                io.writeString(",");
                if (s > threshold)
                    io.writeString(" ");
                // An odd threshold puts " = Current" in the left column. It is 4 characters longer
                // than " = off", so the other rows get 4 blanks to keep the right column straight.
                if (threshold % 2 != 0 && threshold != s)
                    io.writeString("    ");
            }
        }
        io.writeString("\n");
        std::snprintf(text, sizeof text, " [d] - %12.12s,", "Set Default");
        io.writeString(text);
        if (threshold % 2 != 0)
            io.writeString("    ");
        io.writeString("   [x] - Exit\n");
        std::string reply;
        if (!ask(io, "Select severity level to report", reply) || isExit(reply))
            return true;
        if (isDefault(reply)) {
            setDefaultLevel();
            continue;
        }
        const int s = letterIndex(kSeverityLetters, reply[0]);
        // An unknown letter gives -1 and leaves the threshold as it is.
        if (s >= kSeverityDebug)
            mThreshold.store(static_cast<eSeverityLevel>(s));
    }
}

bool CDebugEventOut::setDisplayTypes(CMenuCallbacks& io) {
    for (;;) {
        io.writeString("Display Type Enables:\n");
        char text[64];
        for (int t = 0; t < kDisplayNumTypes; ++t) {
            std::snprintf(text, sizeof text, " [%c] - %14.14s = %s", kDisplayLetters[t],
                          kDisplayNames[t], isDisplayType(t) ? "on " : "off");
            io.writeString(text);
            // Types 0 and 2 stand on the left, 1 and 3 end their rows.
            io.writeString(t % 2 != 0 ? "\n" : ",");
        }
        std::snprintf(text, sizeof text, " [d] - %14.14s,      ", "Set Defaults");
        io.writeString(text);
        io.writeString(" [x] - Exit\n");
        io.writeString("\n");
        // The sample goes through report itself, so it shows the settings just chosen; with all
        // types off nothing appears.
        test(kDbgTest, kSeverityInfo, "This shows current display format");
        // Leaves a moment between the sample, which goes out through the facility, and the page's
        // own output through io.
        plat::sleepMs(10);
        io.writeString("\n");
        std::string reply;
        if (!ask(io, "Select display type to toggle", reply) || isExit(reply))
            return true;
        if (isDefault(reply)) {
            setDefaultDisplayTypes();
            continue;
        }
        const int t = letterIndex(kDisplayLetters, reply[0]);
        // A letter that is not in the list gives -1, and the page is simply shown again.
        if (t >= 0)
            toggleDisplayType(t);
    }
}
