// The chassis's console menus: the slot and board status, the boot switch
// help, the relay tests, the trace switches, thread timing, the register
// image listings, the image transfer DMA switch and the ramp test menu.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Agent.h"
#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/RouterConsoleIF.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaBoards/VorquillaChassisMenus.h"
#include "frame/api/vorquillaHAL/GPIInServices.h"
#include "frame/api/vorquillaHAL/GPIOutServices.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "frame/api/vorquillaHAL/TallyServices.h"
#include "ids/SuiteID.h"
#include "panellink/CPLConnection.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "runtime/ConsolePage.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/menutree.h"

namespace {

using console::say;

const char* onOff(bool on) {
    return on ? "ON " : "OFF";
}

}  // namespace

// ---- Menu tree ---------------------------------------------------------------------

namespace {

unsigned long addBranch(unsigned long parent, const char* name) {
    return CMonitorRegistry::addSubMenu(parent, "", name, nullptr);
}

// The board branches and their sub-branches, which the boards fill.
struct BoardBranch {
    const char* name;
    std::vector<const char*> subBranches;
};
const BoardBranch kBoardBranches[] = {
    {"Controller", {}},
    {"ME", {"MEA 1&2", "MEB 1&2", "MEC 1&2", "MED 1&2", "ME 90"}},
    {"Input", {"Input 1-32", "Input 33-64", "Input 65-96", "Input 97-128", "Input 129-160"}},
    {"Output", {"Output 1-16", "Output 17-32", "Output 33-48", "Output 49-64"}},
    {"ModIO",
     {"ModIO 1", "ModIO 2", "ModIO 3", "ModIO 4", "ModIO 5", "ModIO 6", "ModIO 7", "ModIO 8"}},
    {"Image Store", {}},
    {"Multi Viewer", {}},
};

bool runCplTests(CMenuCallbacks& io, void*) {
    bool result = CCPLConnection::featureTests(io);
    std::fflush(stdout);
    return result;
}

bool noAction(CMenuCallbacks&, void*) {
    return true;
}

// "2" is suite 2, "0" cancels, anything else is suite 1.
bool runFeatureTests(CMenuCallbacks& io, void*) {
    const std::string answer = console::reply(&io, "Which Suite? (1, 2) ", 7, "");
    if (answer[0] == '0')
        return false;
    const SuiteIDType suite = answer[0] == '2' ? kSuite2 : kSuite1;
    return CAgent::getInstance()->featureTests(&io, suite);
}

bool runProductTestSetup(CMenuCallbacks& io, void*) {
    return CAgent::getInstance()->productTestSetup(&io);
}

}  // namespace

