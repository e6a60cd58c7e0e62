/*
 * Plays the engine's side of the shared memory. It works on local copies: the host-out area is
 * copied in, processWorkbuffer answers the commands found there by changing the local host-in
 * image, and that image is copied out. A command is new when its count is nonzero and differs from
 * the count last echoed in host-in, so the echo is also the simulation's memory of what it has
 * handled. Loads and recordings are timed by counting passes.
 */
#include "imagestore/IseDualPortSim.h"

#include <cstring>

#include "runtime/ReportLine.h"

using namespace IseHostDpRam;

namespace {

// Addresses of the simulated engine as they are written, most significant
// byte first; the area holds them in network order (putAddress).
constexpr uint32_t kSimPrimaryIp = 0xC0A8010A;    // 192.168.1.10
constexpr uint32_t kSimSecondaryIp = 0xC0A8010B;  // 192.168.1.11
constexpr uint32_t kSimNetMask = 0xFFFFFF00;
constexpr uint32_t kSimGateway = 0xC0A80101;
constexpr uint8_t kSimPrimaryMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
constexpr uint8_t kSimSecondaryMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x02};
constexpr uint16_t kDefaultFrames = 1000;
constexpr uint16_t kFramesPerBlock = 500;
constexpr uint32_t kLoadPasses = 500;
constexpr uint16_t kFailingImage = 5;
constexpr int32_t kFailReason = 30;

// The first octet of the dotted address goes into the lowest byte.
void putAddress(uint8_t* at, uint32_t address) {
    // Shifting byte by byte gives the same order on any processor: 0xC0A8010A is stored as C0, A8,
    // 01, 0A.
    at[0] = static_cast<uint8_t>(address >> 24);
    at[1] = static_cast<uint8_t>(address >> 16);
    at[2] = static_cast<uint8_t>(address >> 8);
    at[3] = static_cast<uint8_t>(address);
}

}  // namespace

CIseDualPortSim::CIseDualPortSim() {
    setDefaults();
}

uint8_t* CIseDualPortSim::getHostOutDpRamPtr() const {
    // The location is a pointer to the area's pointer and is followed anew at each call, so a
    // moved area is picked up; null when no location is set.
    return mpHostOutLocation ? *mpHostOutLocation : nullptr;
}

void CIseDualPortSim::setDefaults() {
    std::memset(mHostOut, 0, sizeof mHostOut);
    // This also clears the echoed command counts, so after a reset a host starting again at count
    // 1 is heard as new.
    std::memset(mHostIn, 0, sizeof mHostIn);
    mLastHostHeartbeat = 0;
    std::memset(mRecordPasses, 0, sizeof mRecordPasses);
    put32(mHostIn + in::kStatusCount, 1);
    putAddress(mHostIn + in::kPrimaryIp, kSimPrimaryIp);
    putAddress(mHostIn + in::kSecondaryIp, kSimSecondaryIp);
    putAddress(mHostIn + in::kNetMask, kSimNetMask);
    putAddress(mHostIn + in::kGateway, kSimGateway);
    std::memcpy(mHostIn + in::kPrimaryMac, kSimPrimaryMac, 6);
    std::memcpy(mHostIn + in::kSecondaryMac, kSimSecondaryMac, 6);
    for (unsigned s = 0; s < kNumSuites; ++s) {
        put16(mHostIn + in::kFrameCapacity + 2 * s, kDefaultFrames);
        put16(mHostIn + in::kFrameRemaining + 2 * s, kDefaultFrames);
    }
    putText(mHostIn + in::kSuitePath, kPathSize, "suit1/default");
    putText(mHostIn + in::kSuitePath + kPathSize, kPathSize, "suit2/default");
    // Twelve characters fill the field; the date field's first byte ends it.
    std::memcpy(mHostIn + in::kAppVersion, "VIseBoardSim", kAppTextSize);
    put32(mHostIn + in::kStatusFlags, kFlagRestart | kFlagReady);
    // Has to follow the clearing of mHostIn. The engine's own heartbeat is not reset, so it
    // carries on from its last value.
    writeHeartbeats();
    setDefaultRecvFlags();
}

void CIseDualPortSim::setRecvFlag(unsigned flag) {
    mRecvFlags |= 1u << flag;
    // Any flag set marks the host as up, including those set by setDefaultRecvFlags; the reset in
    // processWorkbuffer has to allow for that.
    mHostUp = true;
}

void CIseDualPortSim::setDefaultRecvFlags() {
    mRecvFlags = 0;
    for (unsigned f = 0; f <= 13; ++f)
        setRecvFlag(f);
}

