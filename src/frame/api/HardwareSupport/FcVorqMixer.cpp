/*
 * Connects the mixer controls of a board to the CFiVorqMixer and CFiVorqAuxMixer objects that do
 * the register and image work. Each constructor goes from slot to board to register window,
 * records the base address and then opens its object; mOpened guards the later calls that forward
 * to that object. The stack display and the calibration status depend on the base address instead,
 * so they also work for a control that opened no mixer object. Both controls share one display
 * routine.
 */
#include "frame/api/HardwareSupport/FcVorqMixer.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FiVorqAuxMixer.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

// The M/E of a board's mixer: the board's first M/E or the one after it;
// both mixers of the M/E 4 board belong to M/E 4.
ePhysicalMEId mixerME(ePhysicalMEId boardME, int selector) {
    // With any other board, selector 1 means the next M/E, so a board whose first M/E is n serves
    // n and n + 1.
    if (boardME == kPhysicalMEId_ME91 || selector == 0)
        return boardME;
    return static_cast<ePhysicalMEId>(boardME + 1);
}

char upperFirst(const char* text) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

}  // namespace

CFcVorqMixer::CFcVorqMixer(BoardHardwareAssignmentType& board, const char* name, int selector,
                           unsigned offset)
    : CFcControlBase<CFPGAConf>(board, name) {
    ePhysicalMEId boardME;
    if (!CVorquillaChassis::slotIdToBoardId(board.slotId, boardME))
        return;
    mME = mixerME(boardME, selector);
    // The HAD belongs to the board and is found by its first M/E, even when mME is the second one.
    CFiMeHAD* had = CFiMeHAD::getInstance(boardME);
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(offset) : nullptr;
    if (!window)
        return;
    // Set before the aux mixer test below, so the register block stays readable through this
    // control although mOpened remains false.
    setBaseAddress(reinterpret_cast<unsigned short*>(window), 2);
    // The second mixer of the M/E 4 board is the aux mixer's place.
    if (boardME == kPhysicalMEId_ME91 && selector == 1)
        return;
    if (CFiVorqMixer* mixer = CFiVorqMixer::instance(mME)) {
        mixer->open(reinterpret_cast<volatile uint16_t*>(window));
        mOpened = true;
    }
}

CFcVorqMixer::~CFcVorqMixer() {
    if (!mOpened)
        return;
    // Transfers stop while the mixer object is still open; after close the control has no further
    // use of it.
    CFiVorqMixer::instance(mME)->enableUpdates(false);
    CFiVorqMixer::instance(mME)->close();
}

void CFcVorqMixer::setRegisterDefaultValues() {
    if (mOpened)
        CFiVorqMixer::instance(mME)->setDefaults();
}

bool CFcVorqMixer::postInitialization() {
    enableUpdates(nullptr);
    return true;
}

void CFcVorqMixer::disableUpdates(void*) {
    if (mOpened)
        CFiVorqMixer::instance(mME)->enableUpdates(false);
    changeToEnableMenu();
}

void CFcVorqMixer::enableUpdates(void*) {
    if (mOpened)
        CFiVorqMixer::instance(mME)->enableUpdates(true);
    changeToDisableMenu();
}

void CFcVorqMixer::addMenus(unsigned long branch) {
    // Branch 0 means there is no menu to hang the entries on.
    if (branch == 0)
        return;
    CFPGA::addMenus(branch);
    addDebugMenu(branch, "", "Stack", mStackCallback, &CFcVorqMixer::showMixerStack, this);
}

void CFcVorqMixer::setVideoReference(const VidSyncStatus_tag& status) {
    if (mOpened)
        CFiVorqMixer::instance(mME)->setVideoReference(status);
}

void CFcVorqMixer::fixResets() {
    if (mOpened)
        CFiVorqMixer::instance(mME)->fixResets();
}

namespace {
bool calibStatus(CFPGA& fpga, unsigned short& status) {
    // Cleared first, so a caller that ignores the result reads 0 when there is no base address.
    status = 0;
    unsigned short* base = nullptr;
    fpga.getBaseAddress(base);
    if (!base)
        return false;
    // The register offset is in bytes and base points to 16-bit words, hence the halving.
    status = base[CFiVorqMixer::kAuxCalibStatus / 2];
    return true;
}
}  // namespace

bool CFcVorqMixer::getAux_OverlayMemCalibStatus(unsigned short& status) {
    return calibStatus(*this, status);
}

bool CFcVorqMixer::showMixerStack(CMenuCallbacks& io, void* self) {
    CFcVorqMixer* control = static_cast<CFcVorqMixer*>(self);
    unsigned short* base = nullptr;
    if (control)
        control->getBaseAddress(base);
    // A null control leaves base null, which showStack reports as missing registers.
    return showStack(io, base);
}