void CVorquillaChassis::buildMenus() {
    mpMenus = std::make_unique<Menus>();
    Menus& m = *mpMenus;
    const unsigned long head = CMenuTree::kBranchHead;
    auto headItem = [&](const char* key, const char* name, CMenuCallback* callback) {
        if (addDebugMenuEntry(head, key, name, callback))
            m.headEntries.push_back(name);
    };
    auto headBranch = [&](const char* name) {
        const unsigned long id = addBranch(head, name);
        if (id != CMenuTree::kBranchNone)
            m.headEntries.push_back(name);
        return id;
    };
    headItem("", "Status", m.bind(&CVorquillaChassis::showStatus, this));
    for (const BoardBranch& branch : kBoardBranches) {
        unsigned long id = headBranch(branch.name);
        for (const char* sub : branch.subBranches)
            addBranch(id, sub);
    }
    const unsigned long debug = headBranch("Debug");
    addDebugMenuEntry(debug, "", "GPI", m.bind(&CVorquillaChassis::gpiTest, nullptr));
    addDebugMenuEntry(debug, "", "Tally", m.bind(&CVorquillaChassis::tallyTest, nullptr));
    addDebugMenuEntry(debug, "", "MessageControl",
                      m.bind(&CVorquillaChassis::messageControl, nullptr));
    addDebugMenuEntry(debug, "", "TimeThreads", m.bind(&CVorquillaChassis::timeThreads, nullptr));
    const unsigned long router = addBranch(debug, "Router Control");
    addDebugMenuEntry(router, "", "Debug Levels",
                      m.bind(&CVorquillaChassis::routerDebugLevels, nullptr));
    addDebugMenuEntry(router, "", "Show Destinations",
                      m.bind(&CVorquillaChassis::routerShowDestinations, nullptr));
    addDebugMenuEntry(router, "", "Show Sources",
                      m.bind(&CVorquillaChassis::routerShowSources, nullptr));
    addDebugMenuEntry(debug, "", "RDP/CPL Tests", m.bind(&runCplTests, nullptr));
    addDebugMenuEntry(debug, "", "Show image info",
                      m.bind(&CVorquillaChassis::showImageInfo, nullptr));
    addDebugMenuEntry(debug, "", "Show DMA info", m.bind(&CVorquillaChassis::showDMAInfo, nullptr));
    addDebugMenuEntry(debug, "", "Feature Tests", m.bind(&runFeatureTests, nullptr));
    const unsigned long transition = addBranch(debug, "Transition");
    addDebugMenuEntry(transition, "", "T1 Mod",
                      m.bind(&CVorquillaChassis::transitionRampTest, nullptr));
    addDebugMenuEntry(debug, "", "Switch Image DMA",
                      m.bind(&CVorquillaChassis::switchImageDMA, nullptr));
    // The fan tray is the process's and keeps its items in this branch.
    addBranch(head, "Fan Controller");
    makeFanController();

    headItem("P", "Power Supply", m.bind(&noAction, nullptr));
    headItem("H", "Boot Sw Help", m.bind(&CVorquillaChassis::bootSwitchHelp, nullptr));
    addChassisDisableEnableBoardMenu();
    headItem("T", "Prod Test Setup", m.bind(&runProductTestSetup, nullptr));
}

void CVorquillaChassis::removeMenus() {
    if (!mpMenus)
        return;
    for (const std::string& name : mpMenus->headEntries)
        CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, name.c_str());
    mpMenus->headEntries.clear();
}

// ---- Status ---------------------------------------------------------------------------

bool CVorquillaChassis::showStatus(CMenuCallbacks& io, void* self) {
    CVorquillaChassis& chassis = *static_cast<CVorquillaChassis*>(self);
    say(io, "\n slot label state       board\n");
    static const char* const kStates[] = {"empty", "detected", "operational", "non-functional",
                                          "quick-started"};
    for (int slot = kFirstBoardPhysicalSlot; slot < kNumPhysicalSlots; ++slot) {
        const boardMonitoringInfo* entry = monitorEntry(slot);
        if (!entry || entry->logicalSlot < 0)
            continue;
        const boardStateInfo& state = chassis.getBoardState(slot);
        const char* stateName =
            state.state >= 0 && state.state <= kSlotQuickStarted ? kStates[state.state] : "?";
        menuPrintf(io, "%5d %-5s %-11s %s\n", slot, entry->label, stateName, entry->description);
    }
    // The boards are read under the board-list lock: the monitor pass may be
    // taking one down.
    menuPrintf(io, "\n%s", CVirtualBoard::boardStatusDisplayTitle);
    chassis.forEachBoard(
        [&](CVirtualBoard* board) { board->CVirtualBoard::displayBoardStatus(io); });
    return true;
}

// ---- Boot switch ------------------------------------------------------------------------

