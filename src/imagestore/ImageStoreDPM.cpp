/*
 * Queues commands for the image store engine from any caller and moves them to it field by field,
 * then turns the engine's answers into reports. The set methods append to per-suite and
 * per-channel queues or raise configuration flags under mMutex; sendFieldRateCmds drains these
 * into the work buffer behind mpIO and copies it to the dual-port RAM. recvFieldRateStatus copies
 * the other way, judges heartbeat and readiness, and hands status to
 * CImageStoreManagementServices. The receive pass sets mEngineReady, which the send pass relies
 * on, so nothing is drained until a receive pass has found the engine ready and open.
 */
#include "imagestore/ImageStoreDPM.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "imagestore/DebugLogImageStoreDPM.h"
#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreTimers.h"
#include "imagestore/VorqImageStoreIPConfig.h"
#include "platform/Time.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"
#include "runtime/TimeCode.h"

using namespace IseHostDpRam;
using MS = CImageStoreManagementServices;

namespace {

// This is 0x1000, well clear of the low two option bits that hold the freeze mode, so the two uses
// of the options word cannot collide.
constexpr uint16_t kOptionEE = 1u << 12;

// Bit positions, not masks: each is shifted where it is used, so kUpdateLoop gives 0x08 and
// kUpdateStill gives 0x10. The mask names the field of an Update command that carries a new value.
enum eUpdateOptionBits : unsigned char {
    kUpdateMarkIn = 0,
    kUpdateMarkOut = 1,
    kUpdateLoop = 3,
    kUpdateStill = 4,
};

std::string numberText(unsigned long v) {
    return std::to_string(v);
}

}  // namespace

// The log is attached before initialize runs. The I/O object is a shared instance that this class
// uses through a pointer.
CImageStoreDPM::CImageStoreDPM() : mpIO(CFiImageStoreIO::instance()), mMutex(false, nullptr) {
    setEventLog(&CDebugLogImageStoreDPM::instance());
    initialize();
}

bool CImageStoreDPM::debugMonitoring(CMenuCallbacks& io) {
    return CDebugLogImageStoreDPM::instance().featureTests(io);
}

// Puts the field-pass state back to its start and lets the board-detected report go out once more.
// Commands already queued, raised configuration flags and mEngineReady are not touched.
void CImageStoreDPM::init() {
    initialize();
    mNotReadyReported = false;
}

void CImageStoreDPM::initialize() {
    mConfigHoldOff = 0;
    for (unsigned s = 0; s < kNumSuites; ++s) {
        mSuiteHoldOff[s] = 0;
        mSuitePending[s] = false;
        mLastSuiteAck[s] = 0;
    }
    // Zero also serves as "nothing seen yet": sequenceCheck takes a counter equal to the last one
    // as no news, so an engine still showing 0 triggers no status processing.
    mLastStatusCount = 0;
    mLastHeartbeat = 0;
    mMissedCount = 0;
    mMaxMissedCount = 0;
    mGoodCount = 0;
    mHeartbeatCheck = true;
    mHeartBeating = false;
    mFirstHeartbeatReported = false;
    for (unsigned c = 0; c < kNumChannels; ++c) {
        mLastChannelStatusCount[c] = 0;
        mLastChannelStatusBits[c] = 0;
        mLastImageId[c] = 0;
        mRecording[c] = false;
    }
}

// The null test here lets every caller log without a sink. The text arguments are built before the
// call all the same, which is why logSuite and processIseChannelStatus test mpLog themselves.
void CImageStoreDPM::log(int event, const char* description, const std::string& data, long value) {
    if (mpLog != nullptr)
        mpLog->logEvent(event, description, data, value);
}

// ---- Channel commands ------------------------------------------------------

bool CImageStoreDPM::queueChannel(unsigned short ch, IseHostOutChCommand& cmd,
                                  const char* description, const std::string& data) {
    // Channels are zero-based here, while the management services and the log take the number plus
    // one. A bad channel or a lock not obtained within kQueueLockMs gives false, with nothing
    // queued and nothing logged.
    if (ch >= kNumChannels)
        return false;
    {
        CSyncLock guard(mMutex, kQueueLockMs);
        if (!guard)
            return false;
        // The suite is looked up when the command is queued, not when it is sent, so a channel
        // reassigned in between still sends the suite it had here.
        cmd.setSuite(static_cast<unsigned char>(MS::getSuite(static_cast<unsigned short>(ch + 1))));
        mChannelQueue[ch].push_back(cmd);
    }
    // Logged after the lock is released, so a slow log cannot hold up the field pass, which gives
    // up its update if the mutex is busy.
    log(1, description, data, ch + 1);
    return true;
}

bool CImageStoreDPM::setNop(unsigned short ch) {
    IseHostOutChCommand cmd;
    cmd.setCode(ChCommand_None);
    return queueChannel(ch, cmd, "Set Nop", "");
}

// The ee argument changes the log text alone. The Stop that carries kOptionEE, the record elements
// and the input is built by setEE.
bool CImageStoreDPM::setStop(unsigned short ch, bool ee) {
    IseHostOutChCommand cmd;
    cmd.setCode(Stop);
    return queueChannel(ch, cmd, "Set Stop", ee ? "E-E" : "");
}

// E-E is a Stop with kOptionEE set, not a code of its own. setRecordElements recognises the state
// by exactly this pair, so the two must change together.
bool CImageStoreDPM::setEE(unsigned short ch) {
    IseHostOutChCommand cmd;
    cmd.setCode(Stop);
    const unsigned short n = static_cast<unsigned short>(ch + 1);
    cmd.setTrack(static_cast<unsigned char>(MS::getRecordElements(n)));
    cmd.setRecordInput(MS::getInput(n));
    cmd.setOptions(kOptionEE);
    return queueChannel(ch, cmd, "Set Stop", "E-E");
}

// The image id travels in 16 bits, so it must not exceed 65535; the log prints the full value
// given. Play mode is 2 for a loop and 1 for a single run, never 0.
bool CImageStoreDPM::setPlay(unsigned short ch, float speed, unsigned long image, bool loop,
                             bool bounce) {
    IseHostOutChCommand cmd;
    cmd.setCode(PlayVariable);
    cmd.setImageId(static_cast<uint16_t>(image));
    cmd.setSpeed(speed);
    cmd.setPlayMode(loop ? 2 : 1);
    cmd.setBounceMode(bounce ? 1 : 0);
    return queueChannel(ch, cmd, "Set Play", "Image " + numberText(image));
}

bool CImageStoreDPM::setStill(unsigned short ch, unsigned long image, unsigned short freeze) {
    // Image 0 is no image to hold, so it is queued as a Stop and the freeze mode is dropped.
    if (image == 0)
        return setStop(ch, true);
    IseHostOutChCommand cmd;
    cmd.setCode(Still);
    cmd.setImageId(static_cast<uint16_t>(image));
    // The mask keeps the freeze mode within 0 to 3, so a stray higher bit cannot reach other
    // options: 5 is sent, and logged, as 1.
    cmd.setOptions(freeze & 3);
    return queueChannel(ch, cmd, "Set Still",
                        "Image " + numberText(image) + ", freeze mode = " + numberText(freeze & 3));
}

