// The resource manager's console test menus and the operator shell
// commands. Entries whose part is not in this build show only their own
// headings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Agent.h"
#include "core/CPLChainTerminator.h"
#include "core/CPLSuiteRouter.h"
#include "core/MonitorRegistry.h"
#include "emem/MemoryCheck.h"
#include "features/transform/TEManager.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "panellink/CPLScheduler.h"
#include "panellink/CpiEventData.h"
#include "runtime/ConsolePage.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/menutree.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/DpmUnitTest.h"
#include "suites/FrFeatureSysState.h"
#include "suites/PermissionPool.h"
#include "suites/PhysicalME.h"
#include "suites/TEAllocator.h"
#include "system/SuiteComm.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"

namespace {

// 116 and 120 are the ASCII codes of 't' and 'x'. Menu entries share one integer range with these
// letters, so a numbered entry can never be 116 or 120 without being taken for the toggle or the
// exit.
constexpr int kSelectToggle = 116;
constexpr int kSelectExit = 120;

using console::say;

// A number typed at a prompt; 0 when none is given.
long askNumber(CMenuCallbacks* menu, const char* prompt) {
    // The prompt is handed on from a local buffer. A prompt of 64 characters or more is cut to 63,
    // and snprintf still terminates it.
    char text[64];
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[16] = {0};
    // The reply starts as all zeros, and the count passed is below its 16 bytes, so there is room
    // for the terminator.
    if (!menu->getString(text, reply, 12))
        return 0;
    // Parsing stops at the first character that is not a digit: "12abc" gives 12 and "abc" gives
    // 0. Callers therefore cannot tell a typed 0 from a refused prompt, and each must decide what
    // 0 means for it.
    return std::strtol(reply, nullptr, 10);
}

// Folds a suite value to one of the two the menus can show. Anything but kSuite2, the system suite
// included, becomes kSuite1.
SuiteIDType menuSuite(SuiteIDType suite) {
    return suite == kSuite2 ? kSuite2 : kSuite1;
}

const char* suiteDigit(SuiteIDType suite) {
    return suite == kSuite2 ? "2" : "1";
}

// The main menu's entries, printed three to a line.
struct Entry {
    int number;
    // Null marks an entry whose wording depends on state; entriesText builds it at print time.
    const char* text;
    // Set by hand on the third entry of each row. An entry added in the middle shifts the rows
    // unless the flags after it are moved too.
    bool lineEnd;
};
// This table holds display text only. What a number does is decided by the switch in featureTests,
// so a new entry needs a case there as well.
const Entry kEntries[] = {
    {1, " [ 1] SuiteComm           ", false},
    {2, " [ 2] Show Memory         ", false},
    {3, " [ 3] File Ops            ", true},
    {4, " [ 4] Debug Monitor       ", false},
    {5, " [ 5] Sublevel Registry   ", false},
    {6, " [ 6] Portal Registry     ", true},
    {7, " [ 7] Toggle Suite ID     ", false},
    {8, " [ 8] print Startup Events", false},
    {10, nullptr, true},  // the crash print entry shows its state
    {11, " [11] Show ME Reentries   ", false},
    {12, " [12] Print Phys ME Rpt   ", false},
    {13, " [13] Run Test            ", true},
    {14, " [14] Print TE Payloads   ", false},
    {15, " [15] Debug TE Channels   ", false},
    {16, " [16] Debug DPM Pools     ", true},
    {17, " [17] CPLSuiteRtr         ", false},
    {18, " [18] SuiteContainer      ", false},
    {19, " [19] SysContainer        ", true},
    {20, " [20] System State        ", false},
    {21, " [21] CplChainTerminator  ", false},
    {22, " [22] TE Manager          ", true},
    {23, " [23] Show Registered PID ", false},
    {24, " [24] Show Registered LID ", false},
    {25, " [25] Show Registered Mailbox", true},
    {26, " [26] Re-trigger EfxSend  ", false},
    {27, " [27] Dump CPID/Surface Map ", false},
    {28, " [28] Config Logging Level", true},
    {29, " [29] CPL Sched Task Trace", false},
    {30, " [30] show CPL Dispatch Progress", false},
    {31, " [31] Monitor Log         ", true},
};

// Built afresh on each call rather than cached, because the crash print entry must follow the
// current setting.
std::string entriesText() {
    std::string text;
    for (const Entry& e : kEntries) {
        // The null-text entry names the action and not the state: while crash printing is enabled
        // it reads "Turn CrashPrint Off".
        if (e.text)
            text += e.text;
        else
            text += std::string(" [10] Turn CrashPrint ") +
                    (CSysResourceMgr::getConsoleCrashPrintEnabled() ? "Off " : "On  ");
        if (e.lineEnd)
            text += "\n";
    }
    return text;
}

// A 1-based channel number typed at a prompt; false (with the out-of-range
// line) outside 1 to 16.
bool askChannel(CMenuCallbacks* menu, const char* prompt, eTEHalChanID& channel) {
    // An unanswered prompt comes back as 0 and so is reported as out of range like any other bad
    // number.
    const long n = askNumber(menu, prompt);
    if (n < 1 || n > kNumTEHalChans) {
        say(menu, std::to_string(n) + " Out of Range \n");
        return false;
    }
    // Operators count from 1 and the enum from 0, so a typed 5 becomes channel 4. The output is
    // written on this path only; after a false return it still holds what the caller put there.
    channel = static_cast<eTEHalChanID>(n - 1);
    return true;
}

}  // namespace