bool CVorquillaChassis::bootSwitchHelp(CMenuCallbacks& io, void*) {
    // S8 down to S1: the text with the switch on, then off.
    static const char* const kSwitches[8][2] = {
        {"  | | | | | | | +- S8(on)  - Configure ethernet switch with monitor port\n",
         "  | | | | | | | +- S8(off) - Configure ethernet switch normal (no monitor)\n"},
        {"  | | | | | | +--- S7(on)  - unused\n", "  | | | | | | +--- S7(off) - unused\n"},
        {"  | | | | | +----- S6(on)  - activate core dump\n",
         "  | | | | | +----- S6(off) - do not activate core dump\n"},
        {"  | | | | +------- S5(on)  - activate crash dump (when all but core dump is off)\n",
         "  | | | | +------- S5(off) - do not activate crash dump\n"},
        {"  | | | +--------- S4(on)  - S4 unused\n", "  | | | +--------- S4(off) - S4 unused\n"},
        {"  | | +----------- S3(on)  - S3 unused\n", "  | | +----------- S3(off) - S3 unused\n"},
        {"  | +------------- S2(on)  - boot using factory default IP address information\n",
         "  | +------------- S2(off) - boot using normal IP address information\n"},
        {"  +--------------- S1(on)  - run SWUP (no boards)\n",
         "  +--------------- S1(off) - run main switcher application\n"},
    };
    const unsigned bits = ControllerBoardMiscStatus::bootSwitchGet();
    say(io, "Current boot switch setting:\n");
    say(io, "  1 2 3 4 5 6 7 8\n");
    say(io, "  | | | | | | | |\n");
    for (int i = 0; i < 8; ++i) {
        const unsigned bit = 7 - i;
        say(io, kSwitches[i][(bits >> bit) & 1 ? 0 : 1]);
    }
    return true;
}

// ---- Relay tests ------------------------------------------------------------------------

bool CVorquillaChassis::gpiTest(CMenuCallbacks& io, void*) {
    CGPIOutServices out;
    CGPIInServices in;
    for (unsigned long block = 1; block <= out.getNBlocks(); ++block)
        out.enableBlock(static_cast<unsigned short>(block));
    for (unsigned long relay = 1; relay <= out.getNRelays(); ++relay) {
        out.closeRelay(relay);
        plat::sleepMs(250);
        menuPrintf(io, "GPI %d is %s\n", static_cast<int>(relay),
                   in.isRelayClosed(static_cast<int>(relay)) ? "closed" : "open");
        out.openRelay(relay);
        plat::sleepMs(250);
        menuPrintf(io, "GPI %d is %s\n", static_cast<int>(relay),
                   in.isRelayClosed(static_cast<int>(relay)) ? "closed" : "open");
    }
    return true;
}

bool CVorquillaChassis::tallyTest(CMenuCallbacks&, void*) {
    CTallyServices tally;
    const unsigned long n = tally.getNRelays();
    for (unsigned long relay = 1; relay <= n; ++relay) {
        tally.openRelay(relay);
        plat::sleepMs(20);
    }
    for (unsigned long block = 1; block <= tally.getNBlocks(); ++block)
        tally.enableBlock(static_cast<unsigned short>(block));
    for (unsigned long relay = 1; relay <= n; ++relay) {
        tally.closeRelay(relay);
        plat::sleepMs(50);
        tally.openRelay(relay);
        plat::sleepMs(50);
    }
    // A run outward from the middle.
    for (unsigned long k = n / 2, j = 1; k >= 1; --k, ++j) {
        tally.closeRelay(k);
        tally.closeRelay(n / 2 + j);
        plat::sleepMs(50);
        tally.openRelay(k);
        tally.openRelay(n / 2 + j);
        plat::sleepMs(50);
    }
    return true;
}

// ---- Trace switches ---------------------------------------------------------------------

bool CVorquillaChassis::messageControl(CMenuCallbacks& io, void*) {
    struct Switch {
        char key;
        const char* line;
        bool* flag;
    };
    static const Switch kSwitches[] = {
        {'1', " 1 - %s - Receiving CPL Set Messages\n", &gCPIDisplayReceivingSetMessage},
        {'2', " 2 - %s - CPL Set Messages\n", &gCPIDisplaySetMessage},
        {'3', " 3 - %s - Non-CPL parameter sets\n", &gCPIDisplayAssignments},
        {'4', " 4 - %s - CPI Errors\n", &gCPIDisplayErrors},
        {'5', " 5 - %s - CPL Issue Messages\n", &gCPLDisplayIssueMessage},
        {'6', " 6 - %s - CPL Issue Errors\n", &gCPLDisplayIssueErrors},
        {'7', " 7 - %s - CPL Events\n", &gCPLDisplayEventMessage},
        {'8', " 8 - %s - CPL Event Errors\n", &gCPLDisplayEventErrors},
        {'9', " 9 - %s - Frame Listener\n", &gCPLFrameListener},
        {'A', " a - %s - E-MEM Messages\n", &gEMemMessages},
        {'T', " t - %s - Test Messages\n", &gTestMessages},
    };
    std::string answer;
    for (;;) {
        say(io, "\nCurrent CPL Information to display:\n");
        for (const Switch& s : kSwitches)
            menuPrintf(io, s.line, onOff(*s.flag));
        say(io, "Enter character to toggle reporting or x to Exit\n");
        do {
            if (!console::ask(&io, "Msg Control", answer, CMenuTree::kInputSize))
                return true;
        } while (answer.empty());
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
        if (key == 'X')
            return true;
        auto chosen = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                   [key](const Switch& s) { return s.key == key; });
        if (chosen == std::end(kSwitches))
            say(io, "Selection unknown: try again\n");
        else
            *chosen->flag = !*chosen->flag;
    }
}

