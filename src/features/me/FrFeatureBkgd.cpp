/*
 * Drives one background: its source bus, its effects send, its video processing, RGB corrector and
 * mask, and the parameters that go with them. Panel sets enter through setAbs() or setRel(),
 * change the bus and then walk on through the buses linked to it. Register work (learn, recall,
 * interpolate, undo, load, save) is fanned out to the same set of parts, and does nothing until
 * learnRegister() has seen register storage. Most paths that can change a part end in update(),
 * which derives the uncalibrated and asynchronized flags again. Loading a register file only marks
 * the register; the recall and interpolation paths pick that mark up before they rely on what they
 * remember of earlier recalls.
 */
#include "features/me/FrFeatureBkgd.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemLevel.h"
#include "features/me/DebugLogSrcSelect.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "features/me/SourceRulesPolicy.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "panellink/CPISetData.h"
#include "panellink/CPLScheduler.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {

bool isSourcePID(unsigned short pid) {
    return pid == CFrFeatureBus::kPIDBusSourceFront || pid == CFrFeatureBus::kPIDBusSourceBack;
}

}  // namespace

namespace {

// Turns a notification from an observed part into a call of the background's update(). It holds a
// plain reference, so it must not be notified once the background is gone; the background owns it
// and detaches it in its destructor.
class CBkgdUpdater : public Orbelin::Interface::ObserverIF {
public:
    explicit CBkgdUpdater(CFrFeatureBkgd& bkgd) : mBkgd(bkgd) {}
    void update() override { mBkgd.update(); }

private:
    CFrFeatureBkgd& mBkgd;
};

}  // namespace

