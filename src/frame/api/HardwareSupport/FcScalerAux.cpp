#include "frame/api/HardwareSupport/FcScalerAux.h"

#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

CFPGA* CFcScalerAuxGroup::create(BoardHardwareAssignmentType& assignment) {
    eModularIOBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    return new CFcScalerAuxGroup(assignment, board);
}

CFPGA* CFcScalerAux::create(BoardHardwareAssignmentType& assignment) {
    eModularIOBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    CFiModIoHAD* had = CFiModIoHAD::getInstance(board);
    unsigned char* port = had && had->GetBar() ? had->baseHwPtrGet(kConfigOffset) : nullptr;
    if (!port)
        return nullptr;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(had->baseHwPtrGet(kRegisterOffset));
    return new CFcScalerAux(assignment, board, port);
}

CFcScalerAux::CFcScalerAux(BoardHardwareAssignmentType& assignment, int board, unsigned char* port)
    : CFcControlBase<CVorqFpgaConfigControl>(assignment, "ScalerAux"),
      mSlot(assignment.slotId),
      mBoard(board) {
    CFcScalerAuxGroup::seat(board, *this, port, kConfigBit);
    setBaseAddress(assignment.baseAddress, 2);
    CFiScalerAux::instance(mBoard)->open(
        reinterpret_cast<volatile uint16_t*>(assignment.baseAddress));
}

CFcScalerAux::~CFcScalerAux() {
    CFcScalerAuxGroup::leave(mBoard, *this);
    disableUpdates(nullptr);
    CFiScalerAux::instance(mBoard)->close();
}

void CFcScalerAux::setRegisterDefaultValues() {
    CFiScalerAux::instance(mBoard)->setDefaults(mRefType);
}

bool CFcScalerAux::postInitialization() {
    enableUpdates(nullptr);
    return CFiScalerAux::instance(mBoard)->postInitialization();
}

void CFcScalerAux::disableUpdates(void*) {
    CFiScalerAux::instance(mBoard)->enableUpdates(false);
    changeToEnableMenu();
}

void CFcScalerAux::enableUpdates(void*) {
    CFiScalerAux::instance(mBoard)->enableUpdates(true);
    changeToDisableMenu();
}

void CFcScalerAux::setVideoReference(const VidSyncStatus_tag& status) {
    mRefType = status.refType;
    CFiScalerAux::instance(mBoard)->setVideoReference(status);
}

void CFcScalerAux::fixResets() {
    CFiScalerAux::instance(mBoard)->fixResets();
}