bool CVorquillaChassis::routerDebugLevels(CMenuCallbacks& io, void*) {
    CRouterConsoleIF* router = CRouterConsoleIF::getRouter();
    if (!router) {
        say(io, "Router controller unavailable\n");
        return true;
    }
    static const char* const kLines[] = {" 1 - %s - Message Trace\n",
                                         " 2 - %s - Verbose Socket Error Messages\n",
                                         " 3 - %s - Router Connect State Trace\n"};
    for (;;) {
        const unsigned flags = router->getDebug();
        say(io, "\nCurrent Router settings:\n");
        for (unsigned bit = 0; bit < 3; ++bit)
            menuPrintf(io, kLines[bit], onOff(flags & (1u << bit)));
        say(io, "Enter character to toggle setting or x to Exit\n");
        const int key = console::key(&io, "Router Ctrl", CMenuTree::kInputSize);
        if (key == 0)
            continue;
        if (key == console::kExit)
            return true;
        if (key >= '1' && key <= '3')
            router->setDebug(flags ^ (1u << (key - '1')));
        else
            say(io, "Selection unknown: try again\n");
    }
}

namespace {
bool showRouterList(CMenuCallbacks& io, bool destinations) {
    CRouterConsoleIF* router = CRouterConsoleIF::getRouter();
    if (!router) {
        say(io, "Router controller unavailable\n");
        return true;
    }
    if (destinations)
        say(io,
            "\nRouter Destinations:\nList ID     Destination Name\n-------     "
            "----------------\n");
    else
        say(io, "\nRouter Sources:\n\nList ID       Source Name\n-------       -----------\n");
    for (const CRouterConsoleIF::NameItem& item :
         destinations ? router->getRouterDstList() : router->getRouterSrcList())
        menuPrintf(io, " %05d - - - - '%s'\n", item.id, item.name.c_str());
    say(io, "\n");
    return true;
}
}  // namespace

bool CVorquillaChassis::routerShowDestinations(CMenuCallbacks& io, void*) {
    return showRouterList(io, true);
}

bool CVorquillaChassis::routerShowSources(CMenuCallbacks& io, void*) {
    return showRouterList(io, false);
}

// ---- Thread timing ----------------------------------------------------------------------

namespace {

enum class eThreadSort { kNone, kPriority, kTime };
eThreadSort gThreadSort = eThreadSort::kNone;

struct ThreadTime {
    int priority;
    const char* name;
    unsigned long long count;
};
constexpr int MaxThreads = 140;

// The simulated frame's sample: five threads, each listed twice.
const ThreadTime kSampleThreads[] = {
    {49, "IRQ 9 First Pass Thread", 28972},
    {-15, "ReportLogTask", 0},
    {8, "FieldRateTask", 2177469},
    {-1, "32 button Remote Aux", 0},
    {-128, "ETS Null Thread", 13114836},
    {49, "IRQ 9 First Pass Thread", 28972},
    {-15, "ReportLogTask", 0},
    {8, "FieldRateTask", 2177469},
    {-1, "32 button Remote Aux", 0},
    {-128, "ETS Null Thread", 13114836},
};

// Takes the sort letter from the second word of the command line; false
// when the letter only asked for help.
bool chooseSort(CMenuCallbacks& io) {
    std::vector<std::string> words = CMenuTree::tokenize(CMenuTree::getLastCommand());
    if (words.size() < 2 || words[1].empty())
        return true;
    switch (std::toupper(static_cast<unsigned char>(words[1][0]))) {
        case '?':
            say(io, "P => sort by thread priority\n");
            say(io, "U => sort by thread time utilization\n");
            say(io, "N => no sort\n");
            return false;
        case 'P':
            gThreadSort = eThreadSort::kPriority;
            break;
        case 'U':
            gThreadSort = eThreadSort::kTime;
            break;
        case 'N':
            gThreadSort = eThreadSort::kNone;
            break;
        default:
            return true;
    }
    static const char* const kNames[] = {"none\n", "priority\n", "time utilization\n"};
    say(io, "Currently selected sort: ");
    say(io, kNames[static_cast<int>(gThreadSort)]);
    return true;
}

}  // namespace

