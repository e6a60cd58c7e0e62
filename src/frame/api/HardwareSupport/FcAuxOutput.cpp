#include "frame/api/HardwareSupport/FcAuxOutput.h"

#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

CFcAuxOutput::CFcAuxOutput(BoardHardwareAssignmentType& assignment, const char* name, int selector,
                           unsigned offset)
    : CFcControlBase<CFPGAConf>(assignment, name), mSlot(assignment.slotId), mSelector(selector) {
    ePrimaryOutputBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return;
    CFiOutputHAD* had = CFiOutputHAD::getInstance(board);
    unsigned char* window = had && had->GetBar() ? had->baseHwPtrGet(offset) : nullptr;
    CFiAuxOutput* aux = CFiAuxOutput::instance(board, selector);
    if (!window || !aux)
        return;
    mBoard = board;
    setBaseAddress(reinterpret_cast<unsigned short*>(window), 2);
    aux->open(reinterpret_cast<volatile uint16_t*>(window));
    mOpened = true;
}

CFcAuxOutput::~CFcAuxOutput() {
    if (!mOpened)
        return;
    disableUpdates(nullptr);
    CFiAuxOutput::instance(mBoard, mSelector)->close();
}

void CFcAuxOutput::setRegisterDefaultValues() {
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->setDefaults(mRefType);
}

bool CFcAuxOutput::postInitialization() {
    enableUpdates(nullptr);
    return true;
}

void CFcAuxOutput::disableUpdates(void*) {
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->enableUpdates(false);
    changeToEnableMenu();
}

void CFcAuxOutput::enableUpdates(void*) {
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->enableUpdates(true);
    changeToDisableMenu();
}

void CFcAuxOutput::setVideoReference(const VidSyncStatus_tag& status) {
    mRefType = status.refType;
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->setVideoReference(status);
}

void CFcAuxOutput::fixResets() {
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->fixResets();
}
