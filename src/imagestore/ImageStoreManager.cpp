/*
 * Runs the image store's manager task between the engine interface, the suites' logical managers
 * and the channel sinks. Status reports only go into queues; a pass on the task's thread drains
 * them, moves the suites' jobs on, updates the logical managers and checks clock and time codes.
 * doFieldProcessing() wakes the task for each field, unless the last pass granted that this one
 * may be left out. Transport commands skip the queues: they check channel and engine state, then
 * call mpDPM at once. Channels count from 1 in those commands and from 0 in the queues and status
 * handlers.
 */
#include "imagestore/ImageStoreManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreCacheMonitor.h"
#include "imagestore/ImageStoreDPM.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/ImageStoreTimers.h"
#include "imagestore/IseHostHINCDefs.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "runtime/MainFrameThreads.h"

namespace {

constexpr short kStatusSeconds = 10;
// Passed to setStatusMessage() where other messages pass suite number 0 or 1.
constexpr int kStatusBothSuites = 2;
constexpr unsigned short kAvailable = 3;
// A go-to time with this value skips the position range check in setGoToTime() and is passed on as
// it is.
constexpr unsigned long kNoTime = 0xFFFFFFFFul;
// The highest image number told to a sink as its loaded clip name: 9999 is told, 10000 is not.
constexpr unsigned long kMaxClipName = 9999;
constexpr int kMonitoringRemove = 1;
constexpr int kMonitoringAdd = 11;
constexpr unsigned long kPanelClientType = 5;

// Message ids are enumerated separately for each family, so drain() needs the family to pick the
// right handler.
enum eQueueFamily { kCommonFamily, kSuiteFamily, kChannelFamily };

}  // namespace

CImageStoreManager::CImageStoreManager(CImageStoreFrameIF* frame)
    : CTask(pkImageStoreMgrTaskName, kImageStoreMgrTaskPriority, 0, 100000, 1000, 5000, 5000),
      mpFrame(frame),
      mStatusEvent(false, false, "ImageStoreStatusEvent"),
      mpServices(CImageStoreServices::getInstance()),
      mpDPM(mpServices->getDPMbuffer()),
      mReport(nullptr) {
    // All queues share one mark, so takeQuietPass() can notice a push to any of them by comparing
    // a single number.
    mCommonQueue.setPushMark(&mPushMark);
    for (CImageStoreStatusQueue& q : mSuiteQueue)
        q.setPushMark(&mPushMark);
    for (CImageStoreStatusQueue& q : mChannelQueue)
        q.setPushMark(&mPushMark);
    // Registered last: from here on other components can queue reports through the doorway, and
    // the queues must have their push mark by then.
    CImageStoreManagementServices::registerManager(this);
}

CImageStoreManager::~CImageStoreManager() {
    // The monitor is stopped before it is deleted. Deleting a null pointer does nothing, so a
    // manager whose monitor was never started needs no test.
    stopCacheMonitor();
    delete mpCacheMonitor;
    CImageStoreManagementServices::unregisterManager(this);
}

// The monitor is created on the first start and kept after a stop, so a later start runs the same
// object again. A start while it is running does nothing.
void CImageStoreManager::startCacheMonitor() {
    if (mpCacheMonitor == nullptr)
        mpCacheMonitor = new CImageStoreCacheMonitor();
    if (!mpCacheMonitor->isRunning())
        mpCacheMonitor->start();
}

void CImageStoreManager::stopCacheMonitor() {
    if (mpCacheMonitor && mpCacheMonitor->isRunning()) {
        mpCacheMonitor->localStop();
        mpCacheMonitor->stop();
    }
}

void CImageStoreManager::run() {
    signalStarted();
    // Waits without a time limit. A wake that served no pass leads to the stop check, and if no
    // stop was asked for the loop waits again.
    for (;;)
        if (!serveWake(-1) && checkStopped(0))
            return;
}

bool CImageStoreManager::serveWake(int32_t ms) {
    // The event is also set by localStop(), so mStopAsked is tested before a pass is run.
    if (!mStatusEvent.lock(ms) || mStopAsked.load())
        return false;
    servePass();
    return true;
}

// The order matters. Taking adds the skipped passes to the counters, so the pass runs under its
// right number, and withdraws the old grant, so no field leaves out a pass while this one runs.
// Only after the pass does the state show how many coming passes have nothing to do.
void CImageStoreManager::servePass() {
    takeQuietPasses();
    runPass();
    grantQuietPasses();
}

namespace {
// mQuiet packs three numbers into one atomic word: a sequence number from bit 40 up, the passes
// that may still be left out in bits 32 to 39, and the passes already left out in bits 0 to 31.
// One compare-exchange thus changes them together, and the sequence keeps a copy read under an
// earlier grant from matching.
constexpr int kQuietSeqShift = 40;
constexpr int kQuietLeftShift = 32;
constexpr uint64_t kQuietLeftUnit = uint64_t{1} << kQuietLeftShift;
constexpr uint64_t kQuietLeftMask = uint64_t{0xFF} << kQuietLeftShift;
constexpr uint64_t kQuietSkippedMask = 0xFFFFFFFFu;
// The largest count the eight bits of the grant can hold; a greater one would run into the
// sequence number.
constexpr unsigned kQuietUnbounded = 255;
}  // namespace

