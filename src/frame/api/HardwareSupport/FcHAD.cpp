#include "frame/api/HardwareSupport/FcHAD.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "ids/PhysicalMEId.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

enum eAnswer { kAnswered, kExit };

// Asks once; a failed prompt ends the dialog like x.
eAnswer ask(CMenuCallbacks& io, const char* prompt, std::string& answer) {
    if (!console::ask(&io, prompt, answer, CFcHAD::kFileNameBuffer))
        return kExit;
    if (answer.size() >= CFcHAD::kFileNameBuffer)
        answer.resize(CFcHAD::kFileNameBuffer - 1);
    if (!answer.empty() && (answer[0] == 'x' || answer[0] == 'X'))
        return kExit;
    return kAnswered;
}

bool single(const std::string& answer, char lower) {
    return answer.size() == 1 && (answer[0] == lower || answer[0] == lower - 'a' + 'A');
}

// A file name the dialog may use: short enough for the buffer it passes
// through and, once mapped, still under the frame disk root.
bool fileNameUsable(CMenuCallbacks& io, const std::string& name) {
    if (name.size() >= CFcHAD::kFileNameBuffer) {
        io.writeString("ERROR: File name too long!\n");
        return false;
    }
    std::string host;
    if (!plat::mapPath(name, &host)) {
        io.writeString("ERROR: File name leaves the frame disk!\n");
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The HAD of the board kind that the slot holds; the controller's for every
// other slot.
CFiBoardHAD* hadOfSlot(int slot) {
    ePhysicalMEId me;
    ePrimaryInputBoard input;
    ePrimaryOutputBoard output;
    eModularIOBoard modular;
    if (CVorquillaChassis::slotIdToBoardId(slot, me))
        return CFiMeHAD::getInstance(me);
    if (CVorquillaChassis::slotIdToBoardId(slot, input))
        return CFiInputHAD::getInstance(input);
    if (CVorquillaChassis::slotIdToBoardId(slot, output))
        return CFiOutputHAD::getInstance(output);
    if (CVorquillaChassis::slotIdToBoardId(slot, modular))
        return CFiModIoHAD::getInstance(modular);
    return CFiCtlrHAD::getInstance();
}

}  // namespace

CFcHAD* CFcHAD::create(BoardHardwareAssignmentType& assignment) {
    CFiBoardHAD* had = hadOfSlot(assignment.slotId);
    unsigned char* window = had ? had->baseHwPtrGet() : nullptr;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(window);
    if (!window)
        return nullptr;
    return new CFcHAD(assignment, had);
}

CFcHAD::CFcHAD(BoardHardwareAssignmentType& assignment, CVorqHAD* had)
    : CFPGAConf(static_cast<unsigned short*>(nullptr)), mpHAD(had) {
    setName("HAD");
    setBaseAddress(assignment.baseAddress, 2);
}

void CFcHAD::addMenus(unsigned long branch) {
    if (branch == 0)
        return;
    CMonitorRegistry::deleteMenuNode(branch, "LoadFPGA");
    addDebugMenu(branch, "", "Program_FLASH", mProgramCallback, &CFcHAD::programFlash, this);
    addDebugMenu(branch, "V", "Show Version Info", mVersionCallback, &CFcHAD::showVersion, this);
}

unsigned CFcHAD::readFlashID() {
    return present() ? mpHAD->ReadFlashID() : 0;
}

bool CFcHAD::flashHAD(CVorqHAD::eSpiFlashOffsets offset, const char* file) {
    return present() && mpHAD->WriteFileToFlash(offset, file, true, 0);
}

bool CFcHAD::readHAD(CVorqHAD::eSpiFlashOffsets offset, unsigned long length, const char* file) {
    return present() && mpHAD->ReadFlashToFile(offset, length, file, 0);
}

std::string CFcHAD::getFileName(char letter, unsigned short revision,
                                CVorqHAD::eSpiFlashOffsets offset) {
    return present() ? mpHAD->GetFlashFileName(letter, revision, offset) : std::string();
}

bool CFcHAD::showVersion(CMenuCallbacks&, void* self) {
    CFcHAD* fc = static_cast<CFcHAD*>(self);
    if (fc && fc->mpHAD)
        fc->mpHAD->PrintBitFileInfo();
    return true;
}

bool CFcHAD::programFlash(CMenuCallbacks& io, void* self) {
    CFcHAD* fc = static_cast<CFcHAD*>(self);
    if (!fc)
        return true;
    CVorqHAD::eSpiFlashOffsets offset = CVorqHAD::kGoldenImage;
    char letter = 'a';
    std::string file;
    std::string answer;
    for (;;) {
        // Flash type.
        for (;;) {
            io.writeString("Select FLASH Type\n ");
            io.writeString("[G] Golden Configuration Image\n ");
            io.writeString("[M] Multi Boot Configuration Image\n ");
            if (ask(io, "[x] Exit (At any time, 'x' will exit)\n", answer) == kExit)
                return true;
            if (single(answer, 'g') || single(answer, 'm')) {
                offset = single(answer, 'g') ? CVorqHAD::kGoldenImage : CVorqHAD::kMultiBootImage;
                break;
            }
            io.writeString("ERROR: Invalid Selection!  'G/g' or 'M/m' only!\n");
        }
        // Image file, then direction; a read-back name that no longer fits
        // goes back to the image question.
        char direction = 0;
        while (!direction) {
            for (;;) {
                io.writeString("Specify Version/Revision or Filename?\n\t");
                io.writeString(
                    "For Version/Revision: <Version>/<Revision> [e.g. a/0 or b/1...]\n\t");
                if (ask(io, "For Filename: -name <filename> [e.g. -name test_had.000]:\n",
                        answer) == kExit)
                    return true;
                if (answer.compare(0, 6, "-name ") == 0) {
                    file = gFileSystemRoot + "FPGA/" + answer.substr(6);
                    if (!fileNameUsable(io, file))
                        continue;
                } else if (answer.size() >= 3 && answer[1] == '/') {
                    letter = answer[0];
                    const unsigned long revision = std::strtoul(answer.c_str() + 2, nullptr, 10);
                    file = fc->getFileName(letter, static_cast<unsigned short>(revision), offset);
                    if (file.empty())
                        continue;
                } else {
                    io.writeString(
                        "ERROR: Invalid Format!  <Version>/<Revision> or -name <Filename>!\n");
                    continue;
                }
                const unsigned id = fc->readFlashID();
                if (id == kFlashIdX1 && letter != 'a') {
                    io.writeString(
                        "ERROR: Incompatible file! HW Rev X1 must use rev a flash file!\n");
                    continue;
                }
                if (id != kFlashIdX1 && letter == 'a') {
                    io.writeString(
                        "ERROR: Incompatible file! HW Rev after X1 must use at least rev b flash "
                        "file!\n");
                    continue;
                }
                break;
            }
            for (;;) {
                io.writeString("Read or Write?\t\n ");
                if (ask(io, "[R] Read\t\t[W] Write\n", answer) == kExit)
                    return true;
                if (single(answer, 'w')) {
                    direction = answer[0];
                    break;
                }
                if (single(answer, 'r')) {
                    if (fileNameUsable(io, file + "_DIFF")) {
                        file += "_DIFF";
                        direction = answer[0];
                    }
                    break;
                }
            }
        }
        // Summary.
        char line[256];
        std::snprintf(line, sizeof line, "Summary:\n\tFlash Type:\t%s\n\t",
                      offset == CVorqHAD::kGoldenImage ? "Golden" : "MultiBoot");
        io.writeString(line);
        std::snprintf(line, sizeof line, "RBF File:\t%s\n\t", file.c_str());
        io.writeString(line);
        std::snprintf(line, sizeof line, "R/W:\t\t%c\n", direction);
        io.writeString(line);
        bool confirmed = false;
        for (;;) {
            if (ask(io, "Is this correct? (Y or N)", answer) == kExit)
                return true;
            if (single(answer, 'y') || single(answer, 'n')) {
                confirmed = single(answer, 'y');
                break;
            }
        }
        if (!confirmed)
            continue;
        // Action.
        const bool reading = direction == 'r' || direction == 'R';
        const bool ok = reading ? fc->readHAD(offset, kFlashReadLength, file.c_str())
                                : fc->flashHAD(offset, file.c_str());
        if (!ok) {
            std::snprintf(line, sizeof line,
                          reading ? "ERROR: Failed to read [%s] from FLASH!\n"
                                  : "ERROR: Failed to write [%s] to FLASH!\n",
                          file.c_str());
            io.writeString(line);
        }
        return true;
    }
}
