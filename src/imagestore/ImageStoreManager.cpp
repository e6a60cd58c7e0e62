#include "imagestore/ImageStoreManager.h"

#include <cstdio>

#include "imagestore/ImageStoreDPM.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/IseHostHINCDefs.h"
#include "runtime/MainFrameThreads.h"

namespace {

constexpr short kStatusSeconds = 10;
constexpr int kBothSuites = 2;
constexpr unsigned short kAvailable = 3;
constexpr unsigned long kNoTime = 0xFFFFFFFFul;
constexpr unsigned long kMaxClipName = 9999;
constexpr int kMonitoringRemove = 1;
constexpr int kMonitoringAdd = 11;
constexpr unsigned long kPanelClientType = 5;

enum eQueueFamily { kCommonFamily, kSuiteFamily, kChannelFamily };

// Timing report switch of the console; nothing in the frame calls it.
bool gImageTiming = false;

}  // namespace

void tm_ImageTiming(bool on) {
    gImageTiming = on;
}
void tm_ist(bool on) {
    tm_ImageTiming(on);
}

CImageStoreManager::CImageStoreManager(CImageStoreFrameIF* frame)
    : CTask(pkImageStoreMgrTaskName, kImageStoreMgrTaskPriority, 0, 100000, 1000, 5000, 5000),
      mpFrame(frame),
      mStatusEvent(false, false, "ImageStoreStatusEvent"),
      mpServices(CImageStoreServices::getInstance()),
      mpDPM(mpServices->getDPMbuffer()),
      mReport(nullptr) {
    CImageStoreManagementServices::registerManager(this);
}

CImageStoreManager::~CImageStoreManager() {
    CImageStoreManagementServices::unregisterManager(this);
}

void CImageStoreManager::run() {
    signalStarted();
    for (;;) {
        const bool woken = mStatusEvent.lock(-1);
        if (checkStopped(0))
            return;
        if (woken)
            runPass();
    }
}

void CImageStoreManager::localStop() {
    CTask::localStop();
    mStatusEvent.setEvent();
}

void CImageStoreManager::runPass() {
    purgeMessageQueues();
    checkStatus();
}

void CImageStoreManager::doFieldProcessing(bool) {
    mpServices->doFieldProcessing();
    signal();
}

// ---- Engine open state --------------------------------------------------------

void CImageStoreManager::openIse() {
    std::string systemName = mpFrame ? mpFrame->getSystemName() : std::string();
    if (systemName.empty())
        systemName = "Test System";
    const std::string location = mpFrame ? mpFrame->getLocation() : std::string();
    mLastCheck = mpDPM->getCurrentTime();
    const char* type =
        mpFrame && mpFrame->isSecondProductModel() ? "Dusmoor V-FRAME" : "Vantrel V-FRAME";
    for (unsigned c = 0; c < kNumChannels; ++c) {
        mTimeCode[c] = 0;
        mLoop[c] = false;
        mBounce[c] = false;
    }
    mOpen.store(true);
    mpDPM->setDeviceName(systemName);
    mpDPM->setSystemName(systemName);
    mpDPM->setLocation(location);
    mpDPM->setSwitcherType(type);
    mpDPM->setCacheAllocation(static_cast<unsigned char>(mCacheAllocation[0]),
                              static_cast<unsigned char>(mCacheAllocation[1]));
    mpDPM->setMaxClipLength(CImageStoreDPM::kDefaultMaxClipLength);
    setCurrentTimeUpdate();
    tellAvailability(kAvailable);
}

void CImageStoreManager::closeIse() {
    mOpen.store(false);
    tellAvailability(0);
    reportCommonStatus(kISCommonBoardUndetected, 0);
}

void CImageStoreManager::tellAvailability(unsigned short status) {
    for (auto* sink : mpSinks)
        if (sink != nullptr)
            sink->notifyAvailStatusChange(status);
}

// ---- Status reporting (field-rate path: queue only) -----------------------------

void CImageStoreManager::reportCommonStatus(eImageStoreCommonStatusMsgID id, unsigned long value) {
    mCommonQueue.push(CImageStoreStatusQDescriptor(id, value, std::string()));
}

void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           const std::string& text) {
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite))
        q->push(CImageStoreStatusQDescriptor(id, text, 0, 0.0f));
}

