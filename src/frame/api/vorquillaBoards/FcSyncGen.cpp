/*
 * Wraps the one shared CFiSyncGen object as a configurable FPGA of the controller board and passes
 * defaults, references and resets on to it. The constructor opens the shared object with the
 * register block, postInitialization() switches the image transfers on, and the destructor
 * switches them off before it closes. Each switch of the updates also makes the matching menu
 * change.
 */
#include "frame/api/vorquillaBoards/FcSyncGen.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"

CFcSyncGen* CFcSyncGen::create(BoardHardwareAssignmentType& assignment) {
    CFiCtlrHAD* had = CFiCtlrHAD::getInstance();
    if (!had || !had->GetBar())
        return nullptr;
    unsigned short* registers =
        reinterpret_cast<unsigned short*>(had->baseHwPtrGet(kRegisterBlockOffset));
    assignment.baseAddress = registers;
    return new CFcSyncGen(had->baseHwPtrGet(kConfigPortOffset), registers);
}

CFcSyncGen::CFcSyncGen(unsigned char* configPort, unsigned short* registers)
    : CVorqFpgaConfigControl(configPort, kConfigBit, kConfigBit, kConfigBit) {
    setName("SyncGen");
    setBaseAddress(registers, 2);
    CFiSyncGen::instance()->open(registers);
}

CFcSyncGen::~CFcSyncGen() {
    // Transfers stop before the close. Inside a destructor this virtual call runs this class's own
    // override, even for a derived object.
    disableUpdates(nullptr);
    CFiSyncGen::instance()->close();
}

void CFcSyncGen::setRegisterDefaultValues() {
    mServices.setSyncGenDefaults();
    CFiSyncGen::instance()->setDefaults(mRefType);
}

bool CFcSyncGen::postInitialization() {
    CFiSyncGen::instance()->postInitialization();
    enableUpdates(nullptr);
    return true;
}

void CFcSyncGen::disableUpdates(void*) {
    CFiSyncGen::instance()->enableUpdates(false);
    changeToEnableMenu();
}

void CFcSyncGen::enableUpdates(void*) {
    CFiSyncGen::instance()->enableUpdates(true);
    changeToDisableMenu();
}

void CFcSyncGen::setVideoReference(const VidSyncStatus_tag& status) {
    mReference = status;
    mRefType = status.refType;
    CFiSyncGen::instance()->setVideoReference(status);
}

void CFcSyncGen::fixResets() {
    CFiSyncGen::instance()->fixResets();
}