// Every menu loop here reads its selection through this one call, which is why they can all
// compare the result with both entry numbers and the two letter codes.
int CSysResourceMgr::getFeatureTestSelection(CMenuCallbacks* menu) {
    return console::choice(menu, "Select Feature", "t");
}

// Runs the main menu on the caller's thread until exit is chosen. The result is false only for a
// null menu and true after a normal exit.
bool CSysResourceMgr::featureTests(CMenuCallbacks* menu, SuiteIDType suite) {
    if (menu == nullptr)
        return false;
    // A working copy of the suite. Entry 7 flips it for the rest of this session, and the caller's
    // choice is not changed.
    SuiteIDType s = menuSuite(suite);
    bool display = true;
    for (;;) {
        char heading[64];
        std::snprintf(heading, sizeof heading, "\nSysResourceMgr Feature Tests  Suite %s\n",
                      suiteDigit(s));
        say(menu, heading);
        // The toggle hides the entry list only. The heading and the T/x line are still printed on
        // each pass, and hidden entries can still be selected.
        if (display)
            say(menu, entriesText());
        say(menu, " [T]   Tog Display Menu    [x]   Exit\n");
        const int selection = getFeatureTestSelection(menu);
        switch (selection) {
            case kSelectExit:
                return true;
            case kSelectToggle:
                display = !display;
                break;
            case 1:
                if (CSuiteComm* comm = getSuiteComm(s))
                    comm->featureTests(menu);
                break;
            case 2:
                if (CMemoryCheck* check = CMemoryCheck::getInstance()) {
                    const long long now = check->displayMemory();
                    // The first display has no earlier figure to compare with, so no change is
                    // printed. Both members outlive the menu session, so a later session compares
                    // with the last figure of an earlier one. A figure of 5000 followed by 4200
                    // prints -800.
                    if (mMemoryShown)
                        say(menu, "Last Detected Heap change: " +
                                      std::to_string(now - mLastMemory) + "\n");
                    mMemoryShown = true;
                    mLastMemory = now;
                }
                break;
            case 3:
                if (CFileOpsManager* fileOps = getFileOpsMgr())
                    fileOps->featureTests(menu);
                break;
            case 4:
                mDebugMonitor.featureTests(menu);
                break;
            case 6:
                // The registries' own listings join these headings.
                say(menu, "Switcher Portal Registry: \n");
                say(menu, "\n\nSuite Portals:");
                break;
            case 7:
                s = s == kSuite1 ? kSuite2 : kSuite1;
                break;
            case 8:
                if (mpStartupHistory) {
                    std::string text;
                    mpStartupHistory->getEventHistoryStr(text);
                    say(menu, text);
                }
                break;
            case 10:
                // Flipped first and then read back, so the message describes the new setting.
                setConsoleCrashPrintEnable(!getConsoleCrashPrintEnabled());
                say(menu, getConsoleCrashPrintEnabled()
                              ? "One shot printout of Crash Data Enabled\n "
                              : " Crash Data printout Disabled\n ");
                break;
            case 11:
                say(menu, mReentryTable.debugDisplayMEReentry());
                break;
            case 12:
                printPhysicalMeReport();
                break;
            case 13:
                test();
                break;
            case 14:
                CTEManager::getInstance().printTEPayloads(true, menu);
                break;
            case 15:
                debugTEChannels(menu, s);
                break;
            case 16:
                debugDPMPools(menu, s);
                break;
            case 17:
                if (CCPLSuiteRouter* router = getSuiteRouter(s))
                    router->featureTests(menu);
                break;
            case 18:
                if (CSuiteContainer* container = getSuiteContainer(s))
                    container->featureTests(menu);
                break;
            case 19:
                if (mpSysContainer)
                    mpSysContainer->featureTests(menu, s);
                break;
            case 20:
                if (mpSysState)
                    mpSysState->featureTests(menu, s);
                break;
            case 21:
                if (mpTerminator)
                    mpTerminator->featureTests(menu);
                break;
            case 22:
                CTEManager::getInstance().featureTests(menu);
                break;
            case 23:
                // An unanswered prompt asks for id 0.
                showRegisteredPids(static_cast<PIDType>(askNumber(menu, "Enter Pid")), s);
                break;
            case 24:
                showRegisteredLids(static_cast<eListIDType>(askNumber(menu, "Enter Lid")), s);
                break;
            case 25:
                // An unanswered prompt gives 0, which the prompt names as all devices.
                showRegisteredMailboxes(
                    static_cast<unsigned long>(askNumber(menu, "Enter DeviceId, 0 for all(dec)")),
                    s);
                break;
            case 26: {
                // Both numbers are asked for before either is checked, so the out-of-range line
                // can show the pair. Unlike the channel prompts, 0 is a valid answer here, so an
                // unanswered prompt means M/E 0 or keyer 0.
                const long me = askNumber(menu, "Enter Physical ME (0-8)");
                const long keyer = askNumber(menu, "Enter Keyer (0-5)");
                CHalCalc* calc = CHalCalc::getInstance();
                if (me < 0 || me >= kNumPhysicalMEIds || keyer < 0 || keyer >= kNumKeyersPerME) {
                    say(menu,
                        std::to_string(me) + " " + std::to_string(keyer) + " Out of Range \n");
                } else if (calc) {
                    calc->halCalcEfxSendReTrigger(static_cast<ePhysicalMEId>(me),
                                                  static_cast<KeyerIDType>(keyer));
                    say(menu, "EfxSend re-triggered\n");
                }
                break;
            }
            case 27:
                if (CCPIDtoSurfaceMap* map = getCPIDtoSurfaceMap())
                    map->dumpConnectionInfo();
                break;
            case 28:
                CPelagorReportFacility::featureTests();
                break;
            case 29:
                // Schedulers are indexed by the suite's number, 0 or 1, and the working suite is
                // one of those two by this point.
                if (CCPLScheduler* scheduler = getCPLScheduler(static_cast<int>(s)))
                    scheduler->showTaskTrace();
                break;
            case 30:
                if (CCPLScheduler* scheduler = getCPLScheduler(static_cast<int>(s)))
                    scheduler->printDispatchProgressDebug();
                break;
            case 31:
                // The monitor log's page, on the console that asked.
                CMonitorCallback::mDebugLog.featureTests(*menu);
                break;
            default:
                // 5: its part is not in this build.
                break;
        }
    }
}

