/*
 * Keeps a link to an external router at a primary or a secondary address and holds the names and
 * routed sources it reports. The poll thread, woken through wakePolling(), connects, watches for
 * silence and starts queries. The response thread reads input, and replyCompletes() moves the
 * message sequence on when the awaited reply is in. The send thread passes queued messages to the
 * interpreter. mSequenceLock guards the sequence, mNamesLock the names and level maps, and mMutex
 * the closing of the link. The instance must be created before activate() starts the threads.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/NetworkDevices.h"
#include "config/PeripheralSetup.h"
#include "config/SourceAliases.h"
#include "config/SystemConfig.h"
#include "ids/SuiteID.h"
#include "panellink/ListItemsA.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"
#include "runtime/Thread.h"
#include "runtime/menutree.h"
#include "runtime/tmStringCompare.h"

namespace {

// A request the router never completes restarts the sequence after this
// many poll periods, even while the router keeps sending other data.
constexpr int kRequestTimeoutPeriods = 2;
// Used for the wait after a failed read and for the pause after a confidence timeout.
constexpr long kPauseMs = 1000;

// The state number is the index, so the names must stay in the order of the state values. A number
// outside the table gives null.
const char* connectStateName(int s) {
    static const char* const kNames[] = {"Idle",
                                         "ConnectingPrimary",
                                         "ConnectingSecondary",
                                         "PrimaryWasConnected",
                                         "SecondaryWasConnected",
                                         "PrimaryConnected",
                                         "SecondaryConnected",
                                         "Waiting"};
    return s >= 0 && s < 8 ? kNames[s] : nullptr;
}

const char* paramStateName(int s) {
    static const char* const kNames[] = {"NotConnected", "PrimaryConnected", "SecondaryConnected",
                                         "PrimaryConnecting", "SecondaryConnecting"};
    return s >= 0 && s < 5 ? kNames[s] : nullptr;
}

const char* messageStateName(int s) {
    static const char* const kNames[] = {
        "PollingIdle",          "WaitingToStart",   "EnablingAck",     "InitializingSrcNames",
        "InitializingDstNames", "ResettingBkFlags", "ForceDestStatus", "WaitingForResponse",
        "PollingSrcNames",      "PollingDstStatus"};
    return s >= 0 && s < 10 ? kNames[s] : nullptr;
}

// A null name shows the bare number, such as "Unknown (9)".
std::string named(const char* name, int value) {
    return name ? std::string(name) : "Unknown (" + std::to_string(value) + ")";
}

unsigned short portFromEnvironment() {
    // The whole-program tests run their own router beside the frame's
    // server, which holds the router port.
    const char* text = std::getenv("VFRAME_ROUTER_PORT");
    const long v = text ? std::strtol(text, nullptr, 10) : 0;
    // Unset or non-numeric text reads as 0 and, like values above 65535, falls back to
    // kRouterPort.
    return v > 0 && v < 65536 ? static_cast<unsigned short>(v) : CLogicalRouter::kRouterPort;
}

}  // namespace

// ---- threads

class CLogicalRouter::PollTask : public CThread {
public:
    explicit PollTask(CLogicalRouter& r)
        : CThread("RouterPolling", -7, 0, 100000), mRouter(r), mEvent(false, false, nullptr) {}
    // The thread is stopped here, while requestEnd() and the event still exist. In the base
    // destructor a virtual call would no longer reach this class.
    ~PollTask() override { stop(); }
    void run() override {
        while (!mEnd.load()) {
            mEvent.lock(-1);
            // Tested again after the wake, since requestEnd() sets the same event and must not
            // cause one more poll.
            if (!mEnd.load())
                mRouter.servePoll();
        }
    }
    void go() { mEvent.setEvent(); }

protected:
    void requestEnd() override {
        // Set before the event. The other way round the thread could wake, see no end and go back
        // to a wait without limit.
        mEnd = true;
        mEvent.setEvent();
    }

private:
    CLogicalRouter& mRouter;
    CSyncEvent mEvent;
    std::atomic<bool> mEnd{false};
};

// Reads the router's replies for as long as the link is up.
class CLogicalRouter::ResponseTask : public CThread {
public:
    explicit ResponseTask(CLogicalRouter& r)
        : CThread("RouterResponse", -8, 0, 100000), mRouter(r), mEvent(false, false, nullptr) {}
    ~ResponseTask() override { stop(); }
    void run() override {
        while (!mEnd.load()) {
            if (!mRouter.isConnected()) {
                // Sleeps without a limit until pollRouter() calls go() after a connection. The
                // loop then checks the link again, so an early wake does no harm.
                mEvent.lock(-1);
                continue;
            }
            if (!mRouter.processInput())
                mEvent.lock(kPauseMs);
        }
    }
    void go() { mEvent.setEvent(); }

protected:
    void requestEnd() override {
        mEnd = true;
        mEvent.setEvent();
        // Wakes a receive in progress.
        mRouter.getInterpreter().getComm().disconnect();
    }

private:
    CLogicalRouter& mRouter;
    CSyncEvent mEvent;
    std::atomic<bool> mEnd{false};
};

// Takes messages from the send fifo one at a time, so callers of pushToSendFifo() don't write to
// the link themselves.
class CLogicalRouter::SendThread : public CThread {
public:
    SendThread(CLogicalRouter& r, COneReaderFifo& fifo)
        : CThread("RouterSend", -11, 0, 100000), mRouter(r), mFifo(fifo) {}
    ~SendThread() override { stop(); }
    void run() override {
        char message[kRouterBufferSize];
        while (!mEnd.load()) {
            // One byte is kept free for the terminating zero added below.
            const long n = mFifo.pop(message, kRouterBufferSize - 1);
            if (mEnd.load())
                break;
            if (n > 0) {
                message[n] = 0;
                mRouter.getInterpreter().sendToRouter(message);
            }
        }
    }

protected:
    void requestEnd() override {
        mEnd = true;
        // The thread waits in the fifo and not on an event, so the end is signalled there, after
        // the flag is set.
        mFifo.close();
    }

private:
    CLogicalRouter& mRouter;
    COneReaderFifo& mFifo;
    std::atomic<bool> mEnd{false};
};

// ---- construction

CLogicalRouter* CLogicalRouter::mpInstance = nullptr;

// Answers false and changes nothing if an instance already exists. The console is given the router
// only once it is fully constructed.
bool CLogicalRouter::createInstance(CDeviceID did, ObjMap* map, CSystemConfig* config) {
    if (mpInstance)
        return false;
    mpInstance = new CLogicalRouter(did, map, config);
    CRouterConsoleIF::setRouter(mpInstance);
    return true;
}

void CLogicalRouter::destroyInstance() {
    // The console and the router type lose their pointers before the delete, so neither is left
    // with a dangling one. Without an instance the rest does nothing.
    CRouterConsoleIF::setRouter(nullptr);
    // Another router registered as the connection stays in place.
    if (&CRouterType::getRouterConnection() == mpInstance)
        CRouterType::setRouterConnection(nullptr);
    delete mpInstance;
    mpInstance = nullptr;
}

CLogicalRouter::CLogicalRouter(CDeviceID did, ObjMap* map, CSystemConfig* config)
    : CFeatureBase(did, kSystemSuite, kSurfaceA),
      mpMap(map),
      mpConfig(config),
      mInterpreter(this),
      mNamesLock(false, nullptr),
      mpSrcNameList(std::make_unique<CParamList>(kLIDNames, 1, CCPLDeviceID(did.getID()))),
      mpDstNameList(std::make_unique<CParamList>(kLIDNames, 2, CCPLDeviceID(did.getID()))),
      mConnected(kPIDRouterConnected, 0, 0, 4, "RouterConnected"),
      mSrcChanged(false),
      mDstChanged(false),
      mSocketOpen(false),
      mPort(portFromEnvironment()),
      mMutex(false, nullptr),
      mSequenceLock(false, nullptr),
      mWaitCounter(kWaitPolls),
      mConfidence(kConfidence),
      mPollPeriod(static_cast<int>(CSecFrames(2.0f).getDurationInFields())),
      mPollCounter(0),
      mConnectState(kIdle),
      mMessageState(kWaitingToStart),
      mExpected(eRouterReply::kAck),
      mRequestPolls(0),
      mDebug(0),
      mStateTrace(false),
      mActive(false),
      mTimeForCheckingNames(false),
      mNameCheckPause(0) {
    mClassName = "CFrFeatureLogicalRouter";
    // Two seconds in fields; 120 is used if the duration isn't positive.
    if (mPollPeriod <= 0)
        mPollPeriod = 120;
    // Starts full, so the first poll already crosses the period boundary: 121 > 120 sets the names
    // flag.
    mPollCounter = mPollPeriod;
    for (auto& p : mProtected)
        p = false;
    for (auto& l : mConnectionLists)
        l = nullptr;
    registerListItemPrototype<CListItemName>();
    mpSourceList = std::make_unique<CRouterSourceList>(did, this, mpMap);
    // The thread objects are only constructed here; activate() starts them.
    mpResponse = std::make_unique<ResponseTask>(*this);
    mpPoll = std::make_unique<PollTask>(*this);
    mpSend = std::make_unique<SendThread>(*this, mSendFifo);
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mConnected, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
        mpMap->registerList(mpSrcNameList.get(), this);
        mpMap->registerList(mpDstNameList.get(), this);
    }
    // Must come after the source list is created, since clear() marks the routed sources in it.
    clear();
}

// Compares the addresses, so only this router's own two lists match, not lists with equal
// contents.
bool CLogicalRouter::isNameList(const CParamListBase* list) const {
    return list == mpSrcNameList.get() || list == mpDstNameList.get();
}

CLogicalRouter::~CLogicalRouter() {
    // The recalls take through this router.
    for (auto& l : mConnectionLists)
        if (CConnectionList* list = l.exchange(nullptr))
            list->stop();
    // Polling goes first because pollRouter() wakes the response thread and could open a new link.
    // The interpreter is closed only when none of the three threads uses it any more.
    mpPoll.reset();
    mpResponse.reset();
    mpSend.reset();
    mInterpreter.close();
    mpSourceList.reset();
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDRouterConnected, getDevice());
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterList(mpSrcNameList.get());
        mpMap->unregisterList(mpDstNameList.get());
    }
}

void CLogicalRouter::activate() {
    // Later calls do nothing, so the threads are started once.
    if (mActive)
        return;
    mActive = true;
    mpResponse->start();
    reportLine(kReportInformation, "Router response thread started.\n");
    mpPoll->start();
    reportLine(kReportInformation, "Router: polling thread started.\n");
    if (mSendFifo.open(kRouterSendFifoSize) != 0)
        reportLine(kReportError, "Router: can't open send fifo");
    // With -1 the send thread's pop waits for a message without a time limit; clearSendFifo()
    // restores this value after draining.
    mSendFifo.setTimeout(-1);
    mpSend->start();
    reportLine(kReportInformation, "Router: send thread started.\n");
    for (int s = 0; s < kNumSuiteSlots; ++s)
        if (CConnectionList* list = mConnectionLists[s].load())
            list->activate(static_cast<SuiteIDType>(s));
}

void CLogicalRouter::setConnectionList(SuiteIDType suite, CConnectionList* list) {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kNumSuiteSlots)
        return;
    mConnectionLists[s] = list;
    if (mActive && list)
        list->activate(suite);
}

void CLogicalRouter::clearConnectionList(SuiteIDType suite, CConnectionList* list) {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kNumSuiteSlots)
        return;
    CConnectionList* expected = list;
    // Clears the slot only if it still holds this list, so a list that is going away can't remove
    // its successor.
    mConnectionLists[s].compare_exchange_strong(expected, nullptr);
}

CConnectionList* CLogicalRouter::getConnectionList(SuiteIDType suite) const {
    const int s = static_cast<int>(suite);
    return s >= 0 && s < kNumSuiteSlots ? mConnectionLists[s].load() : nullptr;
}

void CLogicalRouter::wakePolling() {
    // Wakes the poll thread only if fieldPoll() could not account for this poll by counting it.
    if (mActive && mpPoll && fieldPoll())
        mpPoll->go();
}

namespace {
// mQuietPolls packs three numbers into one atomic word: a sequence number in bits 48 to 63, the
// quiet polls still allowed in bits 32 to 47, and those already skipped in bits 0 to 31. In one
// word they can change together without a lock.
constexpr int kQuietSeqShift = 48;
constexpr int kQuietLeftShift = 32;
constexpr uint64_t kQuietLeftUnit = uint64_t{1} << kQuietLeftShift;
constexpr uint64_t kQuietLeftMask = uint64_t{0xFFFF} << kQuietLeftShift;
constexpr uint64_t kQuietSkippedMask = 0xFFFFFFFFu;
}  // namespace

// Answers whether a real poll is needed. While quiet polls are left, it moves one from left to
// skipped: 3 left and 0 skipped become 2 and 1. If the word changed in between, the exchange fails
// and the poll is made for real.
bool CLogicalRouter::fieldPoll() {
    uint64_t grant = mQuietPolls.load();
    if ((grant & kQuietLeftMask) == 0)
        return true;
    return !mQuietPolls.compare_exchange_strong(grant, grant - kQuietLeftUnit + 1);
}

void CLogicalRouter::servePoll() {
    uint64_t taken = mQuietPolls.load();
    // Takes the whole grant back and leaves none, so fieldPoll() asks for real polls from here on.
    // A failed exchange reloads the word, so a poll skipped at the last moment is still counted.
    // The new sequence number makes an exchange prepared on the old grant fail.
    while (!mQuietPolls.compare_exchange_weak(
        taken, ((taken >> kQuietSeqShift) + 1) << kQuietSeqShift)) {
    }
    // Each poll left out did what a poll does while waiting: its count, a
    // period boundary's names flag and confidence, one wait count.
    for (uint64_t n = taken & kQuietSkippedMask; n > 0; --n) {
        // Must match the start of pollRouter(), or a skipped poll would count differently from a
        // real one.
        if (++mPollCounter > mPollPeriod) {
            mPollCounter = 0;
            mTimeForCheckingNames = true;
            if (mConfidence.load() > 0)
                --mConfidence;
        }
        --mWaitCounter;
    }
    pollRouter();
    // While waiting, the next polls down to a wait count of 0 only count; a
    // period boundary that moves the confidence is polled, as the console
    // shows it.
    uint64_t quiet = 0;
    // Only set after pollRouter(), since that call may connect or start the wait.
    if (mConnectState.load() == kWaiting && mWaitCounter > 0) {
        quiet = static_cast<uint64_t>(mWaitCounter);
        if (mConfidence.load() > 0)
            quiet = std::min<uint64_t>(quiet, static_cast<uint64_t>(mPollPeriod - mPollCounter));
    }
    const uint64_t seq = (mQuietPolls.load() >> kQuietSeqShift) + 1;
    // A plain store is enough, because fieldPoll() doesn't write while no quiet polls are left.
    // The count is capped to its 16 bits, and the skipped count starts at 0.
    mQuietPolls.store((seq << kQuietSeqShift) | (std::min<uint64_t>(quiet, 0xFFFF) << kQuietLeftShift));
}

// ---- names

void CLogicalRouter::clear() {
    clearSrcList();
    clearDstList();
    {
        // Held for the level maps only; the two calls above take this lock themselves.
        CSyncLock guard(mNamesLock);
        for (std::string& m : mLevelMap)
            m.clear();
    }
    for (auto& p : mProtected)
        p = false;
    // Until its destination's status arrives a routed source shows "*" and
    // its destination error.
    if (mpSourceList && mpConfig)
        for (unsigned short n = 1; n <= kNumSources; ++n)
            if (mpConfig->isSourceConnectedToRouter(n)) {
                mpSourceList->setRouterSourceName("*", n);
                mpConfig->setRouterDestError(n, true);
            }
}

void CLogicalRouter::clearSrcList() {
    // The names lock is taken before the panel list's lock, here as in clearDstList() and
    // insertName(). The reverse order in one place could deadlock.
    CSyncLock guard(mNamesLock);
    mSources.clear();
    mSrcChanged = false;
    CParamListLock lock(*mpSrcNameList);
    mpSrcNameList->clear();
}

void CLogicalRouter::clearDstList() {
    CSyncLock guard(mNamesLock);
    mDestinations.clear();
    mDstChanged = false;
    CParamListLock lock(*mpDstNameList);
    mpDstNameList->clear();
}

void CLogicalRouter::insertName(bool source, const std::string& name) {
    CSyncLock guard(mNamesLock);
    std::vector<NameItem>& list = source ? mSources : mDestinations;
    // Places the name in sort order, behind any equal names. Duplicates are kept.
    auto at = std::upper_bound(list.begin(), list.end(), name,
                               [](const std::string& n, const NameItem& item) {
                                   return tmStringCompare(n, item.name) < 0;
                               });
    // Computed before the insert, which invalidates the iterator.
    const size_t index = static_cast<size_t>(at - list.begin());
    // The number is the order of arrival and not the position: "B" followed by "A" gives the list
    // A with 2, B with 1.
    list.insert(at, NameItem{static_cast<unsigned short>(list.size() + 1), name});
    // The panels' list takes the name at the same place.
    CParamList& names = source ? *mpSrcNameList : *mpDstNameList;
    CParamListLock lock(names);
    CListItemName item;
    item = name;
    // No item follows when the name goes to the end, and 0 is then passed in place of an item ID.
    const CListItem* before =
        index < names.getItemCount() ? names.getItem(static_cast<unsigned short>(index)) : nullptr;
    names.insert(before ? before->getItemID() : 0, &item);
}

const std::vector<CRouterConsoleIF::NameItem>& CLogicalRouter::getRouterDstList() const {
    CSyncLock guard(mNamesLock);
    // The caller gets a reference to this copy, which later inserts don't touch. The next call
    // overwrites it, so the reference must not be kept or shared between threads.
    mDstView = mDestinations;
    return mDstView;
}

const std::vector<CRouterConsoleIF::NameItem>& CLogicalRouter::getRouterSrcList() const {
    CSyncLock guard(mNamesLock);
    mSrcView = mSources;
    return mSrcView;
}

// Returns the names by value, so the result stays valid after the lock is released and later
// changes don't reach it.
std::vector<std::string> CLogicalRouter::copyNames(bool sources) const {
    CSyncLock guard(mNamesLock);
    std::vector<std::string> out;
    for (const NameItem& item : sources ? mSources : mDestinations)
        out.push_back(item.name);
    return out;
}

// ---- routed sources

void CLogicalRouter::setSourceName(const DstStatus& status) {
    setSourceName(status.destination, status.source, false, status.levelMap);
}

void CLogicalRouter::setSourceName(const std::string& destination, const std::string& source,
                                   bool error, const std::string& levelMap) {
    if (!mpConfig || !mpSourceList)
        return;
    // The destination decides which source number is meant. A destination without a routed source
    // gives 0, and the status is dropped.
    const unsigned short n = mpConfig->getRoutedSrcID(destination);
    if (n == 0 || n > kNumSources)
        return;
    // An error always counts as a change of the name.
    if (error)
        mpSourceList->setRouterSourceName(std::string(), n);
    mpSourceList->setRouterSourceName(source, n);
    mpConfig->setRouterDestError(n, error);
    bool changed = false;
    {
        CSyncLock guard(mNamesLock);
        // Sources count from 1, the array from 0.
        if (mLevelMap[n - 1] != levelMap) {
            mLevelMap[n - 1] = levelMap;
            changed = true;
        }
    }
    if (changed)
        needsProtection(n);
}

void CLogicalRouter::setSourceError(const std::string& destination) {
    if (mpConfig)
        mpConfig->setRouterDestError(destination, true);
    // The empty level map also makes setProtection() refuse the source until a new status arrives.
    setSourceName(destination, "*", true, std::string());
}

// A source that isn't routed, or a router without its config, gives "*", the same text that
// clear() sets while the status is unknown.
std::string CLogicalRouter::getRouterSourceName(unsigned short n) const {
    if (!mpConfig || !mpSourceList || !mpConfig->isSourceConnectedToRouter(n))
        return "*";
    return mpSourceList->getRouterSourceName(n);
}

void CLogicalRouter::refreshRouterSourceNameList(unsigned short n, const std::string& name) {
    if (!mpConfig)
        return;
    mpConfig->refreshRouterSourceNameList(n, name);
    CSourceAliases::refreshList(n);
}

void CLogicalRouter::updateDestinationStatus(const std::string& destination) {
    mInterpreter.sendQueryDestStatus(destination);
}

void CLogicalRouter::setDefined(unsigned short n, bool defined) {
    if (n != 0 && mpSourceList)
        mpSourceList->setDefined(n, defined);
}

void CLogicalRouter::acquireRouterSrc(unsigned short n, SuiteIDType suite) {
    if (n != 0 && mpSourceList)
        mpSourceList->acquireRouterSrc(n, suite);
}

void CLogicalRouter::releaseRouterSrcAcquistion(unsigned short n) {
    if (n != 0 && mpSourceList)
        mpSourceList->releaseRouterSrcAcquistion(n);
}

// -1 means there is no level to apply: the number is out of range, or with several suites nobody
// has acquired the source. doProtect() then does nothing and xptTake() refuses.
int CLogicalRouter::getRouterProtectLevelFortheSrc(unsigned short n) const {
    if (!mpSourceList || n == 0 || n > kNumSources)
        return -1;
    if (mpConfig && mpConfig->isMultisuites() && !mpSourceList->isAcquired(n))
        return -1;
    return mpSourceList->getRouterProtectLevelFortheSrc(n);
}

void CLogicalRouter::doProtect(unsigned short n) {
    if (!mpConfig)
        return;
    const int level = getRouterProtectLevelFortheSrc(n);
    if (level != -1)
        setProtection(n, mpConfig->getRouterDestinationName(n), level);
}

bool CLogicalRouter::setProtection(unsigned short n, const std::string& destination, int level) {
    if (n == 0 || n > kNumSources)
        return false;
    {
        CSyncLock guard(mNamesLock);
        // Without a level map the destination's status isn't known yet, so no request is sent.
        if (mLevelMap[n - 1].empty())
            return false;
    }
    bool protect = false;
    // The on-air level follows the current on-air state, the always level protects regardless, and
    // other levels send an unprotect.
    if (level == kRouterProtectOnAir)
        protect = mpConfig && mpConfig->isSourceOnAir(n);
    else if (level == kRouterProtectAlways)
        protect = true;
    if (protect)
        mInterpreter.sendDestProtect(destination);
    else
        mInterpreter.sendDestUnprotect(destination);
    // Remembers what was last asked for, which setSourceOnAir() compares against.
    mProtected[n - 1] = protect;
    return true;
}

void CLogicalRouter::setSourceOnAir(unsigned short n, bool onAir) {
    // Only the on-air level reacts to on-air changes; with other levels the protection stays as
    // setProtection() left it.
    if (!isConnected() || !mpConfig || n == 0 || n > kNumSources ||
        !mpConfig->isSourceConnectedToRouter(n) ||
        getRouterProtectLevelFortheSrc(n) != kRouterProtectOnAir)
        return;
    // Sends on a change only: a source already protected that is reported on air again causes no
    // message.
    if (onAir == mProtected[n - 1].load())
        return;
    const std::string destination = mpConfig->getRouterDestinationName(n);
    if (onAir)
        mInterpreter.sendDestProtect(destination);
    else
        mInterpreter.sendDestUnprotect(destination);
    mProtected[n - 1] = onAir;
}

bool CLogicalRouter::xptTake(unsigned short n, const std::string& source) {
    if (!isConnected() || !mpConfig)
        return false;
    // A source without a protect level can't be switched, so with several suites it must be
    // acquired first.
    const int level = getRouterProtectLevelFortheSrc(n);
    if (level == -1)
        return false;
    // Protected while on air: not switched while on air.
    if (level == kRouterProtectOnAir && mpConfig->isSourceOnAir(n))
        return false;
    // Names that would break the framing are refused by the interpreter.
    return mInterpreter.sendRequestDestTake(mpConfig->getRouterDestinationName(n), source);
}

bool CLogicalRouter::pushToSendFifo(const char* data, long length) {
    return mSendFifo.push(data, length) > 0;
}

void CLogicalRouter::clearSendFifo() {
    char message[kRouterBufferSize];
    // The send thread may take the last message between the check and the pop. With a timeout of 0
    // the pop returns then and doesn't wait.
    mSendFifo.setTimeout(0);
    while (mSendFifo.getRecvMsgsAvail() > 0 && mSendFifo.pop(message, kRouterBufferSize) > 0) {
    }
    mSendFifo.setTimeout(-1);
}

// ---- the link

bool CLogicalRouter::ipAddrIsValid(const std::string& address) {
    // These three values count as no address. Other text isn't checked here and fails when the
    // connection is opened.
    return !address.empty() && address != "0.0.0.0" && address != "255.255.255.255";
}

CLogicalRouter::Addresses CLogicalRouter::readAddresses() const {
    // A supplied function replaces the configured addresses entirely.
    if (mAddresses)
        return mAddresses();
    Addresses a;
    CPeripheralSetup* setup = mpConfig ? mpConfig->getPeripheralSetup() : nullptr;
    if (setup) {
        a.primary = setup->getRouter().getPrimaryIPAddress();
        a.secondary = setup->getRouter().getSecondaryIPAddress();
    }
    return a;
}

void CLogicalRouter::setConnected(short value) {
    // The values are those named in paramStateName(): 0 not connected, 1 and 2 connected to
    // primary and secondary, 3 and 4 connecting to them.
    mConnected = value;
}

void CLogicalRouter::stateTrace(const char* text) const {
    if (mStateTrace)
        reportLine(kReportInformation, "%s\n", text);
}

// One poll: counts the period, drops a silent or readdressed link, connects if needed, and then
// starts at most one query if none is pending.
void CLogicalRouter::pollRouter() {
    if (++mPollCounter > mPollPeriod) {
        mPollCounter = 0;
        mTimeForCheckingNames = true;
        // Falls by one per period and is restored by processInput(), so it reaches 0 only after
        // kConfidence periods without input.
        if (mConfidence.load() > 0)
            --mConfidence;
    }
    if (isConnected() && mConfidence.load() == 0) {
        reportLine(kReportWarning, "Router: connection confidence timeout\n");
        disconnect();
        // Nothing sets this event, so the lock is a plain pause of one second before the
        // reconnect.
        CSyncEvent pause(false, false, nullptr);
        pause.lock(kPauseMs);
    }
    const Addresses configured = readAddresses();
    if (mConnectState.load() == kPrimaryConnected && configured.primary != mCurrentAddress) {
        reportLine(kReportInformation, "Router: connection has changed\n");
        // Disconnected before the address is replaced, since disconnect() reports the old one. The
        // names belong to the old router and are cleared too.
        disconnect();
        clear();
        mCurrentAddress = configured.primary;
    } else if (mConnectState.load() == kSecondaryConnected &&
               configured.secondary != mCurrentAddress) {
        reportLine(kReportInformation, "Router: connection has changed\n");
        disconnect();
        clear();
        mCurrentAddress = configured.secondary;
    }
    if (!isConnected()) {
        if (!makeConnection())
            return;
        // The response thread sleeps while there is no link and must be awake to read the reply to
        // the first message.
        mpResponse->go();
        mConfidence = kConfidence;
        // Called before the sequence lock is taken below, because it takes the lock itself.
        firstMessage();
        mPollCounter = 0;
    }
    CSyncLock guard(mSequenceLock);
    if (mMessageState.load() != kPollingIdle) {
        // A request the router never completes: start again.
        if (++mRequestPolls > kRequestTimeoutPeriods * mPollPeriod) {
            reportLine(kReportWarning, "Router: request timed out, restarting the sequence\n");
            mMessageState = kWaitingToStart;
            stepLocked();
        }
        // Leaves the names flag set, so a check that falls due during a pending request is made
        // once the sequence is idle.
        return;
    }
    if (mTimeForCheckingNames) {
        // A changed table is read again before anything else, sources before destinations. The
        // step clears the flag through clearSrcList() or clearDstList().
        if (mSrcChanged) {
            mNameCheckPause = kNameCheckPause;
            mMessageState = kRefreshingSrcNames;
            stepLocked();
        } else if (mDstChanged) {
            mNameCheckPause = kNameCheckPause;
            mMessageState = kRefreshingDstNames;
            stepLocked();
        } else if (mNameCheckPause == 0) {
            mMessageState = kPollingSrcNames;
            stepLocked();
        } else if (mNameCheckPause == 1) {
            mMessageState = kForceDestStatus;
            stepLocked();
            --mNameCheckPause;
        } else {
            --mNameCheckPause;
        }
        mTimeForCheckingNames = false;
    } else if (mPollCounter % kDestStatusPolls == 0) {
        mMessageState = kPollingDstStatus;
        stepLocked();
    }
}

// Walks the connect states until a link is up or the wait begins, trying each address at most once
// before waiting. True means a new link was made.
bool CLogicalRouter::makeConnection() {
    for (;;) {
        switch (mConnectState.load()) {
            case kIdle:
                mConnectState = kConnectingPrimary;
                stateTrace("+++ Router State: Idle -> ConnectingPrimary");
                break;
            case kConnectingPrimary:
                stateTrace("+++ Router State: ConnectingPrimary -- connect(ConnectingPrimary)");
                if (connect(kConnectingPrimary)) {
                    mConnectState = kPrimaryConnected;
                    stateTrace("+++ Router State: ConnectingPrimary -> PrimaryConnected");
                    return true;
                }
                mConnectState = kConnectingSecondary;
                stateTrace("+++ Router State: ConnectingPrimary -> ConnectingSecondary");
                break;
            case kConnectingSecondary:
                stateTrace("+++ Router State: ConnectingSecondary -- connect(ConnectingSecondary)");
                if (connect(kConnectingSecondary)) {
                    mConnectState = kSecondaryConnected;
                    stateTrace("+++ Router State: ConnectingSecondary -> SecondaryConnected");
                    return true;
                }
                // The loop goes straight on to Waiting, so the poll that starts the wait already
                // uses up one count.
                mWaitCounter = kWaitPolls;
                mConnectState = kWaiting;
                stateTrace("+++ Router State: ConnectingSecondary -> Waiting");
                break;
            case kPrimaryWasConnected:
                stateTrace("+++ Router State: PrimaryWasConnected -- connect(ConnectingSecondary)");
                // After a lost primary link the secondary address is tried first, and the other
                // way round below. A failure leads to the address that was just lost.
                if (connect(kConnectingSecondary)) {
                    mConnectState = kSecondaryConnected;
                    stateTrace("+++ Router State: PrimaryWasConnected -> SecondaryConnected");
                    return true;
                }
                mConnectState = kConnectingPrimary;
                stateTrace(
                    "+++ Router State: PrimaryWasConnected -> ConnectingPrimary "
                    "(ConnectingSecondary "
                    "failed)");
                break;
            case kSecondaryWasConnected:
                stateTrace("+++ Router State: SecondaryWasConnected -- connect(ConnectingPrimary)");
                if (connect(kConnectingPrimary)) {
                    mConnectState = kPrimaryConnected;
                    stateTrace("+++ Router State: SecondaryWasConnected -> PrimaryConnected");
                    return true;
                }
                mConnectState = kConnectingSecondary;
                stateTrace("+++ Router State: SecondaryWasConnected -> ConnectingSecondary");
                break;
            case kWaiting:
                // A count of 2 gives up three times, at 1, 0 and on the way to -1 tries again only
                // then.
                if (--mWaitCounter >= 0)
                    return false;
                mConnectState = kConnectingPrimary;
                stateTrace("+++ Router State: Waiting -> ConnectingPrimary");
                break;
            default:
                return false;  // connected: nothing to make
        }
    }
}

bool CLogicalRouter::connect(ePollingState which) {
    const Addresses a = readAddresses();
    const bool primary = which == kConnectingPrimary;
    const std::string address = primary ? a.primary : a.secondary;
    // An address that isn't configured fails at once, which sends makeConnection() on to the other
    // one.
    if (!ipAddrIsValid(address))
        return false;
    reportLine(kReportInformation, "Router: attempt connection to %s %s\n",
               primary ? "primary" : "secondary", address.c_str());
    setConnected(primary ? 3 : 4);
    const bool ok = mInterpreter.open(address, mPort);
    // Set even when the open failed, so that disconnect() does its full cleanup and resets the
    // connected value.
    mSocketOpen = true;
    if (!ok) {
        disconnect();
        return false;
    }
    // Recorded on success only; pollRouter() compares the configuration with it to notice a
    // change.
    mCurrentAddress = address;
    reportLine(kReportInformation, "Router: socket connection to %s\n", address.c_str());
    mConfidence = kConfidence;
    // Messages left from an earlier link must not go out on the new one.
    clearSendFifo();
    return true;
}

void CLogicalRouter::disconnect() {
    CSyncLock guard(mMutex);
    // A second call finds nothing open and only empties the fifo, so several threads may report
    // the same loss.
    if (mSocketOpen || isConnected()) {
        if (ipAddrIsValid(mCurrentAddress))
            reportLine(kReportInformation, "Router: lost connection to %s\n",
                       mCurrentAddress.c_str());
        mSocketOpen = false;
        setConnected(0);
        // Only an established link changes the state here. After a failed attempt the state is
        // left for makeConnection() to move on.
        if (mConnectState.load() == kPrimaryConnected) {
            mConnectState = kPrimaryWasConnected;
            stateTrace("+++ Router State: PrimaryConnected -> PrimaryWasConnected");
        } else if (mConnectState.load() == kSecondaryConnected) {
            mConnectState = kSecondaryWasConnected;
            stateTrace("+++ Router State: SecondaryConnected -> SecondaryWasConnected");
        }
        mInterpreter.close();
    }
    clearSendFifo();
}

bool CLogicalRouter::processInput() {
    const bool ok = mInterpreter.processResponses();
    if (!ok)
        return false;
    // Any input that was processed counts as a sign of life, not only the awaited reply.
    mConfidence = kConfidence;
    const int state = mConnectState.load();
    // The connected value changes from connecting to connected with the first data, not when the
    // socket opens. Later input finds it already set and reports nothing.
    if (state == kPrimaryConnected && mConnected.hcGetVal() != 1) {
        reportLine(kReportInformation, "Router: data connection to %s\n", mCurrentAddress.c_str());
        setConnected(1);
    } else if (state == kSecondaryConnected && mConnected.hcGetVal() != 2) {
        reportLine(kReportInformation, "Router: data connection to %s\n", mCurrentAddress.c_str());
        setConnected(2);
    }
    return true;
}

// ---- the message sequence

void CLogicalRouter::setMessageState(eMessageState state, const char* trace) {
    mMessageState = state;
    if (trace)
        stateTrace(trace);
}

// Needs mSequenceLock held. The current state tells what has just finished or should start; the
// step sends the next request, notes the reply that completes it and moves the state. After a
// connection the chain runs from the acknowledge enable through source names, destination names,
// forced status and flag reset to idle. Since replyCompletes() takes the same lock, a fast reply
// is matched only after the step is done.
void CLogicalRouter::stepLocked() {
    // Each step gives its request the full timeout.
    mRequestPolls = 0;
    switch (mMessageState.load()) {
        case kWaitingToStart:
            mExpected = eRouterReply::kAckEnable;
            mInterpreter.sendLvl4AckEnable();
            setMessageState(kEnablingAck, "+++ Message State: EnablingAck");
            break;
        case kEnablingAck:
            // Emptied before the query, since insertName() keeps duplicates and would add the new
            // names to the old.
            clearSrcList();
            mExpected = eRouterReply::kSrcNames;
            mInterpreter.sendQuerySrcNames();
            setMessageState(kInitializingSrcNames, "+++ Message State: InitializingSrcNames");
            break;
        case kInitializingSrcNames:
            clearDstList();
            mExpected = eRouterReply::kDstNames;
            mInterpreter.sendQueryDestNames();
            setMessageState(kInitializingDstNames, "+++ Message State: InitializingDstNames");
            break;
        case kInitializingDstNames:
            mExpected = eRouterReply::kAck;
            mExpectedMnemonic = "BK";
            mInterpreter.sendForceDestStatus();
            setMessageState(kForceDestStatus, "+++ Message State: ForceDestStatus");
            break;
        // Reached after the forced status is acknowledged, and also directly from pollRouter() at
        // the end of a names pause, where only the flag reset is sent.
        case kForceDestStatus:
            mExpected = eRouterReply::kAck;
            mExpectedMnemonic = "BK";
            mInterpreter.sendClearBkFlags();
            setMessageState(kResettingBkFlags, "+++ Message State: ResettingBkFlags");
            break;
        case kResettingBkFlags:
            setMessageState(kPollingIdle, "+++ Message State: PollingIdle ");
            break;
        // The single queries below all end here and return to idle, without running the start
        // chain again.
        case kWaitingForResponse:
            setMessageState(kPollingIdle, nullptr);
            break;
        case kPollingSrcNames:
            mExpected = eRouterReply::kNamesChange;
            mInterpreter.sendQueryNamesTblChange();
            setMessageState(kWaitingForResponse, nullptr);
            break;
        case kPollingDstStatus:
            mExpected = eRouterReply::kDestStatus;
            mExpectedMnemonic = "QD";
            mInterpreter.sendQueryDestStatus();
            setMessageState(kWaitingForResponse, nullptr);
            break;
        case kRefreshingSrcNames:
            clearSrcList();
            mExpected = eRouterReply::kSrcNames;
            mInterpreter.sendQuerySrcNames();
            setMessageState(kWaitingForResponse, nullptr);
            break;
        case kRefreshingDstNames:
            clearDstList();
            mExpected = eRouterReply::kDstNames;
            mInterpreter.sendQueryDestNames();
            setMessageState(kWaitingForResponse, nullptr);
            break;
        // Idle has no next step, so a stray nextMessage() sends nothing.
        default:
            break;
    }
}

void CLogicalRouter::firstMessage() {
    CSyncLock guard(mSequenceLock);
    mMessageState = kWaitingToStart;
    stepLocked();
}

// Enters the sequence at the given state, whatever request is pending.
void CLogicalRouter::thisMessage(eMessageState state) {
    CSyncLock guard(mSequenceLock);
    mMessageState = state;
    stepLocked();
}

void CLogicalRouter::nextMessage() {
    CSyncLock guard(mSequenceLock);
    // Steps without checking any reply; replyCompletes() is the one that matches first.
    stepLocked();
}

void CLogicalRouter::replyCompletes(eRouterReply reply, const char* mnemonic) {
    CSyncLock guard(mSequenceLock);
    // A late reply must not start a step when nothing is pending.
    if (mMessageState.load() == kPollingIdle)
        return;
    // Replies that don't match are ignored and the request stays pending until the timeout. While
    // the BK acknowledge is awaited, an acknowledge for QD doesn't move the sequence.
    bool matches = reply == mExpected;
    if (matches && reply == eRouterReply::kAck)
        matches = mnemonic && mExpectedMnemonic == mnemonic;
    // The status poll of every destination also ends with the positive
    // acknowledge of the QD itself.
    if (!matches && mExpected == eRouterReply::kDestStatus && reply == eRouterReply::kAck)
        matches = mnemonic && std::strcmp(mnemonic, "QD") == 0;
    if (matches)
        stepLocked();
}

// ---- console

void CLogicalRouter::setDebug(unsigned flags) {
    // Bit 0 is the interpreter's output, bit 1 the link's and bit 2 the state trace. Each call
    // sets all three: 5 turns on the first and the last and turns the link's off.
    mInterpreter.setDebug((flags & 1u) != 0);
    mInterpreter.getComm().setDebug((flags & 2u) != 0);
    mStateTrace = (flags & 4u) != 0;
    // Shows where the link stands now, since the trace itself reports only later changes.
    if (mStateTrace) {
        reportLine(kReportInformation, "*** Current Router Connect State: %s\n",
                   named(connectStateName(mConnectState.load()), mConnectState.load()).c_str());
        reportLine(kReportInformation, "    Current Parameter State: Router %s\n",
                   named(paramStateName(mConnected.hcGetVal()), mConnected.hcGetVal()).c_str());
        reportLine(kReportInformation, "    Current Message State: %s\n",
                   named(messageStateName(mMessageState.load()), mMessageState.load()).c_str());
        reportLine(kReportInformation, "    Current Confidence value: %d\n", mConfidence.load());
    }
    mDebug = flags;
}

bool CLogicalRouter::featureTests(CMenuCallbacks* io) {
    if (!io)
        return true;
    for (;;) {
        io->writeString(
            "\nFeature Tests  CLogicalRouter \n [1] Show Router Source List  \n  [x]   "
            "Exit\n");
        std::string answer;
        // False means the console gave no answer, and the caller gets false as well; a normal exit
        // gives true.
        if (!console::ask(io, "", answer, 8))
            return false;
        // An empty answer reads as a zero character here, matches no choice and shows the menu
        // again.
        if (answer[0] == 'x' || answer[0] == 'X')
            return true;
        if (answer[0] == '1') {
            std::string out = "Router SrcList: size = " + std::to_string(copyNames(true).size());
            int i = 1;
            for (const std::string& n : copyNames(true))
                out += "\n mSrcList[" + std::to_string(i++) + "]:" + n;
            out += "\n";
            io->writeString(out.c_str());
        }
    }
}