void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           unsigned long value, float f) {
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite))
        q->push(CImageStoreStatusQDescriptor(id, f, value, std::string()));
}

void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           float f) {
    reportSuiteStatus(suite, id, 0, f);
}

void CImageStoreManager::reportChannelStatus(unsigned short index, eImageStoreChannelStatusMsgID id,
                                             unsigned long value) {
    if (CImageStoreStatusQueue* q = getImageStoreChannelQ(index))
        q->push(CImageStoreStatusQDescriptor(id, value, std::string()));
}

// ---- Registration and lookups -------------------------------------------------

void CImageStoreManager::registerChannel(CImageStoreChannelSinkIF* sink, unsigned short channel) {
    if (!valid(channel))
        return;
    mpSinks[channel - 1] = sink;
    if (sink != nullptr)
        sink->notifyAvailStatusChange(isIseOpen() ? kAvailable : 0);
}

CImageStoreStatusQueue* CImageStoreManager::getImageStoreSuiteQ(SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return s == 0 || s == 1 ? &mSuiteQueue[s] : nullptr;
}

CImageStoreStatusQueue* CImageStoreManager::getImageStoreChannelQ(unsigned short index) {
    return index < kNumChannels ? &mChannelQueue[index] : nullptr;
}

CImageStoreChannelSinkIF* CImageStoreManager::getChannelStatusIf(unsigned short index) const {
    return index < kNumChannels ? mpSinks[index] : nullptr;
}

unsigned short CImageStoreManager::getRecordElements(unsigned short ch) const {
    return valid(ch) ? mRecordElements[ch - 1] : 0;
}

unsigned long CImageStoreManager::getCurrentTimeCode(unsigned short ch) const {
    return valid(ch) ? mTimeCode[ch - 1] : 0;
}

unsigned short CImageStoreManager::getInput(unsigned short ch) const {
    return valid(ch) && mpSinks[ch - 1] ? mpSinks[ch - 1]->getInputID() : 0;
}

SuiteIDType CImageStoreManager::getSuite(unsigned short ch) const {
    return valid(ch) && mpSinks[ch - 1] ? mpSinks[ch - 1]->getSuiteID()
                                        : static_cast<SuiteIDType>(0);
}

void CImageStoreManager::refreshStatus(SuiteIDType, unsigned short ch) {
    if (!valid(ch))
        return;
    const unsigned short index = static_cast<unsigned short>(ch - 1);
    mpDPM->requestChannelStatusUpdate(index);
    reportChannelStatus(index, kISChannelAvailability, isIseOpen() ? kAvailable : 0);
}

void CImageStoreManager::setCacheAllocation(SuiteIDType suite, unsigned long value) {
    const int s = static_cast<int>(suite);
    if (s != 0 && s != 1) {
        mReport.report(kReportWarning,
                       "Image Store suite suite cache allocation because suite number %d is out "
                       "of range.",
                       s + 1);
        return;
    }
    if (mCacheAllocation[s] == value)
        return;
    mCacheAllocation[s] = value;
    const bool ready = isIseOpen() && mpDPM->isIseReady();
    if (mCacheAllocation[0] + mCacheAllocation[1] <= mCacheSize && ready) {
        mpDPM->setCacheAllocation(static_cast<unsigned char>(mCacheAllocation[0]),
                                  static_cast<unsigned char>(mCacheAllocation[1]));
        return;
    }
    mReport.report(kReportWarning, "Image Store suite %d cache allocation failed because %s.",
                   s + 1, ready ? "allocation is out of range" : "Image Store board not ready");
}

// ---- Channel transport commands ---------------------------------------------

bool CImageStoreManager::accepts(unsigned short ch) const {
    return valid(ch) && isIseOpen() && mpDPM->isIseReady();
}

unsigned long CImageStoreManager::halveUnlessProgressive(unsigned long time) const {
    return mpDPM->isProgressive() ? time : time / 2;
}

namespace {
// A command the protocol could not queue in time is refused, not answered 0.
int answer(bool queued) {
    return queued ? 0 : -1;
}
}  // namespace

int CImageStoreManager::nopTest(unsigned short ch) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setNop(static_cast<unsigned short>(ch - 1)));
}

int CImageStoreManager::ejectClip(unsigned short ch) {
    if (!accepts(ch))
        return -1;
    mTimeCode[ch - 1] = 0;
    return answer(mpDPM->setEject(static_cast<unsigned short>(ch - 1)));
}