bool CSysResourceMgr::productTestSetup(CMenuCallbacks* menu) {
    // The suite containers' M/E set-ups join here with the M/E features.
    say(menu, "Production Test Setup Enabled");
    return true;
}

void CSysResourceMgr::test() {
    std::printf("No Tests yet!");
}

// ---- Transform-engine channels and DPM pools

bool CSysResourceMgr::debugShowTEStateTable(SuiteIDType) {
    // The suite is ignored because the single allocator holds one table. Without an allocator the
    // result is false and nothing is printed.
    return mpTEAllocator && mpTEAllocator->debugShowTEStateTable();
}

// Unlike the main menu, this one refuses a suite that is neither suite 1 nor suite 2 instead of
// folding it to suite 1. The allocator is checked once here, and the loop relies on it staying in
// place until exit.
bool CSysResourceMgr::debugTEChannels(CMenuCallbacks* menu, SuiteIDType suite) {
    if (menu == nullptr || (suite != kSuite1 && suite != kSuite2) || mpTEAllocator == nullptr)
        return false;
    for (;;) {
        say(menu, "\nTE Channel Tests \n");
        say(menu, " [1] Allocate TE Channel     ");
        say(menu, " [2] Show TE State Table     ");
        say(menu, " [3] Enable TE Effects Send  ");
        say(menu, " [4] Disable TE Effects Send ");
        say(menu, " [5] TE Allocator Tests      ");
        say(menu, " [x]   Exit\n");
        const int selection = getFeatureTestSelection(menu);
        // Reset on each pass, so a channel picked earlier cannot carry over into the next command.
        eTEHalChanID channel = kTEHalChanNone;
        switch (selection) {
            case kSelectExit:
                return true;
            case 1:
                // The table is printed before the prompt so that the operator sees the channels
                // before choosing one.
                debugShowTEStateTable(suite);
                if (askChannel(menu, "Enter TE ID", channel))
                    if (CSuiteContainer* container = getSuiteContainer(suite))
                        container->debugRequestTEChannel(menu, channel);
                break;
            case 2:
                debugShowTEStateTable(suite);
                break;
            case 3:
            case 4: {
                // Entries 3 and 4 differ only in this flag and in the prompt text.
                const bool on = selection == 3;
                debugShowTEStateTable(suite);
                if (!askChannel(menu, on ? "Enable TE ID" : "Disable TE ID", channel))
                    break;
                // The send is switched for whoever holds the channel, which may be in another
                // suite than the menu's. When the allocator reports no holder, nothing is switched
                // and the menu comes round again.
                TERequester holder{};
                if (mpTEAllocator->currentlyAcquiredBy(channel, holder.suite, holder.me,
                                                       holder.bus))
                    CDpmUnitTest::debugSetEfxSend(on, holder.me, holder.bus, holder.suite);
                break;
            }
            case 5:
                mpTEAllocator->featureTests(menu);
                break;
            default:
                break;
        }
    }
}