// Passes from the next one on that would do nothing: none while a queue
// holds a message or a job is pending, else up to the next pass that checks
// the clock or the time codes, or starts a listed job.
unsigned CImageStoreManager::quietPasses() {
    if (!mCommonQueue.isEmpty() || !mSuiteQueue[0].isEmpty() || !mSuiteQueue[1].isEmpty())
        return 0;
    for (CImageStoreStatusQueue& q : mChannelQueue)
        if (!q.isEmpty())
            return 0;
    // A pending job or a closing status not yet looked at needs the very next pass, where
    // executeSuiteJobs() works on the one and resets the other.
    for (const CSuiteData& data : mSuites)
        if (data.jobs.isJobPending() || data.statusSeen.load())
            return 0;
    unsigned quiet = 0;
    for (;; ++quiet) {
        // mPassCounter already holds the next pass's number. With 1, the search stops at 11, so
        // the ten passes 1 to 10 can be left out; with 50 it stops at once and gives 0. A multiple
        // of 11 is at most ten steps away, and the cast wraps at 16 bits to 0, which stops the
        // search too.
        const uint16_t pass = static_cast<uint16_t>(mPassCounter + quiet);
        if (pass % 50 == 0 || pass % 11 == 0)
            break;
    }
    for (auto& logical : mpLogical)
        if (CLogicalImageStoreManager* m = logical.load())
            quiet = std::min(quiet, m->quietJobPasses());
    return std::min(quiet, kQuietUnbounded);
}

// After a pass, on the task's thread: the marks first, so that anything
// queued or listed while the state is read moves one of them.
void CImageStoreManager::grantQuietPasses() {
    mQuietPushMark.store(mPushMark.load());
    for (int s = 0; s < 2; ++s) {
        // The manager's address is kept along with its list mark, since a mark taken from one
        // manager says nothing about another's list. Without a manager the mark is 0 and is not
        // compared later.
        CLogicalImageStoreManager* m = mpLogical[s].load();
        mQuietLogical[s].store(m);
        mQuietListMark[s].store(m ? m->jobListMark() : 0);
    }
    const uint64_t quiet = quietPasses();
    // A plain store is enough below, because takeQuietPasses() left no passes to give and the
    // field changes nothing in between. The raised sequence starts a new grant with 0 passes
    // skipped.
    const uint64_t seq = (mQuiet.load() >> kQuietSeqShift) + 1;
    mQuiet.store((seq << kQuietSeqShift) | (quiet << kQuietLeftShift));
}

// Before a pass: the passes the field left out are counted as passes that
// ran and found nothing, so every count keeps its schedule.
void CImageStoreManager::takeQuietPasses() {
    uint64_t taken = mQuiet.load();
    // The exchange is retried until no field has changed the word in between, so no skipped pass
    // is lost. The new word carries only the raised sequence with both counts at 0, which ends the
    // grant until grantQuietPasses() makes the next.
    while (!mQuiet.compare_exchange_weak(taken, ((taken >> kQuietSeqShift) + 1) << kQuietSeqShift)) {
    }
    const unsigned skipped = static_cast<unsigned>(taken & kQuietSkippedMask);
    if (skipped == 0)
        return;
    // If the counter stood at 1 and the field left out 10 passes, it becomes 11, and the coming
    // pass does its time code check as it would have without skipping.
    mPassCounter = static_cast<uint16_t>(mPassCounter + skipped);
    for (int s = 0; s < 2; ++s) {
        CLogicalImageStoreManager* m = mpLogical[s].load();
        // Only the manager the grant was worked out for has missed these passes; one registered
        // since then must not have them counted.
        if (m && m == mQuietLogical[s].load())
            m->skipJobPasses(skipped);
    }
}

// The field's side: true when this field's pass may be left out.
bool CImageStoreManager::takeQuietPass() {
    uint64_t grant = mQuiet.load();
    // A moved push mark means that a message came in after the grant was worked out, so this
    // field's pass has to run.
    if ((grant & kQuietLeftMask) == 0 || mPushMark.load() != mQuietPushMark.load())
        return false;
    for (int s = 0; s < 2; ++s) {
        CLogicalImageStoreManager* m = mpLogical[s].load();
        // The same holds when a suite's manager was replaced or its job list changed since the
        // grant.
        if (m != mQuietLogical[s].load() || (m && m->jobListMark() != mQuietListMark[s].load()))
            return false;
    }
    // Takes one from the count at bit 32 and adds one to the count at bit 0: 10 left and 0 skipped
    // become 9 and 1. If the word changed since it was read, the exchange fails and this field has
    // its pass run.
    return mQuiet.compare_exchange_strong(grant, grant - kQuietLeftUnit + 1);
}

void CImageStoreManager::localStop() {
    CTask::localStop();
    // The task may be waiting without limit in serveWake(), so the event has to be set for the
    // stop to be noticed.
    mStatusEvent.setEvent();
}

// Messages are drained first because they settle jobs and clear jobSent. executeSuiteJobs() can
// then send the next step, such as a load whose path has just been set, within the same pass.
void CImageStoreManager::runPass() {
    purgeMessageQueues();
    executeSuiteJobs();
    for (auto& logical : mpLogical)
        if (CLogicalImageStoreManager* m = logical.load())
            m->doJobsUpdate();
    checkStatus();
}

void CImageStoreManager::doFieldProcessing(bool) {
    {
        CImageStoreTimed timed(eImageStoreTimer::kSuites);
        for (auto& logical : mpLogical)
            if (CLogicalImageStoreManager* m = logical.load())
                m->doFieldProcessing();
    }
    {
        CImageStoreTimed timed(eImageStoreTimer::kDPProcessing);
        mpServices->doFieldProcessing();
    }
    if (!takeQuietPass())
        signal();
    // The count stops at kTimingReportFields while reporting is off, so it cannot run over, and
    // turning reports on then gives the first one at the next field.
    if (mTimingFields < kTimingReportFields)
        ++mTimingFields;
    if (ImageStoreTimers::isReportOn() && mTimingFields == kTimingReportFields) {
        mTimingFields = 0;
        mReport.report(kReportInformation, "%s", ImageStoreTimers::takeReport().c_str());
    }
}

// ---- Engine open state --------------------------------------------------------