void CIseDualPortSim::clearStatusMsg(uint8_t* msg) {
    std::memset(msg, 0, kStatusMsgSize);
}

void CIseDualPortSim::copyHostOutHwRegToLocal() {
    const uint8_t* area = getHostOutDpRamPtr();
    // Without an area the previous copy stays, and the next pass sees the same counts and takes no
    // command twice.
    if (area != nullptr)
        std::memcpy(mHostOut, area, kHostOutSize);
}

void CIseDualPortSim::copyLocalToHostInHwReg() {
    if (mpHostInLocation != nullptr && *mpHostInLocation != nullptr)
        std::memcpy(*mpHostInLocation, mHostIn, kHostInSize);
}

void CIseDualPortSim::sendHeartbeat() {
    mIseHeartbeat = nextCount(mIseHeartbeat);
    writeHeartbeats();
}

void CIseDualPortSim::writeHeartbeats() {
    put32(mHostIn + in::kHostReturnedHeartbeat, mLastHostHeartbeat);
    put32(mHostIn + in::kIseHeartbeat, mIseHeartbeat);
}

void CIseDualPortSim::sendSuiteProgress(unsigned suite, float percent) {
    uint8_t* msg = suiteMsg(suite);
    put32(msg, IseHostStatusMsg::status(2, kCodeProgress));
    // Each message replaces the suite's last one in place, so the host must read it before the
    // next is written.
    putFloat(msg + 8, percent);
}

void CIseDualPortSim::sendSuiteImageModified(unsigned suite, long image) {
    uint8_t* msg = suiteMsg(suite);
    put32(msg, IseHostStatusMsg::status(2, kCodeImageModified));
    put16(msg + 8, static_cast<uint16_t>(image));
}

void CIseDualPortSim::sendSuiteError(unsigned suite, CommandErrorCode::ErrorCode reason) {
    uint8_t* msg = suiteMsg(suite);
    put32(msg, IseHostStatusMsg::status(5, kCodeCommandFailure));
    put32(msg + 8, static_cast<uint32_t>(reason));
}

int CIseDualPortSim::processWorkbuffer() {
    // Only noted here; the host gets it back when writeHeartbeats next runs.
    mLastHostHeartbeat = get32(mHostOut + out::kHeartbeat);
    if (mLastHostHeartbeat != 0)
        setRecvFlag(kRecvHeartbeat);
    else
        clearRecvFlag(kRecvHeartbeat);

    bool changed = false;
    const uint32_t count = get32(mHostOut + out::kConfigCount);
    // A zero count means no configuration, an equal one means already taken. With 6 echoed, a
    // count of 7 is taken once and then ignored until it changes.
    if (count == 0 || count == get32(mHostIn + in::kRecvConfigCount)) {
        if (mHostUp && count == 0 && (mRecvFlags & (1u << kRecvConfig)) != 0) {
            clearRecvFlag(kRecvConfig);
            reportLine(kReportInformation, "Clear common status flag (0x%x).\n", mRecvFlags);
        }
    } else {
        setRecvFlag(kRecvConfig);
        // The restart flag set by setDefaults stays up until the first configuration arrives.
        put32(mHostIn + in::kStatusFlags, get32(mHostIn + in::kStatusFlags) & ~kFlagRestart);
        put32(mHostIn + in::kRecvConfigCount, count);
        for (unsigned s = 0; s < kNumSuites; ++s) {
            const uint8_t partition = mHostOut[out::kCachePartition1 + s];
            // An unchanged partition is skipped, so a new configuration leaves that suite's
            // capacity and remaining frames as they are.
            if (partition == mLastPartition[s])
                continue;
            mLastPartition[s] = partition;
            const uint16_t capacity = static_cast<uint16_t>(partition * kFramesPerBlock);
            const uint16_t old = get16(mHostIn + in::kFrameCapacity + 2 * s);
            uint16_t remaining = get16(mHostIn + in::kFrameRemaining + 2 * s);
            // Growth adds the new frames to what remains: from 1000 with 400 remaining, partition
            // 3 gives capacity 1500 and 900 remaining.
            if (capacity > old)
                remaining = static_cast<uint16_t>(remaining + (capacity - old));
            // Shrinking only caps the remainder: partition 1 gives capacity 500, so 1000 remaining
            // becomes 500, while 400 stays 400.
            if (remaining > capacity)
                remaining = capacity;
            put16(mHostIn + in::kFrameCapacity + 2 * s, capacity);
            put16(mHostIn + in::kFrameRemaining + 2 * s, remaining);
        }
        clearStatusMsg(mHostIn + in::kCommonMsg);
        mHostReady = true;
        changed = true;
    }

    // The call stands left of the || so that it runs for every suite; the other way round, an
    // earlier change would skip it.
    for (unsigned s = 0; s < kNumSuites; ++s)
        changed = processSuite(s) || changed;
    // Channels leave the common status count alone, as each has a status count in its own block.
    for (unsigned n = 1; n <= kNumChannels; ++n)
        processChannel(n);

    // Moves the count once per pass, however many suites changed.
    if (changed)
        put32(mHostIn + in::kStatusCount, nextCount(get32(mHostIn + in::kStatusCount)));

    // Reached once the host has gone quiet: the heartbeat and the command counts have fallen to
    // zero and their flags have been cleared.
    if (isRecvFlagReset()) {
        setDefaults();
        // Must come after setDefaults, which turns mHostUp on through setRecvFlag. While it is
        // false, zero counts no longer clear the configuration, suite and channel flags, so the
        // reset isn't repeated at each pass.
        mHostUp = false;
        mHostReady = false;
    }
    return 0;
}