// Shows the pools and asks for new sizes until exit. The pools are held by reference and the text
// is rebuilt on each pass, so each pass prints the counts as they then stand.
bool CSysResourceMgr::debugDPMPools(CMenuCallbacks* menu, SuiteIDType suite) {
    if (menu == nullptr)
        return false;
    const SuiteIDType s = menuSuite(suite);
    CPermissionDPMPools& pools = mAcquisitions.getDPMPools();
    bool display = true;
    for (;;) {
        std::string text = "\nDebug DPM Permission Pool Menu ";
        text += s == kSuite1 ? " Suite1\n" : " Suite2\n";
        text += " CFrFeatureSysState:";
        // The state's text is appended to the heading already gathered, so the call must stay
        // between the two pieces around it.
        if (mpSysState)
            mpSysState->debugGetDPMPoolStr(s, text);
        std::string poolText;
        pools.getDebugStr(s, poolText);
        text += "\n CPemissionDPMPool:" + poolText + "\n";
        say(menu, text);
        if (display) {
            say(menu, " [1] Inc iDPM Channels ");
            say(menu, " [2] Dec iDPM Channels ");
            say(menu, " [3] Inc eDPM Channels ");
            say(menu, " [4] Dec eDPM Channels ");
        }
        say(menu, " [T]   Tog Display Menu ");
        say(menu, " [x]   Exit\n");
        const int selection = getFeatureTestSelection(menu);
        if (selection == kSelectExit)
            return true;
        if (selection == kSelectToggle) {
            display = !display;
            continue;
        }
        if (selection < 1 || selection > 4)
            continue;
        // Entries 1 and 2 are iDPM and 3 and 4 are eDPM; odd numbers add one and even numbers take
        // one away. Entry 4 is thus eDPM with a step of -1.
        const bool internal = selection <= 2;
        const int step = selection % 2 == 1 ? 1 : -1;
        // The step is taken from the number of channels acquired now, not from the size last sent.
        // With 3 acquired, entry 1 sends 4; with 0 acquired, entry 2 reaches -1 and sends
        // kMaxDPMs.
        const int now = internal ? pools.getIDPMsAcquired(s) : pools.getEDPMsAcquired(s);
        int size = now + step;
        // Past either end gives the most channels.
        if (size < 0 || size > CPermissionDPMPools::kMaxDPMs)
            size = CPermissionDPMPools::kMaxDPMs;
        // The size travels as an event through the agent and is not written into the pool here.
        debugSendDPMPoolSize(
            static_cast<EIDType>(internal ? kEIDSuiteSetTEPoolSize : kEIDSuiteSetEDPMPoolSize), s,
            static_cast<unsigned short>(size));
    }
}

