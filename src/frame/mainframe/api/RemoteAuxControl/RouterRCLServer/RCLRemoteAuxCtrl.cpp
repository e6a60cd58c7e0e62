/*
 * Presents the frame's aux buses to router control clients as destinations, sources and levels
 * that can be queried, taken, protected and subscribed to. The order is init, which registers the
 * actions and takes a first tally snapshot, then start for the servers, then the tally thread.
 * That thread compares the buses with the snapshot and passes differences to the receive server's
 * flags and to the subscriptions. Two levels belong to each suite: level / 2 is the suite, even
 * levels are the front source and odd ones the key source. Locks are stored in the buses as the
 * client's address in network order.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"
#include "ids/FrameDimensions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/MonitorRegistry.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {
CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl";
// A zero-based index: sources from here on are named by the frame's alias, those below by their
// number.
constexpr unsigned short kFirstAliasIndex = 701;
constexpr unsigned short kNoXptBit = 0x2000;

// The decimal number after the first '_' of a name holding the word; -1
// when there is none.
long numberAfter(const char* name, const char* word) {
    if (!name || !std::strstr(name, word))
        return -1;
    const char* u = std::strchr(name, '_');
    // The digit test refuses the sign or blank that strtol would accept, so "Aux_-1" gives -1 as
    // the answer for no number.
    if (!u || !std::isdigit(static_cast<unsigned char>(u[1])))
        return -1;
    char* end = nullptr;
    const long v = std::strtol(u + 1, &end, 10);
    // The number must end the name: "Aux_07" gives 7, "Aux_7x" gives -1. Base 10 keeps the leading
    // zero from being read as octal.
    return end && *end == 0 ? v : -1;
}

// Here length counts the terminator, so at most length - 1 characters are copied. A null buffer or
// a length of 0 is left alone.
void copyText(char* buffer, int length, const std::string& text) {
    if (!buffer || length <= 0)
        return;
    std::snprintf(buffer, static_cast<size_t>(length), "%s", text.c_str());
}

}  // namespace

// The tally pass reports a change only when this comparison finds one, so a value left out here
// would change without any subscriber being told.
bool CAuxTallyData::operator==(const CAuxTallyData& o) const {
    for (int i = 0; i < 4; ++i)
        if (sources[i] != o.sources[i])
            return false;
    for (int i = 0; i < 2; ++i)
        if (lockOwners[i] != o.lockOwners[i] || routerControl[i] != o.routerControl[i])
            return false;
    return true;
}

// Runs tallyPass once per tally period until it is asked to end. The first pass comes before the
// first wait.
class CRCLRemoteAuxCtrl::TallyThread : public CThread {
public:
    explicit TallyThread(CRCLRemoteAuxCtrl& owner)
        : CThread("RCLRemAuxTally", -11, 0, 20000),
          mOwner(owner),
          mEnd(false),
          mWake(false, false, nullptr) {}
    // Stops the thread while its flag and event still exist; the base destructor would be too
    // late.
    ~TallyThread() override { stop(); }
    void run() override {
        while (!mEnd.load()) {
            mOwner.tallyPass();
            mWake.lock(kTallyPeriodMs);
        }
    }

protected:
    void requestEnd() override {
        // The flag is set before the event: a thread woken first could find it clear and wait for
        // another whole period.
        mEnd = true;
        mWake.setEvent();
    }

private:
    CRCLRemoteAuxCtrl& mOwner;
    std::atomic<bool> mEnd;
    CSyncEvent mWake;
};

CRCLRemoteAuxCtrl* CRCLRemoteAuxCtrl::mpInstance = nullptr;

// Replaces any earlier instance, so pointers from a previous call are no longer valid afterwards.
// The old one is gone before the new one is built, and the two never exist side by side.
CRCLRemoteAuxCtrl* CRCLRemoteAuxCtrl::create(
    const char*, Frame frame, unsigned short, const char* connectName,
    CThread::ThreadPriority connectPrio, unsigned long connectFlags, unsigned long connectStack,
    unsigned short port, const char* receiveName, CThread::ThreadPriority receivePrio,
    unsigned long receiveFlags, unsigned long receiveStack) {
    destroy();
    mpInstance = new CRCLRemoteAuxCtrl(std::move(frame), connectName, connectPrio, connectFlags,
                                       connectStack, port, receiveName, receivePrio, receiveFlags,
                                       receiveStack);
    return mpInstance;
}

void CRCLRemoteAuxCtrl::destroy() {
    delete mpInstance;
    mpInstance = nullptr;
}

// Only builds the members; nothing is registered or started until init and start. The actions and
// callbacks keep a pointer to this object, so it must not move.
CRCLRemoteAuxCtrl::CRCLRemoteAuxCtrl(Frame frame, const char* connectName,
                                     CThread::ThreadPriority connectPrio,
                                     unsigned long connectFlags, unsigned long connectStack,
                                     unsigned short port, const char* receiveName,
                                     CThread::ThreadPriority receivePrio,
                                     unsigned long receiveFlags, unsigned long receiveStack)
    : mFrame(std::move(frame)),
      mReceive(receiveName, receivePrio, receiveFlags, receiveStack),
      mConnect(connectName, mReceive, connectPrio, connectFlags, connectStack, port),
      mBKName([this] { return getSystemName(); }),
      mBKVersion([this] { return getSoftwareVersion(); }),
      mQNLevels([this] { return getNumberLevels(); },
                [this](unsigned short i) { return getLevelData(i); }),
      mQNSources([this] { return getNumberSources(); },
                 [this](unsigned short i) { return getSourceData(i); }),
      mQNDests([this] { return getNumberDests(); },
               [this](unsigned short i) { return getDestData(i); }),
      mQI(this),
      mQJ(this),
      mTake(this),
      mProtect(this),
      mUnprotect(this),
      mNY(this),
      mSubscriptions(this, &mReceive, &mNY),
      mTakeByName(this),
      mQD(this),
      mInited(false),
      mStarted(false) {}

CRCLRemoteAuxCtrl::~CRCLRemoteAuxCtrl() {
    // The order matters. Menu pages and the tally thread use the servers and the subscriptions, so
    // they go first. The connect server stops before the receive server it hands clients to, and
    // the notifier and the manager are detached only once the receive server has stopped using
    // them.
    removeMenus();
    mpTally.reset();
    mConnect.stop();
    mReceive.stop();
    mReceive.setNotifier(nullptr);
    mReceive.setSubMgr(nullptr);
}

void CRCLRemoteAuxCtrl::init() {
    if (mInited)
        return;
    mInited = true;
    // BK has had its action since the receive server's constructor, which is what lets these
    // sub-actions be attached by token. The letters d and N share one answer, as do T and R.
    mReceive.registerSubAction(kRclBK, 'd', &mBKName);
    mReceive.registerSubAction(kRclBK, 'N', &mBKName);
    mReceive.registerSubAction(kRclBK, 'T', &mBKVersion);
    mReceive.registerSubAction(kRclBK, 'R', &mBKVersion);
    mReceive.registerAction(kRclQN, &mQN);
    mQN.registerSubAction('L', &mQNLevels);
    mQN.registerSubAction('s', &mQNSources);
    mQN.registerSubAction('S', &mQNSources);
    mQN.registerSubAction('d', &mQNDests);
    mQN.registerSubAction('D', &mQNDests);
    mReceive.registerAction(kRclQI, &mQI);
    mReceive.registerAction(kRclQi, &mQI);
    mReceive.registerAction(kRclQJ, &mQJ);
    mReceive.registerAction(kRclQj, &mQJ);
    mReceive.registerAction(kRclTI, &mTake);
    mReceive.registerAction(kRclTJ, &mTake);
    mReceive.registerAction(kRclPR, &mProtect);
    mReceive.registerAction(kRclUP, &mUnprotect);
    mReceive.registerAction(kRclSB, &mSubscriptions);
    mReceive.registerAction(kRclUB, &mSubscriptions);
    mReceive.registerAction(kRclQB, &mQB);
    mReceive.registerAction(kRclQH, &mQH);
    mReceive.registerAction(kRclTD, &mTakeByName);
    mReceive.registerAction(kRclTA, &mTakeByName);
    mReceive.registerAction(kRclQD, &mQD);
    // From here on the receive server reports to this object, whose deleteClient releases locks
    // and whose handleRefresh sends pending notifications.
    mReceive.setNotifier(this);
    // The manager has to be created before it is passed on; without one the receive server's
    // deleteClient skips the unsubscribe step.
    mSubscriptions.createSubMgr();
    mReceive.setSubMgr(mSubscriptions.getSubMgr());
    // What the buses show now is no change.
    for (unsigned short d = 0; d < kNumDests; ++d)
        mTally[d] = readTally(d);
    // The thread is only created here. It starts in activate, after the servers.
    mpTally = std::make_unique<TallyThread>(*this);
    addMenus();
}

void CRCLRemoteAuxCtrl::start() {
    // The atomic exchange lets one caller through, even when two threads call at the same time.
    if (mStarted.exchange(true))
        return;
    mReceive.setChangeFlags(1u << 1);
    // The receive server runs first, so that it is there when the connect server hands over a
    // client.
    mReceive.start();
    mConnect.start();
}

void CRCLRemoteAuxCtrl::activate() {
    init();
    start();
    // A return of 0 from the thread's start means failure. It is only logged: the servers keep
    // running and answering, but no tally pass looks for changes.
    if (!mpTally || mpTally->start() == 0) {
        if (spDbOut->isEnabled(kDbgStartup, kSeverityError))
            spDbOut->report(kDbgStartup, kSeverityError, kFile, __LINE__,
                            "ERROR: RCL remote aux tally thread Failed to start.");
    }
}

// ---- names and records

SQNEntry CRCLRemoteAuxCtrl::getLevelData(unsigned short level) const {
    SQNEntry e{};
    // Level 0 becomes Suite01F, level 1 Suite01K and level 3 Suite02K.
    std::snprintf(e.name, sizeof e.name, "Suite%02d%c", level / 2 + 1, level % 2 == 0 ? 'F' : 'K');
    e.index = level;
    e.type = 'N';
    e.levelMap = 0;
    return e;
}

SQNEntry CRCLRemoteAuxCtrl::getSourceData(unsigned short source) const {
    SQNEntry e{};
    getSrcName(source, e.name, 32);
    e.index = source;
    e.type = 'N';
    // A source past the range still yields an entry, with an empty name and no levels.
    e.levelMap = source < kNumSources ? kLevelBitmap : 0;
    return e;
}

SQNEntry CRCLRemoteAuxCtrl::getDestData(unsigned short dest) const {
    SQNEntry e{};
    getDstName(dest, e.name, 32);
    e.index = dest;
    e.type = 'N';
    e.levelMap = getDestLevelMap(dest);
    return e;
}

// The length does not count the terminator: the buffer must hold length + 1 bytes. For an unknown
// destination it gets an empty string along with the error code.
int CRCLRemoteAuxCtrl::getDstName(unsigned short dest, char* buffer, int length) const {
    if (dest >= kNumDests) {
        copyText(buffer, length, "");
        return kRclDestRange;
    }
    char name[16];
    // Names count from 1, so destination 0 is Aux_01; getDestinationIndex takes the 1 off again.
    std::snprintf(name, sizeof name, "Aux_%02d", dest + 1);
    copyText(buffer, length + 1, name);
    return kRclSuccess;
}

int CRCLRemoteAuxCtrl::getSrcName(unsigned short source, char* buffer, int length) const {
    std::string name;
    // Tested ahead of the range, so this marker gets its name whether or not it lies below
    // kNumSources.
    if (source == kNoXpt) {
        name = "NO_XPT";
    } else if (source >= kNumSources) {
        copyText(buffer, length, "");
        return kRclSourceRange;
    } else if (source < kFirstAliasIndex) {
        char text[16];
        // The width is a minimum: index 0 gives Src_01 and index 700, the last one named this way,
        // Src_701.
        std::snprintf(text, sizeof text, "Src_%02d", source + 1);
        name = text;
    } else {
        // The alias callback counts from 1, so index 701 asks for number 702. Without a callback
        // the name is empty.
        name = mFrame.alias ? mFrame.alias(static_cast<unsigned short>(source + 1)) : "";
        name = name.substr(0, 9);
    }
    copyText(buffer, length + 1, name);
    return kRclSuccess;
}

int CRCLRemoteAuxCtrl::getDestinationIndex(const char* name, unsigned short& dest) const {
    const long n = numberAfter(name, "Aux");
    // Number 0 and numbers above kNumDests are refused, and dest is then left as it was.
    if (n < 1 || n > kNumDests)
        return kRclUnknownDest;
    dest = static_cast<unsigned short>(n - 1);
    return kRclSuccess;
}

int CRCLRemoteAuxCtrl::getSourceIndex(const char* name, unsigned short& source) const {
    if (!name)
        return kRclUnknownSource;
    // Aliases are tried first, so an alias that looks like a numbered name wins over the source
    // with that number.
    if (mFrame.alias) {
        for (unsigned short s = kFirstAliasIndex; s < kNumSources; ++s) {
            if (mFrame.alias(static_cast<unsigned short>(s + 1)) == name) {
                source = s;
                return kRclSuccess;
            }
        }
    }
    // The number may also name a source that has an alias: Src_702 leads to index 701.
    const long n = numberAfter(name, "Src");
    if (n < 1 || n > kNumSources)
        return kRclUnknownSource;
    source = static_cast<unsigned short>(n - 1);
    return kRclSuccess;
}

std::string CRCLRemoteAuxCtrl::getSystemName() const {
    std::string name = mFrame.systemName ? mFrame.systemName() : "";
    return name.empty() ? "Vantrel" : name;
}

std::string CRCLRemoteAuxCtrl::getSoftwareVersion() const {
    return mFrame.softwareVersion ? mFrame.softwareVersion() : "";
}

// ---- status

CFrFeatureAuxVVKBus* CRCLRemoteAuxCtrl::getAuxVVKBus(unsigned short dest, int suite) const {
    // The suite counts from 0. Callers take a null result to mean that there is no such bus, so
    // each of them has to test for it.
    if (dest >= kNumDests || suite < 0 || suite > 1 || !mFrame.auxBus)
        return nullptr;
    return mFrame.auxBus(dest, suite);
}

// The unnamed character is never written, so the caller's own value stays in it. The level is
// checked before the destination and decides the answer when both are out of range.
int CRCLRemoteAuxCtrl::getStatusIndex(unsigned short& source, unsigned short dest,
                                      unsigned short level, char& protect, char&,
                                      uint32_t& owner) const {
    if (level >= kNumLevels)
        return kRclBadLevel;
    if (dest >= kNumDests)
        return kRclDestRange;
    const int answer = busSource(getAuxVVKBus(dest, level / 2), level, source);
    // Protection is filled in even when the level has no source, so the lock of such a level can
    // still be shown.
    protect = isDestProtected(dest, 1u << level, owner) ? 'P' : 'N';
    return answer;
}

int CRCLRemoteAuxCtrl::busSource(const CFrFeatureAuxVVKBus* bus, unsigned short level,
                                 unsigned short& source) {
    if (!bus) {
        source = kNoSource;
        return kRclNoStatus;
    }
    const unsigned short value = level % 2 == 0 ? bus->getSourceFront() : bus->getKeySource();
    // Bus values count from 1 and 0 means no source, so value 5 gives index 4. For 0 the
    // subtraction wraps to 0xFFFF, which also contains the 0x2000 bit; the test for 0 below keeps
    // it from being taken for kNoXpt. Value 0x2001 gives index 0x2000 and does become kNoXpt.
    const unsigned short index = static_cast<unsigned short>(value - 1);
    if (value != 0 && (index & kNoXptBit) != 0) {
        source = kNoXpt;
    } else if (value == 0 || index >= kNumSources) {
        source = kNoSource;
        return kRclNoStatus;
    } else {
        source = index;
    }
    return kRclSuccess;
}

// Returns one group of levels that agree in source, protection and owner, and adds them to done. A
// caller gets the other groups by calling again with the same done, until the entry's destination
// is -1.
int CRCLRemoteAuxCtrl::getDestStatus(SDstStatusEntry& entry, unsigned short dest,
                                     uint32_t& done) const {
    entry = SDstStatusEntry{};
    entry.destination = static_cast<short>(dest);
    entry.source = -1;
    entry.protect = 'D';
    entry.second = 'D';
    const uint32_t map = getDestLevelMap(dest);
    // Either the destination has no levels or all of them have been reported: this is the end mark
    // of the sequence.
    if (map == 0 || (map & ~done) == 0) {
        entry.destination = -1;
        entry.protect = entry.second = 'N';
        entry.owner = 0;
        entry.levelMap = map;
        return kRclSuccess;
    }
    int last = kRclSuccess;
    bool joined = false;
    // A level without a source does not end the walk, because such levels form groups too; any
    // other error does.
    for (unsigned L = 0; L < 32 && (last == kRclSuccess || last == kRclNoStatus); ++L) {
        if (((map >> L) & 1u) == 0 || ((done >> L) & 1u) != 0)
            continue;
        unsigned short s = kNoSource;
        char p = 'N';
        char second = 'N';
        uint32_t owner = 0;
        last = getStatusIndex(s, dest, static_cast<unsigned short>(L), p, second, owner);
        if (last != kRclSuccess && last != kRclNoStatus)
            break;
        // A level joins a group whose every value it shares; the first one
        // starts it (a level without a source never takes over another
        // level's source).
        const bool same =
            !joined || (static_cast<unsigned short>(entry.source) == s && entry.protect == p &&
                        entry.owner == owner && entry.second == second);
        // With levels 0 and 1 on source 4, levels 2 and 3 on source 9 and nothing locked, the
        // first call returns level map 0x3 and the second 0xC. The entry's source is signed, so it
        // is cast back for the comparison; a value above 0x7FFF would otherwise never match.
        if (!same)
            continue;
        joined = true;
        entry.source = static_cast<short>(s);
        entry.protect = p;
        entry.owner = owner;
        entry.second = second;
        entry.levelMap |= 1u << L;
        done |= 1u << L;
    }
    // The first open level always joins unless its status was refused, so this is reached only
    // after such an error, which is answered as kRclNoStatus.
    if (!joined) {
        entry.source = -1;
        entry.protect = entry.second = 'N';
        entry.owner = 0;
        return kRclNoStatus;
    }
    return last;
}

// ---- locks

bool CRCLRemoteAuxCtrl::isAuxBusRouterControl(unsigned short dest, int suite) const {
    // Every aux bus there is follows router control: the frame has no
    // setting that takes one away from it yet.
    return getAuxVVKBus(dest, suite) != nullptr;
}

// A missing bus counts as locked, and owner then keeps the value it had on entry.
bool CRCLRemoteAuxCtrl::isAuxBusLocked(unsigned short dest, int suite, uint32_t& owner) const {
    const CFrFeatureAuxVVKBus* bus = getAuxVVKBus(dest, suite);
    if (!bus)
        return true;
    owner = bus->getRemAuxDeviceLock();
    return owner != 0;
}

void CRCLRemoteAuxCtrl::setAuxBusLock(unsigned short dest, int suite, uint32_t owner) {
    if (CFrFeatureAuxVVKBus* bus = getAuxVVKBus(dest, suite))
        bus->setRemAuxDeviceLock(owner);
}

// A result of 0 means either no lock or no bus; isAuxBusRouterControl tells the two apart.
uint32_t CRCLRemoteAuxCtrl::getAuxBusLock(unsigned short dest, int suite) const {
    const CFrFeatureAuxVVKBus* bus = getAuxVVKBus(dest, suite);
    return bus ? bus->getRemAuxDeviceLock() : 0;
}

void CRCLRemoteAuxCtrl::clearAllAuxBusLocks() {
    for (unsigned short d = 0; d < kNumDests; ++d)
        for (int s = 0; s < kNumSuites; ++s)
            clearAuxBusLock(d, s);
}

// Locks are kept by address, not by connection, so clients on the same address share them and are
// released together.
void CRCLRemoteAuxCtrl::clearAllAuxBusLocks(uint32_t owner) {
    for (unsigned short d = 0; d < kNumDests; ++d)
        for (int s = 0; s < kNumSuites; ++s)
            if (getAuxBusLock(d, s) == owner)
                clearAuxBusLock(d, s);
}

// Two mask bits belong to each suite: 0x4, level 2, looks at suite 1 only. The destination is
// protected if a selected suite is locked, and also if no selected suite is under router control.
// In that second case, as with an empty mask, owner stays 0.
bool CRCLRemoteAuxCtrl::isDestProtected(unsigned short dest, uint32_t mask, uint32_t& owner) const {
    owner = 0;
    bool anyControl = false;
    bool locked = false;
    for (int suite = 0; suite < 2; ++suite) {
        if (((mask >> (2 * suite)) & 3u) == 0)
            continue;
        if (!isAuxBusRouterControl(dest, suite))
            continue;  // a suite the frame does not control is no lock
        anyControl = true;
        // Once a lock is found, later suites no longer overwrite its owner.
        if (!locked)
            locked = isAuxBusLocked(dest, suite, owner);
    }
    return !anyControl || locked;
}

// ---- takes and protects

int CRCLRemoteAuxCtrl::takeDestIndex(unsigned short dest, unsigned short source, uint32_t mask,
                                     uint32_t client) {
    // Ranges first: a bad destination or source changes nothing and is
    // answered as such, whatever the locks say.
    if (dest >= kNumDests)
        return kRclDestRange;
    if (source >= kNumSources)
        return kRclSourceRange;
    // All ones stands for every level. It is narrowed before the check for stray bits, which would
    // otherwise count its upper bits.
    if (mask == 0xFFFFFFFFu)
        mask = kLevelBitmap;
    uint32_t owner = 0;
    // A client's own lock does not stop it. A destination without router control reports owner 0,
    // which differs from a real client address and is refused.
    if (isDestProtected(dest, mask & kLevelBitmap, owner) && owner != client)
        return kRclProtected;
    // A stray level bit is remembered first; the take then stops after the
    // first level it sets and answers it as partly done.
    int remembered = (mask & ~kLevelBitmap) != 0 ? kRclBadLevel : kRclSuccess;
    for (unsigned short L = 0; L < kNumLevels; ++L) {
        // A level whose bus does not exist is passed over without an error.
        if (((mask >> L) & 1u) == 0 || !isAuxBusRouterControl(dest, L / 2))
            continue;
        // The bus counts sources from 1, so the index goes up by one, the reverse of busSource.
        if (CFrFeatureAuxVVKBus* bus = getAuxVVKBus(dest, L / 2))
            bus->remAuxDeviceSetSource(static_cast<unsigned short>(source + 1), L % 2 == 0, 0,
                                       true);
        // With four levels, mask 0x13 holds the stray bit 0x10: level 0 is set, level 1 is not,
        // and the answer is kRclPartial.
        if (remembered != kRclSuccess)
            return kRclPartial;
    }
    return remembered;
}

int CRCLRemoteAuxCtrl::takeByName(const char* destName, const char* sourceName, uint32_t mask,
                                  uint32_t client) {
    unsigned short d = 0;
    unsigned short s = 0;
    // The destination is looked up first, so it decides the answer when both names are unknown.
    int code = getDestinationIndex(destName, d);
    if (code != kRclSuccess)
        return code;
    code = getSourceIndex(sourceName, s);
    if (code != kRclSuccess)
        return code;
    const uint32_t levels = mask == 0xFFFFFFFFu ? kLevelBitmap : mask;
    uint32_t owner = 0;
    if (isDestProtected(d, levels & kLevelBitmap, owner) && owner != client)
        return kRclProtected;
    // Stray levels refuse the whole take here, so the partial take of takeDestIndex is not reached
    // by name. The lock is tested first and takes precedence in the answer.
    if ((levels & ~kLevelBitmap) != 0)
        return kRclLevelsOutside;
    return takeDestIndex(d, s, mask, client);
}

int CRCLRemoteAuxCtrl::protectDestination(const char* destName, uint32_t mask, uint32_t client) {
    unsigned short d = 0;
    if (getDestinationIndex(destName, d) != kRclSuccess)
        return kRclUnknownDest;
    uint32_t owner = 0;
    // An existing lock keeps its owner and the answer is still success. The same answer, with
    // nothing locked, is given when no selected suite is under router control.
    if (isDestProtected(d, mask, owner))
        return kRclSuccess;
    // The lock belongs to the bus of a suite, not to a level: mask 0x1 locks level 0 and with it
    // level 1.
    for (int suite = 0; suite < 2; ++suite)
        if (((mask >> (2 * suite)) & 3u) != 0)
            setAuxBusLock(d, suite, client);
    return kRclSuccess;
}

int CRCLRemoteAuxCtrl::unprotectDestination(const char* destName, uint32_t mask, uint32_t client) {
    unsigned short d = 0;
    if (getDestinationIndex(destName, d) != kRclSuccess)
        return kRclUnknownDest;
    int answer = kRclSuccess;
    for (int suite = 0; suite < 2; ++suite) {
        if (((mask >> (2 * suite)) & 3u) == 0)
            continue;
        const uint32_t lock = getAuxBusLock(d, suite);
        // Another client's lock is left in place and turns the answer into kRclProtected, but the
        // remaining suites are still released.
        if (lock == client || lock == 0)
            clearAuxBusLock(d, suite);
        else
            answer = kRclProtected;
    }
    return answer;
}

// ---- change detection and clients

CAuxTallyData CRCLRemoteAuxCtrl::readTally(unsigned short dest) const {
    // Each suite's bus is looked up once: the pass runs over every
    // destination every tally period, idle or not.
    CAuxTallyData t;
    const CFrFeatureAuxVVKBus* buses[2] = {getAuxVVKBus(dest, 0), getAuxVVKBus(dest, 1)};
    for (unsigned short L = 0; L < kNumLevels; ++L) {
        const CFrFeatureAuxVVKBus* bus = buses[L / 2];
        unsigned short s = kNoSource;
        const int answer = busSource(bus, L, s);
        t.sources[L] = s;
        if (L % 2 == 0) {
            // The lock and the control mark belong to the suite, so they are read once, on its
            // even level. A successful answer implies that the bus exists, which is why it can be
            // used here without a test.
            if (answer == kRclSuccess)
                t.lockOwners[L / 2] = bus->getRemAuxDeviceLock();
            // Every aux bus there is follows router control.
            t.routerControl[L / 2] = bus != nullptr;
        }
    }
    return t;
}

void CRCLRemoteAuxCtrl::tallyPass() {
    // Read before the buses: a store during the walk moves it again, so the
    // next pass walks. Unmoved, every bus reads as the last walk found it.
    const uint32_t changes = CFrFeatureAuxVVKBus::tallyChangeCount();
    // The first pass always walks, since no earlier count has been stored to compare with.
    if (mTallyWalked && changes == mTallyChanges)
        return;
    mTallyWalked = true;
    mTallyChanges = changes;
    bool changed = false;
    for (unsigned short d = 0; d < kNumDests; ++d) {
        const CAuxTallyData now = readTally(d);
        if (now != mTally[d]) {
            // The snapshot moves along with the report, so one change is reported once and not
            // again on the next walk.
            mTally[d] = now;
            notifySubscriber(0, d);
            changed = true;
        }
    }
    // Sent now, not at the receive loop's next look (up to a second away
    // while no client speaks): a change reaches its subscribers within the
    // tally period.
    if (changed)
        mSubscriptions.notifyClient(-1);
}

// Only type 0, a change of destination status, is handled. It marks the destination for every
// connected client and separately informs the subscriptions.
void CRCLRemoteAuxCtrl::notifySubscriber(int type, unsigned short index) {
    if (type != 0)
        return;
    mReceive.setDestChangeFlag(index);
    mSubscriptions.notifyClientsDstStatusChange(index);
}

void CRCLRemoteAuxCtrl::deleteClient(int, int, const plat::SockAddrIn& address) {
    // The receive server calls this while the slot is still taken. The address is in network
    // order, as the locks store it, so it is compared without a swap.
    clearAllAuxBusLocks(address.sin_addr);
    char text[17];
    CReceiveServer::getInetAddr(text, plat::netToHost32(address.sin_addr));
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityDebug))
        spDbOut->report(kDbgRclRx, kSeverityDebug, kFile, __LINE__, "Removed NP Client %-15s",
                        text);
}

void CRCLRemoteAuxCtrl::handleRefresh(int id, int, const plat::SockAddrIn&) {
    mSubscriptions.notifyClient(id);
}

// ---- console

namespace {
constexpr const char* kMenuName = "NP Aux Control";
}  // namespace

// Ties each menu entry to a page method. Entries without a method share menuShowLocks and differ
// only in their suite.
struct CRCLRemoteAuxCtrl::Menus {
    using Page = bool (CRCLRemoteAuxCtrl::*)(CMenuCallbacks&);
    struct Entry {
        const char* name;
        Page page;
        int suite;
    };
    static constexpr Entry kEntries[] = {
        {"Set Trace Enables", &CRCLRemoteAuxCtrl::menuTraceEnables, -1},
        {"Show Clients", &CRCLRemoteAuxCtrl::menuShowClients, -1},
        {"Show Subscriptions", &CRCLRemoteAuxCtrl::menuShowSubscriptions, -1},
        {"Clear All Locks", &CRCLRemoteAuxCtrl::menuClearAllLocks, -1},
        {"Show Suite 1 Aux Locks", nullptr, 0},
        {"Show Suite 2 Aux Locks", nullptr, 1},
    };
    static constexpr size_t kCount = sizeof kEntries / sizeof kEntries[0];
    struct Bound {
        CRCLRemoteAuxCtrl* self = nullptr;
        const Entry* entry = nullptr;
    };
    // A plain static function, as the menu callback needs; the argument is the Bound set up in
    // addMenus and carries the object and the entry.
    static bool run(CMenuCallbacks& io, void* arg) {
        const Bound& b = *static_cast<const Bound*>(arg);
        if (b.entry->page)
            return (b.self->*(b.entry->page))(io);
        return b.self->menuShowLocks(io, b.entry->suite);
    }
    // The callbacks point into this array, so it must stay in place for as long as the menu
    // exists.
    Bound bound[kCount];
    CMenuCallback_T<Menus> callbacks[kCount];
    unsigned long debug = CMenuTree::kBranchNone;
};

void CRCLRemoteAuxCtrl::addMenus() {
    // Without a Debug branch there is no menu: mpMenus stays null, and removeMenus then has
    // nothing to take out.
    const unsigned long debug = CMonitorRegistry::findBranch("Debug");
    if (debug == CMenuTree::kBranchNone)
        return;
    const unsigned long branch = CMonitorRegistry::addSubMenu(debug, "", kMenuName, nullptr);
    if (branch == CMenuTree::kBranchNone)
        return;
    mpMenus = std::make_unique<Menus>();
    mpMenus->debug = debug;
    for (size_t i = 0; i < Menus::kCount; ++i) {
        mpMenus->bound[i] = {this, &Menus::kEntries[i]};
        mpMenus->callbacks[i].setCallback(&Menus::run, &mpMenus->bound[i]);
        MenuItemType item;
        item.entryName = Menus::kEntries[i].name;
        item.pCallback = &mpMenus->callbacks[i];
        CMonitorRegistry::addMenu(branch, item);
    }
}

void CRCLRemoteAuxCtrl::removeMenus() {
    // The branch goes first, because its entries point to the callbacks that are freed right
    // after.
    if (mpMenus)
        CMonitorRegistry::deleteBranches(mpMenus->debug, kMenuName);
    mpMenus.reset();
}

bool CRCLRemoteAuxCtrl::menuTraceEnables(CMenuCallbacks& io) {
    // The state is printed again after each key, so a toggle shows at once, and keys other than
    // the offered ones just repeat the page.
    for (;;) {
        std::string text = "See 'Debug Event Control' menu for more options.\nDebug Enables:\n";
        text += std::string("t - Trace TX - ") + (spDbOut->isFlag(kDbgRclTx) ? "on" : "off") + "\n";
        text += std::string("r - Trace RX - ") + (spDbOut->isFlag(kDbgRclRx) ? "on" : "off") + "\n";
        io.writeString(text.c_str());
        const int key = std::tolower(console::key(&io, "Select 't' or 'r' to toggle, 'x' to exit"));
        if (key == console::kExit)
            return true;
        if (key == 't' || key == 'r')
            spDbOut->toggleFlag(key == 't' ? kDbgRclTx : kDbgRclRx);
    }
}

bool CRCLRemoteAuxCtrl::menuShowClients(CMenuCallbacks& io) {
    std::string out =
        "Aux Control Router Clients:\nClient ID     IP Address     Socket  Refresh   Echo\n"
        "                                     Rate\n";
    for (int i = 0; i < CReceiveServer::kMaxClients; ++i) {
        // No lock is held over a whole row. If a client leaves while its row is being built, it
        // shows a refresh rate of 0 and echo Off.
        const int socket = mReceive.getClientSocket(i);
        if (socket == CReceiveServer::kFreeSocket)
            continue;
        char addr[17];
        CReceiveServer::getInetAddr(addr, mReceive.getClientAddress(i));
        char line[96];
        std::snprintf(line, sizeof line, "    %02d      %-15s   %5d     %02u     %3s\n", i, addr,
                      socket, mReceive.getRefreshRate(i), mReceive.isLevel4Echo(i) ? "On" : "Off");
        out += line;
    }
    io.writeString(out.c_str());
    return true;
}

bool CRCLRemoteAuxCtrl::menuShowSubscriptions(CMenuCallbacks& io) {
    if (CRCLSubscriptionManager* mgr = getSubMgr())
        mgr->menuShowClients(io, &mReceive);
    else
        io.writeString("No Subcription Manager.\n");
    return true;
}

bool CRCLRemoteAuxCtrl::menuClearAllLocks(CMenuCallbacks& io) {
    // Releases every lock, whichever client holds it.
    clearAllAuxBusLocks();
    io.writeString("All Aux Bus remote locks cleared.\n");
    return true;
}

bool CRCLRemoteAuxCtrl::menuShowLocks(CMenuCallbacks& io, int suite) {
    char line[64];
    std::snprintf(line, sizeof line, "Locks for suite %d:\n", suite + 1);
    std::string out = line;
    out += "Aux Bus     Lock           Aux Bus     Lock           Aux Bus     Lock\n";
    for (unsigned short d = 0; d < kNumDests; ++d) {
        std::snprintf(line, sizeof line, "  %02d      ", d + 1);
        out += line;
        const uint32_t owner = getAuxBusLock(d, suite);
        // Tested before the owner, because a missing bus also reads as owner 0 and would be shown
        // as not locked.
        if (!isAuxBusRouterControl(d, suite)) {
            out += "Switcher       ";
        } else if (owner == 0) {
            out += "Not Locked     ";
        } else {
            char addr[17];
            CReceiveServer::getInetAddr(addr, plat::netToHost32(owner));
            // Padded to 15 characters, the width of the two fixed texts, to keep the columns in
            // line.
            std::snprintf(line, sizeof line, "%-15s", addr);
            out += line;
        }
        // Three buses make a row: the line ends after index 2, which is bus 03, then after bus 06
        // and so on.
        out += d % 3 == 2 ? "\n" : "  ";
    }
    io.writeString(out.c_str());
    return true;
}