int CImageStoreManager::stopClip(unsigned short ch) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setStill(static_cast<unsigned short>(ch - 1), 0, 0));
}

int CImageStoreManager::showEE(unsigned short ch) {
    if (!accepts(ch))
        return -1;
    mTimeCode[ch - 1] = 0;
    return answer(mpDPM->setEE(static_cast<unsigned short>(ch - 1)));
}

int CImageStoreManager::playClip(unsigned short ch, unsigned long image) {
    return playClip(ch, image, 1.0f);
}

int CImageStoreManager::playClip(unsigned short ch, unsigned long image, float speed) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setPlay(static_cast<unsigned short>(ch - 1), speed, image, mLoop[ch - 1],
                                 mBounce[ch - 1]));
}

int CImageStoreManager::jogForward(unsigned short ch, unsigned short freeze) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setJogForward(static_cast<unsigned short>(ch - 1), freeze, mLoop[ch - 1],
                                       mBounce[ch - 1]));
}

int CImageStoreManager::jogReverse(unsigned short ch, unsigned short freeze) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setJogReverse(static_cast<unsigned short>(ch - 1), freeze, mLoop[ch - 1],
                                       mBounce[ch - 1]));
}

int CImageStoreManager::recordImage(unsigned short ch, unsigned long image,
                                    unsigned long duration) {
    if (!accepts(ch))
        return -1;
    return answer(mpDPM->setRecord(static_cast<unsigned short>(ch - 1), image, duration));
}

void CImageStoreManager::setRecordElements(unsigned short ch, unsigned long elements) {
    if (!accepts(ch))
        return;
    mRecordElements[ch - 1] = static_cast<unsigned short>(elements & 0xFFFF);
    mpDPM->setRecordElements(static_cast<unsigned short>(ch - 1), mRecordElements[ch - 1]);
}

void CImageStoreManager::setGoToTime(unsigned short ch, unsigned long time, unsigned long image,
                                     unsigned short freeze) {
    if (!accepts(ch))
        return;
    const unsigned long t = time == kNoTime ? time : halveUnlessProgressive(time);
    mpDPM->setGoToTime(static_cast<unsigned short>(ch - 1), t, image, freeze);
}

void CImageStoreManager::setStill(unsigned short ch, unsigned long image, unsigned short freeze) {
    if (accepts(ch))
        mpDPM->setStill(static_cast<unsigned short>(ch - 1), image, freeze);
}

bool CImageStoreManager::setFreezeMode(unsigned short ch, unsigned short mode) {
    return accepts(ch) && mpDPM->setFreezeMode(static_cast<unsigned short>(ch - 1), mode);
}

void CImageStoreManager::setLoop(unsigned short ch, bool on) {
    if (!accepts(ch))
        return;
    mLoop[ch - 1] = on;
    mpDPM->setLoopMode(static_cast<unsigned short>(ch - 1), mLoop[ch - 1], mBounce[ch - 1]);
}

void CImageStoreManager::setBounce(unsigned short ch, bool on) {
    if (!accepts(ch))
        return;
    mBounce[ch - 1] = on;
    mpDPM->setLoopMode(static_cast<unsigned short>(ch - 1), mLoop[ch - 1], mBounce[ch - 1]);
}

void CImageStoreManager::setMarkIn(unsigned short ch, unsigned long time) {
    if (accepts(ch))
        mpDPM->setMarkIn(static_cast<unsigned short>(ch - 1), halveUnlessProgressive(time));
}

void CImageStoreManager::setMarkOut(unsigned short ch, unsigned long time) {
    if (accepts(ch))
        mpDPM->setMarkOut(static_cast<unsigned short>(ch - 1), halveUnlessProgressive(time));
}

void CImageStoreManager::setInput(unsigned short ch, unsigned long input) {
    if (accepts(ch))
        mpDPM->setInput(static_cast<unsigned short>(ch - 1),
                        static_cast<unsigned short>(input & 0xFFFF));
}

// ---- Suite image commands -----------------------------------------------------

int CImageStoreManager::moveImage(SuiteIDType suite, unsigned long from, unsigned long to) {
    mpDPM->setMove(static_cast<unsigned>(suite), to, from);
    return 0;
}