// Packs a pool size into an event and sends it through the agent as if from a control point on
// surface A. The result is true when sendEvent returns anything but 0.
bool CSysResourceMgr::debugSendDPMPoolSize(EIDType eid, SuiteIDType suite, unsigned short size) {
    const CDeviceID self(static_cast<eSystemComponents>(7), kSuite1,
                         static_cast<eCopySwapObjID>(0));
    CpiEventData event(static_cast<unsigned short>(eid), self.getID());
    // High byte first: a size of 258 goes out as 1, 2, and a size of 6 as 0, 6.
    const unsigned char bytes[2] = {static_cast<unsigned char>(size >> 8),
                                    static_cast<unsigned char>(size & 0xFF)};
    event.setExtraData(bytes, sizeof bytes);
    // The control point is looked up for the folded suite, while the send below uses the suite
    // exactly as passed. For suites 1 and 2 the two agree.
    event.setControlPointID(getLocalConnectionCPID(menuSuite(suite)));
    return CAgent::getInstance()->sendEvent(event, suite, kSurfaceA) != 0;
}

// ---- Listings

void CSysResourceMgr::printPhysicalMeReport() {
    // Prints one line for each slot, empty ones included, to standard output and not through a
    // menu.
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const auto id = static_cast<ePhysicalMEId>(slot);
        CPhysicalME* me = mAcquisitions.getPhysicalME(id);
        // This starting value is what the line shows for a slot that has no physical M/E object.
        // The printed number is the enum value plus one, so kSuite1 appears as Suite1.
        SuiteIDType suite = kSystemSuite;
        const eLogicalMEId logical = me ? me->getLogicalMEId(suite) : kLogicalMENone;
        const bool present = me && me->isHardwarePresent();
        std::printf("%s%s %s Suite%d\n", CPhysicalME::getPhysicalMEIdStr(id),
                    present ? " Hw Present " : " Not Present",
                    CDeviceID::longName(logical, true).c_str(), static_cast<int>(suite) + 1);
    }
}

// Lists the suite's object map first and the system's second. Each heading is printed even when
// its container is absent, so an empty section can mean either no matches or no container. The LID
// and mailbox listings work the same way.
void CSysResourceMgr::showRegisteredPids(PIDType pid, SuiteIDType suite) {
    std::printf("\n SuiteContainer");
    if (CSuiteContainer* container = getSuiteContainer(suite))
        container->getObjMapPtr()->showRegisteredPids(pid);
    std::printf("\n SysContainer");
    if (mpSysContainer)
        mpSysContainer->getObjMapPtr()->showRegisteredPids(pid);
}