bool CVorquillaChassis::timeThreads(CMenuCallbacks& io, void*) {
    if (!chooseSort(io))
        return true;
    console::reply(&io, "Press Enter to start timing...", CMenuTree::kInputSize);
    const int64_t start = plat::queryPerformanceCounter();
    console::reply(&io, "Hit enter to STOP timing...", CMenuTree::kInputSize);
    const int64_t stop = plat::queryPerformanceCounter();
    if (start <= 0 || stop <= 0) {
        say(io, "ERROR: cannot get high-res count.");
        return false;
    }
    const std::string answer = console::reply(
        &io, "Timing captured.  Enter file name to save or none to print: ", CMenuTree::kInputSize,
        "");
    // The file is named as given, through the frame's path mapping; the
    // process's working directory is never changed, since relative paths
    // elsewhere (test patterns) depend on it.
    FILE* file = nullptr;
    if (answer[0] != '\0') {
        std::string host;
        if (plat::mapPath(answer, &host))
            file = std::fopen(host.c_str(), "wb");
        if (!file)
            menuPrintf(io, "Error in opening target file %s, printing\n", answer.c_str());
    }

    std::vector<ThreadTime> threads(std::begin(kSampleThreads), std::end(kSampleThreads));
    const int seen = static_cast<int>(threads.size());
    if (seen > MaxThreads)
        threads.resize(MaxThreads);
    unsigned long long total = 0;
    for (const ThreadTime& t : threads)
        total += t.count;
    if (gThreadSort == eThreadSort::kPriority)
        std::stable_sort(
            threads.begin(), threads.end(),
            [](const ThreadTime& a, const ThreadTime& b) { return a.priority > b.priority; });
    else if (gThreadSort == eThreadSort::kTime)
        std::stable_sort(threads.begin(), threads.end(),
                         [](const ThreadTime& a, const ThreadTime& b) {
                             return static_cast<uint32_t>(a.count) > static_cast<uint32_t>(b.count);
                         });

    std::vector<std::string> lines;
    char line[256];
    std::snprintf(line, sizeof line, "threads: %d    total time: %d uSec\n",
                  static_cast<int>(threads.size()), static_cast<int>(static_cast<uint32_t>(total)));
    lines.push_back(line);
    std::string head;
    for (const char* end : {"   ", "\n"}) {
        std::snprintf(line, sizeof line, " %3.3s %-18.18s %-8.8s %-4.4s%s", "Pri", "Name", "Count",
                      "Util", end);
        head += line;
    }
    lines.push_back(head);
    for (size_t i = 0; i < threads.size(); i += 2) {
        std::string row;
        for (size_t k = i; k < std::min(i + 2, threads.size()); ++k) {
            const ThreadTime& t = threads[k];
            const bool last = k == i + 1 || k + 1 == threads.size();
            std::snprintf(
                line, sizeof line, "%4d %-18.18s %8d %4.1f%s", t.priority, t.name,
                static_cast<int>(static_cast<uint32_t>(t.count)),
                total ? 100.0 * static_cast<double>(t.count) / static_cast<double>(total) : 0.0,
                last ? "\n" : "   ");
            row += line;
        }
        lines.push_back(row);
    }

    int shown = 0;
    for (const std::string& text : lines) {
        if (file) {
            std::fputs(text.c_str(), file);
            say(io, ".");
            continue;
        }
        say(io, text.c_str());
        if (++shown % 23 == 0) {
            const char key = console::keyPress(&io, "[X] exit", CMenuTree::kInputSize);
            if (key == 'x' || key == 'X')
                break;
        }
    }
    if (seen > MaxThreads)
        menuPrintf(io, "Lost info for %d thread(s)\n.", seen - MaxThreads);
    if (file)
        std::fclose(file);
    say(io, "\n");
    CPelagorReportFacility::flushBuffer_static(true);
    return true;
}

