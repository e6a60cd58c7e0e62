/*
 * Keeps a bus's front and back source, picks the near one and works out which engineering source
 * and crosspoint it gives. Panel sets enter through setAbs, which queues them or runs them at
 * once; source sets go on to the owning background, which returns through PerformSourceChange.
 * Other changes come through setSide and ememStep, which compare the sources before and after and
 * pass only a real change on to linked buses. Neither setSide nor guardReentry acts until the bus
 * is acquired and has an owner. Two static counters, raised on source, profile and suite changes,
 * tell readers when kept answers are stale.
 */
#include "features/me/FrFeatureBus.h"

#include "api/cpi/ObjMap.h"
#include "config/ArcChannel.h"
#include "config/HalColorParams.h"
#include "config/HalRGBVideoProcObjects.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/MEResourcesIF.h"
#include "features/me/SourceRulesPolicy.h"
#include "fileops/LogicalSourceMapper.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "suites/SuiteSourceRemapping.h"

// Shared by all buses and 0 at start. enjoyEvent passes this number on when a delegate event
// carries source 0.
unsigned short gPrevSource = 0;

namespace {

// The one mode byte enjoyEvent accepts for a clear event; another value, or an event without data,
// is reported instead of being passed to clearWorkBuffer.
constexpr unsigned char kClearWBSrcMemMode = 4;

// A side has to hold a source from 1 to 809 from the start, so 0 cannot be the default: the image
// store input type starts on 743, other devices on 740.
unsigned short defaultSource(const CDeviceID& did) {
    return did.decodeType() == static_cast<unsigned>(kDIDImageStoreInputBus)
               ? CFrFeatureBus::kSourceTest
               : CFrFeatureBus::kSourceBlack;
}

}  // namespace

CFrFeatureBus::CFrFeatureBus(CDeviceID did, SuiteIDType suite, ObjMap* map, CFrFeatureBkgd* owner)
    : CFeatureBase(did, suite, kSurfaceA),
      CXptBus(suite),
      mFront(kPIDBusSourceFront, kCPLWritable, defaultSource(did), kFirstSource, kLastSource,
             "BusSourceFront"),
      mBack(kPIDBusSourceBack, kCPLWritable, defaultSource(did), kFirstSource, kLastSource,
            "BusSourceBack"),
      mLoadFront(kPIDBusSourceFront, kCPLWritable, defaultSource(did), kFirstSource, kLastSource,
                 "BusSourceFront"),
      mLoadBack(kPIDBusSourceBack, kCPLWritable, defaultSource(did), kFirstSource, kLastSource,
                "BusSourceBack"),
      mIsXptOverride(kPIDIsXptOverride, CBoolean(false), "IsXptOverride"),
      mIsBusHeld(kPIDIsBusHeld, CBoolean(false), "IsBusHeld"),
      mBusOnAir(kPIDBusOnAir, kCPLReadOnly, CBoolean(false), "BusOnAir"),
      mBackSourceSelected(kPIDBackSourceSelected, CBoolean(false), "BackSourceSelected"),
      mpObjMap(map),
      mpOwner(owner) {
    mClassName = "CFrFeatureBus";
    // The three values that decide the near source share one mark, so a store to a side and a
    // switch between the sides move the same count. A new parameter that affects hcGetNearSourceID
    // needs this mark too, or kept answers would outlive its changes.
    mFront.setChangeMark(&mNearMark);
    mBack.setChangeMark(&mNearMark);
    mBackSourceSelected.setChangeMark(&mNearMark);
    // The mark belongs to this bus; its moves also go to the counter shared by all buses, which
    // answerMoves reads.
    mNearMark.alsoCount(&sNearMoves);
    // kBothSuites names no single suite, and setSourceAliasSuite would report it as an error, so
    // such a bus waits for a suite assign message or physicalAcquireSourceAlias.
    if (suite != kBothSuites)
        setSourceAliasSuite(suite);
    if (mpObjMap) {
        // Only the two sources are routed to the owner; the other parameters stay with the bus.
        // Without an owner the bus gets the source sets itself, and setAbsNoSourceChangeDelay
        // refuses them as unsupported.
        CAppObj* sets = owner ? static_cast<CAppObj*>(owner) : this;
        mpObjMap->registerAppObjRef(did, &mFront, sets);
        mpObjMap->registerAppObjRef(did, &mBack, sets);
        mpObjMap->registerParamRef(did, &mBackSourceSelected, this);
        mpObjMap->registerAppObjRef(did, &mIsXptOverride, this);
        mpObjMap->registerAppObjRef(did, &mIsBusHeld, this);
        mpObjMap->registerParamRef(did, &mBusOnAir, this);
    }
    sBoundMoves.fetch_add(1, std::memory_order_release);
}