// The offset is signed and names no image; a negative count of frames passes through to the
// command unchanged.
bool CImageStoreDPM::setJog(unsigned short ch, short offset, unsigned short freeze, bool loop,
                            bool bounce) {
    IseHostOutChCommand cmd;
    cmd.setCode(Jog);
    cmd.setOptions(freeze & 3);
    cmd.setPlayMode(loop ? 2 : 1);
    cmd.setBounceMode(bounce ? 1 : 0);
    cmd.setOffset(offset);
    return queueChannel(ch, cmd, "Set Jog", "frames " + std::to_string(offset));
}

// Track and input are read from the management services at the time of queuing, so a later change
// of either does not alter a Record already waiting. Image and length are both sent as 16 bits.
bool CImageStoreDPM::setRecord(unsigned short ch, unsigned long image, unsigned long length) {
    IseHostOutChCommand cmd;
    cmd.setCode(Record);
    const unsigned short n = static_cast<unsigned short>(ch + 1);
    cmd.setTrack(static_cast<unsigned char>(MS::getRecordElements(n)));
    cmd.setImageId(static_cast<uint16_t>(image));
    cmd.setRecordLength(static_cast<uint16_t>(length));
    cmd.setRecordInput(MS::getInput(n));
    return queueChannel(ch, cmd, "Set Record",
                        "Image " + numberText(image) + ", duration = " + numberText(length));
}

bool CImageStoreDPM::setGoToEnd(unsigned short ch, unsigned long image, unsigned short freeze) {
    IseHostOutChCommand cmd;
    cmd.setCode(GoToEnd);
    cmd.setImageId(static_cast<uint16_t>(image));
    cmd.setOptions(freeze & 3);
    return queueChannel(ch, cmd, "Set Go To End",
                        "Image " + numberText(image) + ", freeze mode = " + numberText(freeze & 3));
}

bool CImageStoreDPM::setGoToBegin(unsigned short ch, unsigned long image, unsigned short freeze) {
    IseHostOutChCommand cmd;
    cmd.setCode(GoToBegin);
    cmd.setImageId(static_cast<uint16_t>(image));
    cmd.setOptions(freeze & 3);
    return queueChannel(ch, cmd, "Set Go To Begin",
                        "Image " + numberText(image) + ", freeze mode = " + numberText(freeze & 3));
}

bool CImageStoreDPM::setGoToTime(unsigned short ch, unsigned long timecode, unsigned long image,
                                 unsigned short freeze) {
    // The two end values of the timecode range are requests for the ends of the clip and become
    // commands of their own; only values between them are sent as a timecode.
    if (timecode == 0)
        return setGoToBegin(ch, image, freeze);
    // Tested on the full value, because the cast to 16 bits further down would turn it into
    // 0xFFFF, an ordinary timecode.
    if (timecode == 0xFFFFFFFFul)
        return setGoToEnd(ch, image, freeze);
    IseHostOutChCommand cmd;
    cmd.setCode(GoToTimecode);
    cmd.setImageId(static_cast<uint16_t>(image));
    cmd.setTimecode(static_cast<uint16_t>(timecode));
    cmd.setOptions(freeze & 3);
    return queueChannel(ch, cmd, "Set Go To TimeCode",
                        "Image " + numberText(image) + ", freeze mode = " + numberText(freeze & 3));
}

bool CImageStoreDPM::setEject(unsigned short ch) {
    IseHostOutChCommand cmd;
    cmd.setCode(Eject);
    return queueChannel(ch, cmd, "Set Eject", "");
}

// Changes the freeze mode of what the channel already shows: the Update code names no image, and
// the mask of 0x10 marks the option bits as the field to take.
bool CImageStoreDPM::setFreezeMode(unsigned short ch, unsigned short freeze) {
    IseHostOutChCommand cmd;
    cmd.setCode(Update);
    cmd.setOptions(freeze & 3);
    cmd.setUpdateMask(1u << kUpdateStill);
    return queueChannel(ch, cmd, "Set Freeze Mode", " freeze mode = " + numberText(freeze & 3));
}

// Loop and bounce share one mask bit, so both modes are filled in each time; a caller who wants to
// change one has to pass the current value of the other.
bool CImageStoreDPM::setLoopMode(unsigned short ch, bool loop, bool bounce) {
    IseHostOutChCommand cmd;
    cmd.setCode(Update);
    cmd.setPlayMode(loop ? 2 : 1);
    cmd.setBounceMode(bounce ? 1 : 0);
    cmd.setUpdateMask(1u << kUpdateLoop);
    return queueChannel(
        ch, cmd, "Set Loop Mode",
        std::string(" loop = ") + (loop ? "1" : "0") + ", bounce = " + (bounce ? "1" : "0"));
}

// Mark-in uses mask 0x01 and mark-out 0x02, and each goes as its own Update. Setting both
// therefore takes two queue entries, which leave in two successive sends for the channel.
bool CImageStoreDPM::setMarkIn(unsigned short ch, unsigned long value) {
    IseHostOutChCommand cmd;
    cmd.setCode(Update);
    cmd.setMarkIn(static_cast<uint16_t>(value));
    cmd.setUpdateMask(1u << kUpdateMarkIn);
    return queueChannel(ch, cmd, "Set Mark-In", " mark-in = " + numberText(value));
}

bool CImageStoreDPM::setMarkOut(unsigned short ch, unsigned long value) {
    IseHostOutChCommand cmd;
    cmd.setCode(Update);
    cmd.setMarkOut(static_cast<uint16_t>(value));
    cmd.setUpdateMask(1u << kUpdateMarkOut);
    return queueChannel(ch, cmd, "Set Mark-Out", " mark-out = " + numberText(value));
}

// The new value is not stored or used here; setEE reads the elements from the management services,
// so they must be up to date there before this call. A channel that is not in E-E needs no
// command, and the call succeeds.
bool CImageStoreDPM::setRecordElements(unsigned short ch, unsigned short) {
    if (ch >= kNumChannels)
        return false;
    // This lock is still held when setEE queues its command and takes it again, so mMutex has to
    // be of a kind that its owning thread can lock twice.
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    // A channel showing E-E takes its new record elements with a fresh E-E.
    if (mpIO->getChannelCmd(ch) == Stop && (mpIO->getChannelCmdOptions(ch) & kOptionEE) != 0)
        return setEE(ch);
    return true;
}

void CImageStoreDPM::setInput(unsigned short ch, unsigned short) {
    CSyncLock guard(mMutex, kQueueLockMs);
    reportLine(kReportInformation, "Failed to set CImageStoreDPM::setInput(channel = %u).\n",
               ch + 1u);
}