// The video processing and the RGB corrector are both handed the address of the same
// mNearSourceAdjust, so they share one adjustment. The split assignments take their default from
// the device ID itself, because mLogical and mBkgd still hold placeholders (-1 and 0) while the
// members are being built.
CFrFeatureBkgd::CFrFeatureBkgd(CFrFeatureME* me, CDeviceID did, SuiteIDType suite,
                               CSourceRulesPolicy& policy, ObjMap* map, CBusLinkingIF* linking)
    : CFeatureBase(did, suite, kSurfaceA),
      CLinkableBus(linking),
      mpME(me),
      mpObjMap(map),
      mLogical(static_cast<eLogicalMEId>(-1)),
      mBkgd(static_cast<BkgdIDType>(0)),
      mPathGroup(did, suite, map, 0, -32768, 32767),
      mBus(did, suite, policy, map, this),
      mMaskGen(CDeviceID(did, static_cast<MaskIDType>(1)), suite, map, me),
      mSplitAssign(kPIDMESplitAssign, defaultPartitionAssigmentSplitMode(did), 0, 1,
                   "MESplitAssign"),
      mSplitLayeredAssign(kPIDMESplitLayeredAssign, defaultPartitionAssigmentSplitMode(did), 0, 1,
                          "MESplitLayeredAssign"),
      mRefVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mRefHOffset(&mRefVOffset, kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mSourceHold(kPIDSourceHold, false, "SourceHold"),
      mIsBusUncalibrated(kPIDIsBusUncalibrated, CBoolean(false), "IsBusUncalibrated"),
      mIsBusAsynchronized(kPIDIsBusAsynchronized, CBoolean(true), "IsBusAsynchronized"),
      mEfxSend(did, suite, map),
      mVideoProc(did, suite, map, me, &mNearSourceAdjust),
      mRGBCorrector(did, suite, map, &mNearSourceAdjust) {
    mClassName = "CFrFeatureBkgd";
    mEfxSend.setOwner(this);
    // The runs group values that interpolate() then handles in one call: path group and source
    // hold here, video processing with the corrector, and the mask. A parameter that is to be
    // interpolated with its group has to be added to the run here as well as to the register
    // operations.
    mHeadRun.add(mPathGroup);
    mHeadRun.addOne(mSourceHold);
    mVideoProc.addMembersTo(mVideoProcRun);
    mRGBCorrector.addValuesTo(mVideoProcRun);
    // A background's corrector is never a clip store bus's, whose enables
    // stay off: its enables are interpolated as they are, after its values.
    CRGBColorCorrectorParams& rgb = mRGBCorrector.params();
    for (CRegParamBool* enable : {&rgb.mRedOn, &rgb.mGreenOn, &rgb.mBlueOn})
        mVideoProcRun.addOne(*enable);
    mMaskRun.add(mMaskGen);
    setCopySwapFileOpsInfo(mCopySwapOps);
    // The processing amplifier's copy/swap section is named as its register
    // section.
    mVideoProc.setCopySwapFileOpsInfo(
        static_cast<CEMemRegDiskOpsIF&>(mVideoProc).getFeatureFileOps());
    eEMemLevel level;
    // Replaces the placeholders in mLogical and mBkgd. The bus ID below is computed from them, so
    // the decoding has to come first.
    did.decode(mLogical, mBkgd, level);
    // Without an M/E, or as a utility bus, the background interpolates and recalls its own bus;
    // otherwise the bus is left to the calls interpolateBus() and recallBus().
    mDrivenByMode = mpME != nullptr && !isUtilityBus();
    const unsigned short busId = CBusLinkingHelper::getBkgdBusId(mLogical, mBkgd);
    setBusIds(busId, busId);
    if (linking && busId != CBusLinkingIF::kNoBus)
        linking->setLinkableBus(busId, this);
    // Each parameter registered here is taken out again by its PID in the destructor, so a new one
    // needs an entry in both places.
    if (mpObjMap) {
        mpObjMap->registerParamRef(did, &mSourceHold, this);
        mpObjMap->registerParamRef(did, &mIsBusUncalibrated, this);
        mpObjMap->registerParamRef(did, &mIsBusAsynchronized, this);
        mpObjMap->registerParamRef(did, &mRefHOffset, this);
        mpObjMap->registerParamRef(did, &mRefVOffset, this);
        mpObjMap->registerParamRef(did, &mSplitAssign, this);
        mpObjMap->registerParamRef(did, &mSplitLayeredAssign, this);
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
        mpObjMap->regEventObjRef(did.getID(), this);
    }
    // A running effect on the M/E's partition boundary holds the split
    // assignments where they are.
    const auto running = [this] {
        // Looked up afresh on each check rather than once, since the answer depends on what is
        // running at that moment. No M/E, no boundary sublevel or a level that is not a CEMemLevel
        // counts as not running.
        CEMemSublevel* boundary = mpME ? mpME->getPartitionBoundarySublevel() : nullptr;
        const auto* level =
            boundary ? dynamic_cast<const CEMemLevel*>(boundary->getEMemLevelPtr()) : nullptr;
        return level && (level->isEffectRunning() || level->isEffectsDissolveRunning());
    };
    mSplitAssign.setRunningCheck(running);
    mSplitLayeredAssign.setRunningCheck(running);
    // Paths start on hold; updatePathOnHold() later replaces this with the state of the video
    // processing's own path group.
    mPathGroup.setPathOnHold(true);
    // Attached at the end of construction, so a notification finds the background complete when it
    // calls update().
    mpUpdater = std::make_unique<CBkgdUpdater>(*this);
    mVideoProc.addObserver(mpUpdater.get());
    mRGBCorrector.addObserver(mpUpdater.get());
    mRefVOffset.addObserver(mpUpdater.get());
    mRefHOffset.addObserver(mpUpdater.get());
}

CFrFeatureBkgd::~CFrFeatureBkgd() {
    // The observers go first: the updater refers to this object, and a part that notified it
    // during the teardown below would call update() on a half-dismantled background.
    mVideoProc.deleteObservers();
    mRGBCorrector.deleteObservers();
    mRefHOffset.deleteObservers();
    mRefVOffset.deleteObservers();
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    // The shared helper is told as well as the linking object given to the constructor, so that
    // neither keeps a pointer to this bus.
    CBusLinkingHelper::instance().nullifyLinkableBus(this);
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        // The same seven parameters that the constructor registered, here by PID. One left out
        // would leave the map with a reference to a destroyed member.
        for (unsigned short pid : {kPIDSourceHold, kPIDIsBusUncalibrated, kPIDIsBusAsynchronized,
                                   kPIDReferenceHorizontalOffset, kPIDReferenceVerticalOffset,
                                   kPIDMESplitAssign, kPIDMESplitLayeredAssign})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregEventObjRef(did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
}

// Works from the device ID alone, because the constructor calls it before its own members are
// decoded. For an M/E background device, numbers 2, 3 and 5 give 1 and the others 0: background 3
// starts with 1, background 4 with 0. A device of another type gives 0.
short CFrFeatureBkgd::defaultPartitionAssigmentSplitMode(CDeviceID did) {
    if (did.decodeType() != static_cast<unsigned>(kDIDMEBkgd))
        return 0;
    eLogicalMEId me{};
    BkgdIDType bkgd{};
    eEMemLevel level{};
    did.decode(me, bkgd, level);
    const int b = static_cast<int>(bkgd);
    return b == 2 || b == 3 || b == 5 ? 1 : 0;
}

// Copies the path type from the video processing's path group to the background's own, which is
// the one registered and recalled as mPathGroup.
void CFrFeatureBkgd::updatePathType() {
    mPathGroup.setPathType(mVideoProc.getPathGroup().getPathType());
}

void CFrFeatureBkgd::updatePathOnHold() {
    mPathGroup.setPathOnHold(mVideoProc.getPathGroup().isHoldOn());
}

bool CFrFeatureBkgd::isSplit() const {
    return mpME && mpME->isMESplit();
}

// Tells whether the slot may go from the old source to the new one. Both logical sources are
// translated by getEngSource() before the resources are asked, so the check is made on the
// translated sources and not on the panel's numbers. With re-entries allowed on the bus, or with
// no resources service registered, the change is accepted unasked.
bool CFrFeatureBkgd::isChangeOK(ePhysicalMEId slot, unsigned short oldLogical,
                                unsigned short newLogical) const {
    if (mBus.isReentriesAllowed())
        return true;
    CMEResourcesIF* resources = CServiceRegistry::instance().find<CMEResourcesIF>();
    return resources == nullptr ||
           resources->isMESourceChangeOK(slot, mBus.getEngSource(oldLogical),
                                         mBus.getEngSource(newLogical));
}

// ---- panel sets

short CFrFeatureBkgd::setAbs(CPISetData& set) {
    // Handles a panel set in three stages: a source set is checked for range, then queued if it is
    // not yet field accurate, and otherwise carried out by selectSource(). While the background is
    // not acquired, a field accurate set changes nothing and is answered with success.
    short result = kCPLSetSuccess;
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (isSourcePID(pid)) {
        // A source no bus can show is refused at once, so the panel's
        // answer says so instead of a success for a set that will fail.
        if (!CFrFeatureBus::isSource(set.getVal(static_cast<unsigned short>(0))))
            return kCPLSetConstrained;
        // A set that is not field accurate is handed to the agent's queue and the call ends here,
        // so success means queued and not switched. Without an agent, or if the queue refuses it,
        // the answer is unsupported.
        if (!set.isFieldAccurate()) {
            CAgent* agent = getSysAgentPtr();
            return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetUnsupported;
        }
    }
    if (isAcquired()) {
        if (isSourcePID(pid))
            result = selectSource(set, pid == CFrFeatureBus::kPIDBusSourceFront);
        else
            reportLine(kReportError,
                       "Unsupported CFrFeatureBkgd::setAbs() call. Device=%lu, PID=%u\n",
                       getDevice().getID(), static_cast<unsigned>(pid));
    }
    update();
    return result;
}

// Carries out a source set on one side of the bus. The former source is read before anything
// changes, because the re-entry check, the machine control and the log need it afterwards. A
// refused change still goes through the hold, machine control and log steps below; the bus then
// still shows the former source, so machine control is given the same source twice.
short CFrFeatureBkgd::selectSource(CPISetData& set, bool front) {
    const unsigned short former = front ? mBus.hcBusSourceFront() : mBus.hcBusSourceBack();
    const unsigned short requested = set.getVal(static_cast<unsigned short>(0));
    short result;
    if (isChangeOK(static_cast<ePhysicalMEId>(mPhysicalME), former, requested)) {
        // A choice made here replaces one made by E-MEM, so the marks that would make this bus
        // ignore a master's next change are dropped before the change.
        setEMemSourceSelection(false);
        result = front ? changeSourceFront(set) : changeSourceBack(set);
        // A test aid, active only with gSourceSelectTest: front selections are expected to step
        // through 1 to 5 and round again. Former 3 expects 4, former 5 expects 1; anything else is
        // reported as missed. The result of the set is not affected.
        if (front && gSourceSelectTest && former >= 1 && former <= 5 &&
            requested != (former == 5 ? 1 : former + 1)) {
            reportLine(kReportError, "CFrFeatureBkgd::setAbs - Missed Source select!!!\n");
            reportLine(kReportError,
                       "CFrFeatureBkgd::setAbs - Former source = %d, Latter source = %d\n",
                       static_cast<int>(former), static_cast<int>(requested));
        }
    } else {
        result = kCPLSetMEReEntryNotAllowed;
        reportLine(kReportError,
                   "CFrFeatureBkgd::setAbs: %s-ReEntry detected and not allowed.\nSource "
                   "Selection ignored(%d).\n",
                   front ? "kPIDBusSourceFront" : "kPIDBusSourceBack", static_cast<int>(requested));
    }
    if (front) {
        mBus.notifyMachineControl(former, mBus.hcBusSourceFront(), set.getSurfaceIdx());
        mBus.setHoldSourceFront();
    } else {
        mBus.setHoldSourceBack();
    }
    CDebugLogSrcSelect::instance().reportEvent(
        front ? "setPID BusSourceFront" : "setPID BusSourceBack",
        result == kCPLSetSuccess ? kSrcSelect : kSrcSelectAnomaly, getDevice().getID(), former,
        requested, result);
    return result;
}

// Turns a relative source set into an absolute one and passes it to setAbs(), so the same range
// check, queueing and re-entry test apply. The step is read as a signed short, which is what lets
// a set go downwards.
short CFrFeatureBkgd::setRel(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (!isAcquired())
        return kCPLSetSuccess;
    if (isSourcePID(pid)) {
        CPISetData abs(set);
        abs.setFlags(kCpl2Absolute);
        const bool front = pid == CFrFeatureBus::kPIDBusSourceFront;
        const unsigned short current = front ? mBus.hcBusSourceFront() : mBus.hcBusSourceBack();
        abs.setVal(adjustForReentry(current, set.getVal(static_cast<short>(0)),
                                    static_cast<ePhysicalMEId>(mPhysicalME)));
        setAbs(abs);
    }
    update();
    return kCPLSetSuccess;
}

// Finds the source a relative step should land on, passing over those the re-entry check refuses.
// With current 10 and step 1, if 11 is refused and 12 is accepted, the result is 12; if no source
// up to the end of the range is accepted, the result is 10 again. The sum is cut to 16 bits, so 0
// with step -1 becomes 65535, which is then judged by isSource() like any other number.
unsigned short CFrFeatureBkgd::adjustForReentry(unsigned short current, short step,
                                                ePhysicalMEId slot) const {
    unsigned short candidate = static_cast<unsigned short>(current + step);
    if (mBus.isReentriesAllowed())
        return candidate;
    // A first candidate outside the source range is left for the absolute
    // set to refuse; the search never wraps to the other end.
    if (!CFrFeatureBus::isSource(candidate))
        return candidate;
    // Only the first candidate uses the full step; from there the search goes one source at a
    // time. Current 10 with step 5 tries 15, 16, 17 and so on. A step of 0 first tries the current
    // source itself and then searches downwards.
    const int direction = step < 1 ? -1 : 1;
    while (CFrFeatureBus::isSource(candidate)) {
        if (isChangeOK(slot, current, candidate))
            return candidate;
        candidate = static_cast<unsigned short>(candidate + direction);
    }
    return current;
}

// ---- source changes

short CFrFeatureBkgd::changeSide(CPISetData& set, bool front, CLinkWalk& walk, int depth) {
    // Changes one side of this bus and then drives its slaves, which come back here through
    // follow(), one level deeper. If the change fails, the walk stops at this bus and its slaves
    // are left alone. The same walk object is passed down through the whole chain.
    const short result = mBus.PerformSourceChange(set);
    if (result != kCPLSetSuccess)
        return result;
    // The source rules are run only if the side that changed is the selected one. A front change
    // with the front selected compares true with false and runs them; with the back selected it
    // compares true with true and does not.
    if (front != mBus.isBackSourceSelected())
        mBus.checkAndActuateSourceRules(set);
    // Read back from the bus rather than taken from the set, so the slaves follow what the bus now
    // holds.
    const unsigned short source = front ? mBus.hcBusSourceFront() : mBus.hcBusSourceBack();
    forEachSlave(walk, depth, [&](CLinkableBus& slave) {
        // Cleared before the slave is asked to follow; left set, the mark would make follow() skip
        // this change.
        slave.setEMemSourceSelection(false);
        if (front)
            slave.followFront(source, walk, depth + 1);
        else
            slave.followBack(source, walk, depth + 1);
    });
    return result;
}

// Starts a front change at this bus as the head of the chain, with the source rules lock held
// until the whole chain has been driven. When all bus links are inhibited, only this bus changes,
// under the same rule about the selected side as in changeSide().
short CFrFeatureBkgd::changeSourceFront(CPISetData& set) {
    CSourceRulesPolicy::CLock lock;
    CLinkWalk walk(this);
    if (isInhibitingAllBusLinks()) {
        const short result = mBus.PerformSourceChange(set);
        if (result == kCPLSetSuccess && !mBus.isBackSourceSelected())
            mBus.checkAndActuateSourceRules(set);
        return result;
    }
    return changeSide(set, true, walk, 0);
}

short CFrFeatureBkgd::changeSourceBack(CPISetData& set) {
    CSourceRulesPolicy::CLock lock;
    CLinkWalk walk(this);
    if (isInhibitingAllBusLinks()) {
        const short result = mBus.PerformSourceChange(set);
        if (result == kCPLSetSuccess && mBus.isBackSourceSelected())
            mBus.checkAndActuateSourceRules(set);
        return result;
    }
    return changeSide(set, false, walk, 0);
}

// Makes this bus follow a master, if its link allows it. The master's source is translated through
// the link, and 0 means there is nothing to follow with. The bus also stays put when links are
// disabled or not assigned, when it has no substitution table, when E-MEM chose this side's
// source, or when the bus is held and the hold inhibits links.
void CFrFeatureBkgd::follow(unsigned short masterSource, bool front, CLinkWalk& walk, int depth) {
    const unsigned short linked = getLinkedSourceId(masterSource);
    const bool emem = front ? isEMemSetSourceFrontSelection() : isEMemSetSourceBackSelection();
    const bool follows = isLinkEnabled() && areBusLinksAssigned() &&
                         getSubstitutionTable() != CBusLinkingIF::kNoTable && linked != 0 &&
                         !emem && (!mBus.isBusHeld() || !isBusHoldInhibitingAllBusLinks());
    if (follows) {
        CPISetData set(static_cast<PIDType>(front ? CFrFeatureBus::kPIDBusSourceFront
                                                  : CFrFeatureBus::kPIDBusSourceBack),
                       getDevice().getID(), kCpl2Absolute, false);
        set.setVal(linked);
        // The set goes straight to changeSide(), within the change already under way, and so
        // carries the mark that setAbs() would otherwise ask for.
        set.setFieldAccurate(true);
        if (CAgent* agent = getSysAgentPtr())
            set.setControlPointID(agent->getLocalConnectionCPID(getFeatureSuiteID()));
        changeSide(set, front, walk, depth);
    }
    // Cleared whether or not the bus followed, so an E-MEM choice withstands one change of the
    // master and the next one takes effect.
    if (front)
        setEMemSourceFrontSelection(false);
    else
        setEMemSourceBackSelection(false);
}

void CFrFeatureBkgd::followFront(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, true, walk, depth);
}

void CFrFeatureBkgd::followBack(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, false, walk, depth);
}