void CSysResourceMgr::showRegisteredLids(eListIDType lid, SuiteIDType suite) {
    std::printf("\n SuiteContainer");
    if (CSuiteContainer* container = getSuiteContainer(suite))
        container->getObjMapPtr()->showRegisteredLids(lid);
    std::printf("\n SysContainer");
    if (mpSysContainer)
        mpSysContainer->getObjMapPtr()->showRegisteredLids(lid);
}

void CSysResourceMgr::showRegisteredMailboxes(unsigned long did, SuiteIDType suite) {
    std::printf("\n SuiteContainer");
    if (CSuiteContainer* container = getSuiteContainer(suite))
        container->getObjMapPtr()->showRegisteredMailboxes(did);
    std::printf("\n SysContainer");
    if (mpSysContainer)
        mpSysContainer->getObjMapPtr()->showRegisteredMailboxes(did);
}

// ---- Operator shell commands

namespace {

// The suite showPid and showLid last selected.
SuiteIDType sShellSuite = kSuite1;

// Every shell command calls this first, because they all use the manager pointer without another
// check and a shell can be used before the manager exists.
bool ready() {
    if (CSysResourceMgr::mpSysRscMgr)
        return true;
    std::printf("SysResourceManager is not Ready\n");
    return false;
}

// 1 is suite 1, 2 suite 2; anything else is suite 1 after the help text.
SuiteIDType shellSuite(int suite, const char* help) {
    // Shell users count suites from 1 and the enum from 0, so 2 becomes kSuite2.
    if (suite == 1 || suite == 2)
        return static_cast<SuiteIDType>(suite - 1);
    std::printf("%s", help);
    return kSuite1;
}

// An argument other than 1 or 2 keeps the previous suite, where shellSuite would fall back to
// suite 1. After showPid(5, 2), a showPid(6, 0) still lists suite 2. The heading printed
// afterwards tells which suite is in force.
void selectShellSuite(int suite) {
    if (suite == 1 || suite == 2)
        sShellSuite = static_cast<SuiteIDType>(suite - 1);
    std::printf("Suite%d:\n", static_cast<int>(sShellSuite) + 1);
}

}  // namespace

// C linkage gives the command an unmangled name, distinct from the method of the same name. The
// call returns 0 both when the manager is missing and after the menu is left.
extern "C" int featureTests(int suite) {
    if (!ready())
        return 0;
    const SuiteIDType s =
        shellSuite(suite, "suite: 1 = suite 1,  2  = suite 2\n defaulting to suite 1\n");
    // The console lives on this stack frame, which is enough because the menu loop returns before
    // the command does.
    CStdIO console;
    CSysResourceMgr::mpSysRscMgr->featureTests(&console, s);
    return 0;
}

extern "C" int TEChans(int suite) {
    if (!ready())
        return 0;
    const SuiteIDType s =
        shellSuite(suite, "suite: 1 = suite1,  2  = suite2\n defaulting to suite 1\n");
    CStdIO console;
    CSysResourceMgr::mpSysRscMgr->debugTEChannels(&console, s);
    return 0;
}

// The suite is remembered and shared with showLid, so a later call of either command may leave it
// out by passing 0.
extern "C" int showPid(int pid, int suite) {
    if (!ready())
        return 0;
    selectShellSuite(suite);
    CSysResourceMgr::mpSysRscMgr->showRegisteredPids(static_cast<PIDType>(pid), sShellSuite);
    return 0;
}

extern "C" int showLid(int lid, int suite) {
    if (!ready())
        return 0;
    selectShellSuite(suite);
    CSysResourceMgr::mpSysRscMgr->showRegisteredLids(static_cast<eListIDType>(lid), sShellSuite);
    return 0;
}