// ---- Suite commands ----------------------------------------------------------

bool CImageStoreDPM::queueSuite(unsigned suite, IseHostOutSuiteCommand& cmd,
                                const char* description, const std::string& data) {
    // Same contract as queueChannel: false means the suite was out of range or the lock timed out,
    // and the command was not queued. True means queued, not carried out; the outcome comes later
    // through processIseSuiteStatus.
    if (suite >= kNumSuites)
        return false;
    {
        CSyncLock guard(mMutex, kQueueLockMs);
        if (!guard)
            return false;
        mSuiteQueue[suite].push_back(cmd);
    }
    log(4, description, data, static_cast<long>(suite + 1));
    return true;
}

// Single-image commands put their image in slot 1. The failure report reads that slot back as the
// source image.
bool CImageStoreDPM::setDelete(unsigned suite, unsigned long image) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(DeleteImage);
    cmd.setImageId(1, static_cast<uint16_t>(image));
    return queueSuite(suite, cmd, "Set Delete", "image " + numberText(image));
}

bool CImageStoreDPM::setDescription(unsigned suite, unsigned long image, const std::string& text) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(NameImage);
    cmd.setImageId(1, static_cast<uint16_t>(image));
    cmd.setText(text);
    return queueSuite(suite, cmd, "Set Description", "image " + numberText(image));
}

// The parameters run target first, but slot 1 holds the source and slot 2 the target.
// processIseSuiteStatus and processIseSuiteStatusMsg read the slots back in that order, so
// swapping them here would swap the images in the reports.
bool CImageStoreDPM::setCopy(unsigned suite, unsigned long target, unsigned long source) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(CopyImage);
    cmd.setImageId(1, static_cast<uint16_t>(source));
    cmd.setImageId(2, static_cast<uint16_t>(target));
    return queueSuite(suite, cmd, "Set Copy",
                      "from image " + numberText(source) + ", to image " + numberText(target));
}

// A move goes out under the engine's RenameImage code, and its result is reported as a move done
// or a move failed.
bool CImageStoreDPM::setMove(unsigned suite, unsigned long target, unsigned long source) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(RenameImage);
    cmd.setImageId(1, static_cast<uint16_t>(source));
    cmd.setImageId(2, static_cast<uint16_t>(target));
    return queueSuite(suite, cmd, "Set Move",
                      "from image " + numberText(source) + ", to image " + numberText(target));
}

namespace {
// Used for log texts only. The marks are shown in the frame rate and scan mode in force at this
// moment, so equal marks can print differently after a change of video standard.
std::string timecodeText(unsigned long fields, const CImageStoreDPM& dpm) {
    CTimeCode tc(static_cast<long>(fields), static_cast<TCFrameRate>(dpm.getVideoFrameRate()),
                 static_cast<TCType>(0), dpm.isProgressive());
    char text[CTimeCode::kTextSize];
    return tc.GetTimeCode(text, true, "");
}
}  // namespace

bool CImageStoreDPM::setTrim(unsigned suite, unsigned long image, unsigned long in,
                             unsigned long outMark) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(TrimImage);
    cmd.setImageId(1, static_cast<uint16_t>(image));
    // Marks are signed 16-bit values in the command, so those up to 32767 keep their value; the
    // log text is made from the full arguments.
    cmd.setMarks(1, static_cast<int16_t>(in), static_cast<int16_t>(outMark));
    return queueSuite(suite, cmd, "Set Trim",
                      "for image " + numberText(image) + ", from timecode " +
                          timecodeText(in, *this) + " to " + timecodeText(outMark, *this));
}

bool CImageStoreDPM::setThumbnail(unsigned suite, unsigned long image, unsigned long in,
                                  unsigned long outMark) {
    // Keeps the range from running backwards: in 100 with out 0 is sent as 100 to 100, a single
    // frame.
    if (outMark < in)
        outMark = in;
    IseHostOutSuiteCommand cmd;
    cmd.setCode(SetThumbnail);
    cmd.setImageId(1, static_cast<uint16_t>(image));
    cmd.setMarks(1, static_cast<int16_t>(in), static_cast<int16_t>(outMark));
    return queueSuite(
        suite, cmd, "Set Thumbnail",
        "for image " + numberText(image) + ", to timecode " + timecodeText(in, *this));
}

bool CImageStoreDPM::setPath(unsigned suite, const std::string& path) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(SetImagePath);
    // Callers may pass the path with or without the suite's root folder; the command and the log
    // both carry the stripped form.
    const std::string text = removeSuiteRootFromPath(suite, path);
    cmd.setText(text);
    return queueSuite(suite, cmd, "Set Path", text);
}

bool CImageStoreDPM::requestCacheAllocationRefresh(unsigned suite) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(RefreshAllocationMap);
    return queueSuite(suite, cmd, "Refresh Allocation", "");
}

// Uses the slots as setCopy does, source in 1 and target in 2, so that the done report can give
// both.
bool CImageStoreDPM::setLoad(unsigned suite, unsigned long target, unsigned long source) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(LoadImage);
    cmd.setImageId(1, static_cast<uint16_t>(source));
    cmd.setImageId(2, static_cast<uint16_t>(target));
    return queueSuite(suite, cmd, "Set Load",
                      "Image " + numberText(source) + " to " + numberText(target));
}

bool CImageStoreDPM::setSave(unsigned suite, unsigned long target, unsigned long source) {
    IseHostOutSuiteCommand cmd;
    cmd.setCode(SaveImage);
    cmd.setImageId(1, static_cast<uint16_t>(source));
    cmd.setImageId(2, static_cast<uint16_t>(target));
    return queueSuite(suite, cmd, "Set Save",
                      "Image " + numberText(source) + " to " + numberText(target));
}

// ---- Configuration -----------------------------------------------------------

bool CImageStoreDPM::setConfigText(std::string& field, const std::string& text, unsigned item) {
    // Text and flag change under one lock, so updateWorkbuffer sees both or neither. A second call
    // before the next send overwrites the text, and the last one is what goes out.
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    field = text;
    mCfgFlags += item;
    return true;
}

bool CImageStoreDPM::setDeviceName(const std::string& t) {
    return setConfigText(mDeviceName, t, kCfgDeviceName);
}
bool CImageStoreDPM::setSystemName(const std::string& t) {
    return setConfigText(mSystemName, t, kCfgSystemName);
}
bool CImageStoreDPM::setLocation(const std::string& t) {
    return setConfigText(mLocation, t, kCfgLocation);
}
bool CImageStoreDPM::setSwitcherType(const std::string& t) {
    return setConfigText(mSwitcherType, t, kCfgSwitcherType);
}

// Both suites share one flag and are sent together, so the caller has to give both shares even
// when only one changes.
bool CImageStoreDPM::setCacheAllocation(unsigned char suite0, unsigned char suite1) {
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    mCacheAllocation[0] = suite0;
    mCacheAllocation[1] = suite1;
    mCfgFlags += kCfgCache;
    return true;
}