// Drives the slaves for a source this bus already has; the bus itself is not changed. The slaves
// start at depth 1, the same as when changeSide() drives them from the head of a chain.
void CFrFeatureBkgd::driveLinkedBuses(unsigned short source, bool front, bool clearEMemSelections,
                                      bool splitHint) {
    if (isInhibitingAllBusLinks() || getSubstitutionTable() == CBusLinkingIF::kNoTable)
        return;
    // Split, this M/E's own backgrounds follow its transitions, not its links.
    const bool skipSameME = isSplit() || splitHint;
    CLinkWalk walk(this);
    forEachSlave(walk, 0, [&](CLinkableBus& slave) {
        if (skipSameME && slave.isBkgd() && slave.getMEType() == mLogical)
            return;
        if (clearEMemSelections)
            slave.setEMemSourceSelection(false);
        if (front)
            slave.followFront(source, walk, 1);
        else
            slave.followBack(source, walk, 1);
    });
}

void CFrFeatureBkgd::changeSourceFrontForLinkedBuses(unsigned short source,
                                                     bool clearEMemSelections, bool splitHint) {
    driveLinkedBuses(source, true, clearEMemSelections, splitHint);
}

// Passes false for clearing the E-MEM selections, so a slave whose back source was chosen by E-MEM
// keeps it through this change.
void CFrFeatureBkgd::changeSourceBackForLinkedBuses(unsigned short source, bool splitHint) {
    driveLinkedBuses(source, false, false, splitHint);
}

