#include "frame/api/HardwareSupport/FcVorqMEXpt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/ConsolePage.h"

namespace {

constexpr unsigned long kChipPorts = CFiVorqMEXpt::kOutputs;

// A chip port number from the console; false for text that is not a number
// below kChipPorts or a failed prompt.
bool askPort(CMenuCallbacks& io, const char* prompt, unsigned long* port, bool* answered) {
    std::string answer;
    *answered = console::ask(&io, prompt, answer, 16);
    if (!*answered)
        return false;
    answer.resize(std::min<std::size_t>(answer.size(), 15));
    char* end = nullptr;
    *port = std::strtoul(answer.c_str(), &end, 10);
    return end != answer.c_str() && *end == '\0' && *port < kChipPorts;
}

}  // namespace

CFcVorqMEXpt* CFcVorqMEXpt::create(BoardHardwareAssignmentType& assignment) {
    ePhysicalMEId me;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, me))
        return nullptr;
    CFiMeHAD* had = CFiMeHAD::getInstance(me);
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(kWindowOffset) : nullptr;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(window);
    if (!window)
        return nullptr;
    return new CFcVorqMEXpt(assignment, me);
}

CFcVorqMEXpt::CFcVorqMEXpt(BoardHardwareAssignmentType& assignment, ePhysicalMEId me)
    : CFPGAConf(assignment), mSlot(assignment.slotId), mME(me) {
    setName("Me_Xpt");
    setBaseAddress(assignment.baseAddress, 2);
    CFiVorqMEXpt::instance(mME)->open(assignment.baseAddress);
}

CFcVorqMEXpt::~CFcVorqMEXpt() {
    disableUpdates(nullptr);
    CFiVorqMEXpt::instance(mME)->close();
}

bool CFcVorqMEXpt::postInitialization() {
    enableUpdates(nullptr);
    CFiVorqMEXpt::instance(mME)->postInitialization();
    return true;
}

void CFcVorqMEXpt::disableUpdates(void*) {
    CFiVorqMEXpt::instance(mME)->enableUpdates(false);
    changeToEnableMenu();
}

void CFcVorqMEXpt::enableUpdates(void*) {
    CFiVorqMEXpt::instance(mME)->enableUpdates(true);
    changeToDisableMenu();
}

void CFcVorqMEXpt::addMenus(unsigned long branch) {
    if (branch == 0)
        return;
    CFPGA::addMenus(branch);
    addDebugMenu(branch, "", "Set Xpt Routing", mRoutingCallback, &CFcVorqMEXpt::setXptRouting,
                 this);
}

bool CFcVorqMEXpt::setXptRouting(CMenuCallbacks& io, void* self) {
    CFcVorqMEXpt* control = static_cast<CFcVorqMEXpt*>(self);
    if (!control)
        return true;
    unsigned long source = 0;
    unsigned long destination = 0;
    bool answered = false;
    const bool sourceOk = askPort(io, "ME Xpt Source (0-143)", &source, &answered);
    if (!answered)
        return true;
    const bool destinationOk = askPort(io, "ME Xpt Destination (0-143)", &destination, &answered);
    if (!answered)
        return true;
    if (!sourceOk || !destinationOk) {
        io.writeString(
            "Invalid entry, must be between 0 and 143 for both source and destination\n");
        return false;
    }
    CFiVorqMEXpt::instance(control->mME)
        ->setXpoint(static_cast<uint16_t>(source), static_cast<uint16_t>(destination));
    char line[64];
    std::snprintf(line, sizeof line, "Set Xpt Dest %lu to Src %lu\n", destination, source);
    io.writeString(line);
    return true;
}