CFrFeatureBus::~CFrFeatureBus() {
    // Answers kept from this bus must not be used after it is gone, so its end moves the count
    // just as its making did.
    sBoundMoves.fetch_add(1, std::memory_order_release);
    // Each side can hold a converter channel of the suite, so both are given back here; otherwise
    // they would stay taken after the bus is gone.
    releaseArcChannel(true);
    releaseArcChannel(false);
    if (mpObjMap) {
        // Every PID registered in the constructor has to be listed here, or the map would keep a
        // reference to a member of a destroyed bus.
        const unsigned short pids[] = {kPIDBusSourceFront,     kPIDBusSourceBack,
                                       kPIDBackSourceSelected, kPIDIsXptOverride,
                                       kPIDIsBusHeld,          kPIDBusOnAir};
        for (unsigned short pid : pids)
            mpObjMap->unregisterAppObjRef(pid, getDevice());
    }
}

// ---- binding

void CFrFeatureBus::setSourceAliasSuite(SuiteIDType suite) {
    // The suite ID is stored before it is checked. Suites 1 and 2 also bind a remapping; another
    // ID is reported and binds none.
    setSuiteID(suite);
    if (suite == kSuite1 || suite == kSuite2) {
        bindRemapping(suite);
    } else {
        reportLine(kReportError, "ERR: CXptBus::setSourceAliasSuite suiteID= %d\n",
                   static_cast<int>(suite));
    }
    // The count moves whichever branch ran, because the suite ID that cutEngSource uses to find
    // its alias table has been set either way.
    sBoundMoves.fetch_add(1, std::memory_order_release);
}

// ---- panel sets

short CFrFeatureBus::setAbs(CPISetData& set) {
    // A field accurate set is applied now. Another one waits in the agent's queue, and success
    // then means queued, not yet applied; with no agent, or a queue that refuses it, the panel
    // gets kCPLSetLockedMenu.
    if (set.isFieldAccurate())
        return setAbsNoSourceChangeDelay(set);
    CAgent* agent = getSysAgentPtr();
    return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetLockedMenu;
}

short CFrFeatureBus::setAbsNoSourceChangeDelay(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDIsXptOverride:
            mIsXptOverride.setAbs(set);
            if (mIsXptOverride) {
                // A held 0 means nothing was held, since sources start at 1. With 12 held for the
                // front and 0 for the back, switching the override on sets the front to 12 and
                // leaves the back as it is.
                if (mHoldFront != 0)
                    mFront = mHoldFront;
                if (mHoldBack != 0)
                    mBack = mHoldBack;
            } else {
                // Forgetting the held sources keeps the next override from bringing back old ones,
                // unless they are held again first.
                mHoldFront = mHoldBack = 0;
            }
            return kCPLSetSuccess;
        case kPIDIsBusHeld:
            mIsBusHeld.setAbs(set);
            return kCPLSetSuccess;
        case kPIDBusSourceFront:
        case kPIDBusSourceBack:
            // The owning background runs the panel's road itself.
            return mpOwner ? mpOwner->setAbs(set) : static_cast<short>(kCPLSetUnsupported);
        default:
            return kCPLSetSuccess;
    }
}

short CFrFeatureBus::PerformSourceChange(CPISetData& set) {
    const bool front = set.getPID() == kPIDBusSourceFront;
    const unsigned short source = set.getVal(static_cast<unsigned short>(0));
    if (!isSource(source))
        return kCPLSetConstrained;
    CRegParamSourceID& side = front ? mFront : mBack;
    // Format 0 means the source gives none and so asks for no converter. In a frame of format 2, a
    // source of format 1 needs one and a source of format 2 does not.
    const short format = getSourceARCFormat(source);
    return setSideSource(side, set, source, front, format != 0 && format != getSystemARCFormat());
}