// Enters this background in the bus linking again and restores the logical bus ID that
// BusLinksRelease() sets to kNoBus. A background without a bus ID is marked as assigned but not
// entered.
void CFrFeatureBkgd::BusLinksAssign() {
    setBusLinksAssigned(true);
    const unsigned short busId = CBusLinkingHelper::getBkgdBusId(mLogical, mBkgd);
    if (busId == CBusLinkingIF::kNoBus)
        return;
    setLogicalBusId(busId);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->setLinkableBus(busId, this);
}

// Once the links are released, follow() no longer changes this bus, since it asks for assigned
// links.
void CFrFeatureBkgd::BusLinksRelease() {
    setBusLinksAssigned(false);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    setLogicalBusId(CBusLinkingIF::kNoBus);
}

// ---- acquisition

void CFrFeatureBkgd::physicalAcquired(ePhysicalMEId slot) {
    // The slot is kept because the re-entry check needs it for later source changes;
    // physicalReleased() sets it back to -1. The suite profile is looked up before the bus is
    // acquired, as the bus is given it, and is null when there is no agent.
    mPhysicalME = static_cast<int>(slot);
    CAgent* agent = getSysAgentPtr();
    mpSuiteProfile = agent ? agent->getSuiteProfile(getFeatureSuiteID()) : nullptr;
    mBus.physicalAcquired(slot, mpSuiteProfile);
    BusLinksAssign();
    mEfxSend.physicalAcquired(slot);
    update();
}

void CFrFeatureBkgd::physicalReleased() {
    mEfxSend.physicalReleased();
    mpSuiteProfile = nullptr;
    mBus.physicalReleased();
    BusLinksRelease();
    // Cleared after the send, the bus and the links have been released; update() follows last, so
    // that the asynchronized flag reflects the released state.
    mPhysicalME = -1;
    update();
}

// Answers from a kept result as long as neither counter has moved. If the answer was kept at
// counts 7 and 3 and a store raises the second to 4, the next call works it out again. When
// CEMemInterpRun is not keeping results, it is worked out on each call.
bool CFrFeatureBkgd::isNearAdjustOn() {
    // The counts first: a store landing after them moves them again.
    const uint32_t lookup = CFrFeatureBus::nearSourceMoves()->load(std::memory_order_acquire);
    const uint32_t values =
        CListItemSourceVideoAdjust::valueMoves().load(std::memory_order_acquire);
    CKeptAdjustOn& k = mAdjustOn;
    if (k.mValid && lookup == k.mLookupMoves && values == k.mValueMoves &&
        CEMemInterpRun::isKeeping())
        return k.mOn;
    k = {true, CFrFeatureBus::isAdjustOn(mBus.getSourceVideoAdjust()), lookup, values};
    return k.mOn;
}

// Derives both status flags from the current state of the parts, so it can be called at any time
// and any number of times. The near source adjustment is asked only when the processing itself is
// not on.
void CFrFeatureBkgd::update() {
    mIsBusUncalibrated = mProcessingOn.isOn(mVideoProc, mRGBCorrector) || isNearAdjustOn();
    // The frame carries no asynchronous video: an acquired background's
    // bus is in time.
    mIsBusAsynchronized = !isAcquired();
}

