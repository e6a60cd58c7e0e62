/*
 * Ties one VP control to the CFiVorqMeVP object kept for its M/E and VP number. The constructor
 * resolves the slot, the board's register window and that object in turn, and sets mOpened only
 * when all three exist. The later calls test the flag, so a control without hardware still flips
 * its menu entry but reaches no VP object.
 */
#include "frame/api/HardwareSupport/FcVorqMeVP.h"

#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

CFcVorqMEVP::CFcVorqMEVP(BoardHardwareAssignmentType& board, const char* name, int selector,
                         unsigned offset)
    : CFcControlBase<CFPGAConf>(board, name), mVP(selector % 3) {
    ePhysicalMEId boardME;
    if (!CVorquillaChassis::slotIdToBoardId(board.slotId, boardME))
        return;
    // Selector 4, for example, gives mVP 1 on the M/E after boardME, while the window still comes
    // from the board's own HAD, looked up by boardME.
    mME = selector >= 3 ? static_cast<ePhysicalMEId>(boardME + 1) : boardME;
    CFiMeHAD* had = CFiMeHAD::getInstance(boardME);
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(offset) : nullptr;
    CFiVorqMeVP* vp = CFiVorqMeVP::instance(mME, mVP);
    if (!window || !vp)
        return;
    setBaseAddress(reinterpret_cast<unsigned short*>(window), 2);
    vp->open(reinterpret_cast<volatile uint16_t*>(window));
    mOpened = true;
}

CFcVorqMEVP::~CFcVorqMEVP() {
    if (!mOpened)
        return;
    CFiVorqMeVP::instance(mME, mVP)->enableUpdates(false);
    CFiVorqMeVP::instance(mME, mVP)->close();
}

void CFcVorqMEVP::setRegisterDefaultValues() {
    if (mOpened)
        CFiVorqMeVP::instance(mME, mVP)->setDefaults();
}

bool CFcVorqMEVP::postInitialization() {
    enableUpdates(nullptr);
    return true;
}

void CFcVorqMEVP::disableUpdates(void*) {
    if (mOpened)
        CFiVorqMeVP::instance(mME, mVP)->enableUpdates(false);
    changeToEnableMenu();
}

void CFcVorqMEVP::enableUpdates(void*) {
    if (mOpened)
        CFiVorqMeVP::instance(mME, mVP)->enableUpdates(true);
    changeToDisableMenu();
}
