#include "features/me/FrFeatureBkgd.h"

#include <cstdio>

#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "features/me/DebugLogSrcSelect.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "features/me/SourceRulesPolicy.h"
#include "panellink/CPISetData.h"
#include "panellink/CPLScheduler.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr unsigned char kClearWBSrcMemMode = 4;

bool isSourcePID(unsigned short pid) {
    return pid == CFrFeatureBus::kPIDBusSourceFront || pid == CFrFeatureBus::kPIDBusSourceBack;
}

}  // namespace

namespace {

class CBkgdUpdater : public Orbelin::Interface::ObserverIF {
public:
    explicit CBkgdUpdater(CFrFeatureBkgd& bkgd) : mBkgd(bkgd) {}
    void update() override { mBkgd.update(); }

private:
    CFrFeatureBkgd& mBkgd;
};

}  // namespace

CFrFeatureBkgd::CFrFeatureBkgd(CFrFeatureME* me, CDeviceID did, SuiteIDType suite,
                               CSourceRulesPolicy& policy, ObjMap* map, CBusLinkingIF* linking)
    : CFeatureBase(did, suite, kSurfaceA),
      CLinkableBus(linking),
      mpME(me),
      mpObjMap(map),
      mLogical(static_cast<eLogicalMEId>(-1)),
      mBkgd(static_cast<BkgdIDType>(0)),
      mBus(did, suite, policy, map, this),
      mMaskGen(CDeviceID(did, static_cast<MaskIDType>(1)), suite, map, me),
      mSourceHold(kPIDSourceHold, CBoolean(false), "SourceHold"),
      mIsBusUncalibrated(kPIDIsBusUncalibrated, CBoolean(false), "IsBusUncalibrated"),
      mIsBusAsynchronized(kPIDIsBusAsynchronized, CBoolean(true), "IsBusAsynchronized"),
      mRefVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mRefHOffset(&mRefVOffset, kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mEfxSend(did, suite, map),
      mVideoProc(did, suite, map, nullptr, nullptr),
      mRGBCorrector(did, suite, map, nullptr) {
    mClassName = "CFrFeatureBkgd";
    setCopySwapFileOpsInfo(mCopySwapOps);
    eEMemLevel level;
    did.decode(mLogical, mBkgd, level);
    const unsigned short busId = CBusLinkingHelper::getBkgdBusId(mLogical, mBkgd);
    setBusIds(busId, busId);
    if (linking && busId != CBusLinkingIF::kNoBus)
        linking->setLinkableBus(busId, this);
    if (mpObjMap) {
        mpObjMap->registerParamRef(did, &mSourceHold, this);
        mpObjMap->registerParamRef(did, &mIsBusUncalibrated, this);
        mpObjMap->registerParamRef(did, &mIsBusAsynchronized, this);
        mpObjMap->registerParamRef(did, &mRefHOffset, this);
        mpObjMap->registerParamRef(did, &mRefVOffset, this);
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
        mpObjMap->regEventObjRef(did.getID(), this);
    }
    mpUpdater = std::make_unique<CBkgdUpdater>(*this);
    mVideoProc.addObserver(mpUpdater.get());
    mRGBCorrector.addObserver(mpUpdater.get());
    mRefVOffset.addObserver(mpUpdater.get());
    mRefHOffset.addObserver(mpUpdater.get());
}

CFrFeatureBkgd::~CFrFeatureBkgd() {
    mVideoProc.deleteObservers();
    mRGBCorrector.deleteObservers();
    mRefHOffset.deleteObservers();
    mRefVOffset.deleteObservers();
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    CBusLinkingHelper::instance().nullifyLinkableBus(this);
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        for (unsigned short pid : {kPIDSourceHold, kPIDIsBusUncalibrated, kPIDIsBusAsynchronized,
                                   kPIDReferenceHorizontalOffset, kPIDReferenceVerticalOffset})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregEventObjRef(did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
}

bool CFrFeatureBkgd::isSplit() const {
    return mpME && mpME->isMESplit();
}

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
    short result = kCPLSetSuccess;
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (isSourcePID(pid)) {
        // A source no bus can show is refused at once, so the panel's
        // answer says so instead of a success for a set that will fail.
        if (!CFrFeatureBus::isSource(set.getVal(static_cast<unsigned short>(0))))
            return kCPLSetConstrained;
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

short CFrFeatureBkgd::selectSource(CPISetData& set, bool front) {
    const unsigned short former = front ? mBus.hcBusSourceFront() : mBus.hcBusSourceBack();
    const unsigned short requested = set.getVal(static_cast<unsigned short>(0));
    short result;
    if (isChangeOK(static_cast<ePhysicalMEId>(mPhysicalME), former, requested)) {
        setEMemSourceSelection(false);
        result = front ? changeSourceFront(set) : changeSourceBack(set);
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

unsigned short CFrFeatureBkgd::adjustForReentry(unsigned short current, short step,
                                                ePhysicalMEId slot) const {
    unsigned short candidate = static_cast<unsigned short>(current + step);
    if (mBus.isReentriesAllowed())
        return candidate;
    // A first candidate outside the source range is left for the absolute
    // set to refuse; the search never wraps to the other end.
    if (!CFrFeatureBus::isSource(candidate))
        return candidate;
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
    const short result = mBus.PerformSourceChange(set);
    if (result != kCPLSetSuccess)
        return result;
    if (front != mBus.isBackSourceSelected())
        mBus.checkAndActuateSourceRules(set);
    const unsigned short source = front ? mBus.hcBusSourceFront() : mBus.hcBusSourceBack();
    forEachSlave(walk, depth, [&](CLinkableBus& slave) {
        slave.setEMemSourceSelection(false);
        if (front)
            slave.followFront(source, walk, depth + 1);
        else
            slave.followBack(source, walk, depth + 1);
    });
    return result;
}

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
        set.setFieldAccurate(true);
        if (CAgent* agent = getSysAgentPtr())
            set.setControlPointID(agent->getLocalConnectionCPID(getFeatureSuiteID()));
        changeSide(set, front, walk, depth);
    }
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

void CFrFeatureBkgd::changeSourceBackForLinkedBuses(unsigned short source, bool splitHint) {
    driveLinkedBuses(source, false, false, splitHint);
}

void CFrFeatureBkgd::BusLinksAssign() {
    setBusLinksAssigned(true);
    const unsigned short busId = CBusLinkingHelper::getBkgdBusId(mLogical, mBkgd);
    if (busId == CBusLinkingIF::kNoBus)
        return;
    setLogicalBusId(busId);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->setLinkableBus(busId, this);
}

void CFrFeatureBkgd::BusLinksRelease() {
    setBusLinksAssigned(false);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    setLogicalBusId(CBusLinkingIF::kNoBus);
}

// ---- acquisition

void CFrFeatureBkgd::physicalAcquired(ePhysicalMEId slot) {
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
    mPhysicalME = -1;
    update();
}

void CFrFeatureBkgd::update() {
    mIsBusUncalibrated = mVideoProc.hcGetVideoProcessingOn() ||
                         mRGBCorrector.hcGetIsRGBColorCorrectorOn() ||
                         CFrFeatureBus::isAdjustOn(mBus.getSourceVideoAdjust());
    // The frame carries no asynchronous video: an acquired background's
    // bus is in time.
    mIsBusAsynchronized = !isAcquired();
}

// ---- events and messages

bool CFrFeatureBkgd::isEventEnjoyable(EIDType eid) {
    return mBus.isEventEnjoyable(eid) ||
           static_cast<unsigned>(eid) == kEventRGBColorCorrectorSetDefault;
}

void CFrFeatureBkgd::enjoyEvent(CpiEventData& event) {
    if (event.getDevice() != getDevice().getID())
        return;
    switch (event.getEid()) {
        case CFrFeatureBus::kEventClearWorkBuffer: {
            const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
            if (data == nullptr || event.getExtraDataSize() == 0) {
                reportLine(kReportError, "VideoProc: Invalid data pointer from CpiEventData!\n");
                return;
            }
            // Processing, correction and the mask keep no registers of the
            // background yet, so only the bus has a work buffer to clear.
            if (data[0] == kClearWBSrcMemMode)
                mBus.clearWorkBuffer(static_cast<eClearWorkBuffer>(kClearWBSrcMemMode));
            else
                reportLine(kReportError, "Bkgd: Invalid Clear Work Buffer mode!\n");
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
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        mEfxSend.readySet(msg);
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        // The message says whether the frame is 4:3; the transform and the
        // resizer take 0 for 4:3 and 1 for 16:9.
        bool is4x3 = false;
        unsigned short change = 0;
        msg.getParamVal1(is4x3);
        msg.getParamVal2(change);
        if (mEfxSend.changeAspectRatio(is4x3 ? 0 : 1, change)) {
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
    }
    if (msg.getOperationType() == kIOCOpSetKeyerFloatPID && mEfxSend.getKeyerTransform()) {
        unsigned short pid = 0;
        msg.getParamVal1(pid);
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

std::string hexTag(const CDeviceID& did) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", did.getID());
    return tag;
}

constexpr const char* kBusSection = "Bus";

}  // namespace

void CFrFeatureBkgd::learnRegister(CKfLearnSubOp& op) {
    mBus.learnRegister(op);
    mEfxSend.learnRegister(op);
    if (op.getOp() == CKfLearnSubOp::kSubOpClearRegister) {
        if (mSrcCompare.getLastKf().getRegister() == op.getCurrentReg().getRegister())
            mSrcCompare.setLastKf(CKfCellID::mUnspecified);
    } else {
        mSrcCompare.setLastKf(op.getCurrentReg());
    }
}

void CFrFeatureBkgd::recallRegister(const CKfCellID& cell) {
    const bool copySwap = cell.getRegister() == CEMemRegisterID::mCopySwapReg;
    if (copySwap || !isBusDrivenByMode())
        mBus.recallRegister(cell);
    if (copySwap || !static_cast<bool>(mSourceHold))
        mEfxSend.recallRegister(cell);
    // What an M/E copy/swap loaded into the resizer's copy/swap cell.
    if (copySwap)
        mEfxSend.getResizer().recallRegister(cell);
    mSrcCompare.setLastKf(cell);
}

void CFrFeatureBkgd::interpolate(CInterpParams& p) {
    if (!isBusDrivenByMode()) {
        mBus.interpolate(p);
        mSrcCompare.update(p, mBus.refBusSourceFront());
    }
    if (!static_cast<bool>(mSourceHold))
        mEfxSend.interpolate(p);
}

void CFrFeatureBkgd::interpolateBus() {
    if (mSublevelEnabled && !static_cast<bool>(mSourceHold))
        mBus.interpolate(mSrcCompare.params());
}

void CFrFeatureBkgd::recallBus(const CKfCellID& cell) {
    if (mSublevelEnabled)
        mBus.recallRegister(cell);
}

bool CFrFeatureBkgd::ensureIntegrityOfBkgdState() {
    if (!mSublevelEnabled)
        mSrcCompare.clearKfFlags();
    return mSublevelEnabled;
}

void CFrFeatureBkgd::doEMemSave(XMLNode& node) {
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node << section;
    if (section.getNode().isEmpty())
        return;
    mBus.doEMemSave(section.getNode());
    mEfxSend.doEMemSave(section.getNode());
}

void CFrFeatureBkgd::doEMemLoad(XMLNode& node) {
    SectionHeaderXML section(node, kSection, hexTag(getDevice()));
    node >> section;
    if (section.getNode().isEmpty())
        return;
    mBus.doEMemLoad(section.getNode(), node.getDoc().getRegisterParamInfo().getRegisterNumber());
    mEfxSend.doEMemLoad(section.getNode());
}

void CFrFeatureBkgd::doCopySwapSave(XMLNode& node) {
    if (getCopySwapInfo().getOpAction() != kMECopySwapSave)
        return;
    SimpleXML<bool> hold(node, static_cast<bool>(mSourceHold), "SourceHold");
    node << hold;
    SectionHeaderXML bus(node, kBusSection, kBusSection);
    node << bus;
    if (!bus.getNode().isEmpty())
        mBus.doEMemSave(bus.getNode());
    // The resizer is an entry of its own, as a keyer's.
    CopySwap resizer(mEfxSend.getResizer(), "Resizer", getCopySwapInfo());
    node << resizer;
}

void CFrFeatureBkgd::doCopySwapLoad(XMLNode& node) {
    if (getCopySwapInfo().getOpAction() != kMECopySwapLoad)
        return;
    SectionHeaderXML bus(node, kBusSection, kBusSection);
    node >> bus;
    // A capture without this background's bus leaves the copy/swap
    // register as it was.
    if (bus.getNode().isEmpty())
        return;
    mBus.doEMemLoad(bus.getNode(), CKfCellID::mCopySwapReg);
    CopySwap resizer(mEfxSend.getResizer(), "Resizer", getCopySwapInfo());
    node >> resizer;
}