// ---- events and messages

bool CFrFeatureBkgd::isEventEnjoyable(EIDType eid) {
    return mBus.isEventEnjoyable(eid) ||
           static_cast<unsigned>(eid) == kEventRGBColorCorrectorSetDefault;
}

// Events for another device are ignored. Handled events and unknown event IDs alike end in
// update(); only a work buffer event without data leaves early.
void CFrFeatureBkgd::enjoyEvent(CpiEventData& event) {
    if (event.getDevice() != getDevice().getID())
        return;
    switch (event.getEid()) {
        case CFrFeatureBus::kEventClearWorkBuffer: {
            // The first byte of the event's data is the mode. Both a null pointer and a size of 0
            // are turned away before that byte is read.
            const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
            if (data == nullptr || event.getExtraDataSize() == 0) {
                reportLine(kReportError, "VideoProc: Invalid data pointer from CpiEventData!\n");
                return;
            }
            const auto mode = static_cast<eClearWorkBuffer>(data[0]);
            if (mode == kClearWBSrcMem) {
                mBus.clearWorkBuffer(mode);
                if (mRegisterStorage)
                    forEachProcessingPart([mode](CEMemRegOpsIF& part) { part.clearWorkBuffer(mode); });
            } else if (mode == kClearWBTransformEngineTransformsOnly ||
                       mode == kClearWBTransformEngineAllParameters) {
                // The transform modes concern the keyer transform alone; where the send has none,
                // there is nothing to clear.
                if (CFrFeatureTEKeyerTransform* transform = mEfxSend.getKeyerTransform())
                    transform->clearWorkBuffer(mode);
            } else {
                reportLine(kReportError, "Bkgd: Invalid Clear Work Buffer mode!\n");
            }
            break;
        }
        case CFrFeatureBus::kEventDelegate:
        case CFrFeatureBus::kEventBusSourceSelect:
            mBus.enjoyEvent(event);
            break;
        case kEventRGBColorCorrectorSetDefault:
            mRGBCorrector.enjoyEvent(event);
            break;
        default:
            break;
    }
    update();
}

eIOCReturnType CFrFeatureBkgd::processMsg(CFrameMsg& msg) {
    // A background serves no custom action.
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom) {
        reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype. = %d\n",
                   getClassName().c_str(), static_cast<int>(msg.getOpAction()));
        return kIOCOpTypeNotSupported;
    }
    // The ready message is passed to the send and then also goes on to the common handling at the
    // end.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        mEfxSend.readySet(msg);
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        // The message says whether the frame is 4:3; the transform and the
        // resizer take 0 for 4:3 and 1 for 16:9.
        bool is4x3 = false;
        unsigned short change = 0;
        msg.getParamVal1(is4x3);
        msg.getParamVal2(change);
        // When the send does not take the change, the message is not finished here and goes on to
        // the common handling.
        if (mEfxSend.changeAspectRatio(is4x3 ? 0 : 1, change)) {
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
    }
    if (msg.getOperationType() == kIOCOpSetKeyerFloatPID && mEfxSend.getKeyerTransform()) {
        unsigned short pid = 0;
        msg.getParamVal1(pid);
        // Two separate ranges: 5632 and 5637 are accepted, while 5633 to 5636 between them are
        // reported as unknown. The return value is the same either way; the operation success mark
        // is what tells an accepted PID from an unknown one.
        if ((pid >= 5629 && pid <= 5632) || (pid >= 5637 && pid <= 5640)) {
            mEfxSend.takeProductionCrop(msg);
            msg.setOperationSuccess(true);
        } else {
            reportLine(kReportError,
                       "CFrFeatureBkgd::processMsg - Operation kSetKeyerFloatPID called with "
                       "unknown PID%u\n",
                       static_cast<unsigned>(pid));
        }
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

// ---- Register files and copy/swap

namespace {

// Gives the device ID as lower case hex without a prefix, so ID 255 becomes "ff". It tags this
// background's section in register files; saving and loading both use it, and a changed format
// would no longer find sections in existing files.
std::string hexTag(const CDeviceID& did) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", did.getID());
    return tag;
}

constexpr const char* kBusSection = "Bus";

}  // namespace

// Applies one register operation to the video processing, the corrector and the mask, in that
// order. recallRegister() and interpolate() do not use it, because they treat the mask or the
// corrector differently from the rest.
template <class Op>
void CFrFeatureBkgd::forEachProcessingPart(Op op) {
    op(static_cast<CEMemRegOpsIF&>(mVideoProc));
    op(static_cast<CEMemRegOpsIF&>(mRGBCorrector));
    op(static_cast<CEMemRegOpsIF&>(mMaskGen));
}

void CFrFeatureBkgd::learnRegister(CKfLearnSubOp& op) {
    // This operation is what switches registers on, so it has to be looked at before the check
    // below. Until it arrives with storage, the register functions return at once.
    if (op.getOp() == CKfLearnSubOp::kSubOpRegisterParams && op.getSublevelStorage()) {
        mRegisterStorage = true;
        mpSublevel = op.getSublevel();
    }
    // Without registers (U1 and U2 of the external DPM) every register
    // operation has nothing to work on.
    if (!mRegisterStorage)
        return;
    mPathGroup.learnRegister(op);
    mSourceHold.learnRegister(op);
    mBus.learnRegister(op);
    mEfxSend.learnRegister(op);
    forEachProcessingPart([&op](CEMemRegOpsIF& part) { part.learnRegister(op); });
    if (op.getOp() == CKfLearnSubOp::kSubOpClearRegister) {
        // If the cleared register held the last keyframe of the source comparison, that keyframe
        // is forgotten, so no later step is compared with contents that are gone.
        if (mSrcCompare.getLastKf().getRegister() == op.getCurrentReg().getRegister())
            mSrcCompare.setLastKf(CKfCellID::mUnspecified);
    } else if (!op.isDiskLoadOperation()) {
        // Keyframes a register file brings in are no step of a run.
        mSrcCompare.setLastKf(op.getCurrentReg());
    }
}