// ---- Register image listings -----------------------------------------------------------

namespace {

// Reads the filter (up to 32 characters), upper-cased.
std::string askFilter(CMenuCallbacks& io) {
    std::string filter = console::reply(&io, "Enter image filter string: ", 33, "");
    for (char& c : filter)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return filter;
}

bool matches(const char* text, const std::string& filter) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return filter.empty() || upper.find(filter) != std::string::npos;
}

// Walks entries through first and next, printing those that match under
// the title; after more than 20 lines asks whether to go on.
template <class First, class Next>
void listFiltered(CMenuCallbacks& io, const std::string& filter, const char* title, char* buffer,
                  unsigned size, First first, Next next) {
    bool titled = false;
    int printed = 0;
    int lines = 0;
    for (bool more = first(buffer, size, lines); more; more = next(buffer, size, lines)) {
        if (!matches(buffer, filter))
            continue;
        if (!titled) {
            say(io, title);
            titled = true;
        }
        say(io, buffer);
        printed += lines;
        if (printed > 20) {
            const char key = console::keyPress(&io, "[X] Exit", CMenuTree::kInputSize);
            if (key == 'x' || key == 'X') {
                say(io, "\n");
                return;
            }
            say(io, "\r");
            printed = 0;
        }
    }
}

}  // namespace

bool CVorquillaChassis::showImageInfo(CMenuCallbacks& io, void*) {
    const std::string filter = askFilter(io);
    char title[121];
    char buffer[121];
    CFPGA_IOServices::imageInfoTitleGet(title, sizeof title);
    listFiltered(
        io, filter, title, buffer, sizeof buffer,
        [](char* b, unsigned n, int& lines) {
            lines = 1;
            return CFPGA_IOServices::firstImageInfoGet(b, n);
        },
        [](char* b, unsigned n, int& lines) {
            lines = 1;
            return CFPGA_IOServices::nextImageInfoGet(b, n);
        });
    return true;
}

bool CVorquillaChassis::showDMAInfo(CMenuCallbacks& io, void*) {
    if (CMainHal* hal = dynamic_cast<CMainHal*>(CMainHal::getInstance())) {
        char buffer[256];
        int line = 0;
        for (;;) {
            buffer[0] = '\0';
            hal->imageTransferTimingInfoGet(line, buffer, sizeof buffer);
            if (line < 0 || buffer[0] == '\0')
                break;
            say(io, buffer);
        }
    }
    say(io, "\n");
    const std::string filter = askFilter(io);
    char title[257];
    char buffer[257];
    CFPGA_IOServices::imageDMAInfoTitleGet(title, sizeof title);
    listFiltered(io, filter, title, buffer, sizeof buffer, &CFPGA_IOServices::firstImageDMAInfoGet,
                 &CFPGA_IOServices::nextImageDMAInfoGet);
    return true;
}

bool CVorquillaChassis::switchImageDMA(CMenuCallbacks& io, void*) {
    if (!CFPGA_IOServices::DMAControlGet()) {
        say(io, "No DMA Control interface object defined.\n");
        return true;
    }
    const ImageTransferPhase phase = static_cast<ImageTransferPhase>(2);
    const bool enabled = CFPGA_IOServices::imageTransferViaDMAIsEnabled(phase);
    std::string answer;
    if (enabled) {
        say(io, "Image Transfer DMA is currently enabled.\n");
        answer = console::reply(&io, "Enter \"disable\" to switch to program transfer of images: ",
                                CMenuTree::kInputSize, "");
    } else {
        say(io, "Image Transfer DMA is currently disabled.\n");
        answer = console::reply(
            &io, "Enter \"enable\" to enable DMA transfer of images: ", CMenuTree::kInputSize, "");
    }
    if (answer != (enabled ? "disable" : "enable")) {
        menuPrintf(io, "Image Transfer DMA enable not changed, still %sabled\n",
                   enabled ? "en" : "dis");
        return true;
    }
    if (!CFPGA_IOServices::imageTransferViaDMAEnableSet(phase, !enabled))
        say(io, "Image Transfer DMA enable could not be changed\n");
    menuPrintf(io, "Image Transfer DMA is now %sabled.\n",
               CFPGA_IOServices::imageTransferViaDMAIsEnabled(phase) ? "en" : "dis");
    return true;
}