const IHalRGBVideoProcObjects* CFrFeatureBus::getSourceVideoAdjust() const {
    const CSourceAliases* aliases = mpSuiteProfile ? mpSuiteProfile->getSourceAliases() : nullptr;
    return aliases ? aliases->getSourceVideoAdjust(hcGetNearSourceID()) : nullptr;
}

// Null counts as off, so the result of getSourceVideoAdjust can be passed straight in. One enabled
// stage is enough: with video processing off and only green on, the answer is true.
bool CFrFeatureBus::isAdjustOn(const IHalRGBVideoProcObjects* adjust) {
    if (adjust == nullptr)
        return false;
    const IHalVideoProcParams* vp = adjust->hcVideoProc();
    const IHalRGBColorCorrectorParams* rgb = adjust->hcRGBColorCorrector();
    return (vp && vp->hcGetVideoProcEnable()) ||
           (rgb && (rgb->hcGetRedEnable() || rgb->hcGetGreenEnable() || rgb->hcGetBlueEnable()));
}

short CFrFeatureBus::getSourceARCFormat(unsigned short logical) const {
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    // Without a configuration or an engineering source the format is 0, which PerformSourceChange
    // takes as no conversion needed.
    const unsigned short eng = getEngSource(logical);
    return config && eng != 0 ? config->getSystemSource(eng).getARCformat() : 0;
}

short CFrFeatureBus::getSystemARCFormat() const {
    CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    const CSystemOptions* options = config ? config->getSystemOptions() : nullptr;
    // Missing configuration or options give 2, the same answer as an aspect setting of 0.
    return options && options->hcGetVideoSettingsAspectRatioVal() != 0 ? 1 : 2;
}

// Shared by both sides. The comparison and the linked buses use the value read back from the side,
// so they follow what the parameter holds after the store, not what was asked for.
void CFrFeatureBus::setSide(bool front, unsigned short source, bool direct, bool suppress) {
    CRegParamSourceID& side = front ? mFront : mBack;
    const unsigned short old = side.getVal();
    if (!isAcquired() || mpOwner == nullptr)
        return;
    if (direct)
        side = source;
    else
        side.ememSet(source);
    // The selection flag is set before linked buses hear of the change and is taken back below if
    // the source stayed the same. A set that is not direct turns it on for 12 to 30, but on and
    // off again for 12 to 12.
    if (front)
        mpOwner->setEMemSourceFrontSelection(!direct);
    else
        mpOwner->setEMemSourceBackSelection(!direct);
    // Only the front is told to machine control, and also when its source did not change, since
    // this comes before the comparison.
    if (front)
        notifyMachineControl(old, side.getVal(), kSurfaceA);
    if (side.getVal() == old) {
        if (front)
            mpOwner->setEMemSourceFrontSelection(false);
        else
            mpOwner->setEMemSourceBackSelection(false);
        return;
    }
    if (front)
        mpOwner->changeSourceFrontForLinkedBuses(side.getVal(), direct, suppress);
    else
        mpOwner->changeSourceBackForLinkedBuses(side.getVal(), suppress);
}

void CFrFeatureBus::setBusSourceFront(unsigned short source, bool direct, bool suppress) {
    setSide(true, source, direct, suppress);
}

void CFrFeatureBus::setBusSourceBack(unsigned short source, bool direct, bool suppress) {
    setSide(false, source, direct, suppress);
}

void CFrFeatureBus::notifyMachineControl(unsigned short oldLogical, unsigned short newLogical,
                                         CtrlSurfaceIndex surface) {
    tellMachineControl(getSysAgentPtr(), getDevice(), getFeatureSuiteID(), oldLogical, newLogical,
                       surface);
}

// ---- acquisition

void CFrFeatureBus::physicalAcquired(ePhysicalMEId slot, CSuiteProfile* profile) {
    mPhysicalME = static_cast<int>(slot);
    mpSuiteProfile = profile;
    // Raised after the profile is stored and with release order, so a reader that sees the new
    // count through answerMoves also sees the new profile.
    sNearMoves.fetch_add(1, std::memory_order_release);
}

void CFrFeatureBus::physicalReleased() {
    releasePhysical();
    sNearMoves.fetch_add(1, std::memory_order_release);
}