bool CIseDualPortSim::processSuite(unsigned suite) {
    const uint8_t* slot = mHostOut + out::kSuiteSlot + kSlotSize * suite;
    const uint32_t count = get32(slot);
    bool changed = false;
    if (count != 0 && count != get32(mHostIn + in::kRecvSuiteCount + 4 * suite)) {
        setRecvFlag(kRecvSuite0 + suite);
        clearStatusMsg(suiteMsg(suite));
        const unsigned code = slot[0x04];
        if (code == SetImagePath) {
            std::memcpy(mHostIn + in::kSuitePath + kPathSize * suite, slot + 0x20, kPathSize);
            reportLine(kReportInformation, "Received suite setPath command.\n");
        } else if (code == LoadImage) {
            // A load command during a running load starts the countdown again from 500.
            mLoadTimer[suite] = kLoadPasses;
            put32(mHostIn + in::kStatusFlags,
                  get32(mHostIn + in::kStatusFlags) | (kFlagSuiteHoldOff0 << suite));
            sendSuiteProgress(suite, 0.0f);
            // The image its first record names, or, a load from a file naming
            // no source image, the target (the second record).
            mLoadImage[suite] = get16(slot + 0x06) != 0 ? get16(slot + 0x06) : get16(slot + 0x0E);
            reportLine(kReportInformation, "Received suite Load Image %u command.\n",
                       mLoadImage[suite]);
        } else if (code == SuiteCommand_None) {
            reportLine(kReportInformation, "Received suite NOP command.\n");
        } else {
            reportLine(kReportInformation, "Received invalid suite command (%u).\n", code);
        }
        // Echoed for invalid codes too, so a bad command is reported once and not at each pass.
        put32(mHostIn + in::kRecvSuiteCount + 4 * suite, count);
        changed = true;
    } else if (mHostUp && count == 0) {
        clearRecvFlag(kRecvSuite0 + suite);
    }
    // The load step runs in the command's own pass as well, which brings a new timer from 500 to
    // 499 at once.
    return processSuiteLoad(suite) || changed;
}

// Runs a load on one timer with two phases. From 500 down to 0 the hold-off flag is set and
// progress is reported; at 0 the flag drops and the timer jumps to 1005, whose countdown leads to
// the image-modified message. Returns true when it wrote a message.
bool CIseDualPortSim::processSuiteLoad(unsigned suite) {
    const uint32_t holdOff = kFlagSuiteHoldOff0 << suite;
    const uint32_t flags = get32(mHostIn + in::kStatusFlags);
    // Idle means no hold-off and a timer of at most 500. The second phase has no hold-off either,
    // and only its timer above 500 keeps it going.
    if ((flags & holdOff) == 0 && mLoadTimer[suite] <= kLoadPasses)
        return false;
    if (mLoadTimer[suite] > 0)
        --mLoadTimer[suite];
    const uint32_t timer = mLoadTimer[suite];
    if (timer == 0) {
        sendSuiteProgress(suite, 100.0f);
        put32(mHostIn + in::kStatusFlags, flags & ~holdOff);
        // Delays the next message so that the 100 percent stays visible: the timer passes 1004,
        // 1003 and 1002, and the image-modified message goes out at 1001, four passes later.
        mLoadTimer[suite] = 1005;
        return true;
    }
    // Every 50 passes a step is reported: timer 450 gives (500 - 450) / 500, or 10 percent, and
    // timer 50 gives 90.
    if (timer % 50 == 0) {
        // Image 5 fails at its first step, timer 450, so its progress never gets past 0. Clearing
        // the flag and the timer makes the suite idle again.
        if (mLoadImage[suite] == kFailingImage) {
            sendSuiteError(suite, kFailReason);
            put32(mHostIn + in::kStatusFlags, flags & ~holdOff);
            mLoadTimer[suite] = 0;
            mLoadImage[suite] = 0;
        } else {
            sendSuiteProgress(suite,
                              static_cast<float>(kLoadPasses - timer) / kLoadPasses * 100.0f);
        }
        return true;
    }
    // Timer 1001 is the first value in this range, and setting it to 0 there ends the load.
    if (timer >= 501 && timer <= 1001) {
        sendSuiteImageModified(suite, mLoadImage[suite]);
        mLoadTimer[suite] = 0;
        mLoadImage[suite] = 0;
        return true;
    }
    return false;
}