bool CFcVorqMixer::showStack(CMenuCallbacks& io, const unsigned short* base) {
    if (!base) {
        io.writeString("No mixer registers\n");
        return true;
    }
    char output = 0, stack = 0;
    const char* line = CMenuTree::getLastCommand();
    // The words of the command line can answer both questions: in "Stack b t" the first word is
    // the command, b gives output B and t gives stack T. With fewer than three words the operator
    // is asked.
    std::vector<std::string> words = line ? CMenuTree::tokenize(line) : std::vector<std::string>();
    if (words.size() >= 3) {
        output = upperFirst(words[1].c_str());
        stack = upperFirst(words[2].c_str());
    } else {
        std::string answer;
        // An abandoned question ends the command quietly; true is returned on this path as on the
        // others.
        if (!console::ask(&io, "Enter output (A, B, C, D, *) ", answer, 80))
            return true;
        output = upperFirst(answer.c_str());
        if (!console::ask(&io, "Enter stack (T, C, N, *) ", answer, 80))
            return true;
        stack = upperFirst(answer.c_str());
    }
    // Bad input is replaced rather than refused, and differently for the two answers: an unknown
    // output becomes A, an unknown stack becomes all stacks. An empty answer yields a zero
    // character and takes the same defaults.
    if (output != '*' && (output < 'A' || output > 'D'))
        output = 'A';
    if (stack != 'T' && stack != 'C' && stack != 'N')
        stack = '*';
    // The key stacks as the mixer services lay them out in the mixer image,
    // which moves to the register block behind the mixer block offset.
    const uint8_t* image = reinterpret_cast<const uint8_t*>(base) + CFiVorqMixer::kMixerBlock;
    io.writeString("n/m => fill/cut source, + => Add, * => Mult, B => Bypass, m => Mix\n");
    io.writeString("           0     1     2     3     4     5\n");
    for (char o = 'A'; o <= 'D'; ++o) {
        // An asterisk lets every output through; otherwise only the chosen letter gets lines, at
        // most one for each of its three stacks.
        if (output != '*' && o != output)
            continue;
        for (char s : {'T', 'C', 'N'}) {
            if (stack != '*' && s != stack)
                continue;
            char text[96];
            CFiVorqMixer::formatStackLine(image, o, s, text, sizeof text);
            io.writeString(text);
        }
    }
    return true;
}

// ---- the aux mixer ---------------------------------------------------------------------------

CFcVorqAuxMixer::CFcVorqAuxMixer(BoardHardwareAssignmentType& board)
    : CFcControlBase<CFPGAConf>(board, "Aux_Mixer") {
    ePhysicalMEId boardME;
    if (!CVorquillaChassis::slotIdToBoardId(board.slotId, boardME))
        return;
    CFiMeHAD* had = CFiMeHAD::getInstance(boardME);
    // This is the same offset that CFcVorqMixer2 passes for the second mixer of a board.
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(0x30000) : nullptr;
    if (!window)
        return;
    setBaseAddress(reinterpret_cast<unsigned short*>(window), 2);
    CFiVorqAuxMixer::instance()->open(reinterpret_cast<volatile uint16_t*>(window));
    // M/E 4's images reach the aux mixer too.
    CFiVorqMixer::setAuxMixerBase(reinterpret_cast<volatile uint16_t*>(window));
    mOpened = true;
}

CFcVorqAuxMixer::~CFcVorqAuxMixer() {
    if (!mOpened)
        return;
    // The mixer class is given this window in the constructor, so the pointer is withdrawn before
    // the aux mixer closes; otherwise it would outlive this control.
    CFiVorqMixer::setAuxMixerBase(nullptr);
    CFiVorqAuxMixer::instance()->close();
}

void CFcVorqAuxMixer::setRegisterDefaultValues() {
    if (mOpened)
        CFiVorqAuxMixer::instance()->setDefaults();
}

void CFcVorqAuxMixer::setVideoReference(const VidSyncStatus_tag& status) {
    if (mOpened)
        CFiVorqAuxMixer::instance()->setVideoReference(status);
}

void CFcVorqAuxMixer::fixResets() {
    if (mOpened)
        CFiVorqAuxMixer::instance()->fixResets();
}

bool CFcVorqAuxMixer::getAux_OverlayMemCalibStatus(unsigned short& status) {
    return calibStatus(*this, status);
}

void CFcVorqAuxMixer::addMenus(unsigned long branch) {
    if (branch == 0)
        return;
    CFPGA::addMenus(branch);
    addDebugMenu(branch, "", "Stack", mStackCallback, &CFcVorqAuxMixer::showMixerStack, this);
}

bool CFcVorqAuxMixer::showMixerStack(CMenuCallbacks& io, void* self) {
    CFcVorqAuxMixer* control = static_cast<CFcVorqAuxMixer*>(self);
    unsigned short* base = nullptr;
    if (control)
        control->getBaseAddress(base);
    // Uses the mixer's own display, which needs nothing but a base address.
    return CFcVorqMixer::showStack(io, base);
}