int CImageStoreManager::setThumbnail(SuiteIDType suite, unsigned long image,
                                     unsigned long position) {
    mpDPM->setThumbnail(static_cast<unsigned>(suite), image, position, 0);
    return 0;
}

int CImageStoreManager::setTrim(SuiteIDType suite, unsigned long image, unsigned long start,
                                unsigned long end) {
    mpDPM->setTrim(static_cast<unsigned>(suite), image, start, end);
    return 0;
}

int CImageStoreManager::deleteImage(SuiteIDType suite, unsigned long image) {
    mpDPM->setDelete(static_cast<unsigned>(suite), image);
    return 0;
}

int CImageStoreManager::changeImageDescription(SuiteIDType suite, unsigned long image,
                                               const std::string& text) {
    mpDPM->setDescription(static_cast<unsigned>(suite), image, text);
    return 0;
}

// ---- Manager thread -------------------------------------------------------------

void CImageStoreManager::drain(CImageStoreStatusQueue& q, int family, unsigned short index) {
    while (!q.isEmpty()) {
        const CImageStoreStatusQDescriptor d = q.scan();
        q.pop();
        if (family == kCommonFamily)
            executeCommonStatusMgs(d);
        else if (family == kSuiteFamily)
            executeSuiteStatusMgs(static_cast<SuiteIDType>(index), d);
        else
            executeChannelStatusMgs(index, d);
    }
}

void CImageStoreManager::purgeMessageQueues() {
    drain(mCommonQueue, kCommonFamily, 0);
    drain(mSuiteQueue[0], kSuiteFamily, 0);
    drain(mSuiteQueue[1], kSuiteFamily, 1);
    for (unsigned short c = 0; c < kNumChannels; ++c)
        drain(mChannelQueue[c], kChannelFamily, c);
}

void CImageStoreManager::executeCommonStatusMgs(const CImageStoreStatusQDescriptor& d) {
    switch (d.getMsgID()) {
        case kISCommonNetworkChanged: {
            if (mpFrame) {
                mpFrame->setSystemValue(kPidNodeIPAddress, mpDPM->getIPAddr());
                mpFrame->setSystemValue(kPidGatewayIPAddr, mpDPM->getGatewayAddr());
                const unsigned long mask = mpDPM->getSubNetMask();
                const unsigned long network = ((mask & 0xFF) << 24) | ((mask & 0xFF00) << 8) |
                                              ((mask >> 8) & 0xFF00) | ((mask >> 24) & 0xFF);
                mpFrame->setSystemValue(kPidClientSubnetMask, network);
                mpFrame->setSystemText(kPidDateStamp, mpDPM->getAppDate());
                mpFrame->setSystemText(kPidVersionNumber, mpDPM->getAppVersion());
                mpFrame->setSystemValue(kPidMemBlocksInstalled,
                                        mpDPM->getImageStatusInstalledCacheBlocks());
            }
            mReport.report(kReportInformation,
                           ">>> Image Store board IP 1: %s, Subnet Mask: %s, Gateway Address: %s",
                           mpDPM->getIPAddrString().c_str(), mpDPM->getSubnetMaskString().c_str(),
                           mpDPM->getGatewayAddrString().c_str());
            mReport.report(kReportInformation,
                           ">>> Image Store board IP 2: %s, Subnet Mask: %s, Gateway Address: %s",
                           mpDPM->getSecIPAddrString().c_str(),
                           mpDPM->getSubnetMaskString().c_str(),
                           mpDPM->getGatewayAddrString().c_str());
            break;
        }
        case kISCommonBoardDetected:
            mReport.report(kReportInformation, ">>> Image Store board detected.");
            break;
        case kISCommonBoardUndetected:
            if (mpFrame)
                mpFrame->sendMonitoringAction(kMonitoringRemove);
            mReport.report(kReportInformation, ">>> Image Store board undetected.");
            break;
        case kISCommonBoardReady:
            if (mpFrame) {
                mpFrame->sendMonitoringAction(kMonitoringAdd);
                mpFrame->setSystemValue(kPidEffectivePanelClientType, kPanelClientType);
            }
            mReport.report(kReportInformation, ">>> Image Store board ready.");
            break;
        case kISCommonHeartbeatDetected:
            mReport.report(kReportInformation, ">>> Image Store Heartbeat detected.");
            break;
        case kISCommonHeartbeatFailed:
            mReport.report(kReportWarning, "Image Store Heartbeat failed!");
            if (mpFrame)
                mpFrame->setStatusMessage(kBothSuites, "Image Store Heartbeat failed!",
                                          kStatusSeconds);
            break;
        case kISCommonHeartbeatRestored:
            mReport.report(kReportWarning, "%s, %d counts skipped!",
                           "Image Store Heartbeat restored", static_cast<int>(d.getValue()));
            if (mpFrame)
                mpFrame->setStatusMessage(kBothSuites,
                                          std::string("Image Store Heartbeat restored") + "!",
                                          kStatusSeconds);
            break;
        default:
            mReport.report(kReportWarning,
                           "Image Store Manager: Invalid common status message ID = %d",
                           d.getMsgID());
            break;
    }
}