void CImageStoreManager::openIse() {
    // Works without a frame: the location then stays empty, and the name gets the same fallback as
    // an empty name from the frame.
    std::string systemName = mpFrame ? mpFrame->getSystemName() : std::string();
    if (systemName.empty())
        systemName = "Test System";
    const std::string location = mpFrame ? mpFrame->getLocation() : std::string();
    // Has to be read before setCurrentTimeUpdate() below, which logs this time and takes it over
    // as the time of the last update.
    mLastCheck = mpDPM->getCurrentTime();
    const char* type =
        mpFrame && mpFrame->isSecondProductModel() ? "Dusmoor V-FRAME" : "Vantrel V-FRAME";
    // Nothing of an earlier session may reach the new one: positions, loop flags, suite jobs and
    // waiting record jobs are all reset before mOpen is set.
    for (unsigned c = 0; c < kNumChannels; ++c) {
        mTimeCode[c] = 0;
        mLoop[c] = false;
        mBounce[c] = false;
    }
    for (CSuiteData& suite : mSuites)
        suite.clear();
    for (auto& suite : mRecordJobs)
        for (CEssenceJob& job : suite)
            job.clear();
    if (mpCacheMonitor)
        mpCacheMonitor->initMonitorState();
    // setCurrentTimeUpdate() returns at once unless the store is open, so this has to come ahead
    // of it.
    mOpen.store(true);
    mpDPM->setDeviceName(systemName);
    mpDPM->setSystemName(systemName);
    mpDPM->setLocation(location);
    mpDPM->setSwitcherType(type);
    // Sends the allocations kept by setCacheAllocation(), including those set while the store was
    // closed. The casts keep the low eight bits, so values up to 255 pass unchanged.
    mpDPM->setCacheAllocation(static_cast<unsigned char>(mCacheAllocation[0]),
                              static_cast<unsigned char>(mCacheAllocation[1]));
    mpDPM->setMaxClipLength(CImageStoreDPM::kDefaultMaxClipLength);
    setCurrentTimeUpdate();
    tellAvailability(kAvailable);
    for (auto& logical : mpLogical)
        if (CLogicalImageStoreManager* m = logical.load())
            m->updateIseOpenState(true);
}

void CImageStoreManager::closeIse() {
    // Cleared first, so the store already counts as closed when the sinks and logical managers are
    // told.
    mOpen.store(false);
    tellAvailability(0);
    for (auto& logical : mpLogical)
        if (CLogicalImageStoreManager* m = logical.load())
            m->updateIseOpenState(false);
    // This is only queued: the monitoring removal and the log line follow when the task drains the
    // common queue.
    reportCommonStatus(kISCommonBoardUndetected, 0);
}

// Calls the sinks directly on the caller's thread, unlike refreshStatus(), which goes through the
// channel's queue. Channels without a sink are passed over.
void CImageStoreManager::tellAvailability(unsigned short status) {
    for (auto* sink : mpSinks)
        if (sink != nullptr)
            sink->notifyAvailStatusChange(status);
}

// ---- Status reporting (field-rate path: queue only) -----------------------------

void CImageStoreManager::reportCommonStatus(eImageStoreCommonStatusMsgID id, unsigned long value) {
    mCommonQueue.push(CImageStoreStatusQDescriptor(id, value, std::string()));
}

namespace {
// Messages that may close a job: their arrival lets a job still waiting
// time out on the next dispatch pass.
bool closesJobs(int id) {
    // Ids 1, 9, 10 and those from 12 up leave the flag alone, among them 13, the timeout that
    // executeSuiteJobs() itself queues.
    return (id >= 2 && id <= 8) || id == 11;
}
}  // namespace

void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           const std::string& text) {
    // The queue lookup doubles as the range check for mSuites: for a suite other than 0 or 1 it
    // gives null, and the report is dropped.
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite)) {
        // The flag goes up before the push, so the message cannot be handled before its flag is
        // set. Raised afterwards, it could come after the message had closed its job and time out
        // the job sent next.
        if (closesJobs(id))
            mSuites[suite].statusSeen = true;
        q->push(CImageStoreStatusQDescriptor(id, text, 0, 0.0f));
    }
}

void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           unsigned long value, float f) {
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite)) {
        if (closesJobs(id))
            mSuites[suite].statusSeen = true;
        q->push(CImageStoreStatusQDescriptor(id, f, value, std::string()));
    }
}

// Carries a whole metadata item, which the handler of message 14 reads. It does not raise
// statusSeen, whatever the id.
void CImageStoreManager::reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                           unsigned long value, const CImageMetadataItem& item) {
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite))
        q->push(CImageStoreStatusQDescriptor(id, value, item));
}

// The float travels beside the value; sendRecordImageJob() uses it for the duration.
void CImageStoreManager::reportChannelStatus(unsigned short index, eImageStoreChannelStatusMsgID id,
                                             unsigned long value, float f) {
    if (CImageStoreStatusQueue* q = getImageStoreChannelQ(index))
        q->push(CImageStoreStatusQDescriptor(id, value, f, std::string()));
}

// Serves messages whose handler needs only the float, such as the progress figure; the value goes
// along as 0.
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
    // A sink learns the current state as it registers, since tellAvailability() speaks only when
    // the store opens or closes. A null sink withdraws the channel.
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
    // The sink is asked on every call, so no copy kept here can go stale. A channel without one
    // answers 0.
    return valid(ch) && mpSinks[ch - 1] ? mpSinks[ch - 1]->getInputID() : 0;
}

SuiteIDType CImageStoreManager::getSuite(unsigned short ch) const {
    return valid(ch) && mpSinks[ch - 1] ? mpSinks[ch - 1]->getSuiteID()
                                        : static_cast<SuiteIDType>(0);
}