// ---- events and messages

bool CFrFeatureBus::isEventEnjoyable(EIDType eid) {
    const unsigned e = static_cast<unsigned>(eid);
    return e == kEventClearWorkBuffer || e == kEventDelegate || e == kEventBusSourceSelect;
}

void CFrFeatureBus::enjoyEvent(CpiEventData& event) {
    if (event.getDevice() != getDevice().getID())
        return;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    // A missing data pointer counts as size 0, so the size checks below cover null as well and no
    // case reads through it.
    const unsigned long size = data ? event.getExtraDataSize() : 0;
    switch (event.getEid()) {
        case kEventClearWorkBuffer:
            if (size == 0)
                reportLine(kReportError, "Bus: Invalid data pointer from CpiEventData!\n");
            else if (data[0] == kClearWBSrcMemMode)
                clearWorkBuffer(static_cast<eClearWorkBuffer>(kClearWBSrcMemMode));
            else
                reportLine(kReportError, "Bus: Invalid Clear Work Buffer mode!\n");
            break;
        case kEventDelegate: {
            // The source word is two bytes, low byte first; a shorter event
            // is refused rather than read past its end.
            if (size < 2)
                break;
            // Bytes 12 and 1 give 12 + 256 = 268. A result of 0 is replaced by gPrevSource below.
            const unsigned short source = static_cast<unsigned short>(data[0] | (data[1] << 8));
            if (CAgent* agent = getSysAgentPtr()) {
                CDeviceID did = getDevice();
                agent->notifyMachineControlOfNewSourceSelection(source != 0 ? source : gPrevSource,
                                                                did, getFeatureSuiteID(),
                                                                event.getSurfaceIdx());
            }
            break;
        }
        case kEventBusSourceSelect: {
            // The raw data is handed on, so at least four bytes are required first.
            if (size <= 3 || mpOwner == nullptr)
                break;
            setSelectedSource(*mpOwner, event, data, static_cast<bool>(mBackSourceSelected), true);
            break;
        }
        default:
            break;
    }
}

