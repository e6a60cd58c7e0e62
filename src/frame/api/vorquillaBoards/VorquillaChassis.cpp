#include "frame/api/vorquillaBoards/VorquillaChassis.h"

#include <cstdio>

#include "frame/api/HardwareSupport/VorquillaRegImages.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/menutree.h"

CVirtualChassis* CVirtualChassis::create() {
    return new CVorquillaChassis();
}

CVorquillaChassis::CVorquillaChassis() : mpVideoStatus(new VidSyncStatus_tag()) {
    // Every register image exists before any board is made.
    CVorquillaRegImages regImages;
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
    // The non-volatile settings are read (or their file made) before any
    // board needs them.
    CVorquillaNVConfigurationStorage::instance();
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
    // The sync generator takes register writes only once it exists: made
    // here, a video mode set at start-up or by an early panel is not lost.
    CFiSyncGen::instance();
    return true;
}

void CVorquillaChassis::monitorBoards() {}

void CVorquillaChassis::setVideoReference(const VidSyncStatus_tag& status) {
    *mpVideoStatus = status;
}

bool CVorquillaChassis::checkHADs() {
    return true;
}

namespace {

// Where each kind of board sits in the chassis: its first slot and count.
struct BoardSlots {
    int firstSlot;
    int count;
};
constexpr BoardSlots kInputSlots{6, kNumPrimaryInputBoards};
constexpr BoardSlots kOutputSlots{11, kNumPrimaryOutputBoards};
constexpr BoardSlots kModularSlots{15, kNumModularIOBoards};
constexpr BoardSlots kImageStoreSlots{23, 1};
constexpr int kNumSlots = 25;

const char* slotLabel(const BoardSlots& kind, int board) {
    static char labels[kNumSlots][12];
    static const bool made = [] {
        for (int i = 0; i < kNumSlots; ++i)
            std::snprintf(labels[i], sizeof labels[i], "Slot %d", i);
        return true;
    }();
    (void)made;
    if (board < 0 || board >= kind.count)
        return "";
    return labels[kind.firstSlot + board];
}

template <class T>
bool boardOfSlot(const BoardSlots& kind, int slot, T& board) {
    if (slot < kind.firstSlot || slot >= kind.firstSlot + kind.count)
        return false;
    board = static_cast<T>(slot - kind.firstSlot);
    return true;
}

}  // namespace

const char* CVorquillaChassis::slotName(ePrimaryInputBoard board) {
    return slotLabel(kInputSlots, board);
}

const char* CVorquillaChassis::slotName(ePrimaryOutputBoard board) {
    return slotLabel(kOutputSlots, board);
}

const char* CVorquillaChassis::slotName(eModularIOBoard board) {
    return slotLabel(kModularSlots, board);
}

const char* CVorquillaChassis::slotName(eImageStoreBoardResourceID board) {
    return slotLabel(kImageStoreSlots, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, ePrimaryInputBoard& board) {
    return boardOfSlot(kInputSlots, slot, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, ePrimaryOutputBoard& board) {
    return boardOfSlot(kOutputSlots, slot, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, eModularIOBoard& board) {
    return boardOfSlot(kModularSlots, slot, board);
}

int CVorquillaChassis::boardMeIdToInstance(int physicalMe) {
    static const int kInstances[] = {0, 0, 1, 1, 4, 2, 2, 3, 3};
    if (physicalMe < 0 || physicalMe >= static_cast<int>(sizeof kInstances / sizeof kInstances[0]))
        return -1;
    return kInstances[physicalMe];
}