void CImageStoreManager::refreshStatus(SuiteIDType, unsigned short ch) {
    if (!valid(ch))
        return;
    // The update request and the queue both count from 0, so channel 1 becomes 0.
    const unsigned short index = static_cast<unsigned short>(ch - 1);
    mpDPM->requestChannelStatusUpdate(index);
    // Queued instead of told directly, so that the sink hears it on the task's thread along with
    // the channel's other messages.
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
    // Stored before the checks below, so a value set while the store is closed is kept and goes
    // out with the next openIse().
    mCacheAllocation[s] = value;
    const bool ready = isIseOpen() && mpDPM->isIseReady();
    // The two suites share mCacheSize, so their sum is tested and both shares are sent although
    // only one has changed. A sum of exactly mCacheSize still fits.
    if (mCacheAllocation[0] + mCacheAllocation[1] <= mCacheSize && ready) {
        mpDPM->setCacheAllocation(static_cast<unsigned char>(mCacheAllocation[0]),
                                  static_cast<unsigned char>(mCacheAllocation[1]));
        return;
    }
    // Reached when the board is not ready or the sum is too large. If both are true, the text
    // names the board.
    mReport.report(kReportWarning, "Image Store suite %d cache allocation failed because %s.",
                   s + 1, ready ? "allocation is out of range" : "Image Store board not ready");
}

// ---- Channel transport commands ---------------------------------------------

bool CImageStoreManager::accepts(unsigned short ch) const {
    // The range test comes first, and callers rely on it: they index their arrays with ch - 1
    // right after a true answer. The engine must be open here and also report itself ready.
    return valid(ch) && isIseOpen() && mpDPM->isIseReady();
}

bool CImageStoreManager::fitsPosition(unsigned long fields) {
    return fields <= kMaxPosition;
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
    // Reset here at once; otherwise the periodic check would go on telling the sink the old
    // position until the engine reports a new one.
    mTimeCode[ch - 1] = 0;
    return answer(mpDPM->setEject(static_cast<unsigned short>(ch - 1)));
}

int CImageStoreManager::stopClip(unsigned short ch) {
    if (!accepts(ch))
        return -1;
    // Stopping is a still command with image 0 and freeze 0.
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
    // Sends the loop and bounce flags last set by a command or reported by the engine, so a play
    // keeps the channel's mode.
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
    // Only the low 16 bits are kept and sent: 0x10003 becomes 3.
    mRecordElements[ch - 1] = static_cast<unsigned short>(elements & 0xFFFF);
    mpDPM->setRecordElements(static_cast<unsigned short>(ch - 1), mRecordElements[ch - 1]);
}

// Positions go to the engine in fields in every scan mode, as its timecode
// status and record lengths come: a position its 16 bits cannot hold is
// refused, never cut.
int CImageStoreManager::setGoToTime(unsigned short ch, unsigned long time, unsigned long image,
                                    unsigned short freeze) {
    // kNoTime needs its own exception, or the range check would refuse it.
    if (!accepts(ch) || (time != kNoTime && !fitsPosition(time)))
        return -1;
    return answer(mpDPM->setGoToTime(static_cast<unsigned short>(ch - 1), time, image, freeze));
}

void CImageStoreManager::setStill(unsigned short ch, unsigned long image, unsigned short freeze) {
    if (accepts(ch))
        mpDPM->setStill(static_cast<unsigned short>(ch - 1), image, freeze);
}

bool CImageStoreManager::setFreezeMode(unsigned short ch, unsigned short mode) {
    // False for a channel that accepts() refuses, otherwise the answer of mpDPM.
    return accepts(ch) && mpDPM->setFreezeMode(static_cast<unsigned short>(ch - 1), mode);
}

void CImageStoreManager::setLoop(unsigned short ch, bool on) {
    if (!accepts(ch))
        return;
    mLoop[ch - 1] = on;
    // The command carries both flags, so changing one has to send the kept value of the other with
    // it.
    mpDPM->setLoopMode(static_cast<unsigned short>(ch - 1), mLoop[ch - 1], mBounce[ch - 1]);
}

void CImageStoreManager::setBounce(unsigned short ch, bool on) {
    if (!accepts(ch))
        return;
    mBounce[ch - 1] = on;
    mpDPM->setLoopMode(static_cast<unsigned short>(ch - 1), mLoop[ch - 1], mBounce[ch - 1]);
}

int CImageStoreManager::setMarkIn(unsigned short ch, unsigned long time) {
    if (!accepts(ch) || !fitsPosition(time))
        return -1;
    return answer(mpDPM->setMarkIn(static_cast<unsigned short>(ch - 1), time));
}

int CImageStoreManager::setMarkOut(unsigned short ch, unsigned long time) {
    if (!accepts(ch) || !fitsPosition(time))
        return -1;
    return answer(mpDPM->setMarkOut(static_cast<unsigned short>(ch - 1), time));
}

void CImageStoreManager::setInput(unsigned short ch, unsigned long input) {
    if (accepts(ch))
        mpDPM->setInput(static_cast<unsigned short>(ch - 1),
                        static_cast<unsigned short>(input & 0xFFFF));
}

// ---- Suite image commands -----------------------------------------------------