eIOCReturnType CFrFeatureBus::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeSuiteAssign) {
        short suite = 0;
        msg.getParamVal1(suite);
        setSourceAliasSuite(static_cast<SuiteIDType>(suite));
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

// ---- getters

unsigned short CFrFeatureBus::hcGetNearSourceID() const {
    // A number outside the range must not reach the alias and crosspoint lookups: 0 or 900 is
    // reported and answered as source 1, while the stored side keeps its value.
    const unsigned short near = mBackSourceSelected ? mBack.getVal() : mFront.getVal();
    if (isSource(near))
        return near;
    reportLine(kReportError, "Bus has bad Near source %u (device 0x%lx)\n",
               static_cast<unsigned>(near), getDevice().getID());
    return kFirstSource;
}

// Goes from near source to engineering source to crosspoint; without a configuration the answer is
// 0.
unsigned short CFrFeatureBus::fillCrosspoint(const CSystemConfig* config) const {
    return config ? config->getSystemSource(fillEngSource()).fillCrosspoint(config) : 0;
}

unsigned short CFrFeatureBus::cutCrosspoint(const CSystemConfig* config) const {
    return config ? config->getSystemSource(cutEngSource()).cutCrosspoint(config) : 0;
}

unsigned short CFrFeatureBus::cutEngSource() const {
    const unsigned short near = hcGetNearSourceID();
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(getSuiteID());
    // A key source given by the alias table wins. With 0, or no table, the cut uses the same
    // engineering source as the fill.
    const unsigned short key = aliases ? aliases->getKeySource(near) : 0;
    return key != 0 ? key : getEngSource(near);
}

bool CFrFeatureBus::isBusHeld() const {
    return isHeld(mIsBusHeld, getSysAgentPtr(), getSuiteID());
}

// ---- E-MEM

void CFrFeatureBus::guardReentry(unsigned short oldFront, unsigned short oldBack, bool notify) {
    // Both sides already hold their new values here, so a refused change is put back afterwards.
    // Each side is judged alone: the front can return to its old source while the back keeps its
    // new one.
    if (!isAcquired() || mpOwner == nullptr)
        return;
    if (!isChangeOK(oldFront, mFront.getVal()))
        mFront = oldFront;
    if (!isChangeOK(oldBack, mBack.getVal()))
        mBack = oldBack;
    // Sent after the checks, so machine control hears the source that stayed and not one that was
    // just put back.
    if (notify)
        notifyMachineControl(oldFront, mFront.getVal(), kSurfaceA);
}

void CFrFeatureBus::learnRegister(CKfLearnSubOp& op) {
    mFront.learnRegister(op);
    mBack.learnRegister(op);
    mLoadFront.learnRegister(op);
    mLoadBack.learnRegister(op);
}

template <class Step>
void CFrFeatureBus::ememStep(Step step) {
    if (mIsXptOverride || isBusHeld())
        return;
    // Taken before the step, because guardReentry needs the old sources and the comparison after
    // it must ignore a refused one. A front of 12 recalled as 30 and refused ends at 12, so it
    // causes no E-MEM selection and no update of slaves.
    const unsigned short front = mFront.getVal();
    const unsigned short back = mBack.getVal();
    step(mFront);
    step(mBack);
    guardReentry(front, back, true);
    // Recalled sources reach the slaves on the bus-linking helper's task.
    if (mpOwner && (mFront.getVal() != front || mBack.getVal() != back)) {
        mpOwner->setEMemSourceSelection(true);
        if (mpOwner->hasSlaves())
            if (CBusLinkingIF* linking = mpOwner->getBusLinking())
                linking->addBusLinkingMasterBus(mpOwner);
    }
}

void CFrFeatureBus::recallRegister(const CKfCellID& cell) {
    ememStep([&cell](CRegParamSourceID& side) { side.recallRegister(cell); });
}

void CFrFeatureBus::interpolate(CInterpParams& p) {
    ememStep([&p](CRegParamSourceID& side) { side.interpolate(p); });
}

// Unlike ememStep, an undo is stopped only by the override, and it tells neither machine control
// nor the linked buses. The re-entry check still applies.
void CFrFeatureBus::undoCWB() {
    if (mIsXptOverride)
        return;
    const unsigned short front = mFront.getVal();
    const unsigned short back = mBack.getVal();
    mFront.undoCWB();
    mBack.undoCWB();
    guardReentry(front, back, false);
}

void CFrFeatureBus::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mFront.xferRegister(from, to);
    mBack.xferRegister(from, to);
}

void CFrFeatureBus::undoRegister(const CKfCellID& cell) {
    mFront.undoRegister(cell);
    mBack.undoRegister(cell);
}

void CFrFeatureBus::doEMemSave(XMLNode& node) {
    SimpleXML<unsigned short> front(node, mFront.getVal(), "BusSourceFront");
    node << front;
    SimpleXML<unsigned short> back(node, mBack.getVal(), "BusSourceBack");
    node << back;
}

void CFrFeatureBus::doEMemLoad(XMLNode& node, const CKfCellID& cell) {
    SimpleXML<unsigned short> front(node, mFront[cell], "BusSourceFront");
    node >> front;
    SimpleXML<unsigned short> back(node, mBack[cell], "BusSourceBack");
    node >> back;
    for (SimpleXML<unsigned short>* side : {&front, &back})
        if (!isSource(side->mValue))
            reportLine(kReportWarning, "Bus 0x%lx: %s %u in the file taken as %u\n",
                       getDevice().getID(), side->mTag.c_str(), static_cast<unsigned>(side->mValue),
                       static_cast<unsigned>(clampSource(side->mValue)));
    // The load buffers keep the file's own numbers of the register.
    if (mLoadFront.getStorage().isRegistered()) {
        mLoadFront[cell] = front.mValue;
        mLoadBack[cell] = back.mValue;
    }
    // Remapping comes before the clamp, because the file's number belongs to its own system's
    // numbering. The remapped number is then held in range, so 0 would become 1 and 900 would
    // become 809.
    const int system = static_cast<int>(node.getSystemType());
    mFront[cell] = clampSource(CLogicalSourceMapper::getRemappedSource(system, front.mValue));
    mBack[cell] = clampSource(CLogicalSourceMapper::getRemappedSource(system, back.mValue));
}

void CFrFeatureSourceRulesBus::checkAndActuateSourceRules(CPISetData& set) {
    mPolicy.checkAndActuateSourceRules(set);
}