// Notes that a register was loaded from file, as one bit in an array of 64-bit words. Register 130
// sets bit 2 of word 2 (130 / 64 and 130 % 64). A number beyond the array is ignored.
void CFrFeatureBkgd::CLoadedRegisters::mark(uint32_t reg) {
    if (reg >= 64 * mBits.size())
        return;
    mBits[reg / 64].fetch_or(uint64_t{1} << (reg % 64), std::memory_order_relaxed);
    // Set after the bit and with release order, so a take() that sees it also sees the bit. The
    // other way round, take() could clear the mark and miss the register.
    mAny.store(true, std::memory_order_release);
}

// Tells whether the given register was loaded since the last call, and uses up the marks of all
// registers in doing so. The single flag lets the usual case, no load at all, return without
// reading the words.
bool CFrFeatureBkgd::CLoadedRegisters::take(uint32_t reg) {
    if (!mAny.exchange(false, std::memory_order_acquire))
        return false;
    bool found = false;
    for (size_t w = 0; w < mBits.size(); ++w) {
        // Every word is emptied even after the register has been found, so an old mark cannot be
        // taken for a new load later.
        const uint64_t bits = mBits[w].exchange(0, std::memory_order_relaxed);
        if (w == reg / 64 && ((bits >> (reg % 64)) & 1u))
            found = true;
    }
    return found;
}

// If the last recalled register has since been loaded from file, what was remembered of it no
// longer holds: the cell is set to unspecified and the source comparison starts afresh. Loads of
// other registers change nothing here. It has to run before mLastRecalled or the comparison is
// used.
void CFrFeatureBkgd::takeLoadedRegisters() {
    if (mLoadedRegisters.take(mLastRecalled.getRegister())) {
        mLastRecalled = CKfCellID::mUnspecified;
        mSrcCompare.clearAll();
    }
}

// Brings the source comparison up to date without interpolating the bus; interpolateBus() later
// uses the parameters kept there. In interpolate() this happens only for a background that runs
// its own bus.
void CFrFeatureBkgd::takeModeParams(const CInterpParams& p) {
    takeLoadedRegisters();
    mSrcCompare.update(p, mBus.refBusSourceFront());
}

void CFrFeatureBkgd::recallRegister(const CKfCellID& cell) {
    if (!mRegisterStorage)
        return;
    takeLoadedRegisters();
    // The copy/swap register takes a different path: its bus is recalled even when the source is
    // held, it brings the split assignments, and it leaves the mask alone.
    const bool copySwap = cell.getRegister() == CEMemRegisterID::mCopySwapReg;
    mPathGroup.recallRegister(cell);
    mSourceHold.recallRegister(cell);
    // A held source keeps U1's and U2's bus as it keeps the send.
    if (copySwap || (!isBusDrivenByMode() && !isSourceHeld()))
        mBus.recallRegister(cell);
    // A copy never carries the send's request (its capture has none), so
    // the target keeps its own rather than the copy/swap register's.
    mEfxSend.recallRegister(cell, copySwap || !isSourceHeld(), !copySwap);
    // A copy carries the processing amplifier, the corrector and the split
    // assignments, not the mask, which stays as it is.
    mVideoProc.recallRegister(cell);
    // Kept for recallRegister() without a cell, which recalls the bus from this same place.
    mLastRecalled = cell;
    mRGBCorrector.recallRegister(cell);
    if (copySwap) {
        mSplitAssign.recallRegister(cell);
        mSplitLayeredAssign.recallRegister(cell);
    } else {
        mMaskGen.recallRegister(cell);
    }
    update();
    // What an M/E copy/swap loaded into the resizer's copy/swap cell; U1
    // and U2 take none, so theirs stays.
    if (copySwap && !isUtilityBus())
        mEfxSend.getResizer().recallRegister(cell);
    mSrcCompare.setLastKf(cell);
}

// Moves all parts to the position given in the parameters. For a bus driven by the mode, both the
// bus and the source comparison are left to takeModeParams() and interpolateBus().
void CFrFeatureBkgd::interpolate(CInterpParams& p) {
    if (!mRegisterStorage)
        return;
    takeLoadedRegisters();
    mHeadRun.interpolate(p);
    if (!isBusDrivenByMode()) {
        mBus.interpolate(p);
        mSrcCompare.update(p, mBus.refBusSourceFront());
    }
    mEfxSend.interpolate(p, !isSourceHeld());
    mVideoProcRun.interpolate(p);
    // The count first: a store landing after it moves it again.
    const uint32_t moves = CFrFeatureVideoProc::readingMoves();
    // The follow-up on the video processing is skipped while its count stands still. It runs the
    // first time, whenever the count has moved, and on each pass when results are not being kept.
    if (!mVideoProcHeard || moves != mVideoProcMoves || !CEMemInterpRun::isKeeping()) {
        mVideoProcHeard = true;
        mVideoProcMoves = moves;
        mVideoProc.membersInterpolated();
    }
    mMaskRun.interpolate(p);
    update();
}

void CFrFeatureBkgd::undoCWB() {
    if (!mRegisterStorage)
        return;
    mPathGroup.undoCWB();
    mSourceHold.undoCWB();
    mBus.undoCWB();
    mEfxSend.undoCWB();
    forEachProcessingPart([](CEMemRegOpsIF& part) { part.undoCWB(); });
    update();
}

// Moves contents between registers for all parts, so a part added to the background has to be
// added here too, or its values would stay behind in the old register.
void CFrFeatureBkgd::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (!mRegisterStorage)
        return;
    mPathGroup.xferRegister(from, to);
    mSourceHold.xferRegister(from, to);
    mBus.xferRegister(from, to);
    mEfxSend.xferRegister(from, to);
    forEachProcessingPart([&](CEMemRegOpsIF& part) { part.xferRegister(from, to); });
}

void CFrFeatureBkgd::undoRegister(const CKfCellID& cell) {
    if (!mRegisterStorage)
        return;
    mPathGroup.undoRegister(cell);
    mSourceHold.undoRegister(cell);
    mBus.undoRegister(cell);
    mEfxSend.undoRegister(cell);
    forEachProcessingPart([&cell](CEMemRegOpsIF& part) { part.undoRegister(cell); });
    mEfxSend.updateTEisEnabled();
    update();
}