int CImageStoreManager::moveImage(SuiteIDType suite, unsigned long from, unsigned long to) {
    // mpDPM takes the target before the source, the reverse of this method's order. The 0 says
    // only that the command was handed on; the outcome arrives later as kISSuiteMoveDone or
    // kISSuiteMoveFailed.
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

// Also called by the suite status handler, for certain images whose rename failed because they
// were busy.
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
        // The message is copied out and popped before its handler runs, so the queue no longer
        // holds it whatever the handler does. Messages that arrive meanwhile are handled in the
        // same call, as the loop tests the queue again.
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

// Between queues the order of arrival is lost: a suite message is handled before a channel message
// that came in earlier.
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
                // Reverses the four bytes of the mask. For 0x00FFFFFF the parts are 0xFF000000,
                // 0x00FF0000, 0x0000FF00 and 0, which join to 0xFFFFFF00, the mask 255.255.255.0.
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
                mpFrame->setStatusMessage(kStatusBothSuites, "Image Store Heartbeat failed!",
                                          kStatusSeconds);
            break;
        case kISCommonHeartbeatRestored:
            mReport.report(kReportWarning, "%s, %d counts skipped!",
                           "Image Store Heartbeat restored", static_cast<int>(d.getValue()));
            if (mpFrame)
                mpFrame->setStatusMessage(kStatusBothSuites,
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

// ---- Suites: logical managers, jobs and suite status -----------------------------

void CImageStoreManager::registerLogicalManager(SuiteIDType suite, CLogicalImageStoreManager* m) {
    const int s = static_cast<int>(suite);
    if (s != 0 && s != 1)
        return;
    mpLogical[s].store(m);
    // A manager registered while the store is open missed the call made by openIse(), so it gets
    // the state here. Null withdraws the suite's manager.
    if (m)
        m->updateIseOpenState(isIseOpen());
}

CLogicalImageStoreManager* CImageStoreManager::getLogicalManager(SuiteIDType suite) const {
    const int s = static_cast<int>(suite);
    return s == 0 || s == 1 ? mpLogical[s].load() : nullptr;
}

CSSDPMManager* CImageStoreManager::getJobManagerIF(SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return s == 0 || s == 1 ? &mSuites[s].jobs : nullptr;
}

const std::string& CImageStoreManager::getCurrentEnginePath(SuiteIDType suite) const {
    // The path is returned by reference, so the empty one used for an invalid suite has to outlive
    // the call.
    static const std::string kNone;
    const int s = static_cast<int>(suite);
    return s == 0 || s == 1 ? mSuites[s].path : kNone;
}

bool CImageStoreManager::isJobSent(SuiteIDType suite) const {
    const int s = static_cast<int>(suite);
    return (s == 0 || s == 1) && mSuites[s].jobSent;
}

bool CImageStoreManager::isProgressive() const {
    return mpDPM->isProgressive();
}

unsigned short CImageStoreManager::getVideoFrameRate() const {
    return mpDPM->getVideoFrameRate();
}

void CImageStoreManager::stampJob(CEssenceJob& job) const {
    const unsigned short rate = mpDPM->getVideoFrameRate();
    // Only 50 stays 50; other rates, such as 59, are stamped as 60.
    job.setFrameRate(rate == 50 ? 50 : 60);
    // A resolution outside 1 to 4 leaves the job's line rate as it was.
    const unsigned short lines = CFiImageStoreIO::instance()->getLineResolution();
    // The I/O image counts 525 as 1; jobs count it as 0.
    if (lines >= 1 && lines <= 4)
        job.setLineRate(static_cast<eRefType>(lines - 1));
}

// True when the suite's job can be worked on now, which is narrower than the pending flag: the job
// must also be active and accepted. Since executeSuiteJobs() asks here before dispatch and timeout
// alike, a busy suite holds back both.
bool CImageStoreManager::jobIsPending(SuiteIDType suite) {
    CSSDPMManager* jobs = getJobManagerIF(suite);
    if (jobs == nullptr || !jobs->isJobPending())
        return false;
    const CEssenceJob& job = jobs->getJob();
    if (!job.active() || job.getState() != CEssenceJob::kStateAccepted)
        return false;
    if (job.getActivity() == CEssenceJob::kChnRecord) {
        // A record job waits for its channel's slot, filled by setChannelRecordJob(), and not for
        // the suite to be free. Jobs count channels from 1 and the slots from 0; a channel out of
        // range gives false, so it is never used as an index.
        const int channel = job.getChannelID();
        return channel >= 1 && channel <= kNumChannels &&
               jobIsActive(suite, static_cast<unsigned short>(channel - 1));
    }
    return !mpDPM->isSuiteBusy(static_cast<unsigned>(suite));
}

void CImageStoreManager::setChannelRecordJob(SuiteIDType suite, unsigned short index,
                                             const CEssenceJob& job) {
    // The unsigned cast turns a negative suite into a large number, so one comparison rejects both
    // ends.
    const unsigned s = static_cast<unsigned>(suite);
    if (s < 2 && index < kNumChannels)
        mRecordJobs[s][index] = job;
}

bool CImageStoreManager::jobIsActive(SuiteIDType suite, unsigned short index) const {
    const unsigned s = static_cast<unsigned>(suite);
    return s < 2 && index < kNumChannels &&
           mRecordJobs[s][index].getActivity() == CEssenceJob::kChnRecord;
}

void CImageStoreManager::executeChannelRecordJob(SuiteIDType suite, unsigned short index) {
    CEssenceJob& job = mSuites[suite].jobs.getJob();
    // The slot is emptied before the start is tried, so jobIsActive() turns false and the same
    // request cannot start twice, whether or not the start succeeds.
    mRecordJobs[suite][index].clear();
    CLogicalImageStoreManager* logical = getLogicalManager(suite);
    if (logical && logical->startChannelRecordJob(static_cast<unsigned short>(index + 1))) {
        // The job counts as done once its recording has been started; it does not wait for a
        // status message.
        job.setProgress(100.0f);
        job.setState(CEssenceJob::kStateOK);
        return;
    }
    // The image argument of failJob() carries the channel number here, to fill the second number
    // of the text.
    failJob(suite, "Image Store Suite %d record job for channel %d failed.",
            static_cast<unsigned long>(index + 1), nullptr);
}

void CImageStoreManager::dispatchJob(SuiteIDType suite) {
    CSuiteData& data = mSuites[suite];
    CEssenceJob& job = data.jobs.getJob();
    if (job.getActivity() == CEssenceJob::kChnRecord) {
        executeChannelRecordJob(suite, static_cast<unsigned short>(job.getChannelID() - 1));
        return;
    }
    const unsigned s = static_cast<unsigned>(suite);
    const std::string path = CImageStoreDPM::removeSuiteRootFromPath(s, job.getPath());
    // A job with another path takes two rounds. The first sends only the path, and jobSent holds
    // the job back until kISSuitePathSet stores the new path and clears the flag. The second finds
    // the paths equal and sends the command itself. A job with an empty path uses the one already
    // set.
    if (!path.empty() && path != data.path) {
        mpDPM->setPath(s, path);
        data.jobSent = true;
        return;
    }
    const unsigned long image = static_cast<unsigned long>(job.getImageID());
    const unsigned long from = static_cast<unsigned long>(job.getFromImageID());
    switch (job.getActivity()) {
        case CEssenceJob::kChnLoad:
            mpDPM->setLoad(s, image, from);
            break;
        case CEssenceJob::kChnSave:
            mpDPM->setSave(s, image, from);
            break;
        case CEssenceJob::kChnCopy:
            mpDPM->setCopy(s, image, from);
            break;
        case CEssenceJob::kChnMove:
            mpDPM->setMove(s, image, from);
            break;
        default:
            return;
    }
    data.jobSent = true;
}

void CImageStoreManager::executeSuiteJobs() {
    for (int s = 0; s < 2; ++s) {
        const SuiteIDType suite = static_cast<SuiteIDType>(s);
        CSuiteData& data = mSuites[s];
        // A job that was not sent yet is dispatched. One that was sent but is still accepted
        // although a closing status was seen gets a timeout, queued as message 13 and handled when
        // the queues are next drained. A sent job with no such status keeps waiting.
        if (jobIsPending(suite)) {
            if (!data.jobSent)
                dispatchJob(suite);
            else if (data.statusSeen)
                reportSuiteStatus(suite, static_cast<eImageStoreSuiteStatusMsgID>(13), 0, 0.0f);
        }
        // Reset on every pass and after the dispatch: a status seen before a command went out must
        // not time that command out.
        data.statusSeen = false;
    }
}

// The text must take two %d, the suite number from 1 and the image. It is the suite's current job
// that is failed and taken off pending, even when the status named another image. A null shown
// gives a log line but no status message.
void CImageStoreManager::failJob(SuiteIDType suite, const char* fmt, unsigned long image,
                                 const char* shown) {
    CSuiteData& data = mSuites[suite];
    data.jobs.getJob().setState(CEssenceJob::kStateBadRequest);
    data.jobs.clearJobPending();
    mReport.report(kReportWarning, fmt, static_cast<int>(suite) + 1, static_cast<int>(image));
    if (shown && mpFrame)
        mpFrame->setStatusMessage(static_cast<int>(suite), shown, kStatusSeconds);
}

void CImageStoreManager::executeSuiteStatusMgs(SuiteIDType suite,
                                               const CImageStoreStatusQDescriptor& d) {
    CSuiteData& data = mSuites[suite];
    CEssenceJob& job = data.jobs.getJob();
    CLogicalImageStoreManager* logical = getLogicalManager(suite);
    // Most log texts here count suites from 1, while setStatusMessage() is given the suite from 0.
    const int number = static_cast<int>(suite) + 1;
    const unsigned long value = d.getValue();
    const float f = d.getFloatValue();
    // What the float holds depends on the message: a reason code for a failure, the other image's
    // number for a finished copy or move, a percentage for progress. The integer form is used for
    // the reason codes only.
    const int reason = static_cast<int>(f);
    auto is = [&](CEssenceJob::Activity a) { return job.getActivity() == a; };
    auto done = [&] {
        job.setProgress(100.0f);
        job.setState(CEssenceJob::kStateOK);
    };
    auto unavailable = [&] {
        mReport.report(kReportWarning, "Image Store Suite %d manager unavailable.",
                       static_cast<int>(suite));
    };
    switch (d.getMsgID()) {
        case 1:
            mReport.report(kReportInformation, "Image Store Suite %d Nop command status detected.",
                           number);
            break;
        case kISSuitePathSet:
            // Taken over whether or not a job asked for it, because dispatchJob() compares against
            // the path last reported.
            data.path = d.getText();
            // Only a job that was sent and still waits is judged. Its path is stripped of the
            // suite root as in dispatchJob(), or a path that was set correctly could look
            // different here.
            if (data.jobs.isJobPending() && job.active() &&
                job.getState() == CEssenceJob::kStateAccepted && data.jobSent) {
                const std::string wanted = CImageStoreDPM::removeSuiteRootFromPath(
                    static_cast<unsigned>(suite), job.getPath());
                if (wanted != data.path) {
                    failJob(suite, "Image Store Suite %d load/save image %d, path change failed.",
                            static_cast<unsigned long>(job.getImageID()), nullptr);
                    if (mpFrame)
                        mpFrame->setStatusMessage(kStatusBothSuites, "Image Store path change failed!",
                                                  kStatusSeconds);
                }
            }
            // Cleared in either case. A job with the right path is dispatched again, now with its
            // real command; a failed one is no longer pending.
            data.jobSent = false;
            break;
        case kISSuiteLoadDone:
            // A finished command is matched by the job's target image, while the failure cases of
            // load, save and copy match the value against its source image.
            if (is(CEssenceJob::kChnLoad) && static_cast<unsigned long>(job.getImageID()) == value)
                done();
            else
                failJob(suite, "Image Store Suite %d load image %d not found.", value, nullptr);
            data.jobSent = false;
            break;
        case kISSuiteLoadFailed:
            if (is(CEssenceJob::kChnLoad) &&
                static_cast<unsigned long>(job.getFromImageID()) == value) {
                job.setState(CEssenceJob::kStateBadRequest);
                // The job's own image: a load names no source (0).
                mReport.report(kReportError,
                               "Image Store Suite %d load image %d failed because %s.", number,
                               job.getImageID(),
                               reason == 1    ? "insufficient cache"
                               : reason == 18 ? "size exceeded limit"
                                              : "file not found");
            } else {
                failJob(suite, "Image Store Suite %d load image %d not found.", value,
                        "Image Store load job not found!");
            }
            data.jobSent = false;
            break;
        case kISSuiteSaveDone:
            if (is(CEssenceJob::kChnSave) && static_cast<unsigned long>(job.getImageID()) == value)
                done();
            else
                failJob(suite, "Image Store Suite %d save %d not found.", value, nullptr);
            data.jobSent = false;
            break;
        case kISSuiteSaveFailed:
            if (is(CEssenceJob::kChnSave) &&
                static_cast<unsigned long>(job.getFromImageID()) == value) {
                // Leaving the accepted state is enough for jobIsPending() to answer false, so the
                // job is not dispatched again.
                job.setState(CEssenceJob::kStateBadRequest);
                mReport.report(kReportError,
                               "Image Store Suite %d save image %d failed because %s.", number,
                               static_cast<int>(value),
                               reason == 1 ? "insufficient cache" : "image not found");
            } else {
                failJob(suite, "Image Store Suite %d save image %d not found.", value,
                        "Image Store save job not found!");
            }
            data.jobSent = false;
            break;
        case kISSuiteCopyDone:
            if (is(CEssenceJob::kChnCopy) && static_cast<unsigned long>(job.getImageID()) == value)
                done();
            else
                failJob(suite, "Image Store Suite %d copy image %d not found.",
                        static_cast<unsigned long>(f), nullptr);
            data.jobSent = false;
            break;
        case kISSuiteCopyFailed:
            if (is(CEssenceJob::kChnCopy) &&
                static_cast<unsigned long>(job.getFromImageID()) == value) {
                job.setState(CEssenceJob::kStateBadRequest);
                mReport.report(kReportError,
                               "Image Store Suite %d copy to image %d failed because %s.", number,
                               static_cast<int>(value),
                               reason == 1 ? "insufficient cache" : "image not found");
            } else {
                failJob(suite, "Image Store Suite %d copy to image %d not found.", value,
                        "Image Store copy job not found!");
            }
            data.jobSent = false;
            break;
        case kISSuiteMoveDone:
            if (logical) {
                // The float names the old image number and the value the new one: 12 in the float
                // and 40 in the value rename the item of image 12 to 40. An item of 0 means there
                // is nothing to rename.
                const unsigned long item = logical->itemOfImage(static_cast<unsigned long>(f));
                if (item != 0)
                    logical->renameImage(item, value);
            }
            break;
        case kISSuiteMoveFailed: {
            const char* why = reason == 1    ? "insufficient cache"
                              : reason == 27 ? "image was busy"
                                             : "image not found";
            mReport.report(kReportError,
                           "Image Store Suite %d rename of image %d failed because %s.", number,
                           static_cast<int>(value), why);
            if (mpFrame)
                mpFrame->setStatusMessage(static_cast<int>(suite),
                                          std::string("Image rename failed because ") + why,
                                          kStatusSeconds);
            // A busy image above 8999 is deleted when its rename fails: with reason 27, image 9000
            // goes and 8999 stays.
            if (reason == 27 && value > 8999) {
                mReport.report(kReportInformation, "Image Store Suite %d image %d will be deleted.",
                               number, static_cast<int>(value));
                deleteImage(suite, value);
            }
            break;
        }
        case kISSuiteProgress:
            // Progress that arrives without an active job is ignored.
            if (job.active())
                job.setProgress(f);
            break;
        case kISSuiteImageModified:
            if (mpCacheMonitor)
                mpCacheMonitor->updateImageMetadata(suite, static_cast<long>(value));
            break;
        case 13:
            // Tested again because time has passed since the timeout was queued: a closing message
            // ahead of it in the queue may have settled the job already.
            if (data.jobs.isJobPending() && job.active() &&
                job.getState() == CEssenceJob::kStateAccepted) {
                job.setState(CEssenceJob::kStateTimeout);
                data.jobs.clearJobPending();
                mReport.report(kReportWarning, "Image Store Suite %d load-save image %d, timeout.",
                               number, job.getImageID());
                if (mpFrame)
                    mpFrame->setStatusMessage(static_cast<int>(suite), "Image Store job timeout!",
                                              kStatusSeconds);
            } else {
                mReport.report(kReportWarning,
                               "Image Store Suite %d job timeout but not job pending.", number);
            }
            data.jobSent = false;
            break;
        case 14: {
            if (logical == nullptr) {
                unavailable();
                break;
            }
            // The item belongs to this case from here on and is freed when the case ends.
            std::unique_ptr<CImageMetadataItem> item(d.getMetadata().getImageItem());
            {
                // The loop, fence size and freeze settings are carried over from the list's entry,
                // so that new metadata does not reset them. The lock is held while the entry
                // pointer is in use and is released before the list is changed below.
                CParamListLock hold(logical->getImageList());
                if (CImageMetadataItem* entry = logical->getImage(item->getImageID())) {
                    item->setLoopFrom(entry->getLoopFrom());
                    item->setLoopTo(entry->getLoopTo());
                    item->setLoopCount(entry->getLoopCount());
                    item->setFenceSize(entry->getFenceSize());
                    item->setFreezeMode(entry->getFreezeMode());
                }
            }
            if (logical->hasImage(item->getImageID()))
                logical->updateImage(item.get());
            else
                logical->addImage(item.get());
            break;
        }
        case kISSuiteImageDeleted:
            if (logical == nullptr)
                unavailable();
            else if (logical->hasImage(value))
                logical->removeImage(value);
            break;
        case 16:
        case 18:
            if (logical) {
                // Messages 16 and 18 come from sendLoadImageJob() and sendCopyImageJob(). Building
                // the job here lets the task's thread insert it. A load takes its path from the
                // text, a copy its source image from the float.
                CEssenceJob console;
                console.setImageID(static_cast<int>(value));
                if (d.getMsgID() == 16) {
                    console.setActivity(CEssenceJob::kChnLoad);
                    console.setPath(d.getText().c_str());
                } else {
                    console.setActivity(CEssenceJob::kChnCopy);
                    console.setFromImageID(static_cast<int>(f));
                }
                console.setState(CEssenceJob::kStateCreated);
                console.setUser("Console");
                logical->insertJob(console);
            }
            break;
        // Accepted without any action; the empty case keeps it from being logged as invalid.
        case 17:
            break;
        case kISSuiteCacheStatus:
            if (logical) {
                // The figures are read when the message is handled and not carried in it, so a
                // message that waited in the queue still gives current numbers.
                logical->setTotalCache(mpDPM->getSuiteCapacityCache(static_cast<unsigned>(suite)));
                logical->setCacheRemaining(
                    mpDPM->getSuiteRemainingCache(static_cast<unsigned>(suite)));
            }
            break;
        case 20:
            mpDPM->requestCacheAllocationRefresh(static_cast<unsigned>(suite));
            break;
        default:
            mReport.report(kReportWarning,
                           "Image Store Manager: Invalid suite %d status message ID = %d",
                           static_cast<int>(suite), d.getMsgID());
            break;
    }
}

void CImageStoreManager::sendLoadImageJob(SuiteIDType suite, unsigned long image,
                                          const std::string& path) {
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite))
        q->push(CImageStoreStatusQDescriptor(static_cast<eImageStoreSuiteStatusMsgID>(16), path,
                                             image, 0.0f));
    // Wakes the task now, so the request does not wait for a field to do it.
    signal();
}