// ---- Transition ramp test ------------------------------------------------------------------

bool CVorquillaChassis::transitionRampTest(CMenuCallbacks& io, void*) {
    float multiplier = 1.0f;
    std::string answer;
    for (;;) {
        say(io, "\nTransition T1/T2 Modifications \n");
        menuPrintf(io, "Current Ramp value = %f\n", static_cast<double>(gDebugRamp));
        menuPrintf(io, "Base Ramp value = %f\n", static_cast<double>(gDebugBaseRamp));
        menuPrintf(io, "Ramp Bypass %s\n", gEnableRampBypass ? "Enabled" : "Disabled");
        menuPrintf(io, "Force Interpolation %s\n", gForceInterp ? "Enabled" : "Disabled");
        menuPrintf(io, "Base Force Interpolation %s\n", gForceInterpBase ? "Enabled" : "Disabled");
        menuPrintf(io, "Current Step Multiplier value = %f\n", static_cast<double>(multiplier));
        say(io, " [1-9] Set to .1 to .9\n");
        say(io, " [E] Enable Ramp Mix Bypass\t [D] Disable Ramp Mix Bypass\n");
        say(io, " [O] Force Interpolation\t [L] Disable Force Interpolation\n");
        say(io, " [I] Output Debug Ramp Data\t [K] DO NOT Output Debug Ramp Data\n");
        say(io, " [R] Re-Display menu and values\n");
        say(io, " [M] Toggle Panel Step Multiplier: ");
        say(io, multiplier == 1.0f ? " 1x to 2x\n" : " 2x to 1x\n");
        say(io, " [LEFT] Back .01\t[RIGHT] Forward .01\n");
        say(io, " [UP]   Forward .10\t[DWN]   Back .10\n");
        say(io, " [x] Exit\n");
        if (!console::askKey(&io, "Select Test", answer, CMenuTree::kInputSize))
            return true;
        const unsigned char key = static_cast<unsigned char>(answer[0]);
        if (key == 0xE0) {
            // Arrow keys: the extended-key prefix and a second code.
            switch (answer.size() > 1 ? answer[1] : '\0') {
                case 'H':
                    gDebugRamp += 0.1f * multiplier;
                    break;
                case 'P':
                    gDebugRamp -= 0.1f * multiplier;
                    break;
                case 'K':
                    gDebugRamp -= 0.01f * multiplier;
                    break;
                case 'M':
                    gDebugRamp += 0.01f * multiplier;
                    break;
                default:
                    break;
            }
        } else if (key >= '0' && key <= '9') {
            gDebugRamp = static_cast<float>(key - '0') / 10.0f;
        } else if (key == 'x') {
            gEnableRampBypass = false;
            gForceInterp = false;
            gOutputRampData = false;
            return true;
        } else {
            switch (std::toupper(key)) {
                case 'E':
                    gEnableRampBypass = true;
                    break;
                case 'D':
                    gEnableRampBypass = false;
                    break;
                case 'O':
                    gForceInterp = true;
                    break;
                case 'L':
                    gForceInterp = false;
                    break;
                case 'I':
                    gOutputRampData = true;
                    break;
                case 'K':
                    gOutputRampData = false;
                    break;
                case 'T':
                    gSourceSelectTest = true;
                    break;
                case 'F':
                    gSourceSelectTest = false;
                    break;
                case 'M':
                    multiplier = multiplier == 1.0f ? 2.0f : 1.0f;
                    break;
                default:
                    break;
            }
        }
        gDebugRamp = std::clamp(gDebugRamp.load(), 0.0f, 1.0f);
    }
}