void CIseDualPortSim::processChannel(unsigned n) {
    // Channels count from 1 but their slots from 0; the received flag of channel n is bit n + 3,
    // so channel 1 has bit 4.
    const uint8_t* slot = mHostOut + out::kChannelSlot + kSlotSize * (n - 1);
    uint8_t* block = mHostIn + in::kChannelBlock + kSlotSize * (n - 1);
    const uint32_t count = get32(slot);
    if (count != 0 && count != get32(block + in::kChRecvCmdCount)) {
        setRecvFlag(n + 3);
        const unsigned code = slot[0x04];
        if (code == ChCommand_None || code == Stop || code == Still || code == Record ||
            code == GoToTimecode || code == Eject) {
            put32(block + in::kChRecvCmdCount, count);
            takeChannelCommand(n, slot, block);
            // Tells the host that the block changed, even for a no-operation command that leaves
            // the status bits alone.
            put32(block + in::kChStatusCount, nextCount(get32(block + in::kChStatusCount)));
            // The frame sees a new command's status for a pass at least.
            return;
        } else {
            reportLine(kReportInformation, "Received invalid channel command.\n");
        }
    } else if (mHostUp && count == 0) {
        clearRecvFlag(n + 3);
    }
    // Not reached in the pass that takes a command; a recording of length 1 would otherwise be
    // stopped in the pass that started it.
    processChannelRecord(n, block);
}

// The status bits a channel shows for the commands the simulation takes:
// recording until the record length has passed, then stopped; a still or a
// cued image held, stopped, or ejected.
void CIseDualPortSim::takeChannelCommand(unsigned n, const uint8_t* slot, uint8_t* block) {
    const unsigned code = slot[0x04];
    uint32_t bits = get32(block + in::kChStatusBits);
    switch (code) {
        case Record: {
            const uint16_t length = get16(slot + 0x26);
            // A length of 0 becomes 1, because a count of 0 stands for no recording and would
            // never reach the stop.
            mRecordPasses[n - 1] = length == 0 ? 1u : length;
            put16(block + in::kChImageId, get16(slot + 0x06));
            bits = kChBitRecord;
            break;
        }
        case Stop:
            // Ends the countdown, which would otherwise overwrite a later status with a stop;
            // Still, GoToTimecode and Eject clear it for the same reason.
            mRecordPasses[n - 1] = 0;
            bits = kChBitStop;
            break;
        case Still:
        case GoToTimecode:
            mRecordPasses[n - 1] = 0;
            put16(block + in::kChImageId, get16(slot + 0x06));
            bits = kChBitStill;
            break;
        case Eject:
            mRecordPasses[n - 1] = 0;
            put16(block + in::kChImageId, 0);
            bits = kChBitEject;
            break;
        default:
            // Skips the write below, so a no-operation command keeps the bits as they were.
            return;
    }
    put32(block + in::kChStatusBits, bits);
}

void CIseDualPortSim::processChannelRecord(unsigned n, uint8_t* block) {
    uint32_t& passes = mRecordPasses[n - 1];
    // Zero means nothing is recording and is tested first, so the unsigned count can't wrap. A
    // length of 3 goes to 2 and 1, and the stop is shown on the third pass after the command.
    if (passes == 0 || --passes != 0)
        return;
    put32(block + in::kChStatusBits, kChBitStop);
    put32(block + in::kChStatusCount, nextCount(get32(block + in::kChStatusCount)));
}