void CImageStoreManager::sendCopyImageJob(SuiteIDType suite, unsigned long image,
                                          unsigned long source) {
    // The source image travels in the float, which holds whole numbers exactly up to 16777216.
    if (CImageStoreStatusQueue* q = getImageStoreSuiteQ(suite))
        q->push(CImageStoreStatusQDescriptor(static_cast<eImageStoreSuiteStatusMsgID>(18),
                                             static_cast<float>(source), image, std::string()));
    signal();
}

void CImageStoreManager::sendRecordImageJob(unsigned short channel, unsigned long image,
                                            unsigned long duration) {
    // The channel is used unchanged as the queue index, so it counts from 0 here; the job built
    // from it gets index + 1.
    reportChannelStatus(channel, kISChannelRecordJob, image, static_cast<float>(duration));
    signal();
}

int CImageStoreManager::sendChannelNop(unsigned short index) {
    // Turns the index back into a channel number, as nopTest() counts from 1.
    return nopTest(static_cast<unsigned short>(index + 1));
}

void CImageStoreManager::executeChannelStatusMgs(unsigned short index,
                                                 const CImageStoreStatusQDescriptor& d) {
    // May be null. The stored time code, loop and bounce flags are updated all the same, so a sink
    // registered later or the next play command works with the reported state.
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
            // The image number itself serves as the clip name, so image 42 is told as the text 42.
            if (sink && value <= kMaxClipName)
                sink->notifyLoadedClipNameChange(std::to_string(value).c_str());
            break;
        case kISChannelInput:
            break;
        case kISChannelRecordJob: {
            // A channel without a sink has its record job put into the list of suite 0.
            const SuiteIDType suite = sink ? sink->getSuiteID() : static_cast<SuiteIDType>(0);
            if (CLogicalImageStoreManager* logical = getLogicalManager(suite)) {
                CEssenceJob job;
                job.setActivity(CEssenceJob::kChnRecord);
                job.setImageID(static_cast<int>(value));
                job.setChannelID(index + 1);
                job.setClipLength(static_cast<short>(d.getFloatValue()));
                job.setState(CEssenceJob::kStateCreated);
                job.setUser("Console");
                logical->insertJob(job);
            }
            break;
        }
        case kISChannelTimecode:
            // Only stored here: checkChannelsForTimeCodeStatus() tells the sinks the latest one at
            // intervals, so a burst of reports does not become a burst of calls.
            mTimeCode[index] = value;
            break;
        case kISChannelLoop:
            // Besides telling the sink, this changes what the next play or jog command sends for
            // the channel.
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
    // Pass 0 does both checks, passes 11, 22, 33 and 44 the time codes, pass 50 the clock, and
    // pass 550 both again. quietPasses() searches with the same two divisors, so a change here has
    // to be made there too, or due checks would be skipped.
    if (mPassCounter % 50 == 0)
        checkTime();
    if (mPassCounter % 11 == 0)
        checkChannelsForTimeCodeStatus();
    ++mPassCounter;
}