// Hands the mode to all parts, unlike the clear event in enjoyEvent(), which sorts the modes and
// sends the transform ones to the keyer transform only.
void CFrFeatureBkgd::clearWorkBuffer(eClearWorkBuffer mode) {
    if (!mRegisterStorage)
        return;
    mPathGroup.clearWorkBuffer(mode);
    mSourceHold.clearWorkBuffer(mode);
    mBus.clearWorkBuffer(mode);
    mEfxSend.clearWorkBuffer(mode);
    forEachProcessingPart([mode](CEMemRegOpsIF& part) { part.clearWorkBuffer(mode); });
    update();
}

// Interpolates the bus with the parameters last given to the source comparison, so
// takeModeParams() has to come first. A held source or a disabled sublevel leaves the bus as it
// is.
void CFrFeatureBkgd::interpolateBus() {
    if (!mRegisterStorage)
        return;
    takeLoadedRegisters();
    if (mSublevelEnabled && !isSourceHeld())
        mBus.interpolate(mSrcCompare.params());
}

// Recalls the bus part of a register on its own, for a background whose bus recallRegister(cell)
// passes over. A copy skips the tests made on a user recall and is taken even with the source held
// or the sublevel disabled.
void CFrFeatureBkgd::recallBus(const CKfCellID& cell) {
    if (!mRegisterStorage || mpSublevel == nullptr)
        return;
    const bool copySwap = cell.getRegister() == CEMemRegisterID::mCopySwapReg;
    if (!copySwap) {
        // A user recall needs a register that holds something for this
        // sublevel, a source that is not held and an enabled sublevel.
        if (cell == CKfCellID::mUnspecified || mpSublevel->isEmpty(cell.getRegister()))
            return;
        if (isSourceHeld() || !mSublevelEnabled)
            return;
    }
    mBus.recallRegister(cell);
    // The mask keeps what a copy found, as in recallRegister(cell); the
    // request was recalled there under the send's own rule.
    if (!copySwap)
        mMaskGen.recallRegister(cell);
    mEfxSend.updateTEisEnabled();
    update();
    // E-MEM chose both sources: a master's next change leaves them once.
    setEMemSourceFrontSelection(true);
    setEMemSourceBackSelection(true);
    // A bus with slaves is only entered as a master here; its slaves are not driven by this call.
    if (hasSlaves())
        if (CBusLinkingIF* linking = getBusLinking())
            linking->addBusLinkingMasterBus(this);
}

void CFrFeatureBkgd::recallRegister() {
    // Has to come before mLastRecalled is read: if that register was loaded meanwhile, the cell
    // becomes unspecified and recallBus() does nothing.
    takeLoadedRegisters();
    recallBus(mLastRecalled);
}

// A background without a sublevel counts as empty.
bool CFrFeatureBkgd::isTimelineEmpty() const {
    return mpSublevel == nullptr || mpSublevel->isEmpty();
}

// Returns whether the sublevel is enabled, and false when there is none. For a disabled sublevel
// the keyframe flags of the comparison are dropped as well, so they do not carry over to when it
// is enabled again.
bool CFrFeatureBkgd::ensureIntegrityOfBkgdState() {
    if (mpSublevel == nullptr)
        return false;
    takeLoadedRegisters();
    if (!mSublevelEnabled)
        mSrcCompare.clearKfFlags();
    return mSublevelEnabled;
}

void CFrFeatureBkgd::doEMemSave(XMLNode& node) {
    if (!mRegisterStorage)
        return;
    // Writes this background's section, tagged with its device ID. doEMemLoad() reads the parts in
    // the same order, with the send's request last in both, so a part added here belongs there
    // too.
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node << section;
    if (section.getNode().isEmpty())
        return;
    section.getNode() << mSourceHold;
    mBus.doEMemSave(section.getNode());
    mEfxSend.doEMemSave(section.getNode());
    section.getNode() << static_cast<CEMemRegDiskOpsIF&>(mVideoProc)
                      << static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector)
                      << static_cast<CEMemRegDiskOpsIF&>(mPathGroup)
                      << static_cast<CEMemRegDiskOpsIF&>(mMaskGen);
    mEfxSend.doEMemSaveRequest(section.getNode());
}

void CFrFeatureBkgd::doEMemLoad(XMLNode& node) {
    if (!mRegisterStorage)
        return;
    // Marked before the section is looked for, so a file without a section for this background
    // also counts as a load. Only the mark is made here; the remembered cell is reset later, by
    // takeLoadedRegisters().
    mLoadedRegisters.mark(node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister());
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node >> section;
    if (section.getNode().isEmpty())
        return;
    section.getNode() >> mSourceHold;
    // The bus is told its target register outright. The copy/swap load uses the same function and
    // passes the copy/swap register instead.
    mBus.doEMemLoad(section.getNode(), node.getDoc().getRegisterParamInfo().getRegisterNumber());
    mEfxSend.doEMemLoad(section.getNode());
    section.getNode() >> static_cast<CEMemRegDiskOpsIF&>(mVideoProc) >>
        static_cast<CEMemRegDiskOpsIF&>(mRGBCorrector) >>
        static_cast<CEMemRegDiskOpsIF&>(mPathGroup) >> static_cast<CEMemRegDiskOpsIF&>(mMaskGen);
    mEfxSend.doEMemLoadRequest(section.getNode());
    update();
}

void CFrFeatureBkgd::doPartitionBoundaryEMemSave(XMLNode& node) {
    // The split assignments are written with the first keyframe only, and the load makes the same
    // test; for later keyframes both return without touching the node.
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node << section;
    if (section.getNode().isEmpty())
        return;
    section.getNode() << mSplitAssign << mSplitLayeredAssign;
}

void CFrFeatureBkgd::doPartitionBoundaryEMemLoad(XMLNode& node) {
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node >> section;
    // An older file without the section gives the register the defaults,
    // as any missing element does, not what the register held before.
    section.getNode() >> mSplitAssign >> mSplitLayeredAssign;
}