void CImageStoreManager::executeSuiteStatusMgs(SuiteIDType, const CImageStoreStatusQDescriptor&) {
    // The suite's jobs and image cache take these up once they are built.
}

void CImageStoreManager::executeChannelStatusMgs(unsigned short index,
                                                 const CImageStoreStatusQDescriptor& d) {
    CImageStoreChannelSinkIF* sink = getChannelStatusIf(index);
    const uint32_t value = d.getValue();
    switch (d.getMsgID()) {
        case kISChannelTransport:
            if (sink)
                sink->notifyTransportModeChange(static_cast<unsigned short>(value));
            break;
        case kISChannelAvailability:
            if (sink)
                sink->notifyAvailStatusChange(static_cast<unsigned short>(value));
            break;
        case kISChannelImage:
            if (sink && value <= kMaxClipName)
                sink->notifyLoadedClipNameChange(std::to_string(value).c_str());
            break;
        case kISChannelInput:
            break;
        case kISChannelTimecode:
            mTimeCode[index] = value;
            break;
        case kISChannelLoop:
            mLoop[index] = value != 0;
            if (sink)
                sink->notifyLoopStatusChange(mLoop[index]);
            break;
        case kISChannelBounce:
            mBounce[index] = value != 0;
            if (sink)
                sink->notifyBounceStatusChange(mBounce[index]);
            break;
        default:
            mReport.report(kReportWarning,
                           "Image Store Manager: Invalid channel status message ID = %d",
                           d.getMsgID());
            break;
    }
}

void CImageStoreManager::checkStatus() {
    if (mPassCounter % 50 == 0)
        checkTime();
    if (mPassCounter % 11 == 0)
        checkChannelsForTimeCodeStatus();
    ++mPassCounter;
}

bool CImageStoreManager::timeChanged(const std::tm& now, const std::tm& previous) const {
    std::tm a = now;
    std::tm b = previous;
    const std::time_t tNow = std::mktime(&a);
    const std::time_t tPrevious = std::mktime(&b);
    if (now.tm_mday != mLastUpdate.tm_mday && now.tm_min > 1)
        return true;
    return tNow - tPrevious >= 120 || tNow < tPrevious;
}

void CImageStoreManager::checkTime() {
    const std::tm now = mpDPM->getCurrentTime();
    const std::tm previous = mLastCheck;
    mLastCheck = now;
    if (timeChanged(now, previous))
        setCurrentTimeUpdate();
}

void CImageStoreManager::setCurrentTimeUpdate() {
    if (!isIseOpen())
        return;
    mpDPM->setDateTimeUpdate();
    mLastUpdate = mLastCheck;
    const IseHostDpRam::IseHostTime record(mLastCheck);
    char text[48];
    std::snprintf(text, sizeof text, "%02d %s %4d %02d:%02d:%02d", mLastCheck.tm_mday,
                  record.monthName(), mLastCheck.tm_year + 1900, mLastCheck.tm_hour,
                  mLastCheck.tm_min, mLastCheck.tm_sec);
    mReport.report(kReportInformation, ">>> Image Store date & time updated at %s", text);
}

void CImageStoreManager::checkChannelsForTimeCodeStatus() {
    if (!isIseOpen())
        return;
    for (unsigned c = 0; c < kNumChannels; ++c) {
        if (mpSinks[c] == nullptr)
            continue;
        CTimeCode tc(static_cast<long>(mTimeCode[c]),
                     static_cast<TCFrameRate>(mpDPM->getVideoFrameRate()), static_cast<TCType>(0),
                     mpDPM->isProgressive());
        mpSinks[c]->notifyTimeCodeChange(tc);
    }
}
