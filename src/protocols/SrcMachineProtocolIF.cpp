/*
 * Keeps a machine's timecode and transport mode and passes changes on to the owner. A driver hands
 * over raw reply bytes, which are decoded into members first and reported second. The owner may be
 * null: the state is then still updated and nothing is reported.
 */
#include "protocols/SrcMachineProtocolIF.h"

#include "runtime/SecFrames.h"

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

bool CSrcMachineProtocolIF::isTimecodeReply(uint8_t cmd2) {
    return cmd2 == 0x00 || cmd2 == 0x01 || (cmd2 >= 0x04 && cmd2 <= 0x07) ||
           (cmd2 >= 0x14 && cmd2 <= 0x17);
}

void CSrcMachineProtocolIF::takeTimecodeBcd(const uint8_t* bcd) {
    mTimeCode.SetType((bcd[0] & 0x40) ? kTCDropFrame : kTCNonDropFrame);
    unsigned char field;
    // One second lasting 25 frames marks a 25-frame system. The rate is switched before
    // SetTimeBCD(), so that the digits are counted at it.
    if (CSecFrames(1.0f).getDurationInFrames() == 25) {
        field = (bcd[3] & 0x80) ? 1 : 0;
        mTimeCode.SetFrameRate(kTCFrameRate25);
    } else {
        field = (bcd[1] & 0x80) ? 1 : 0;
    }
    // The masks strip the flag bits: a frames byte of 0x69 has 0x40 set, so drop frame, and leaves
    // BCD 29.
    mTimeCode.SetTimeBCD(bcd[3] & 0x3F, bcd[2] & 0x7F, bcd[1] & 0x7F, bcd[0] & 0x3F, field);
    if (mpSourceMachine)
        mpSourceMachine->notifyTimeCodeChange(CTimeCode(mTimeCode));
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
    // Request number 0 gets no result.
    if (mpSourceMachine && requestID != 0)
        mpSourceMachine->notifyMachineCtrlResult(requestID, code);
}
