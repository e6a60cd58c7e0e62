// The controller board's console items and the simulated board insertion.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/vorquillaBoards/ControllerBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/menutree.h"

namespace {

constexpr int kFirstSlot = 2;
constexpr int kLastSlot = 25;

// Asks until the answer is not "?", listing with showList on "?"; false
// when the console gives no answer.
bool ask(CStdIO& io, const char* prompt, void (*showList)(CStdIO&), char* answer, int size) {
    for (;;) {
        answer[0] = '\0';
        if (!io.getString(const_cast<char*>(prompt), answer, static_cast<unsigned short>(size)))
            return false;
        if (std::strcmp(answer, "?") != 0 || !showList)
            return true;
        showList(io);
    }
}

void listSlots(CStdIO&) {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
        std::printf(
            "Slot %d: %s\n", slot,
            CVorquillaChassis::slotName(static_cast<CVorquillaChassis::ePhysicalSlot>(slot)));
}

void listBoardIds(CStdIO&) {
    std::printf(
        "0x10: Input\n0x18: Output\n0x30: ME\n0x40: Mod I/O\n0x50: Image Store\n0x60: "
        "MultiViewer\n");
}

// The slot number of an answer; 0 (outside every range) when it is not one.
int slotOf(const char* answer) {
    char* end = nullptr;
    long value = std::strtol(answer, &end, 10);
    if (end == answer || *end != '\0' || value < kFirstSlot || value > kLastSlot)
        return 0;
    return static_cast<int>(value);
}

}  // namespace

void CControllerBoard::setupDebugMenus() {
    char branch[] = "Controller";
    addBoardMemoryMenu(branch);
    addFPGAMemoryMenu(branch);
    addModuleConsoleMenu(branch);
    addBoardDisableEnableMenu(branch);
}

void CControllerBoard::insertBoard(void*) {
    CStdIO io;
    char answer[CMenuTree::kInputSize];
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Slot to get new board(%d - %d), use ? to show list",
                  kFirstSlot, kLastSlot);
    if (!ask(io, prompt, &listSlots, answer, sizeof answer))
        return;
    const int slot = slotOf(answer);
    if (!slot)
        return;
    if (!ask(io, "Id for new board, use ? to show list (hex)", &listBoardIds, answer,
             sizeof answer))
        return;
    const unsigned long id = CMenuTree::makeHex(answer);
    if (!ask(io, "Version for new board, typically 0 (hex)", nullptr, answer, sizeof answer))
        return;
    const unsigned long version = CMenuTree::makeHex(answer);
    std::printf("Simulating insertion of bd id 0x%02lx, version 0x%02lx into slot %d\n", id,
                version, slot);
    ControllerBoardMiscStatus::simulateBoardInsertion(slot, true);
}

void CControllerBoard::removeBoard(void*) {
    CStdIO io;
    char answer[CMenuTree::kInputSize];
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Slot to remove board from(%d - %d)", kFirstSlot,
                  kLastSlot);
    if (!ask(io, prompt, nullptr, answer, sizeof answer))
        return;
    const int slot = slotOf(answer);
    if (!slot)
        return;
    std::printf("Simulating removal of board from slot %d\n", slot);
    ControllerBoardMiscStatus::simulateBoardInsertion(slot, false);
}