bool CImageStoreDPM::setMaxClipLength(unsigned short frames) {
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    mMaxClipLength = frames;
    mCfgFlags += kCfgMaxClip;
    return true;
}

// Raises the flag without storing a time. The clock is read in updateWorkbuffer as the
// configuration is filled in, so the time does not go stale while a hold-off delays it.
bool CImageStoreDPM::setDateTimeUpdate() {
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    mCfgFlags += kCfgDateTime;
    return true;
}

bool CImageStoreDPM::notifyPrimaryIpConfigChange(CVorqImageStoreIPConfig& cfg) {
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    // All six values are read into locals before the first setter runs. The setters write to
    // ifcImageStore, so if cfg is that same object no value is overwritten before it has been
    // read.
    unsigned char mac[6] = {};
    unsigned char mac2[6] = {};
    unsigned long ip = 0, ip2 = 0, gateway = 0, mask = 0;
    cfg.retrieveMACAddress(mac);
    cfg.retrieveMACAddress2(mac2);
    cfg.retrieveIPAddress(&ip);
    cfg.retrieveIPAddress2(&ip2);
    cfg.retrieveGatewayAddress(&gateway);
    cfg.retrieveSubnetMask(&mask);
    setMACAddr(mac);
    setSecMACAddr(mac2);
    setIPAddr(ip);
    setSecIPAddr(ip2);
    setGatewayAddr(gateway);
    setSubNetMask(mask);
    mCfgFlags += kCfgNetwork;
    return true;
}

// Carries no addresses, only the request. If a network change is pending as well, updateWorkbuffer
// sends that first and leaves this one for a later configuration.
bool CImageStoreDPM::notifyIpDefaultChange() {
    CSyncLock guard(mMutex, kQueueLockMs);
    if (!guard)
        return false;
    mCfgFlags += kCfgNetworkDefaults;
    return true;
}

// Values set here come from the engine or the frame itself, never from the
// user: the shared settings' change flag is cleared again.
void CImageStoreDPM::setIPAddr(unsigned long a) {
    mIPAddr = a;
    ifcImageStore.saveIPAddress(a);
    ifcImageStore.isChangedThenClear();
}
void CImageStoreDPM::setSecIPAddr(unsigned long a) {
    mSecIPAddr = a;
    ifcImageStore.saveIPAddress2(a);
    ifcImageStore.isChangedThenClear();
}
void CImageStoreDPM::setSubNetMask(unsigned long m) {
    mSubNetMask = m;
    ifcImageStore.saveSubnetMask(m);
    ifcImageStore.isChangedThenClear();
}
void CImageStoreDPM::setGatewayAddr(unsigned long g) {
    mGatewayAddr = g;
    ifcImageStore.saveGatewayAddress(g);
    ifcImageStore.isChangedThenClear();
}
void CImageStoreDPM::setMACAddr(const uint8_t* mac) {
    setMacAddr(mMac, mac);
    ifcImageStore.saveMACAddress(mac);
    ifcImageStore.isChangedThenClear();
}
void CImageStoreDPM::setSecMACAddr(const uint8_t* mac) {
    setMacAddr(mSecMac, mac);
    ifcImageStore.saveMACAddress2(mac);
    ifcImageStore.isChangedThenClear();
}

// Goes through the setters, so the shared settings become zero too. After a reconnect, each
// non-zero address the engine reports then counts as a difference in processIseStatus and is
// stored and announced again.
void CImageStoreDPM::clearIpConfig() {
    const uint8_t zero[6] = {};
    setMACAddr(zero);
    setSecMACAddr(zero);
    setIPAddr(0);
    setSecIPAddr(0);
    setGatewayAddr(0);
    setSubNetMask(0);
}

// ---- Answers ---------------------------------------------------------------

bool CImageStoreDPM::isIseReady() const {
    return mpIO->isIseReady();
}
bool CImageStoreDPM::isOpen() const {
    return mpIO->isOpen();
}
unsigned short CImageStoreDPM::getVideoFrameRate() const {
    return mpIO->getVideoFrameRate();
}
bool CImageStoreDPM::isProgressive() const {
    return mpIO->isProgressive();
}
unsigned char CImageStoreDPM::getImageStatusInstalledCacheBlocks() const {
    return mpIO->getImageStatusInstalledCacheBlocks();
}
uint16_t CImageStoreDPM::getSuiteCapacityCache(unsigned suite) const {
    return mpIO->getSuiteCapacityCache(suite);
}
uint16_t CImageStoreDPM::getSuiteRemainingCache(unsigned suite) const {
    return mpIO->getSuiteRemainingCache(suite);
}

bool CImageStoreDPM::isSuiteBusy(unsigned suite) const {
    // A suite that does not exist counts as busy, so a caller waiting for a free one does not pick
    // it.
    if (suite >= kNumSuites)
        return true;
    // Four holds are combined: the local field counters for configuration and suite, and the
    // engine's own two hold-off flags. Commands still waiting in the queue do not make a suite
    // busy.
    return mConfigHoldOff != 0 || mpIO->isIseCmdHoldOffStatus() || mSuiteHoldOff[suite] != 0 ||
           mpIO->isIseSuiteHoldOffStatus(suite);
}

std::tm CImageStoreDPM::getCurrentTime() const {
    plat::SystemTime now{};
    plat::getLocalTime(&now);
    std::tm t{};
    // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    t.tm_year = now.year - 1900;
    t.tm_mon = now.month - 1;
    t.tm_mday = now.day;
    t.tm_hour = now.hour;
    t.tm_min = now.minute;
    t.tm_sec = now.second;
    t.tm_wday = now.dayOfWeek;
    // A negative value is the standard way to say that daylight saving is unknown, leaving it to
    // the library to work out. tm_yday stays 0.
    t.tm_isdst = -1;
    return t;
}

std::string CImageStoreDPM::getDottedIp(unsigned long address) {
    char text[20];
    // The lowest byte is printed first, so the value 0x04030201 prints its parts as 1, 2, 3 and 4.
    // The longest text is 15 characters plus the terminator, which fits the 20 bytes.
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", address & 0xFF, (address >> 8) & 0xFF,
                  (address >> 16) & 0xFF, (address >> 24) & 0xFF);
    return text;
}

