/*
 * Turns a board slot into FPGA controls and passes their register work to the CFiAuxOutput object
 * picked by board and selector. A create call maps the slot to a board number and finds the
 * addresses; the constructor then takes the group seat and opens the image object. A group has to
 * exist before its outputs are created, since seating joins only a group already in the table.
 * Later calls are forwarded only while mOpened is set.
 */
#include "frame/api/HardwareSupport/FcAuxOutput.h"

#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

CFPGA* CFcAuxOutputGroup::create(BoardHardwareAssignmentType& assignment) {
    ePrimaryOutputBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    return new CFcAuxOutputGroup(assignment, board);
}

CFPGA* CFcAuxOutput::create(BoardHardwareAssignmentType& assignment, const char* name,
                            int selector, unsigned offset) {
    ePrimaryOutputBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    CFiOutputHAD* had = CFiOutputHAD::getInstance(board);
    // The port is looked up only once the HAD exists and its GetBar() is nonzero.
    unsigned char* port = had && had->GetBar() ? had->baseHwPtrGet(kConfigOffset) : nullptr;
    if (!port)
        return nullptr;
    // Written only after both early returns, so a failed create leaves the caller's assignment
    // unchanged.
    assignment.baseAddress = reinterpret_cast<unsigned short*>(had->baseHwPtrGet(offset));
    return new CFcAuxOutput(assignment, name, board, selector, port);
}

CFcAuxOutput::CFcAuxOutput(BoardHardwareAssignmentType& assignment, const char* name, int board,
                           int selector, unsigned char* port)
    : CFcControlBase<CVorqFpgaConfigControl>(assignment, name),
      mSlot(assignment.slotId),
      mBoard(board),
      mSelector(selector) {
    // Seating comes before the open check, so a control that fails to open is still a group
    // member; the destructor therefore leaves the group before testing mOpened.
    CFcAuxOutputGroup::seat(board, *this, port, selector == 0 ? 0x1 : 0x2);
    CFiAuxOutput* aux = CFiAuxOutput::instance(board, selector);
    if (!aux || !assignment.baseAddress)
        return;
    setBaseAddress(assignment.baseAddress, 2);
    aux->open(reinterpret_cast<volatile uint16_t*>(assignment.baseAddress));
    mOpened = true;
}

CFcAuxOutput::~CFcAuxOutput() {
    CFcAuxOutputGroup::leave(mBoard, *this);
    if (!mOpened)
        return;
    // Transfers are switched off while the image object is still open.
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
    // Kept even when nothing is open; setRegisterDefaultValues passes on this latest type, or 2
    // before any reference has arrived.
    mRefType = status.refType;
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->setVideoReference(status);
}

void CFcAuxOutput::fixResets() {
    if (mOpened)
        CFiAuxOutput::instance(mBoard, mSelector)->fixResets();
}
