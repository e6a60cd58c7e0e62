#include "frame/api/vorquillaBoards/VorquillaChassis.h"

#include <cstdio>

#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/menutree.h"

CVirtualChassis* CVirtualChassis::create() {
    return new CVorquillaChassis();
}

CVorquillaChassis::CVorquillaChassis() : mpVideoStatus(new VidSyncStatus_tag()) {
    CVideoReference().videoStatusInit(*mpVideoStatus, CSyncGenServicesVorquilla::kDefaultLineRate);
    mpVideoStatus->referenceInput = kReferenceInputAnalog;
    // The frame hangs its own debug entries into this branch later.
    CVirtualFrame::addSubMenu(CMenuTree::kBranchHead, "", "Debug", nullptr);
}

CVorquillaChassis::~CVorquillaChassis() {
    delete mpVideoStatus;
}

bool CVorquillaChassis::startControlProcessor() {
    // No boards in the simulated frame yet: the stored line rate, and the
    // sync generator, which starts in it.
    CChassisInfoServices info;
    eHwLineRateCode code = CVideoReference::kDefaultLineRateCode;
    if (info.getLineRateDetected(code))
        std::printf("\tCVorquillaChassis : eeprom linerate = 0x%x\n", code);
    if (!CVideoReference::isLineRateCodeValid(code)) {
        code = CVideoReference::kDefaultLineRateCode;
        info.setLineRateDetected(code);
    }
    CVideoReference().videoStatusInit(*mpVideoStatus, code);
    CSyncGenServicesVorquilla().setSyncGenDefaults();
    return true;
}

void CVorquillaChassis::monitorBoards() {}

void CVorquillaChassis::setVideoReference(const VidSyncStatus_tag& status) {
    *mpVideoStatus = status;
}

bool CVorquillaChassis::checkHADs() {
    return true;
}