// Writes the parts a copy carries; the mask is not among them, in keeping with recallRegister().
// Any operation other than an M/E copy/swap save leaves the node unchanged.
void CFrFeatureBkgd::doCopySwapSave(XMLNode& node) {
    if (getCopySwapInfo().getOpAction() != kMECopySwapSave)
        return;
    node << mSourceHold;
    SectionHeaderXML bus(node, kBusSection, kBusSection);
    node << bus;
    if (!bus.getNode().isEmpty())
        mBus.doEMemSave(bus.getNode());
    // The names given to these entries are what doCopySwapLoad() looks for, so they have to be
    // changed in both functions together.
    CopySwap send(mEfxSend.getEffectsSend(), "EfxSend", getCopySwapInfo());
    node << send;
    CopySwap vp(mVideoProc, "VideoProc", getCopySwapInfo());
    node << vp;
    CopySwap rgb(mRGBCorrector, "RGBColorCorrector", getCopySwapInfo());
    node << rgb;
    node << mSplitAssign << mSplitLayeredAssign;
    CopySwap paths(mPathGroup, "BkgdPathGroup", getCopySwapInfo());
    node << paths;
    // The resizer is an entry of its own, as a keyer's; U1 and U2 carry
    // none.
    if (!isUtilityBus()) {
        CopySwap resizer(mEfxSend.getResizer(), "Resizer", getCopySwapInfo());
        node << resizer;
    }
}

// Everything goes into the copy/swap register (1003), which the M/E's
// recall then takes.
void CFrFeatureBkgd::doCopySwapLoad(XMLNode& node) {
    // Without registers (U1 and U2 of the external DPM) there is nowhere
    // to load to.
    if (getCopySwapInfo().getOpAction() != kMECopySwapLoad || !mRegisterStorage)
        return;
    // Read ahead of the source hold, although the save writes the hold first, because this section
    // decides whether anything is loaded at all.
    SectionHeaderXML bus(node, kBusSection, kBusSection);
    node >> bus;
    // A capture without this background's bus leaves the copy/swap
    // register as it was.
    if (bus.getNode().isEmpty())
        return;
    node >> mSourceHold;
    mBus.doEMemLoad(bus.getNode(), CKfCellID::mCopySwapReg);
    CopySwap send(mEfxSend.getEffectsSend(), "EfxSend", getCopySwapInfo());
    node >> send;
    CopySwap vp(mVideoProc, "VideoProc", getCopySwapInfo());
    node >> vp;
    CopySwap rgb(mRGBCorrector, "RGBColorCorrector", getCopySwapInfo());
    node >> rgb;
    node >> mSplitAssign >> mSplitLayeredAssign;
    CopySwap paths(mPathGroup, "BkgdPathGroup", getCopySwapInfo());
    node >> paths;
    // The same test as in the save: a utility bus has no resizer entry to read.
    if (!isUtilityBus()) {
        CopySwap resizer(mEfxSend.getResizer(), "Resizer", getCopySwapInfo());
        node >> resizer;
    }
}

// ---- console

namespace {

// One line of the console menu and the parameter it works on. The position in the table matters:
// featureTests() finds the item for reply n at index n - 2.
struct BkgdTestItem {
    const char* text;
    unsigned short pid;  // first of the item's parameters
};

// Items 2 to 16: the size, then each rotation and spin, source and target,
// X to Z.
constexpr BkgdTestItem kBkgdTestItems[] = {
    {" [ 2] Full Size       ", 5551},     {" [ 3] Decrease Size   ", 5551},
    {" [ 4] Increase Size   ", 5551},     {" [ 5] Rotate X Src    ", 5521},
    {" [ 6] Rotate Y Src    ", 5522},     {" [ 7] Rotate Z Src    ", 5523},
    {" [ 8] Rotate X Target ", 5524},     {" [ 9] Rotate Y Target ", 5525},
    {" [10] Rotate Z Target ", 5526},     {" [11] Spin X Src      ", 5536},
    {" [12] Spin Y Src      ", 5537},     {" [13] Spin Z Src      ", 5538},
    {" [14] Spin X Target   ", 5539},     {" [15] Spin Y Target   ", 5540},
    {" [16] Spin Z Target   ", 5541},
};

}  // namespace

// Shows the current values and the menu again after each choice, until the reply is empty or
// starts with x. A reply that is not a number is read as 0 by atoi, matches no item and just
// brings the menu back.
bool CFrFeatureBkgd::featureTests(CMenuCallbacks* menu) {
    const SuiteIDType suite = getFeatureSuiteID();
    const CDeviceID did = getDevice();
    const auto value = [&](unsigned short pid) {
        return static_cast<double>(debugGetFloatPid(static_cast<PIDType>(pid), did, suite));
    };
    for (;;) {
        std::string text = "\nCFrFeatureBkgd::featureTests\n";
        emem_console::say(menu, text);
        featureInfo(menu);
        char line[512];
        std::snprintf(line, sizeof line,
                      " Current size=%f\n Rotate Src X=%f Y=%f Z=%f\n"
                      " Rotate Target X=%f Y=%f Z=%f\n Spin Src X=%f Y=%f Z=%f\n"
                      " Spin Target X=%f Y=%f Z=%f\n",
                      value(5551), value(5521), value(5522), value(5523), value(5524),
                      value(5525), value(5526), value(5536), value(5537), value(5538),
                      value(5539), value(5540), value(5541));
        text = line;
        text += " [1] Debug Log       ";
        for (const BkgdTestItem& item : kBkgdTestItems)
            text += item.text;
        text += " [x] Exit\n";
        emem_console::say(menu, text);
        const std::string reply = emem_console::askText(menu, "Select", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        const int n = std::atoi(reply.c_str());
        if (n == 1) {
            if (menu)
                CDebugLogSrcSelect::instance().featureTests(*menu);
        } else if (n == 2) {
            // Full size is an absolute set to 1.0; the other items are relative steps of 0.1, with
            // a negative one for decreasing the size.
            debugSetPid(static_cast<PIDType>(5551), 1.0f, did, suite, kCpl2Absolute);
        } else if (n == 3 || n == 4) {
            debugSetPid(static_cast<PIDType>(5551), n == 3 ? -0.1f : 0.1f, did, suite,
                        kCpl2Relative);
        } else if (n >= 5 && n <= 16) {
            // Replies 5 to 16 share one step, and the table gives the parameter: reply 5 takes
            // index 3 and PID 5521, reply 16 takes index 14 and PID 5541. The range test above
            // keeps the index inside the 15 entries.
            debugSetPid(static_cast<PIDType>(kBkgdTestItems[n - 2].pid), 0.1f, did, suite,
                        kCpl2Relative);
        }
    }
}
