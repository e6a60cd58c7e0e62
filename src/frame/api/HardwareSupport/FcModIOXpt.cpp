#include "frame/api/HardwareSupport/FcModIOXpt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frame/api/HardwareSupport/FiModIOXpt.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

constexpr int kLastPort = CFiModIOXpt::kPorts - 1;

// A number from the console; -1 for text that is not a number, -2 when the
// prompt was not answered.
long askNumber(CMenuCallbacks& io, const char* prompt) {
    std::string answer;
    if (!console::ask(&io, prompt, answer, 16))
        return -2;
    answer.resize(std::min<std::size_t>(answer.size(), 15));
    char* end = nullptr;
    const long v = std::strtol(answer.c_str(), &end, 10);
    return end != answer.c_str() && *end == '\0' && v >= 0 ? v : -1;
}

// The menu's actions 2 to 6 as routings.
struct RoutingAction {
    long action;
    eScalerModeID mode;
};
constexpr RoutingAction kRoutingActions[] = {
    {2, kScalerModeNone},   {3, kScalerModeDirect},         {4, kScalerModeMatchDef},
    {5, kScalerModeSetDef}, {6, kScalerModeMatchDefInsert},
};

void printMap(CMenuCallbacks& io, const CFiModIOXpt& xpt) {
    io.writeString("Input       (00) -----------> Output      (00)\n");
    io.writeString("--------------------------------------------------------\n");
    char line[96];
    for (uint8_t out = 0; out <= kLastPort; ++out) {
        const uint8_t in = xpt.getXpoint(out);
        std::snprintf(line, sizeof line, "%s (%02d) -----------> %s (%02d)\n",
                      CFiModIOXpt::InputNumberToName(in), in, CFiModIOXpt::OutputNumberToName(out),
                      out);
        io.writeString(line);
    }
}

}  // namespace

CFPGA* CFcModIOXpt::create(BoardHardwareAssignmentType& assignment) {
    eModularIOBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    CFiModIoHAD* had = CFiModIoHAD::getInstance(board);
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(kWindowOffset) : nullptr;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(window);
    if (!window)
        return nullptr;
    return new CFcModIOXpt(assignment, board);
}

CFcModIOXpt::CFcModIOXpt(BoardHardwareAssignmentType& assignment, int board)
    : CFPGAConf(assignment), mSlot(assignment.slotId), mBoard(board) {
    setName("Modular_Xpt");
    setBaseAddress(assignment.baseAddress, 2);
    CFiModIOXpt::instance(mBoard)->open(assignment.baseAddress);
}

CFcModIOXpt::~CFcModIOXpt() {
    disableUpdates(nullptr);
    CFiModIOXpt::instance(mBoard)->close();
}

bool CFcModIOXpt::postInitialization() {
    enableUpdates(nullptr);
    CFiModIOXpt::instance(mBoard)->postInitialization();
    return true;
}

void CFcModIOXpt::addMenus(unsigned long branch) {
    if (branch == 0)
        return;
    CFPGA::addMenus(branch);
    addDebugMenu(branch, "", "Xpt Routing", mRoutingCallback, &CFcModIOXpt::xptRouting, this);
}

bool CFcModIOXpt::xptRouting(CMenuCallbacks& io, void* self) {
    CFcModIOXpt* control = static_cast<CFcModIOXpt*>(self);
    if (!control)
        return true;
    CFiModIOXpt& xpt = *CFiModIOXpt::instance(control->mBoard);
    io.writeString("Select Action\n\t");
    io.writeString("0: Display Current Xpt Map\n\t");
    io.writeString("1: Manually Set Individual Xpt Outputs\n\t");
    io.writeString("2: Set to Default Mapping (No Scaling)\n\t");
    io.writeString("3: Set Direct Input to Outputs\n\t");
    io.writeString("4: Set MatchDef Direct\n\t");
    io.writeString("5: Set SetDef Direct\n\t");
    const long action = askNumber(io, "6: Set MatchDef Insert\n");
    if (action == -2)
        return true;
    bool result = true;
    char line[128];
    if (action == 1) {
        std::snprintf(line, sizeof line, "Modular IO Xpt Input Source (0-%d)", kLastPort);
        const long in = askNumber(io, line);
        if (in == -2)
            return true;
        std::snprintf(line, sizeof line, "Modular IO Xpt Output Destination (0-%d)", kLastPort);
        const long out = askNumber(io, line);
        if (out == -2)
            return true;
        if (in < 0 || in > kLastPort || out < 0 || out > kLastPort) {
            std::snprintf(line, sizeof line,
                          "Invalid entry, must be between 0 and %d for both source and "
                          "destination\n",
                          kLastPort);
            io.writeString(line);
        } else {
            xpt.setXpoint(static_cast<uint8_t>(in), static_cast<uint8_t>(out));
            std::snprintf(line, sizeof line,
                          "Set Modular IO Xpt Input %s (%ld) to Output %s (%ld)\n",
                          CFiModIOXpt::InputNumberToName(static_cast<unsigned>(in)), in,
                          CFiModIOXpt::OutputNumberToName(static_cast<unsigned>(out)), out);
            io.writeString(line);
            xpt.mapOutputs();
        }
    } else if (action != 0) {
        const RoutingAction* chosen = nullptr;
        for (const RoutingAction& a : kRoutingActions)
            if (a.action == action)
                chosen = &a;
        if (!chosen) {
            result = false;
        } else {
            io.writeString("Select Group\n\t");
            io.writeString(" [1] Channel 1\n\t");
            io.writeString(" [2] Channel 2\n\t");
            io.writeString(" [3] Channel 3\n\t");
            io.writeString(" [4] Channel 4\n\t");
            const long group = askNumber(io, " [5] All\n");
            if (group == -2)
                return true;
            // A group outside 1 to 5 names no channel: nothing changes.
            const int channel = group == 5                 ? CFiModIOXpt::kAllChannels
                                : group >= 1 && group <= 4 ? static_cast<int>(group - 1)
                                                           : -1;
            if (chosen->mode == kScalerModeMatchDefInsert)
                io.writeString("MatchDef Insert NOT IMPLEMENTED YET in SOFTWARE!\n");
            xpt.setPredefinedXptMode(chosen->mode, channel);
            xpt.mapOutputs();
        }
    }
    printMap(io, xpt);
    return result;
}