bool CImageStoreManager::timeChanged(const std::tm& now, const std::tm& previous) const {
    // mktime() may rewrite the structure it is given, so it gets copies.
    std::tm a = now;
    std::tm b = previous;
    const std::time_t tNow = std::mktime(&a);
    const std::time_t tPrevious = std::mktime(&b);
    // The day is compared with the last update and not the last check, so the change stays due
    // until an update has been sent. After midnight it waits for minute 2: at 00:01:59 nothing is
    // due, at 00:02:00 it is.
    if (now.tm_mday != mLastUpdate.tm_mday && now.tm_min > 1)
        return true;
    // An update is also due when the clock has jumped: by 120 seconds or more since the last
    // check, while 119 is not enough, or by any step back.
    return tNow - tPrevious >= 120 || tNow < tPrevious;
}

void CImageStoreManager::checkTime() {
    const std::tm now = mpDPM->getCurrentTime();
    const std::tm previous = mLastCheck;
    // Replaced before the update, which reads mLastCheck; the old value lives on in previous for
    // the comparison.
    mLastCheck = now;
    if (timeChanged(now, previous))
        setCurrentTimeUpdate();
}

void CImageStoreManager::setCurrentTimeUpdate() {
    // While the store is closed nothing is sent and mLastUpdate stays as it was, so a change of
    // day remains due.
    if (!isIseOpen())
        return;
    mpDPM->setDateTimeUpdate();
    mLastUpdate = mLastCheck;
    const IseHostDpRam::IseHostTime record(mLastCheck);
    char text[48];
    // tm_year counts from 1900, so 100 prints as 2000. The size argument keeps the text within the
    // buffer.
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
        // The stored position becomes a time code only here, with the frame rate and scan mode in
        // force now, so a change of format needs no conversion of the stored values.
        CTimeCode tc(static_cast<long>(mTimeCode[c]),
                     static_cast<TCFrameRate>(mpDPM->getVideoFrameRate()), static_cast<TCType>(0),
                     mpDPM->isProgressive());
        mpSinks[c]->notifyTimeCodeChange(tc);
    }
}
