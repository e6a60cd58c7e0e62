#include "protocols/SrcMachineProtocolIF.h"

CSrcMachineProtocolIF::CSrcMachineProtocolIF(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags,
                                             long machineID)
    : mReportFacility(nullptr),
      mpSourceMachine(owner),
      mIsOpen(false),
      mDebugFlags(flags),
      mTimeCode(0L, kTCFrameRate30, kTCNonDropFrame, false),
      mTransportMode(kXportNoMode),
      mInPoint(0),
      mOutPoint(0),
      mMarksValid(false),
      mMachineID(static_cast<unsigned short>(machineID)) {}

CSrcMachineProtocolIF::~CSrcMachineProtocolIF() = default;

int CSrcMachineProtocolIF::noFolderList() {
    if (mpSourceMachine)
        mpSourceMachine->folderListDone();
    return 0;
}

unsigned long CSrcMachineProtocolIF::timecodeFields() const {
    const long v = mTimeCode.GetTimeCode();
    return v > 0 ? static_cast<unsigned long>(v) : 0;
}

void CSrcMachineProtocolIF::DetermineXportMode(const unsigned char* statusBytes) {
    const uint32_t mode = decodeTransportMode(statusBytes[1], statusBytes[2]);
    // Stored first, so a driver reading it during the notification sees it.
    mTransportMode.store(mode);
    if (mpSourceMachine)
        mpSourceMachine->notifyXportMode(mode);
}

void CSrcMachineProtocolIF::notifyMachineCtrlResult(unsigned short requestID, unsigned short code) {
    if (mpSourceMachine && requestID != 0)
        mpSourceMachine->notifyMachineCtrlResult(requestID, code);
}
