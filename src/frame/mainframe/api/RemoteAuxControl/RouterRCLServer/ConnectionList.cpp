/*
 * Turns panel events, file messages and E-MEM callbacks into work on a table of router memory
 * registers. Learns and loads fill mRegisters under mDataLock. Recalls normally pass through a
 * queue guarded by mMutex: pushRecallRegister adds a request and doRMEMRecall, stepped by the
 * recall thread, hands it to recallRegister, which updates the enables and sends the takes. The
 * names list has its own lock, taken after mDataLock is released, so the two are not held together
 * here. Changes set a dirty flag that the file operations poll through processMsg. The constructor
 * creates the thread but activate must start it.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/FrameMsgValue.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterSource.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/Thread.h"

namespace {

constexpr const char* kSectionID = "1";

// The register the file operations name in a message's second value,
// whichever integer kind it came as.
long rmemRegisterOfValue2(const CFrameMsg& msg) {
    return unsignedOrLongParamVal2(msg, -1);
}

unsigned rmemDocumentRegister(XMLNode& node) {
    return node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister().getRegister();
}

// Element numbers count from 0 while source numbers count from 1, so source 1 is kept as
// "RMemSrcEnable_0" and source 300 as "RMemSrcEnable_299". Changing either base would shift the
// sources of existing files.
std::string rmemElement(const char* base, unsigned i) {
    return base + std::to_string(i);
}

}  // namespace

// Repeats doRMEMRecall with an unlimited wait until that returns false, which happens once mEnd is
// set.
class CConnectionList::RecallThread : public CThread {
public:
    explicit RecallThread(CConnectionList& list)
        : CThread(pkRMEMRecallThread, kRMEMRecallThreadPriority, 0, 100000), mList(list) {}
    // The thread is stopped while the object is still a RecallThread. From a base class
    // destructor, virtual calls would no longer reach run and requestEnd.
    ~RecallThread() override { stop(); }
    void run() override {
        while (mList.doRMEMRecall(-1)) {
        }
    }

protected:
    void requestEnd() override {
        // mEnd is set before the events, so that a woken thread finds it true. mRecallEvent ends
        // the wait for a request in doRMEMRecall, and mStopEvent cuts short the wait between two
        // takes in pause.
        mList.mEnd = true;
        mList.mRecallEvent.setEvent();
        mList.mStopEvent.setEvent();
    }

private:
    CConnectionList& mList;
};

CDeviceID CConnectionList::deviceID() {
    return CDeviceID(static_cast<eRouterIDType>(0), kSuite1, static_cast<eEMemLevel>(0));
}

CConnectionList::CConnectionList(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                 CSystemConfig* config, CLogicalRouter* router, Frame frame)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemFeatureIF(did, "ConnectionList"),
      mpMap(map),
      mpConfig(config),
      mpRouterOverride(router),
      mFrame(std::move(frame)),
      mAutoRecall(kPIDAutoRecall, kCPLWritable, true, "AutoRecall"),
      mEnableAllSources(kPIDEnableAllSources, kCPLWritable, false, "EnableAllSources"),
      mPreviewRegister(kPIDPreviewRegister, kCPLWritable, false, "PreviewRegister"),
      mCurrentRegister(0),
      mpNames(std::make_unique<CParamList>(kLIDEMEMNames, 1, CCPLDeviceID(did.getID()))),
      mpNameItems{},
      mCurRegNum(kPIDCurRegNum, static_cast<eCPLWritability>(1), kUnspecifiedRegister, 0, 65535,
                 "CurRegNum"),
      mDataLock(false, nullptr),
      mRegisters(kNumRegisters),
      mMutex(false, nullptr),
      mRecallEvent(false, false, nullptr),
      mStopEvent(false, false, nullptr),
      mEnd(false) {
    mClassName = "CConnectionList";
    // A function given by the caller is kept, and the defaults fill in just the empty ones. They
    // capture this, so the object must stay at its address.
    if (!mFrame.take)
        mFrame.take = [this](unsigned short n, const std::string& name) {
            takeThroughAgent(n, name);
        };
    if (!mFrame.forceLoad)
        mFrame.forceLoad = [this](unsigned short reg) { forceLoadThroughFrame(reg); };
    eRouterIDType type{};
    SuiteIDType field{};
    eEMemLevel level{};
    did.decode(type, field, level);
    // The sublevel's device ID has the type and field of did but level 1, while deviceID() builds
    // one with level 0.
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, CDeviceID(type, field, static_cast<eEMemLevel>(1)), suite, map,
        getSysAgentPtr(suite), &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
    mpSublevel->setSublevelAcquired(true);
    mpThread = std::make_unique<RecallThread>(*this);
    if (mpMap) {
        mpMap->registerParamRef(did, &mAutoRecall, this);
        mpMap->registerParamRef(did, &mCurRegNum, this);
        // The two parameters registered this way are the ones setAbs handles itself, because a
        // change of either has further effects.
        mpMap->registerAppObjRef(did, &mEnableAllSources, this);
        mpMap->registerAppObjRef(did, &mPreviewRegister, this);
        mpMap->registerList(mpNames.get(), this);
        mpMap->regEventObjRef(did.getID(), this);
    }
    // A register that was never learned or loaded thus holds true and an empty name for each
    // source. Recalling it, which the E-MEM path does not prevent, can switch R-MEM enables on but
    // sends no take.
    for (Register& r : mRegisters)
        for (bool& e : r.enable)
            e = true;
    for (unsigned short i = 0; i < kNumSources; ++i)
        mWorkEnable[i] = true;
    registerListItemPrototype<CListItemEMEMNames>();
    {
        CParamListLock lock(*mpNames);
        for (unsigned short r = 0; r < kNumNameItems; ++r) {
            // The pointer insert returns is kept, so the rest of the class reaches an item by
            // register number without a search. These pointers rely on the items staying in the
            // list.
            CListItemEMEMNames item;
            item.setReg(r);
            mpNameItems[r] = static_cast<CListItemEMEMNames*>(mpNames->insert(0, &item));
        }
    }
    for (bool& e : mEmpty)
        e = true;
    for (auto& d : mDirty)
        d = 0;
    // From here on the router, and then the mailbox, can reach this object, so whatever their
    // calls read has to be set up above.
    if (CLogicalRouter* r = this->router())
        r->setConnectionList(suite, this);
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
    open();
}

CConnectionList::~CConnectionList() {
    // The thread goes first, since a running recall uses the router, the configuration and the
    // register table. The router and the map drop their references next, before the members are
    // destroyed.
    stop();
    if (CLogicalRouter* r = router())
        r->clearConnectionList(getFeatureSuiteID(), this);
    if (mpMap) {
        const CDeviceID did = getDevice();
        mpMap->unregisterMailBoxAppRef(did.getID());
        mpMap->unregEventObjRef(did.getID());
        mpMap->unregisterList(mpNames.get());
        for (PIDType pid :
             {kPIDAutoRecall, kPIDCurRegNum, kPIDEnableAllSources, kPIDPreviewRegister})
            mpMap->unregisterAppObjRef(pid, did);
    }
    // Undoes the registration made in processMsg on kIOCOpTypeIOCReadySet. It has to happen while
    // mpSublevel still owns the object.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// The result may be null, and callers check it before use.
CLogicalRouter* CConnectionList::router() const {
    return mpRouterOverride ? mpRouterOverride : CLogicalRouter::getInstance();
}

bool CConnectionList::isNamesList(const CParamListBase* list) const {
    return list == mpNames.get();
}

void CConnectionList::open() {
    // The waiting requests live in a bounded queue; nothing can fail here.
    CSyncLock guard(mMutex);
    // The queue can reach kMaxWaitingRecalls + 1 entries, see pushRecallRegister, so with this
    // reserve a push does not reallocate.
    mWaiting.reserve(kMaxWaitingRecalls + 1);
}

void CConnectionList::activate(SuiteIDType suite) {
    if (mpThread->isRunning())
        return;
    // Must be cleared before the start, or the first doRMEMRecall would return false and the
    // thread would end at once.
    mEnd = false;
    mpThread->start();
    reportLine(kReportInformation, "RMEM recall thread started for Suite %d\n",
               static_cast<int>(suite) + 1);
}

void CConnectionList::stop() {
    // requestEnd left mEnd true. It is cleared after the thread has stopped, because doRMEMRecall,
    // recallRegister and pause all give up while it is set and could not be stepped by hand.
    if (mpThread && mpThread->stop())
        mEnd = false;
}

// ---- panel events and sets

unsigned short CConnectionList::registerOfEvent(const CpiEventData& event, bool& ok) const {
    const unsigned char* data = event.getVal(nullptr);
    const unsigned long size = event.getExtraDataSize();
    // The caller must look at ok, because the 0 returned on failure is also a valid register
    // number.
    ok = data != nullptr && size > 0;
    if (!ok)
        return 0;
    if (size == 1)
        return data[0];
    // Two bytes are read high byte first: 0x00 0x2A gives 42, and 0x03 0xFF gives 3 * 256 + 255 =
    // 1023, the unspecified register. Bytes after the second are ignored.
    return static_cast<unsigned short>(data[0] << 8 | data[1]);
}

// A learn is carried out at once on the calling thread. A recall is queued, because its takes are
// spaced out in time and would hold up the caller.
void CConnectionList::enjoyEvent(CpiEventData& event) {
    const EIDType eid = static_cast<EIDType>(event.getEid());
    if (eid != kEIDLearn && eid != kEIDRecall)
        return;
    bool ok = false;
    const unsigned short reg = registerOfEvent(event, ok);
    if (!ok) {
        reportLine(kReportWarning, "R-Mem: Invalid data pointer from CpiEventData!\n");
        return;
    }
    if (eid == kEIDLearn) {
        // Registers 100 and above have no storage.
        if (!isRMemRegister(reg)) {
            reportLine(kReportWarning,
                       "R-Mem: Specified register number is greater than number of registers.\n");
            return;
        }
        learnRegister(reg);
        mCurRegNum = reg;
        return;
    }
    // 1023 would fail the range test below as well. Testing it first gives it a message of its
    // own.
    if (isUnspecifiedRegister(reg)) {
        reportLine(kReportWarning, "R-Mem: '.' operator illegal for recall register.\n");
        return;
    }
    if (!isRMemRegister(reg)) {
        reportLine(kReportWarning,
                   "R-Mem: Specified register number is greater than number of registers.\n");
        return;
    }
    if (!isEmpty(reg)) {
        mCurRegNum = reg;
        Recalldata request;
        request.reg = reg;
        request.preview = isPreviewRegister() ? 1 : 0;
        pushRecallRegister(request);
        return;
    }
    // This asks for the register's file but queues no recall, and doLoad does not queue one
    // either, so the register has to be recalled again once it is loaded.
    mFrame.forceLoad(reg);
    reportLine(kReportWarning, "R-Mem: Specified register is empty.\n");
}

// Returns 0 for another device and 1 for this one, even when the parameter has no case here.
short CConnectionList::setAbs(CPISetData& msg) {
    if (msg.getDevice() != getDevice().getID())
        return 0;
    switch (msg.getPID()) {
        case kPIDPreviewRegister: {
            const bool on = msg.getVal(false);
            mPreviewRegister = on;
            if (!on) {
                // The work values return to the current register; the router
                // stays as it is.
                Recalldata request;
                request.reg = mCurrentRegister.load();
                request.loadOnly = 1;
                // Runs directly on the calling thread. With loadOnly set, recallRegister leaves
                // each source before the take and its pause, so the call does not wait 50 ms for
                // each source.
                recallRegister(request);
                mCurRegNum = mCurrentRegister.load();
            }
            break;
        }
        case kPIDEnableAllSources: {
            const bool on = msg.getVal(false);
            mEnableAllSources = on;
            setAllEnables(on);
            break;
        }
        default:
            break;
    }
    return 1;
}

// The result tells whether the list is this object's names list, not whether something changed: an
// item of another type or with a register above 100 is ignored and still gives true.
bool CConnectionList::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (!isNamesList(list))
        return false;
    auto* item = dynamic_cast<CListItemEMEMNames*>(msg.getItemHandle());
    if (item == nullptr || item->getReg() >= kNumNameItems)
        return true;
    const unsigned reg = static_cast<unsigned>(item->getReg());
    {
        CParamListLock lock(*mpNames);
        bool changed = mpNameItems[reg]->setName(item->getName());
        // The |= form runs both setters. With || the comment would be skipped whenever the name
        // had changed.
        changed |= mpNameItems[reg]->setComment(item->getComment());
        if (changed)
            mpNames->listHasChanged();
    }
    // setRegDirty takes the list lock itself, so it is called after the block above has released
    // it.
    setRegDirty(reg);
    return true;
}

// ---- learn and recall

bool CConnectionList::learnRegister(unsigned short reg) {
    if (!isRMemRegister(reg))
        return false;
    CLogicalRouter* rt = router();
    CRouterSourceList* sources = rt ? rt->getRouterSourceList() : nullptr;
    const bool autoRecall = isAutoRecall();
    bool wasEmpty = false;
    {
        CSyncLock guard(mDataLock);
        Register& r = mRegisters[reg];
        for (unsigned short n = 1; n <= kNumSources; ++n) {
            const unsigned i = n - 1u;
            if (!mpConfig || !mpConfig->isSourceConnectedToRouter(n)) {
                mWorkEnable[i] = false;
                mWorkName[i].clear();
            } else {
                const bool enabled = sources && sources->getRouterRmemEnable(n);
                // With AutoRecall off the stored enable is false even for an enabled source, but
                // the source's name is still kept.
                mWorkEnable[i] = autoRecall && enabled;
                mWorkName[i] = enabled ? rt->getRouterSourceName(n) : std::string();
            }
            r.enable[i] = mWorkEnable[i];
            r.name[i] = mWorkName[i];
        }
        // The old flag is read and cleared under one hold of the lock, so of two learns at the
        // same time just one sees the register as empty and gives it the default name.
        wasEmpty = mEmpty[reg];
        mEmpty[reg] = false;
    }
    if (wasEmpty) {
        char name[8];
        // Register 7 becomes "R07". Only a register that was empty gets this name, so learning
        // again over a filled one keeps the name a user gave it.
        std::snprintf(name, sizeof name, "R%02u", static_cast<unsigned>(reg));
        CParamListLock lock(*mpNames);
        bool changed = mpNameItems[reg]->setName(std::string(name));
        changed |= mpNameItems[reg]->setRegisterValidity(true);
        if (changed)
            mpNames->listHasChanged();
    }
    setRegDirty(reg);
    return true;
}

// Walks the sources in order and filters each one: connection, enable, on-air protection, empty
// name. What remains is written as a preview name or sent as a take. Work names are updated before
// the later filters, so they follow the register even where no take goes out.
void CConnectionList::recallRegister(Recalldata request) {
    if (!isRMemRegister(request.reg))
        return;
    // A preview leaves mCurrentRegister alone so that setAbs can go back to it. After a recall of
    // 5 and a preview of 8, CurRegNum is 8 and mCurrentRegister still 5; switching the preview off
    // sets CurRegNum to 5 again.
    if (!request.preview)
        mCurrentRegister = request.reg;
    CLogicalRouter* rt = router();
    CRouterSourceList* sources = rt ? rt->getRouterSourceList() : nullptr;
    if (!mpConfig || !sources)
        return;
    const bool autoRecall = isAutoRecall();
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        if (mEnd.load())
            return;
        if (!mpConfig->isSourceConnectedToRouter(n))
            continue;
        const unsigned i = n - 1u;
        std::string name;
        bool enable = false;
        {
            // A learn or load of this list waits for the copy, and the
            // takes go out without the lock.
            CSyncLock guard(mDataLock);
            enable = mRegisters[request.reg].enable[i];
            name = mRegisters[request.reg].name[i];
            if (autoRecall)
                mWorkEnable[i] = enable;
            mWorkName[i] = name;
        }
        // With AutoRecall on, the stored enable is written to the router source and decides
        // whether to go on. With it off, the router source's present enable decides and is left
        // unchanged.
        if (autoRecall) {
            sources->setRouterRmemEnable(n, enable);
            if (!enable)
                continue;
        } else if (!sources->getRouterRmemEnable(n)) {
            continue;
        }
        // Protection holds back the preview name and the take, but not the enable and work name
        // already set above.
        if (getRouterProtectLevelFortheSrc(n) == kRouterProtectOnAir && mpConfig->isSourceOnAir(n))
            continue;
        if (name.empty())
            continue;
        if (request.preview) {
            mpConfig->setRouterPvwName(n, name);
            continue;
        }
        // The connection is tested again for each source, because it can be lost during a long
        // recall.
        if (request.loadOnly || !rt->isConnected())
            continue;
        // A register with a name for all 300 sources takes at least about 300 * 50 ms = 15 s,
        // which is why mEnd is tested at every source.
        mFrame.take(n, name);
        // The router is not flooded: one take each 50 ms.
        if (!pause(kTakeSpacingMs))
            return;
    }
}

bool CConnectionList::pause(long ms) {
    // The wait's result is not needed: mEnd alone tells a stop from an elapsed time.
    mStopEvent.lock(ms);
    return !mEnd.load();
}

// Returns false and queues nothing while the router is missing or not connected.
bool CConnectionList::pushRecallRegister(Recalldata request) {
    CLogicalRouter* rt = router();
    if (!rt || !rt->isConnected())
        return false;
    {
        CSyncLock guard(mMutex);
        // The oldest request is dropped once more than 10 are waiting. At 10 the new one makes 11;
        // at 11 the front goes first and the size stays 11.
        if (mWaiting.size() > kMaxWaitingRecalls)
            mWaiting.erase(mWaiting.begin());
        mWaiting.push_back(request);
    }
    // Set after the request is in the queue, so that the woken thread finds it there.
    mRecallEvent.setEvent();
    return true;
}

size_t CConnectionList::waitingRecalls() const {
    CSyncLock guard(mMutex);
    return mWaiting.size();
}

// Takes at most one request per call. True with nothing recalled is possible, for example when the
// wait runs out.
bool CConnectionList::doRMEMRecall(long waitMs) {
    Recalldata request;
    for (;;) {
        if (mEnd.load())
            return false;
        {
            CSyncLock guard(mMutex);
            // The queue is looked at before waiting, since one event can stand for several pushes.
            // The request is copied and removed under the lock but carried out without it, so new
            // requests can be queued during a recall.
            if (!mWaiting.empty()) {
                request = mWaiting.front();
                mWaiting.erase(mWaiting.begin());
                break;
            }
        }
        if (!mRecallEvent.lock(waitMs))
            return !mEnd.load();
    }
    CLogicalRouter* rt = router();
    // The connection may have gone while the request waited. The request is then dropped, not put
    // back.
    if (rt && rt->isConnected())
        recallRegister(request);
    return !mEnd.load();
}

// Changes the router's own enables. The work values and the stored registers keep theirs until a
// learn, load or recall.
void CConnectionList::setAllEnables(bool on) {
    CLogicalRouter* rt = router();
    CRouterSourceList* sources = rt ? rt->getRouterSourceList() : nullptr;
    if (!mpConfig || !sources)
        return;
    for (unsigned short n = 1; n <= kNumSources; ++n)
        if (mpConfig->isSourceConnectedToRouter(n))
            sources->setRouterRmemEnable(n, on);
}

// 1023 counts as not empty, while other numbers from 100 up count as empty, so callers that must
// refuse 1023 need their own test.
bool CConnectionList::isEmpty(unsigned reg) const {
    if (isUnspecifiedRegister(reg))
        return false;
    if (!isRMemRegister(reg))
        return true;
    CSyncLock guard(mDataLock);
    return mEmpty[reg];
}

// One end out of range cancels the whole call. The stored enables and names stay in mRegisters
// until a learn or load overwrites them; the flag is what marks the register as empty.
void CConnectionList::clearRMEMReg(unsigned first, unsigned last) {
    if (!isRMemRegister(first) || !isRMemRegister(last))
        return;
    {
        CSyncLock guard(mDataLock);
        for (unsigned r = first; r <= last; ++r)
            mEmpty[r] = true;
    }
    clearRmemNameInfo(first, last);
}

// The end is cut to 100, the last item of the names list, so unlike clearRMEMReg this also accepts
// register 100.
void CConnectionList::clearRmemNameInfo(unsigned first, unsigned last) {
    if (last >= kNumNameItems)
        last = kNumNameItems - 1u;
    CParamListLock lock(*mpNames);
    bool changed = false;
    for (unsigned r = first; r <= last; ++r) {
        changed |= mpNameItems[r]->setName(std::string());
        changed |= mpNameItems[r]->setComment(std::string());
        changed |= mpNameItems[r]->setRegisterValidity(false);
    }
    if (changed)
        mpNames->listHasChanged();
}

void CConnectionList::setRegDirty(unsigned reg) {
    if (reg >= kNumNameItems)
        return;
    mDirty[reg] = 1;
    CParamListLock lock(*mpNames);
    if (mpNameItems[reg]->setRegisterValidity(true))
        mpNames->listHasChanged();
}

bool CConnectionList::isRMemRegisterChanged(unsigned reg) {
    // The exchange reads and clears the flag in one step, so a change made just afterwards sets it
    // again and is not lost. A second call without a new change gives false. The range test must
    // come first, as it guards the index.
    return reg < kNumNameItems && mDirty[reg].exchange(0) != 0;
}

// Gives -1 without a source list or for a source number out of range, and 1023 when several suites
// are in use and this suite has not acquired the source.
int CConnectionList::getRouterProtectLevelFortheSrc(unsigned short n) const {
    CLogicalRouter* rt = router();
    CRouterSourceList* sources = rt ? rt->getRouterSourceList() : nullptr;
    if (!sources || !CRouterSourceList::inRange(n))
        return -1;
    if (mpConfig && mpConfig->isMultisuites() && !sources->isAcquiredBy(getFeatureSuiteID(), n))
        return kUnspecifiedRegister;
    return sources->getRouterProtectLevelFortheSrc(n);
}

std::string CConnectionList::getStoredName(unsigned reg, unsigned short n) const {
    if (!isRMemRegister(reg) || !CRouterSourceList::inRange(n))
        return std::string();
    CSyncLock guard(mDataLock);
    // The returned copy is made before the guard releases the lock.
    return mRegisters[reg].name[n - 1];
}

bool CConnectionList::getStoredEnable(unsigned reg, unsigned short n) const {
    if (!isRMemRegister(reg) || !CRouterSourceList::inRange(n))
        return false;
    CSyncLock guard(mDataLock);
    return mRegisters[reg].enable[n - 1];
}

std::string CConnectionList::getItemName(unsigned reg) const {
    if (reg >= kNumNameItems)
        return std::string();
    CParamListLock lock(*mpNames);
    return mpNameItems[reg]->getName();
}

bool CConnectionList::isItemValid(unsigned reg) const {
    if (reg >= kNumNameItems)
        return false;
    CParamListLock lock(*mpNames);
    return mpNameItems[reg]->isValid();
}

// ---- the frame

void CConnectionList::takeThroughAgent(unsigned short n, const std::string& name) const {
    // The road of a panel's set of Name, and so the take's protection rule.
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CPISetData set(static_cast<PIDType>(CRouterSource::kPIDName),
                   CDeviceID(static_cast<eRouterIDType>(0), CSourceID(n)).getID(), kCpl2Absolute,
                   true);
    set.setVal(name);
    agent->setParamValue(set, getFeatureSuiteID(), kSurfaceA);
}

void CConnectionList::forceLoadThroughFrame(unsigned short reg) const {
    if (CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>())
        frame->forceFileLoad(kFileTypeRmem, getFeatureSuiteID(), reg);
}

// ---- files

bool CConnectionList::doSave(XMLNode& node) {
    const unsigned reg = rmemDocumentRegister(node);
    if (!isRMemRegister(reg))
        return false;
    reportLine(kReportInformation, "Saving R-Mem reg: %u File...\n", reg);
    {
        CSyncLock guard(mDataLock);
        const Register& r = mRegisters[reg];
        for (unsigned i = 0; i < kNumSources; ++i) {
            ParamBasicXML<bool> enable(node, rmemElement("RMemSrcEnable_", i), r.enable[i]);
            node << enable;
            ParamBasicXMLString name(node, rmemElement("RMemSrcName_", i), r.name[i]);
            node << name;
        }
    }
    {
        CParamListLock lock(*mpNames);
        node << *mpNameItems[reg];
    }
    reportLine(kReportInformation, "Save Complete\n");
    return true;
}

bool CConnectionList::doLoad(XMLNode& node, bool userFile) {
    const unsigned reg = rmemDocumentRegister(node);
    // Registers 100 and above have no storage: the file is refused.
    if (!isRMemRegister(reg)) {
        reportLine(kReportError,
                   "ERROR: R-Mem: register %u of a file is not an R-MEM register; not loaded\n",
                   reg);
        return false;
    }
    reportLine(kReportInformation, "Loading R-Mem reg: %u File...\n", reg);
    {
        CSyncLock guard(mDataLock);
        Register& r = mRegisters[reg];
        for (unsigned i = 0; i < kNumSources; ++i) {
            ParamBasicXML<bool> enable(node, rmemElement("RMemSrcEnable_", i), r.enable[i]);
            node >> enable;
            r.enable[i] = enable.mValue;
            ParamBasicXMLString name(node, rmemElement("RMemSrcName_", i), r.name[i]);
            node >> name;
            r.name[i] = name.mParam.mValue;
        }
        mEmpty[reg] = false;
    }
    {
        // The item is read into a temporary that starts with the present name and comment. The
        // list lock is therefore not held while the file is parsed, and the panels are told of at
        // most one change.
        CListItemEMEMNames read;
        {
            // A panel may be renaming the item meanwhile.
            CParamListLock lock(*mpNames);
            read.setName(mpNameItems[reg]->getName());
            read.setComment(mpNameItems[reg]->getComment());
        }
        node >> read;
        CParamListLock lock(*mpNames);
        bool changed = mpNameItems[reg]->setName(read.getName());
        changed |= mpNameItems[reg]->setComment(read.getComment());
        changed |= mpNameItems[reg]->setRegisterValidity(true);
        if (changed)
            mpNames->listHasChanged();
    }
    // A user file's register is written to its non-volatile file too.
    if (userFile)
        setRegDirty(reg);
    reportLine(kReportInformation, "Load Complete\n");
    return true;
}

bool CConnectionList::saveSection(XMLNode& node) {
    SectionHeaderXML header(node, kSection, kSectionID);
    node << header;
    if (header.getNode().isEmpty())
        return false;
    return doSave(header.getNode());
}

bool CConnectionList::loadSection(XMLNode& node, bool userFile) {
    SectionHeaderXML header(node, kSection, kSectionID);
    node >> header;
    if (header.getNode().isEmpty()) {
        reportLine(kReportError, "ERROR: R-Mem: the file has no %s section\n", kSection);
        return false;
    }
    return doLoad(header.getNode(), userFile);
}

// For the operations handled here, kIOCSuccess says that the message was dealt with; whether a
// save or load worked is in the message's operation success.
eIOCReturnType CConnectionList::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag: {
            const long reg = rmemRegisterOfValue2(msg);
            // Asking also clears the flag. A negative register number is answered as unchanged.
            msg.setParamVal1(reg >= 0 && isRMemRegisterChanged(static_cast<unsigned>(reg)));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave: {
            XMLNode* node = msg.getXmlNode();
            if (node == nullptr) {
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            const unsigned reg = rmemDocumentRegister(*node);
            if (isEmpty(reg)) {
                // The file layer takes this as "nothing to keep".
                msg.setParamVal2(true);
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            msg.setOperationSuccess(saveSection(*node));
            return kIOCSuccess;
        }
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            XMLNode* node = msg.getXmlNode();
            // Only a user load passes true. A register read from its non-volatile file is not
            // marked dirty, or the next dirty test would have it written straight back.
            msg.setOperationSuccess(
                node && loadSection(*node, msg.getOperationType() == kIOCOpTypeUserLoad));
            return kIOCSuccess;
        }
        case kIOCOpTypeIOCReadySet: {
            // The sublevel's own answer is returned. A refused registration is reported but does
            // not change it.
            const eIOCReturnType result = mpSublevel->processMsg(msg);
            if (!CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
                reportLine(kReportError,
                           "R-Mem: the suite's E-MEM did not take the router memory sublevel\n");
            return result;
        }
        case kIOCOpClearRegister: {
            // Both start at -1, which the test below refuses. Values 10 and 12 clear registers 10,
            // 11 and 12; a refused range clears nothing and is still answered as a success.
            long first = -1;
            long last = -1;
            msg.getParamVal1(first);
            msg.getParamVal2(last);
            if (first >= 0 && last >= first && isRMemRegister(static_cast<unsigned>(first)) &&
                isRMemRegister(static_cast<unsigned>(last)))
                clearRMEMReg(static_cast<unsigned>(first), static_cast<unsigned>(last));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpIsRegisterEmpty: {
            long reg = -1;
            msg.getParamVal1(reg);
            // The range test comes before isEmpty, so 1023 is answered as empty here although
            // isEmpty itself says false.
            msg.setParamVal2(reg < 0 || !isRMemRegister(static_cast<unsigned>(reg)) ||
                             isEmpty(static_cast<unsigned>(reg)));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// ---- E-MEM: an E-MEM register keeps the R-MEM register it recalls

void CConnectionList::learnRegister(CKfLearnSubOp& op) {
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn) {
        if (op.isDiskLoadOperation())
            return;
        // During a preview CurRegNum shows the previewed register. It is set back first, so that
        // the E-MEM register stores the one last recalled for real.
        if (isPreviewRegister())
            mCurRegNum = mCurrentRegister.load();
        mCurRegNum.learnRegister(op);
        const unsigned current = mCurrentRegister.load();
        if (current < kNumNameItems) {
            CParamListLock lock(*mpNames);
            mpNameItems[current]->setRegisterValidity(true);
            mpNames->listHasChanged();
        }
        return;
    }
    mCurRegNum.learnRegister(op);
}

void CConnectionList::recallRegister(const CKfCellID& cell) {
    mCurRegNum.recallRegister(cell);
    const unsigned short reg = mCurRegNum.getVal();
    // 1023, the parameter's default, means that the E-MEM register holds no R-MEM register, so
    // nothing is queued. Other numbers are range checked later by the queued recall.
    if (isUnspecifiedRegister(reg))
        return;
    Recalldata request;
    request.reg = reg;
    pushRecallRegister(request);
}

// Transfers and undos move just the CurRegNum reference; the contents of the R-MEM registers are
// not touched.
void CConnectionList::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mCurRegNum.xferRegister(from, to);
}

void CConnectionList::undoRegister(const CKfCellID& cell) {
    mCurRegNum.undoRegister(cell);
}

void CConnectionList::undoCWB() {
    mCurRegNum.undoCWB();
}

void CConnectionList::doEMemSave(XMLNode& node) {
    node << mCurRegNum;
}

void CConnectionList::doEMemLoad(XMLNode& node) {
    node >> mCurRegNum;
    // The R-MEM register the effect recalls is loaded now, so that it is
    // there when the effect recalls it.
    const CEMemRegisterID reg(rmemDocumentRegister(node));
    // Two kinds of register meet here: the document's number is an E-MEM register, and the value
    // stored for it is the R-MEM register to load.
    const unsigned rmem = mCurRegNum[reg];
    // The range test rules out 1023, and the empty test keeps a register already in memory from
    // being loaded over.
    if (isRMemRegister(rmem) && isEmpty(rmem))
        mFrame.forceLoad(static_cast<unsigned short>(rmem));
}

CEMemSublevel* CConnectionList::getEMemObject() {
    return mpSublevel.get();
}

// The stream operators drop the success result; code that needs it calls saveSection or
// loadSection.
XMLNode& operator<<(XMLNode& node, CConnectionList& list) {
    list.saveSection(node);
    return node;
}

XMLNode& operator>>(XMLNode& node, CConnectionList& list) {
    list.loadSection(node);
    return node;
}