// Reads exactly six bytes from mac, which must not be null. The text is 17 characters plus the
// terminator.
std::string CImageStoreDPM::getMACAddrString(const unsigned char* mac) {
    char text[20];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

void CImageStoreDPM::setMacAddr(tEaddr& to, const unsigned char* from) {
    std::memcpy(to, from, 6);
}

bool CImageStoreDPM::isMacDifferent(const unsigned char* a, const unsigned char* b) {
    return std::memcmp(a, b, 6) != 0;
}

std::string CImageStoreDPM::removeSuiteRootFromPath(unsigned suite, const std::string& path) {
    // Both roots are seven characters long, which the length test and the loop below depend on. On
    // suite 1, "suite2/Clips/a" becomes "Clips/a"; on suite 0 the same path comes back unchanged,
    // since the other suite's root is not removed. A path that is just the root becomes empty.
    const char* root = suite == 1 ? "SUITE2/" : "SUITE1/";
    if (path.size() < 7)
        return path;
    for (unsigned i = 0; i < 7; ++i)
        if (std::toupper(static_cast<unsigned char>(path[i])) != root[i])
            return path;
    return path.substr(7);
}

// ---- Send pass ---------------------------------------------------------------

void CImageStoreDPM::sendFieldRateCmds() {
    CImageStoreTimed timed(eImageStoreTimer::kSend);
    // The flag comes from the latest receive pass. The heartbeat goes out even when
    // updateWorkbuffer gave up early, so a hold-off or a busy lock does not look like a stopped
    // host.
    if (mEngineReady) {
        updateWorkbuffer();
        mpIO->sendHeartbeat(CFieldInterrupt::getFieldCount());
    } else if (!mNotReadyReported) {
        MS::reportCommonStatus(kISCommonBoardDetected, 0);
        // Only init clears this again, so the report is made once and not on every field while the
        // engine stays away.
        mNotReadyReported = true;
    }
    // Copied even when the engine is not ready, so that the buffer cleared by isIseReadyCheck on
    // closing also reaches the hardware.
    mpIO->copyToDpRamHwFromImage();
}

void CImageStoreDPM::updateWorkbuffer() {
    // The field never waits: a busy lock costs this field's update only.
    CSyncLock guard(mMutex, 0);
    if (!guard)
        return;
    // Counts down once per pass that gets the lock, before the test, so a hold-off of 3 blocks two
    // passes and the third goes on.
    if (mConfigHoldOff > 0)
        --mConfigHoldOff;
    // While configuration is held, suites and channels are held too. The suite counters do not run
    // down in that time, because updateSuiteWorkbuffer is not reached.
    if (mConfigHoldOff != 0 || mpIO->isIseCmdHoldOffStatus())
        return;
    if (mCfgFlags.isFlags()) {
        // One configuration holds one network command, so an explicit change wins over a return to
        // defaults. The defaults flag stays raised and goes out with the next configuration, after
        // the hold-off.
        if (mCfgFlags.isFlag(kCfgNetwork)) {
            mpIO->setPrimaryIpConfig(static_cast<uint32_t>(mIPAddr),
                                     static_cast<uint32_t>(mGatewayAddr),
                                     static_cast<uint32_t>(mSubNetMask), mMac);
            // The second port has its own address and MAC but shares the gateway and subnet mask
            // of the first.
            mpIO->setSecondaryIpConfig(static_cast<uint32_t>(mSecIPAddr),
                                       static_cast<uint32_t>(mGatewayAddr),
                                       static_cast<uint32_t>(mSubNetMask), mSecMac);
            mpIO->setImageIpConfigCmd(kNetApply);
            mCfgFlags -= kCfgNetwork;
        } else if (mCfgFlags.isFlag(kCfgNetworkDefaults)) {
            mCfgFlags -= kCfgNetworkDefaults;
            mpIO->setImageIpConfigCmd(kNetDefaults);
        } else {
            // Written explicitly, so a configuration sent for a name or the time does not depend
            // on what an earlier one left in this field.
            mpIO->setImageIpConfigCmd(kNetIgnore);
        }
        if (mCfgFlags.isFlag(kCfgDateTime)) {
            mpIO->setImageDateTime(getCurrentTime());
            mCfgFlags -= kCfgDateTime;
        }
        // Pairs each flag with its writer and its stored text. A new text item needs a row here as
        // well as a setter, or its flag stays raised and a configuration is sent again after every
        // hold-off.
        const struct {
            unsigned item;
            void (CFiImageStoreIO::*set)(const std::string&);
            const std::string* text;
        } kTexts[] = {
            {kCfgDeviceName, &CFiImageStoreIO::setImageDeviceName, &mDeviceName},
            {kCfgSystemName, &CFiImageStoreIO::setImageSystemName, &mSystemName},
            {kCfgLocation, &CFiImageStoreIO::setImageLocation, &mLocation},
            {kCfgSwitcherType, &CFiImageStoreIO::setImageSwitcherTypeName, &mSwitcherType}};
        for (const auto& t : kTexts) {
            if (!mCfgFlags.isFlag(t.item))
                continue;
            (mpIO->*t.set)(*t.text);
            mCfgFlags -= t.item;
        }
        if (mCfgFlags.isFlag(kCfgCache)) {
            mpIO->setCachePartition1(mCacheAllocation[0]);
            mpIO->setCachePartition2(mCacheAllocation[1]);
            mCfgFlags -= kCfgCache;
        }
        if (mCfgFlags.isFlag(kCfgMaxClip)) {
            mpIO->setMaxClipLength(mMaxClipLength);
            mCfgFlags -= kCfgMaxClip;
        }
        // One send covers all the items gathered above, and the hold-off then keeps the next one
        // back. The suites and channels below still get their turn in this same pass.
        mpIO->sendConfig();
        mConfigHoldOff = kConfigHoldOff;
    }
    for (unsigned s = 0; s < kNumSuites; ++s)
        updateSuiteWorkbuffer(s);
    for (unsigned short c = 0; c < kNumChannels; ++c)
        updateChannelWorkbuffer(c);
}

// Sends at most one command per suite and pass, and only when the local counter has run out and
// the engine shows no hold-off. The local counter covers the fields before the engine's own flag
// can be expected to show.
void CImageStoreDPM::updateSuiteWorkbuffer(unsigned suite) {
    if (mSuiteHoldOff[suite] > 0)
        --mSuiteHoldOff[suite];
    if (mSuiteHoldOff[suite] != 0 || mpIO->isIseSuiteHoldOffStatus(suite) ||
        mSuiteQueue[suite].empty())
        return;
    mpIO->sendSuiteCommand(suite, mSuiteQueue[suite].front());
    mSuiteHoldOff[suite] = kSuiteHoldOff;
    // Marks that an answer is awaited. processIseSuiteStatus and processIseSuiteStatusMsg clear it
    // on completion or failure and ignore progress and failure messages without it.
    mSuitePending[suite] = true;
    mSuiteQueue[suite].pop_front();
}

// Channels have no hold-off: one command leaves per pass, so three queued together take three
// passes and keep their order.
void CImageStoreDPM::updateChannelWorkbuffer(unsigned short ch) {
    if (mChannelQueue[ch].empty())
        return;
    mpIO->sendChannelCommand(ch, mChannelQueue[ch].front());
    mChannelQueue[ch].pop_front();
}

// ---- Receive pass ------------------------------------------------------------

void CImageStoreDPM::recvFieldRateStatus() {
    CImageStoreTimed timed(eImageStoreTimer::kReceive);
    {
        // The copy comes first, so everything after it reads one picture of the engine's state and
        // not the RAM itself.
        CImageStoreTimed copy(eImageStoreTimer::kCopyFrom);
        mpIO->copyFromDpRamHwToImage();
    }
    // Must run before isIseReadyCheck, which opens or closes the engine on this result.
    mHeartBeating = iseHeartbeatCheck();
    if (isIseReadyCheck()) {
        {
            CImageStoreTimed status(eImageStoreTimer::kProcStat);
            processIseStatus();
        }
        CImageStoreTimed channels(eImageStoreTimer::kProcChan);
        // Channel status is read after the common and suite status, and only while the engine is
        // both ready and open.
        for (int c = 0; c < static_cast<int>(kNumChannels); ++c)
            processIseChannelStatus(c);
    }
}

bool CImageStoreDPM::iseHeartbeatCheck() {
    const uint32_t value = mpIO->getImageIseHeartbeat();
    const bool wasBeating = mHeartBeating;
    bool beating = mHeartBeating;
    // A counter that stands still or goes back is a miss. One that restarts from a low value costs
    // a single miss, because the new value becomes the reference at the end of the pass.
    if (mHeartbeatCheck && mLastHeartbeat >= value) {
        ++mMissedCount;
        if (mMissedCount > mMaxMissedCount)
            mMaxMissedCount = mMissedCount;
        // Short gaps are tolerated: mHeartBeating stays true until the limit is reached. The
        // failure is reported at the exact limit only, so a long outage gives one report while the
        // count goes on rising.
        if (mMissedCount > kMaxIseMissedHeartbeats - 1) {
            if (mMissedCount == kMaxIseMissedHeartbeats)
                MS::reportCommonStatus(kISCommonHeartbeatFailed, 0);
            beating = false;
        }
        mGoodCount = 0;
    } else {
        // Tested before the increment, so the fourth good beat in a row is the first to pass: the
        // count reads 0, 1, 2 and then 3. Any miss sets it back to 0.
        const bool enough = mGoodCount > 2;
        ++mGoodCount;
        if (enough) {
            if (mHeartbeatCheck) {
                if (!mFirstHeartbeatReported) {
                    MS::reportCommonStatus(kISCommonHeartbeatDetected, 0);
                    mFirstHeartbeatReported = true;
                } else if (!wasBeating && mMissedCount != 0) {
                    // The report carries the number of beats missed, so the count may only be
                    // cleared after it. Until four good beats have come, new misses add to the old
                    // ones.
                    MS::reportCommonStatus(kISCommonHeartbeatRestored, mMissedCount);
                }
            }
            mMissedCount = 0;
            beating = true;
        }
    }
    mLastHeartbeat = value;
    return beating;
}

bool CImageStoreDPM::isIseReadyCheck() {
    const bool ready = mpIO->isIseReadyCheck();
    const bool open = MS::isIseOpen();
    // Opening needs a ready engine, a live heartbeat and no close in the pass just before.
    if (ready && !open && !mClosedLatch && mHeartBeating) {
        if (mpIO->isIseReInited() && mpIO->getConfigCounter() != 0)
            log(10, "Process IS Status", "Received ISE Restart status", 0);
        {
            CSyncLock guard(mMutex, kQueueLockMs);
            // Items flagged for the earlier connection are dropped. This has to come before
            // openIse, so that anything flagged from the opening onwards is kept.
            mCfgFlags = 0ul;
        }
        MS::openIse();
        MS::reportCommonStatus(kISCommonBoardReady, 0);
    } else if (open && (!ready || !mHeartBeating)) {
        MS::closeIse();
        {
            CSyncLock guard(mMutex, kQueueLockMs);
            mCfgFlags = 0ul;
        }
        // The outgoing buffer and the stored addresses are wiped, so the next connection does not
        // start with leftovers; the next send pass carries the cleared buffer out.
        mpIO->clearHostOutWorkBuffer();
        clearIpConfig();
        // Keeps the engine closed for at least one full pass. If this pass closes it, the next
        // finds it closed and only clears the latch, and the one after that may open it again.
        mClosedLatch = true;
    } else if (!open) {
        mClosedLatch = false;
    }
    // Asks isIseOpen again, because openIse or closeIse may just have changed the answer held in
    // open.
    mEngineReady = ready && MS::isIseOpen();
    return mEngineReady;
}

// ---- Status processing ------------------------------------------------------

bool CImageStoreDPM::sequenceCheck(uint32_t count, uint32_t& last, int channel) {
    // True means new status to process. An unchanged counter is the ordinary case of no news;
    // channel is -1 for the common status and zero-based otherwise.
    if (count == last)
        return false;
    const uint32_t expected = nextCount(last);
    if (count != expected) {
        const std::string on =
            channel < 0 ? std::string() : " on channel " + std::to_string(channel + 1);
        // A counter of 0 is logged as invalid and its status is skipped. Storing 0 keeps the same
        // message from being logged again on the next pass.
        if (count == 0) {
            log(10, "Process IS Status",
                channel < 0 ? std::string("Received ISE invalid status counter value 0")
                            : "Received ISE invalid status counter value 0 for channel " +
                                  std::to_string(channel + 1),
                channel < 0 ? 0 : channel + 1);
            last = 0;
            return false;
        }
        // A gap is logged but not refused, since the newest status is still worth having. With 6
        // expected and 9 received, three updates were missed.
        log(10, "Process IS Status",
            "Missed " + std::to_string(count - expected) + " ISE status updates" + on, 0);
    }
    last = count;
    return true;
}

void CImageStoreDPM::processIseStatus() {
    // Everything below, suite status and messages included, depends on this counter moving; suite
    // completions are not looked at on passes without a new common status.
    if (!sequenceCheck(mpIO->getImageStatusCounter(), mLastStatusCount, -1))
        return;
    bool changed = false;
    // Each row holds the engine's value, the member to compare it with and the setter to use on a
    // difference. Using the setter keeps ifcImageStore in step without marking it as changed by
    // the user.
    const struct {
        uint32_t engine;
        unsigned long CImageStoreDPM::*stored;
        void (CImageStoreDPM::*set)(unsigned long);
    } kAddresses[] = {
        {mpIO->getImageStatusPriIpAddr(), &CImageStoreDPM::mIPAddr, &CImageStoreDPM::setIPAddr},
        {mpIO->getImageStatusSecIpAddr(), &CImageStoreDPM::mSecIPAddr,
         &CImageStoreDPM::setSecIPAddr},
        {mpIO->getImageStatusGateWayIpAddr(), &CImageStoreDPM::mGatewayAddr,
         &CImageStoreDPM::setGatewayAddr},
        {mpIO->getImageStatusIpMask(), &CImageStoreDPM::mSubNetMask,
         &CImageStoreDPM::setSubNetMask},
    };
    for (const auto& a : kAddresses) {
        if (this->*a.stored == a.engine)
            continue;
        (this->*a.set)(a.engine);
        changed = true;
    }
    if (isMacDifferent(mMac, mpIO->getImageStatusPriIpMac())) {
        setMACAddr(mpIO->getImageStatusPriIpMac());
        changed = true;
    }
    if (isMacDifferent(mSecMac, mpIO->getImageStatusSecIpMac())) {
        setSecMACAddr(mpIO->getImageStatusSecIpMac());
        changed = true;
    }
    mAppVersion = mpIO->getImageStatusAppVersion();
    mAppDate = mpIO->getImageStatusAppDate();
    // One report covers all the addresses, however many of them differ, and it is made after all
    // have been stored.
    if (changed)
        MS::reportCommonStatus(kISCommonNetworkChanged, 0);
    processIseSuiteStatus(0);
    processIseSuiteStatus(1);
    processIseStatusMsg();
}

void CImageStoreDPM::processIseStatusMsg() {
    const uint8_t* msg = mpIO->getImageStatusMsg();
    const uint32_t word = get32(msg);
    // A first word of 0 means there is no message. Otherwise the word holds the code, and the data
    // starts 8 bytes in.
    if (word == 0)
        return;
    const uint8_t* data = msg + 8;
    switch (IseHostStatusMsg::code(word)) {
        case kCodeBoardId: {
            mpIO->setDataStore(data);
            // Four texts in fields of 16, 4, 6 and the rest of the data.
            reportLine(kReportInformation, "iseBoardId: %s, %s, %s, %s\n",
                       getText(data, 16).c_str(), getText(data + 16, 4).c_str(),
                       getText(data + 20, 6).c_str(), getText(data + 26, 128 - 26).c_str());
            break;
        }
        case kCodeBoardTemps: {
            float readings[14];
            // Fourteen 4-byte floats lie back to back, the last at offset 52, so the block takes
            // 56 bytes.
            for (unsigned i = 0; i < 14; ++i)
                readings[i] = getFloat(data + 4 * i);
            mpIO->updateSensors(readings);
            break;
        }
        default:
            break;
    }
}

void CImageStoreDPM::logSuite(int event, unsigned suite, unsigned char code) {
    // Tested before the text is put together, so a pass without a log builds no strings here.
    if (mpLog == nullptr)
        return;
    log(event, "IS Suite Status",
        std::string(" for ") + CFiImageStoreIO::suiteCommandName(code) + ", on suite " +
            std::to_string(suite + 1),
        0);
}

void CImageStoreDPM::processIseSuiteStatus(unsigned suite) {
    const SuiteIDType id = static_cast<SuiteIDType>(suite);
    // The message comes first: a failure in it clears mSuitePending, and the block below then
    // cannot report the same command as done.
    processIseSuiteStatusMsg(suite);
    if (mSuitePending[suite]) {
        const uint32_t count = mpIO->getSuiteCmdCounter(suite);
        const unsigned char code = mpIO->getSuiteCmd(suite);
        const uint32_t received = mpIO->getImageStatusSuiteCounterAck(suite);
        const bool holdOff = mpIO->isIseSuiteHoldOffStatus(suite);
        // Complete only once the engine has taken the command over: a hold-off
        // counter that ran down says nothing about the engine.
        if (!holdOff && received == count) {
            // The ids are read back from the command last sent, in the slots setCopy fills: 2 for
            // the target and 1 for the source.
            const unsigned long target = mpIO->getSuiteCmdImageId(suite, 2);
            const float source = static_cast<float>(mpIO->getSuiteCmdImageId(suite, 1));
            switch (code) {
                case CopyImage:
                    MS::reportSuiteStatus(id, kISSuiteCopyDone, target, source);
                    break;
                case RenameImage:
                    MS::reportSuiteStatus(id, kISSuiteMoveDone, target, source);
                    break;
                case LoadImage:
                    MS::reportSuiteStatus(id, kISSuiteLoadDone, target, source);
                    break;
                case SaveImage:
                    MS::reportSuiteStatus(id, kISSuiteSaveDone, target, source);
                    break;
                case SetImagePath:
                    // Reports the path the engine now has, not the one requested, stripped of the
                    // suite root in the same way as setPath strips it.
                    MS::reportSuiteStatus(
                        id, kISSuitePathSet,
                        removeSuiteRootFromPath(suite, mpIO->getSuiteCurrentPath(suite)));
                    break;
                default:
                    break;
            }
            // Cleared for every code, including those such as DeleteImage that make no done report
            // here; deletions are announced by their own status message.
            mSuitePending[suite] = false;
            if (code == CopyImage || code == SetImagePath || code == LoadImage || code == SaveImage)
                logSuite(8, suite, code);
        } else if (received == count) {
            // Getting here means the engine has acknowledged the command but still holds the suite
            // off, so it is at work. The stored counter makes the acknowledgement log once per
            // command, while the hold-off entry repeats with each new status.
            if (received != mLastSuiteAck[suite]) {
                mLastSuiteAck[suite] = received;
                logSuite(6, suite, code);
            }
            if (holdOff)
                logSuite(7, suite, code);
        }
    }
    // Sent with each new status, whether or not a command is pending.
    MS::reportSuiteStatus(id, kISSuiteCacheStatus, 0, 0.0f);
}

void CImageStoreDPM::processIseSuiteStatusMsg(unsigned suite) {
    const SuiteIDType id = static_cast<SuiteIDType>(suite);
    const uint8_t* msg = mpIO->getSuiteStatusMsg(suite);
    const uint32_t word = get32(msg);
    if (word == 0)
        return;
    const uint8_t* data = msg + 8;
    const long suiteNumber = static_cast<long>(suite + 1);
    // The code is that of the last command sent to this suite, which progress and failure messages
    // refer to, as they do not name it themselves.
    const unsigned char code = mpIO->getSuiteCmd(suite);
    switch (IseHostStatusMsg::code(word)) {
        case kCodeSegmentMap:
            reportLine(kReportInformation, "Received segment map %d, 0x%08x\n",
                       static_cast<int>(get32(data)), get32(data + 4));
            break;
        case kCodeAllocated:
            reportLine(kReportInformation, "Received allocated range %d to %d\n", get16(data),
                       get16(data + 2));
            break;
        case kCodeUnallocated:
            reportLine(kReportInformation, "Received unallocated range %d to %d\n", get16(data),
                       get16(data + 2));
            break;
        case kCodeImageModified:
            // Changes to images are passed on without a look at mSuitePending, so they may also
            // come from something other than a command sent here.
            MS::reportSuiteStatus(id, kISSuiteImageModified, get16(data), 0.0f);
            log(4, "Modified Image", "Image " + std::to_string(get16(data)), suiteNumber);
            break;
        case kCodeImageDeleted:
            MS::reportSuiteStatus(id, kISSuiteImageDeleted, get16(data), 0.0f);
            log(4, "Deleted Image", "Image " + std::to_string(get16(data)), suiteNumber);
            break;
        case kCodeProgress: {
            // Progress for a command already finished or failed is dropped without a trace. The
            // "Unsolicited" entry below is for a pending command of a kind that has no progress
            // report.
            if (!mSuitePending[suite])
                break;
            const float percent = getFloat(data);
            char text[32];
            std::snprintf(text, sizeof text, "progress %g", percent);
            if (code == CopyImage || code == RenameImage || code == SetImagePath ||
                code == LoadImage || code == SaveImage) {
                MS::reportSuiteStatus(id, kISSuiteProgress, percent);
                log(9, "Suite command progress", text, suiteNumber);
            } else {
                log(9, "Unsolicited progress", text, suiteNumber);
            }
            break;
        }
        case kCodeCommandFailure: {
            const int32_t reason = static_cast<int32_t>(get32(data));
            if (!mSuitePending[suite]) {
                reportLine(kReportInformation,
                           "Received Suite Cmd Failure: Reason = %d, but no command pending\n",
                           reason);
                break;
            }
            // Failure reports give the source image and the reason, where done reports give the
            // target and the source. For a copy from 12 to 40, a failure names 12 and a success
            // names 40.
            const unsigned long source = mpIO->getSuiteCmdImageId(suite, 1);
            const float why = static_cast<float>(reason);
            switch (code) {
                case CopyImage:
                    MS::reportSuiteStatus(id, kISSuiteCopyFailed, source, why);
                    break;
                case RenameImage:
                    MS::reportSuiteStatus(id, kISSuiteMoveFailed, source, why);
                    break;
                case LoadImage:
                    MS::reportSuiteStatus(id, kISSuiteLoadFailed, source, why);
                    break;
                case SaveImage:
                    MS::reportSuiteStatus(id, kISSuiteSaveFailed, source, why);
                    break;
                // A failed path makes no suite report; the log entry below is its only trace.
                case SetImagePath:
                    break;
                default:
                    reportLine(kReportInformation,
                               "Received Suite Cmd Failure: Reason = %d, but unknown command\n",
                               reason);
                    break;
            }
            // Ends the wait here, so processIseSuiteStatus, which goes on right after this, does
            // not announce the failed command as done.
            mSuitePending[suite] = false;
            log(4, "Command Failure",
                std::string(CFiImageStoreIO::suiteCommandName(code)) + ", Image " +
                    std::to_string(source),
                suiteNumber);
            break;
        }
        default:
            break;
    }
}

// Folds the engine's bits into one transport value. The order of the tests is the rule: several
// bits can be set at once, and the first match wins.
unsigned long CImageStoreDPM::transportStatusFromBits(unsigned long bits) {
    if (bits == 0)
        return 0;
    if (bits & (1u << 13))
        return 0x10;
    if (bits & (1u << 0))
        return 0x20;
    if (bits & ((1u << 1) | (1u << 3)))
        return 2;
    // Bits 6 and 7 only refine bit 2 and mean nothing without it. Bits 2, 6 and 7 together, 0xC4,
    // give 0x1001 + 0x8000 = 0x9001, while 0x40 alone gives 0.
    if (bits & (1u << 2)) {
        unsigned long mode = (bits & (1u << 7)) ? 0x1001 : 1;
        if (bits & (1u << 6))
            mode += 0x8000;
        return mode;
    }
    // Tested last, so bit 2 overrules these: 0x14 gives 1, but 0x10 alone gives 2.
    if (bits & ((1u << 4) | (1u << 5)))
        return 2;
    return 0;
}

void CImageStoreDPM::processIseChannelStatus(int ch) {
    if (ch < 0 || ch >= static_cast<int>(kNumChannels))
        return;
    const unsigned c = static_cast<unsigned>(ch);
    if (!sequenceCheck(mpIO->getChannelStatusCounter(c), mLastChannelStatusCount[c], ch))
        return;
    // The log's texts are made only for a log: the field pass allocates
    // nothing else.
    if (mpLog != nullptr) {
        const std::string on = ", on channel " + std::to_string(ch + 1);
        log(2, "IS Status", " " + std::to_string(mpIO->getChannelStatusImageId(c)) + on, 0);
        // The command entry is written only when the engine's acknowledged count matches the
        // command last sent, so the name logged is that of the command this status answers.
        if (mpIO->getChannelCmdCounter(c) == mpIO->getChannelStatusCmdCounterAck(c))
            log(3, "IS Status",
                std::string(" for ") + CFiImageStoreIO::channelCommandName(mpIO->getChannelCmd(c)) +
                    on,
                0);
    }
    const unsigned short index = static_cast<unsigned short>(c);
    const uint32_t bits = mpIO->getChannelStatusBits(c);
    // Recording is reported with each new status as long as it lasts, ahead of the comparison of
    // bits. mLastChannelStatusBits is left alone meanwhile.
    if (mpIO->isChannelRecording(c)) {
        mRecording[c] = true;
        MS::reportChannelStatus(index, kISChannelTransport, 0x20);
    } else if (mRecording[c]) {
        // The end of a recording is reported once as 2, whatever the bits say. The next status
        // compares its bits with those from before the recording, and a difference then brings the
        // full transport, loop and bounce reports.
        MS::reportChannelStatus(index, kISChannelTransport, 2);
        mRecording[c] = false;
    } else if (bits != mLastChannelStatusBits[c]) {
        MS::reportChannelStatus(index, kISChannelTransport, transportStatusFromBits(bits));
        MS::reportChannelStatus(index, kISChannelLoop, isActiveLoopStatus(bits) ? 1 : 0);
        MS::reportChannelStatus(index, kISChannelBounce, isActiveBounceStatus(bits) ? 1 : 0);
        mLastChannelStatusBits[c] = bits;
    }
    const uint16_t image = mpIO->getChannelStatusImageId(c);
    // The image is reported on a change only. mLastImageId starts at 0, so a channel that shows no
    // image at first makes no report.
    if (image != mLastImageId[c]) {
        MS::reportChannelStatus(index, kISChannelImage, image);
        mLastImageId[c] = image;
    }
    // Input and timecode are not compared with earlier values; they go out with each new status of
    // the channel.
    MS::reportChannelStatus(index, kISChannelInput, mpIO->getChannelStatusInput(c));
    MS::reportChannelStatus(index, kISChannelTimecode, mpIO->getChannelStatusTimecode(c));
}

void CImageStoreDPM::requestChannelStatusUpdate(unsigned short ch) {
    if (ch >= kNumChannels)
        return;
    // Answers at once from the last copied status, without waiting for a change. The remembered
    // bits are not updated, so the next change is still reported by processIseChannelStatus in the
    // usual way.
    const uint32_t bits = mpIO->getChannelStatusBits(ch);
    MS::reportChannelStatus(ch, kISChannelTransport, transportStatusFromBits(bits));
    MS::reportChannelStatus(ch, kISChannelLoop, isActiveLoopStatus(bits) ? 1 : 0);
    MS::reportChannelStatus(ch, kISChannelBounce, isActiveBounceStatus(bits) ? 1 : 0);
}
