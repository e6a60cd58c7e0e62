/*
 * Keeps a front and a back source for each of an aux output's three buses (fill, cut, second
 * video) and turns the near side, picked by the back-selected flag, into a fill and a cut
 * crosspoint. A panel set enters at setAbs or setRel, is queued until its field, then goes through
 * the setter of its bus; a fill change runs through changeSide, which may hand it to an aux
 * transition and passes it on to linked slave buses. Remote buttons build the same kind of set,
 * while E-MEM steps, the effects send and file loads write the source parameters directly. The
 * writers share the flags for override, hold, router lock and effects send, and a new writer has
 * to decide which of them it obeys. Change marks and frame-wide counters tell readers when a kept
 * result no longer stands.
 */
#include "features/me/FrFeatureAuxVVKBus.h"

#include "api/cpi/ObjMap.h"
#include "config/AuxBusConfig.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/me/BusSourceRules.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/xml/XmlNode.h"
#include "ids/AccessMapID.h"
#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

constexpr const char* kVideoSourceTag = "VideoSource";
constexpr const char* kKeySourceTag = "KeySource";
constexpr const char* kFillListName = "FrontAndBackFillIDList";
constexpr const char* kFrontFillItem = "FrontFill";
constexpr const char* kBackFillItem = "BackFill";
// The three buses' sections inside the bus's E-MEM section.
constexpr const char* kEMemBusSections[3] = {"CutBus", "FillBus", "SecondVideoBus"};
// Black until a source is chosen.
constexpr unsigned short kDefaultSource = 740;
constexpr unsigned short kNoAux = 98;
// The white source and the crosspoint a forced white cut takes.
constexpr unsigned short kAuxWhiteSource = 303;
constexpr unsigned short kAuxWhiteCutCrosspoint = 194;
// Record elements: video only, key only.
constexpr short kRecordVideoOnly = 1;
// The parameter's third value, 3, is its default and matches neither constant, so a bus left alone
// takes neither the video-only nor the key-only branch.
constexpr short kRecordKeyOnly = 2;

CSyncMutex& auxBusMutex() {
    // Never destroyed: the field task may take it while statics go.
    static CSyncMutex* const sMutex = new CSyncMutex(false, "AuxVVKBusMutex");
    return *sMutex;
}

bool isImageStoreBus(const CDeviceID& did) {
    return did.decodeType() == static_cast<unsigned>(kDIDImageStoreInputBus);
}

// The suites' aux buses are numbered by their identifier, the image store's
// input buses follow them (channel type plus 95); any other kind is 98.
unsigned short auxNumber(const CDeviceID& did) {
    // Channel type 1 becomes 96, the first number after the suites' buses 0 to 95. The number
    // alone does not tell the kinds apart, so the constructor keeps the result of this test in
    // mImageStore as well.
    if (isImageStoreBus(did)) {
        eImageStoreChannelType channel;
        AuxVideoVideoKeyBusIDType aux;
        BusIDType bus;
        eEMemLevel level;
        did.decode(channel, aux, bus, level);
        return static_cast<unsigned short>(static_cast<unsigned>(channel) + 95);
    }
    // The type is tested before decoding because the two kinds of identifier are taken apart into
    // different fields.
    if (did.decodeType() != static_cast<unsigned>(kDIDAuxVVK))
        return kNoAux;
    AuxVideoVideoKeyBusIDType aux;
    eEMemLevel level;
    did.decode(aux, level);
    return static_cast<unsigned short>(aux);
}

// An image store bus's identifier with its bus or level field changed.
CDeviceID imageStoreDevice(const CDeviceID& did, int bus, int level) {
    // A negative bus or level means that the decoded field is kept: getBusDevice passes the bus
    // and -1 for the level, the constructor passes -1 for the bus and level 1 for its sublevel.
    eImageStoreChannelType channel;
    AuxVideoVideoKeyBusIDType aux;
    BusIDType b;
    eEMemLevel l;
    did.decode(channel, aux, b, l);
    return CDeviceID(channel, aux, bus < 0 ? b : static_cast<BusIDType>(bus),
                     level < 0 ? l : static_cast<eEMemLevel>(level));
}

}  // namespace

// Image store channel 3 is numbered 98 too, and is a bus all the same.
bool CFrFeatureAuxVVKBus::hasOwnParams() const {
    return mImageStore || mAux != kNoAux;
}

// Both counters are shared by all aux buses. Each bus chains its own marks to them, so a reader
// can find out with one comparison that no bus has changed before it looks at any single one.
std::atomic<uint32_t> CFrFeatureAuxVVKBus::sTallyChanges{0};
std::atomic<uint32_t> CFrFeatureAuxVVKBus::sReadingChanges{0};

// Sets up the change marks first, then registers the parameters, builds the E-MEM sublevel and
// registers for messages and events. The bus-linking table gets the pointer near the end, when the
// fill maps, parameters and sublevel already exist. A bad device kind or aux number is reported,
// not thrown, so construction still completes.
CFrFeatureAuxVVKBus::CFrFeatureAuxVVKBus(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                         bool videoKey, CBusLinkingIF* linking)
    : CFeature(did, suite, kSection, "", kSurfaceA),
      CLinkableBus(linking),
      CXptBus(suite),
      CEMemFeatureIF(did, kEMemSection),
      mAux(auxNumber(did)),
      mImageStore(isImageStoreBus(did)),
      mpObjMap(map),
      mFront(kPIDBusSourceFront, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
             "BusSourceFront"),
      mBack(kPIDBusSourceBack, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
            "BusSourceBack"),
      mCutFront(kPIDBusSourceFront, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
                "BusSourceFront"),
      mCutBack(kPIDBusSourceBack, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
               "BusSourceBack"),
      mSecondFront(kPIDBusSourceFront, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
                   "BusSourceFront"),
      mSecondBack(kPIDBusSourceBack, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
                  "BusSourceBack"),
      mBackSelected(kPIDBackSourceSelected, CBoolean(false), "BackSourceSelected"),
      mVideoKey(kPIDAuxBusIsVideoKey, videoKey, "AuxBusIsVideoKey"),
      mXptOverride(kPIDIsXptOverride, CBoolean(false), "IsXptOverride"),
      mBusHeld(kPIDIsBusHeld, CBoolean(false), "IsBusHeld"),
      mSourceHold(kPIDSourceHold, false, "SourceHold"),
      mBusOnAir(kPIDBusOnAir, kCPLReadOnly, CBoolean(false), "BusOnAir"),
      mTransInProcess(kPIDTransInProcess, CBoolean(false), "TransInProcess"),
      mRecordElements(kPIDBusRecordElements, 3, 1, 3, "BusRecordElements"),
      mIsBusUncalibrated(kPIDIsBusUncalibrated, CBoolean(false), "IsBusUncalibrated"),
      mIsBusAsynchronized(kPIDIsBusAsynchronized, CBoolean(false), "IsBusAsynchronized"),
      mRefVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mRefHOffset(&mRefVOffset, kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mUpdates(0),
      mDirty(false),
      mIOCReady(false) {
    mClassName = "CFrFeatureAuxVVKBus";
    // The output's correctors, under the aux bus's identifier; both fold in
    // the adjustment of the fill's source and tell the bus of each change.
    mpVideoProc = std::make_unique<CFrFeatureVideoProc>(did, suite, map, nullptr, this);
    mpRGBCorrector = std::make_unique<CFrFeatureRGBColorCorrector>(did, suite, map, this);
    mpVideoProc->addObserver(this);
    mpRGBCorrector->addObserver(this);
    // The two reference offsets report to the bus too; the destructor has to take back all four of
    // these observer registrations.
    mRefVOffset.addObserver(this);
    mRefHOffset.addObserver(this);
    // The front sources and the video-key flag share this mark, which moves the frame-wide tally
    // count along with it.
    mTallyMark.alsoCount(&sTallyChanges);
    for (auto* p : {&mFront, &mCutFront, &mSecondFront})
        p->setChangeMark(&mTallyMark);
    mVideoKey.setChangeMark(&mTallyMark);
    // The back sources, the back selection and the record elements have a mark of their own, so a
    // change in them leaves the tally mark and its count as they were. A parameter added to
    // takeReading needs one of the two marks, or kept readings go stale.
    mReadingMark.alsoCount(&sReadingChanges);
    for (auto* p : {&mBack, &mCutBack, &mSecondBack})
        p->setChangeMark(&mReadingMark);
    mBackSelected.setChangeMark(&mReadingMark);
    mRecordElements.setChangeMark(&mReadingMark);
    // Both marks feed the near-source count, because a front source, a back source or the
    // selection between them can each change which source is near.
    mTallyMark.alsoCountWalk(&sNearMoves);
    mReadingMark.alsoCountWalk(&sNearMoves);
    // A new bus moves the counters although none of its parameters has changed, since a reader
    // that compares counts must also notice that the set of buses is different. The destructor
    // does the same.
    sTallyChanges.fetch_add(1, std::memory_order_release);
    sNearMoves.fetch_add(1, std::memory_order_release);
    sBusesMoves.fetch_add(1, std::memory_order_release);
    resetFillMaps();
    // Only the suites' 96 buses link; the others say why not.
    if (did.decodeType() == static_cast<unsigned>(kDIDAuxVVK) && mAux >= ::kNumAuxBuses)
        reportLine(kReportError, "*** ERROR *** CFrFeatureAuxVVKBus has bad auxId: %d\n",
                   static_cast<int>(mAux));
    else if (!mImageStore && did.decodeType() != static_cast<unsigned>(kDIDAuxVVK))
        reportLine(kReportError, "*** ERROR *** CFrFeatureAuxVVKBus has bad encodeID: 0x%x\n",
                   static_cast<unsigned>(did.decodeType()));
    // An image store bus takes no part in linking: with kNoBus it is never entered in the link
    // table further down.
    const unsigned short busId = mImageStore ? CBusLinkingIF::kNoBus
                                             : CBusLinkingHelper::getAuxBusId(mAux);
    setBusIds(busId, busId);
    if (mpObjMap) {
        // The three pairs use the same two parameter identifiers, so the bus field of the device
        // is what tells them apart. busOf makes the reverse step when a set arrives.
        const CDeviceID fill = getFillBusDevice();
        mpObjMap->registerAppObjRef(fill, &mFront, this);
        mpObjMap->registerAppObjRef(fill, &mBack, this);
        mpObjMap->registerAppObjRef(fill, &mBackSelected, this);
        mpObjMap->registerAppObjRef(getBusDevice(kCutBus), &mCutFront, this);
        mpObjMap->registerAppObjRef(getBusDevice(kCutBus), &mCutBack, this);
        mpObjMap->registerAppObjRef(getBusDevice(kSecondVideoBus), &mSecondFront, this);
        mpObjMap->registerAppObjRef(getBusDevice(kSecondVideoBus), &mSecondBack, this);
        // Parameters of the output as a whole sit under the aux identifier itself. A device that
        // is neither an aux nor an image store bus gets none of them, and the destructor uses the
        // same test so that it takes back what was registered here.
        if (hasOwnParams()) {
            const CDeviceID aux = getDevice();
            mpObjMap->registerParamRef(aux, &mVideoKey, this);
            if (mAux < ::kNumAuxBuses)
                mpObjMap->registerAppObjRef(aux, &mRecordElements, this);
            mpObjMap->registerAppObjRef(aux, &mXptOverride, this);
            mpObjMap->registerParamRef(aux, &mSourceHold, this);
            mpObjMap->registerAppObjRef(aux, &mBusHeld, this);
            mpObjMap->registerParamRef(aux, &mBusOnAir, this);
            mpObjMap->registerParamRef(aux, &mTransInProcess, this);
            mpObjMap->registerParamRef(aux, &mIsBusUncalibrated, this);
            mpObjMap->registerParamRef(aux, &mIsBusAsynchronized, this);
            mpObjMap->registerParamRef(aux, &mRefHOffset, this);
            mpObjMap->registerParamRef(aux, &mRefVOffset, this);
        }
    }
    // The sublevel: the bus's identifier at E-MEM level 1.
    if (hasOwnParams()) {
        CAgent* agent = getSysAgentPtr(suite);
        const CDeviceID sublevel =
            mImageStore
                ? imageStoreDevice(did, -1, 1)
                : CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(mAux), static_cast<eEMemLevel>(1));
        // The sublevel works on this bus as its feature. It is not yet known to the suite's E-MEM
        // at this point; processMsg registers it when the IOC-ready message comes.
        mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
            *this, sublevel, suite, map, agent, &CFrFeatureMasterEMem::getAssignServices());
        mpSublevel->registerParams();
        mpSublevel->setSublevelAcquired(true);
    }
    if (mpObjMap && hasOwnParams()) {
        // Events are registered for the aux device and also for each of the three bus devices,
        // because a source select names a bus, while the colour corrector's reset names the aux
        // device.
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
        mpObjMap->regEventObjRef(getDevice().getID(), this);
        for (unsigned short bus : {kCutBus, kFillBus, kSecondVideoBus})
            mpObjMap->regEventObjRef(getBusDevice(bus).getID(), this);
    }
    // Aux buses follow whether or not an M/E is acquired.
    if (linking && busId != CBusLinkingIF::kNoBus)
        linking->setLinkableBus(busId, this);
    mClipStoreNotice = CAuxBusConfigs::clipStoreNotice().subscribe(
        [this](unsigned short aux, SuiteIDType suite, bool on) {
            // The notice reaches every subscribed bus, so each has to match both the aux number
            // and the suite: the same aux number can occur in the other suite.
            if (aux == mAux && suite == getFeatureSuiteID())
                setIsClipStoreBusState(on);
        });
}

// Withdraws the bus from whoever still holds its address: the counters move first, then linking, a
// running transition, the observed parts, the E-MEM master and at last the object map let go of
// it. A registration added to the constructor needs its counterpart here.
CFrFeatureAuxVVKBus::~CFrFeatureAuxVVKBus() {
    sTallyChanges.fetch_add(1, std::memory_order_release);
    sNearMoves.fetch_add(1, std::memory_order_release);
    sBusesMoves.fetch_add(1, std::memory_order_release);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    // A transition still running loses its bus; it cannot reach back.
    if (mpAuxTransition)
        mpAuxTransition->dropTarget(this);
    // The correctors and offsets are members and outlive this body for a moment. Cutting the
    // observer link now keeps a late change in them from calling a bus that is partly destroyed.
    mpVideoProc->deleteObservers();
    mpRGBCorrector->deleteObservers();
    mRefHOffset.deleteObservers();
    mRefVOffset.deleteObservers();
    if (mpSublevel) {
        // Undoes the registration made at IOC ready. The master is looked up by suite and may be
        // absent, in which case there is just the level to leave.
        if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
            master->unregisterSublevelFromSuite(mpSublevel.get());
        mpSublevel->unregisterFromLevel();
    }
    // Without a map the constructor registered nothing there, so nothing is left to undo.
    if (!mpObjMap)
        return;
    if (hasOwnParams()) {
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
        mpObjMap->unregEventObjRef(getDevice().getID());
        for (unsigned short bus : {kCutBus, kFillBus, kSecondVideoBus})
            mpObjMap->unregEventObjRef(getBusDevice(bus).getID());
    }
    // These sources were registered whatever the kind of device, so this loop stands outside the
    // hasOwnParams test.
    for (unsigned short bus : {kCutBus, kFillBus, kSecondVideoBus}) {
        const unsigned long did = getBusDevice(bus).getID();
        mpObjMap->unregisterAppObjRef(kPIDBusSourceFront, did);
        mpObjMap->unregisterAppObjRef(kPIDBusSourceBack, did);
    }
    mpObjMap->unregisterAppObjRef(kPIDBackSourceSelected, getFillBusDevice().getID());
    if (hasOwnParams())
        for (unsigned short pid : {kPIDAuxBusIsVideoKey, kPIDBusRecordElements, kPIDIsXptOverride,
                                   kPIDSourceHold, kPIDIsBusHeld, kPIDBusOnAir,
                                   kPIDTransInProcess, kPIDIsBusUncalibrated,
                                   kPIDIsBusAsynchronized, kPIDReferenceHorizontalOffset,
                                   kPIDReferenceVerticalOffset})
            // Only the aux buses' record elements were registered.
            if (pid != kPIDBusRecordElements || mAux < ::kNumAuxBuses)
                mpObjMap->unregisterAppObjRef(pid, getDevice().getID());
}

// For an image store bus the channel stays and just the bus field is replaced. For an aux bus the
// front/back field is always 0: front and back share one device and differ by parameter
// identifier.
CDeviceID CFrFeatureAuxVVKBus::getBusDevice(unsigned short bus) const {
    if (mImageStore)
        return imageStoreDevice(getDevice(), bus, -1);
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(mAux), static_cast<BusIDType>(bus),
                     static_cast<eFrontBackType>(0));
}

// The mutex is one for all aux buses, so holding it for one bus holds up the others that ask for
// it. Keep the work between lock and unlock short.
void CFrFeatureAuxVVKBus::lockAuxBusMutex() {
    auxBusMutex().lock(-1);
}

void CFrFeatureAuxVVKBus::unlockAuxBusMutex() {
    auxBusMutex().unlock();
}

// Recomputes the two derived flags. The output counts as uncalibrated when one of its own
// correctors is processing or when the near fill source carries an uncalibrated adjustment, so
// this has to run after a change of source, side or corrector.
void CFrFeatureAuxVVKBus::update() {
    ++mUpdates;
    // No bus of this frame carries asynchronous video.
    mIsBusUncalibrated =
        mProcessingOn.isOn(*mpVideoProc, *mpRGBCorrector) || isSourceUncalibrated();
    mIsBusAsynchronized = false;
}

// With the override already on, the call below saves nothing again; it just puts the selection
// back to front. update then sees the selection as corrected, which matters because its
// calibration check follows the near source.
void CFrFeatureAuxVVKBus::refresh() {
    // The effects send keeps the front sources on air whatever moved them.
    if (mEfxOverride)
        setAuxBusEfxSendOverride(0);
    update();
}

// A link missing from the chain (no alias table for the suite, no adjustment for the source, no
// list item) counts as calibrated.
bool CFrFeatureAuxVVKBus::isSourceUncalibrated() const {
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(getFeatureSuiteID());
    const CSourceVideoAdjustHalInterface* adjust =
        aliases ? aliases->getSourceVideoAdjust(nearSource(mFront, mBack)) : nullptr;
    const CListItemSourceVideoAdjust* item = adjust ? adjust->getSourceVideoAdjustItem() : nullptr;
    return item && item->isUncalibrated();
}

const IHalRGBVideoProcObjects* CFrFeatureAuxVVKBus::getSourceVideoAdjust() const {
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(getFeatureSuiteID());
    return aliases ? aliases->getSourceVideoAdjust(nearSource(mFront, mBack)) : nullptr;
}

const IHalVideoProcParams* CFrFeatureAuxVVKBus::hcVideoProc() const {
    return mpVideoProc.get();
}

const IHalRGBColorCorrectorParams* CFrFeatureAuxVVKBus::hcRGBColorCorrector() const {
    return mpRGBCorrector.get();
}

// Both correctors get the state before update runs, because update asks them whether their
// processing is on.
void CFrFeatureAuxVVKBus::setIsClipStoreBusState(bool on) {
    mIsClipStoreBus = on;
    mpVideoProc->setIsClipStoreBusState(on);
    mpRGBCorrector->setIsClipStoreBusState(on);
    update();
}

// Held by its own flag or by the suite-wide hold of inputs. Without an agent just the bus's own
// flag counts.
bool CFrFeatureAuxVVKBus::isBusHeld() const {
    if (mBusHeld)
        return true;
    const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
    return agent && agent->isHoldInputsActive(getFeatureSuiteID());
}

// The resource manager's direct assignment: no set path, no deferral.
void CFrFeatureAuxVVKBus::setAuxBus(unsigned short fillFront, unsigned short fillBack,
                                    unsigned short secondFront, unsigned short secondBack,
                                    bool backSelected) {
    // A hold alone does not stop the assignment; it takes the hold and the router lock together.
    // Control point 0 is neither of the two exempt ones, so the lock applies to this caller.
    if (mEfxOverride || mXptOverride || (isBusHeld() && isBusDeviceLocked(0)))
        return;
    // An out-of-range source leaves the side as it is, and an equal one does not mark the bus
    // dirty, so repeating the same assignment costs nothing downstream.
    const auto assign = [this](CRegParamSourceID& side, unsigned short source) {
        if (isSource(source) && side.getVal() != source) {
            side = source;
            mDirty = true;
        }
    };
    assign(mFront, fillFront);
    assign(mBack, fillBack);
    // The second pair lands on the cut bus in video-key mode and on the second video bus
    // otherwise; the pair not in use keeps its sources.
    assign(isVideoKeyMode() ? mCutFront : mSecondFront, secondFront);
    assign(isVideoKeyMode() ? mCutBack : mSecondBack, secondBack);
    mBackSelected = backSelected;
}

// ---- panel sets

int CFrFeatureAuxVVKBus::busOf(const CPISetData& set) const {
    // Gives the bus number for one of the three bus devices, -2 for the output's own device and -1
    // for a device that is not this bus's. The bus number also indexes mHold and the tables of
    // sides, so those must keep the order cut, fill, second video.
    const unsigned long did = set.getDevice();
    for (unsigned short bus : {kCutBus, kFillBus, kSecondVideoBus})
        if (getBusDevice(bus).getID() == did)
            return bus;
    return hasOwnParams() && did == getDevice().getID() ? -2 : -1;
}

// Success here means that the set was queued, not that it has been applied. An installed mDefer
// takes the place of the agent's queue; with neither of them the set is refused.
short CFrFeatureAuxVVKBus::defer(CPISetData& set) {
    if (mDefer)
        return mDefer(set) ? kCPLSetSuccess : kCPLSetUnsupported;
    CAgent* agent = getSysAgentPtr();
    return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetUnsupported;
}

// Order matters here. The effects send's freeze answers success without a change, a bad source is
// refused before it is queued so that the panel hears of it at once, and a foreign device is
// turned away. With sources 1 to 809, a set of 900 returns constrained and never reaches the
// queue.
short CFrFeatureAuxVVKBus::setAbs(CPISetData& set) {
    // Frozen by the effects send: nothing changes it.
    if (mEfxOverride)
        return kCPLSetSuccess;
    const int bus = busOf(set);
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (bus >= 0 && (pid == kPIDBusSourceFront || pid == kPIDBusSourceBack) &&
        !isSource(set.getVal(static_cast<unsigned short>(0))))
        return kCPLSetConstrained;
    if (bus == -1)
        return kCPLSetUnsupported;
    if (!set.isFieldAccurate())
        return defer(set);
    // Reached when the set's field has come. update follows whatever the result, so the derived
    // flags match the sources after each set applied this way.
    const short result = setAbsNoSourceChangeDelay(set);
    update();
    return result;
}

short CFrFeatureAuxVVKBus::setRel(CPISetData& set) {
    const int bus = busOf(set);
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (bus < 0)
        return kCPLSetUnsupported;
    // A relative set of another parameter is answered with success and changes nothing.
    if (pid != kPIDBusSourceFront && pid != kPIDBusSourceBack)
        return kCPLSetSuccess;
    // A step waits for its field like an absolute set, and is taken from
    // the source the bus has then: two steps in one field add up.
    if (!set.isFieldAccurate())
        return defer(set);
    const bool front = pid == kPIDBusSourceFront;
    const CRegParamSourceID& side = bus == kFillBus  ? (front ? mFront : mBack)
                                    : bus == kCutBus ? (front ? mCutFront : mCutBack)
                                                     : (front ? mSecondFront : mSecondBack);
    // The step is signed and the sum is an int, so a result below the range is seen as such: from
    // source 5 a step of 3 gives 8, while a step of -7 gives -2 and is refused. The source stays
    // put instead of stopping at the end of the range.
    const int target = side.getVal() + set.getVal(static_cast<short>(0));
    if (target < kFirstSource || target > kLastSource)
        return kCPLSetConstrained;
    // The absolute set is made from a copy of the original, so it brings along the control point
    // that the router lock is judged by. Going through setAbs also applies the effects-send freeze
    // and the final update.
    CPISetData abs(set);
    abs.setFlags(kCpl2Absolute);
    abs.setVal(static_cast<unsigned short>(target));
    return setAbs(abs);
}

// Applies just to a bus under router control while the lock count is not zero. Control points 3
// and 5 pass even then; callers without a panel of their own pass 0 and are bound by the lock.
bool CFrFeatureAuxVVKBus::isBusDeviceLocked(short cpid) const {
    return isAuxBusRouterControl() && cpid != 3 && cpid != 5 && mRemAuxLock.load() != 0;
}

bool CFrFeatureAuxVVKBus::isAllowed(const CPISetData& set) const {
    return !mXptOverride && !isBusDeviceLocked(set.getControlPointID());
}

// Keeps the source that onRemAuxJsoDeactivate goes back to. While the JSO is active the bus shows
// the JSO's source, and storing that one would make the way back lead nowhere.
void CFrFeatureAuxVVKBus::remember(unsigned short source) {
    if (!mJsoActive)
        mRemembered = source;
}

// Sorts a set by device and then by parameter. It does not call update itself; setAbs does that
// after it returns, so another caller would have to do the same.
short CFrFeatureAuxVVKBus::setAbsNoSourceChangeDelay(CPISetData& set) {
    const int bus = busOf(set);
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (bus >= 0 && (pid == kPIDIsXptOverride || pid == kPIDIsBusHeld)) {
        // The whole output's flags, whichever bus a panel names; a remote
        // button's override is given back only by its release.
        if (pid == kPIDIsXptOverride && mOverrideHeldByButton)
            return kCPLSetSuccess;
        return setAuxDevice(set);
    }
    if (bus == kFillBus)
        return setFillBus(set);
    if (bus == kCutBus || bus == kSecondVideoBus)
        return setSecondOutputBus(bus, set);
    if (bus == -2)
        return setAuxDevice(set);
    return kCPLSetUnsupported;
}

short CFrFeatureAuxVVKBus::setFillBus(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    const unsigned short source = set.getVal(static_cast<unsigned short>(0));
    switch (pid) {
        case kPIDBusSourceFront:
        case kPIDBusSourceBack: {
            // The fill bus answers only to the router lock, not to the
            // override.
            if (isBusDeviceLocked(set.getControlPointID()))
                return kCPLSetSuccess;
            if (!isSource(source))
                return kCPLSetConstrained;
            const bool front = pid == kPIDBusSourceFront;
            // A panel's choice ends the E-MEM mark on both sides. follow skips a master's change
            // while the mark stands, so without this the next linked change would be lost.
            setEMemSourceFrontSelection(false);
            setEMemSourceBackSelection(false);
            CLinkWalk walk(this);
            const short result = changeSide(front, source, walk, 0, set.getAuxBusTransType());
            const int side = front ? 0 : 1;
            // In video-key mode the cut goes along with the fill, so that key and video come from
            // the same choice: setting the fill front to 12 makes the cut front 12 as well. The
            // cut takes the source here even when changeSide has handed the fill to a transition.
            if (isVideoKeyMode()) {
                CRegParamSourceID& cut = front ? mCutFront : mCutBack;
                if (cut.getVal() != source) {
                    cut = source;
                    mDirty = true;
                }
                mHold[kCutBus][side] = source;
            }
            if (front)
                remember(source);
            // The hold table records what was last asked for on each side. Turning the override on
            // puts these sources back, and turning it off clears them.
            mHold[kFillBus][side] = source;
            return result;
        }
        case kPIDBackSourceSelected:
            if (!isAllowed(set))
                return kCPLSetSuccess;
            return mBackSelected.setAbs(set);
        default:
            reportLine(kReportError,
                       "CFrFeatureAuxVVKBus::setAbs for Fill called with bad PID %u\n",
                       static_cast<unsigned>(pid));
            return kCPLSetUnsupported;
    }
}

short CFrFeatureAuxVVKBus::setSecondOutputBus(int bus, CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    const bool cut = bus == kCutBus;
    switch (pid) {
        case kPIDBusSourceFront:
        case kPIDBusSourceBack: {
            if (!isAllowed(set))
                return kCPLSetSuccess;
            const bool front = pid == kPIDBusSourceFront;
            CRegParamSourceID& side =
                cut ? (front ? mCutFront : mCutBack) : (front ? mSecondFront : mSecondBack);
            // The value is compared before and after because setAbs of the parameter may refuse
            // the set. The bus becomes dirty on a real move, and the hold table takes the value
            // the side ended up with, not the one asked for.
            const unsigned short before = side.getVal();
            const short result = side.setAbs(set);
            if (side.getVal() != before)
                mDirty = true;
            if (front)
                remember(side.getVal());
            mHold[bus][front ? 0 : 1] = side.getVal();
            return result;
        }
        default:
            reportLine(kReportError, "CFrFeatureAuxVVKBus::setAbs for %s called with bad PID %u\n",
                       cut ? "Cut" : "2nd Video", static_cast<unsigned>(pid));
            return kCPLSetUnsupported;
    }
}

short CFrFeatureAuxVVKBus::setAuxDevice(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDIsBusHeld:
            return mBusHeld.setAbs(set);
        case kPIDIsXptOverride: {
            const short result = mXptOverride.setAbs(set);
            // The rows must follow the bus numbers, cut 0, fill 1, second video 2, because the
            // same index reads mHold.
            CRegParamSourceID* sides[3][2] = {
                {&mCutFront, &mCutBack}, {&mFront, &mBack}, {&mSecondFront, &mSecondBack}};
            for (int b = 0; b < 3; ++b)
                for (int f = 0; f < 2; ++f) {
                    // 0 is no source number and stands for nothing recorded. With 25 held for the
                    // fill front and 30 on it, turning the override on puts 25 back and marks the
                    // bus dirty; a side whose entry is 0 keeps what it has. Turning the override
                    // off empties the table, so the next override starts from choices made after
                    // it.
                    if (!mXptOverride) {
                        mHold[b][f] = 0;
                    } else if (mHold[b][f] != 0 && sides[b][f]->getVal() != mHold[b][f]) {
                        *sides[b][f] = mHold[b][f];
                        mDirty = true;
                    }
                }
            return result;
        }
        case kPIDSourceHold:
            return mSourceHold.setAbs(set);
        case kPIDAuxBusIsVideoKey:
            return mVideoKey.setAbs(set);
        case kPIDBusRecordElements: {
            const short result = mRecordElements.setAbs(set);
            normalizeCut();
            if (mRecordElements.getVal() == kRecordVideoOnly)
                forceCutWhite();
            return result;
        }
        default:
            return kCPLSetUnsupported;
    }
}

// Moves one side of the fill and cascades to the slaves. If a transition takes the change, the
// side is left to it and is written through setAuxTransitionSource; otherwise the bus cuts here.
// The slaves are told the final source at once in both cases. The result is success even if the
// source was already there.
short CFrFeatureAuxVVKBus::changeSide(bool front, unsigned short source, CLinkWalk& walk,
                                      int depth, unsigned short transKind) {
    CRegParamSourceID& side = front ? mFront : mBack;
    if (!tryAuxTransition(front, source, transKind) && side.getVal() != source) {
        side = source;
        mDirty = true;
    }
    if (isInhibitingAllBusLinks())
        return kCPLSetSuccess;
    const unsigned short transType = getAuxBusTransType();
    // Clearing the slave's E-MEM mark first matters, since follow ignores the master while it
    // stands. The slave may call changeSide in turn, so the same walk and a depth one higher go
    // with it down the chain.
    forEachSlave(walk, depth, [&](CLinkableBus& slave) {
        slave.setEMemSourceSelection(false);
        slave.setAuxBusTransType(transType);
        if (front)
            slave.followFront(source, walk, depth + 1);
        else
            slave.followBack(source, walk, depth + 1);
    });
    return kCPLSetSuccess;
}

// ---- remote aux control

short CFrFeatureAuxVVKBus::getCPIDforRemoteAuxDevice(bool routerControl) const {
    const bool first = getFeatureSuiteID() == kSuite1;
    const eAccessMapID id = routerControl
                                ? (first ? kAccessMapSuite1SurfaceB : kAccessMapSuite2SurfaceB)
                                : (first ? kAccessMapSuite1SurfaceA : kAccessMapSuite2SurfaceA);
    const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
    const short cpid = agent ? agent->getLocalConnectionCPID(id) : -1;
    // A local connection's control point is its access-map identifier.
    return cpid >= 0 ? cpid : static_cast<short>(id);
}

// Makes a set as if it came from the remote panel. A bus of -2 means the output's own device, the
// same code that busOf returns for it.
CPISetData CFrFeatureAuxVVKBus::remoteSet(int bus, unsigned short pid, bool routerControl) const {
    const CDeviceID did = bus == -2 ? getDevice() : getBusDevice(static_cast<unsigned short>(bus));
    CPISetData set(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, false);
    set.setControlPointID(getCPIDforRemoteAuxDevice(routerControl));
    return set;
}

// Selected and other are resolved against the selection at the time of the call: with the back
// selected, the selected side is the back and the other one the front. Any further value means
// both faces.
int CFrFeatureAuxVVKBus::facesOf(int side) const {
    if (side == kSideSelected)
        return isBackSourceSelected() ? kFaceBack : kFaceFront;
    if (side == kSideOther)
        return isBackSourceSelected() ? kFaceFront : kFaceBack;
    return kFaceBoth;
}

// Sends its changes through setAbs, so a remote source meets the same range check, queue and
// router lock as a panel's. With both faces wanted, the front is set before the back.
void CFrFeatureAuxVVKBus::setRemAuxBusSource(unsigned short source, bool fill, int faces,
                                             bool routerControl) {
    if (mEfxOverride)
        return;
    int bus = kFillBus;
    if (!fill) {
        bus = isVideoKeyMode() ? kCutBus : kSecondVideoBus;
        if (isVideoKeyMode())
            mDirty = true;
    }
    if (faces == kFaceFront || faces == kFaceBoth) {
        CPISetData front = remoteSet(bus, kPIDBusSourceFront, routerControl);
        front.setVal(source);
        setAbs(front);
    }
    if (faces == kFaceBack || faces == kFaceBoth) {
        CPISetData back = remoteSet(bus, kPIDBusSourceBack, routerControl);
        back.setVal(source);
        setAbs(back);
    }
}

void CFrFeatureAuxVVKBus::onRemAuxButtonPress(unsigned short source, unsigned short panel,
                                              bool fill, int side, bool routerControl) {
    if (mXptOverride)
        return;
    mLastFill = fill;
    // The source goes out before the override, because an override in force turns away sources for
    // the cut and second video buses. Both go the same way through setAbs, so the order also holds
    // if they are queued.
    setRemAuxBusSource(source, fill, facesOf(side), routerControl);
    // Written directly, not through remember, so that the pressed source becomes the one to return
    // to even while the JSO is active.
    mRemembered = source;
    mOverrideHolder = panel;
    CPISetData hold = remoteSet(-2, kPIDIsXptOverride, routerControl);
    hold.setVal(true);
    setAbs(hold);
    mOverrideHeldByButton = true;
}

bool CFrFeatureAuxVVKBus::onRemAuxButtonRelease(unsigned short panel, bool routerControl) {
    // The press's override may still wait for its field: the release then
    // goes into the same queue behind it, so a tap shorter than a field
    // leaves no override behind.
    if (!mOverrideHeldByButton || mOverrideHolder != panel)
        return false;
    CPISetData release = remoteSet(-2, kPIDIsXptOverride, routerControl);
    release.setVal(false);
    // Cleared before the set is sent, because setAbsNoSourceChangeDelay ignores override sets as
    // long as this flag stands and would swallow the release.
    mOverrideHeldByButton = false;
    setAbs(release);
    // A JSO that is still active, or that began during the override, gets its source back now;
    // onRemAuxJsoActivate leaves the bus alone while the override is on.
    if (mJsoActive)
        setRemAuxBusSource(mJsoSource, mLastFill, kFaceBoth, routerControl);
    return true;
}

// The first panel keeps the JSO until it lets go; a call from another panel is ignored, while the
// holder may call again with a new source. The flag is set before the source is sent so that
// remember does not store the JSO's source.
void CFrFeatureAuxVVKBus::onRemAuxJsoActivate(unsigned short source, unsigned short panel,
                                              bool fill) {
    if (mJsoActive && mJsoHolder != panel)
        return;
    mJsoActive = true;
    mJsoSource = source;
    mJsoHolder = panel;
    mLastFill = fill;
    if (!mXptOverride)
        setRemAuxBusSource(source, fill, kFaceBoth, false);
}

// Just the holding panel can end the JSO. If front source 12 was chosen and the JSO then showed
// 40, this puts 12 back on both faces. Under an override nothing is sent, and the overriding
// source stays.
bool CFrFeatureAuxVVKBus::onRemAuxJsoDeactivate(unsigned short panel) {
    if (!mJsoActive || mJsoHolder != panel)
        return false;
    mJsoActive = false;
    if (!mXptOverride)
        setRemAuxBusSource(mRemembered, mLastFill, kFaceBoth, false);
    return true;
}

void CFrFeatureAuxVVKBus::setBusHeld(bool on) {
    mBusHeld = on;
}

void CFrFeatureAuxVVKBus::setAuxBusEfxSendOverride(unsigned short) {
    // The state is saved on the first call alone. refresh calls this again after E-MEM steps, and
    // saving then would replace the state from before the override with one from during it.
    if (!mEfxOverride) {
        mEfxOverride = true;
        mSavedFillFront = mFront.getVal();
        mSavedCutFront = mCutFront.getVal();
        mSavedBackSelected = isBackSourceSelected();
    }
    mBackSelected = false;
}

// The fill front, the cut front and the selection are put back; back sources and the second video
// bus were not saved and stay as they are. The flag falls first, so setAbs takes panel sets again
// from here on.
void CFrFeatureAuxVVKBus::restoreAuxBusToBeforeEfxSndOverride() {
    mEfxOverride = false;
    mFront = mSavedFillFront;
    mCutFront = mSavedCutFront;
    mBackSelected = mSavedBackSelected;
    mDirty = true;
}

// Applies the source at once, without the queue that setAbs uses, and therefore takes the aux
// mutex itself. It serves router control alone and answers constrained to others, as it does to a
// source out of range.
short CFrFeatureAuxVVKBus::remAuxDeviceSetSource(unsigned short source, bool fill, int side,
                                                 bool routerControl) {
    if (!routerControl || !isSource(source))
        return kCPLSetConstrained;
    if (mEfxOverride)
        return kCPLSetSuccess;
    // The lock is taken by hand, so the part up to the unlock must have no return in it: leaving
    // early would keep the mutex locked for all aux buses.
    lockAuxBusMutex();
    mLastFill = fill;
    const int faces = facesOf(side);
    short result = kCPLSetSuccess;
    for (int face : {kFaceFront, kFaceBack}) {
        if (faces != face && faces != kFaceBoth)
            continue;
        const bool front = face == kFaceFront;
        if (fill) {
            // Each face gets a walk of its own, because the front and the back are passed on to
            // the slaves as two separate changes.
            CLinkWalk walk(this);
            result = changeSide(front, source, walk, 0);
            continue;
        }
        CRegParamSourceID& side2 = isVideoKeyMode() ? (front ? mCutFront : mCutBack)
                                                    : (front ? mSecondFront : mSecondBack);
        if (side2.getVal() != source) {
            side2 = source;
            mDirty = true;
        }
    }
    // Released before update, which needs just the finished sources; the mutex covers the changes
    // themselves.
    unlockAuxBusMutex();
    update();
    return result;
}

// ---- following a master

void CFrFeatureAuxVVKBus::follow(unsigned short masterSource, bool front, CLinkWalk& walk,
                                 int depth) {
    // Translates the master's source through this bus's link table, where 0 means no entry. If the
    // master goes to 20 and the table gives 45, this bus takes 45 and offers 45, not 20, to its
    // own slaves.
    const unsigned short linked = getLinkedSourceId(masterSource);
    const bool emem = front ? isEMemSetSourceFrontSelection() : isEMemSetSourceBackSelection();
    // An aux bus needs no acquired M/E to follow.
    CAgent* agent = getSysAgentPtr();
    const bool held = agent && agent->isHoldInputsActive(getFeatureSuiteID());
    // Follows when linking is enabled, a table is chosen, the source has an entry, E-MEM has not
    // just set this side, and no suite-wide hold blocks links. The bus's own hold flag is not
    // looked at here.
    if (isLinkEnabled() && getSubstitutionTable() != CBusLinkingIF::kNoTable && linked != 0 &&
        !emem && !(held && isBusHoldInhibitingAllBusLinks()))
        changeSide(front, linked, walk, depth, getAuxBusTransType());
    // The E-MEM mark lasts for one call. It is cleared whether or not the source moved, so the
    // next change of the master is followed again.
    if (front)
        setEMemSourceFrontSelection(false);
    else
        setEMemSourceBackSelection(false);
}

void CFrFeatureAuxVVKBus::followFront(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, true, walk, depth);
}

void CFrFeatureAuxVVKBus::followBack(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, false, walk, depth);
}

// ---- messages and files

eIOCReturnType CFrFeatureAuxVVKBus::processMsg(CFrameMsg& msg) {
    // The sublevel handles the message first and is then registered with the suite's E-MEM. A
    // failed registration is reported but does not alter the result, which is the sublevel's own.
    // A bus without a sublevel just confirms.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        mIOCReady = true;
        if (!mpSublevel) {
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        const eIOCReturnType result = mpSublevel->processMsg(msg);
        if (!CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
            reportLine(kReportError, "Aux bus %u: the suite's E-MEM did not take its sublevel\n",
                       static_cast<unsigned>(mAux));
        return result;
    }
    return processCommonMsgs(msg);
}

// ---- events: the fill's source select with its transition kind, and the
// colour corrector's reset

bool CFrFeatureAuxVVKBus::isEventEnjoyable(EIDType eid) {
    const unsigned e = static_cast<unsigned>(eid);
    return e == kEventBusSourceSelect || e == kEventRGBColorCorrectorSetDefault;
}

void CFrFeatureAuxVVKBus::enjoyEvent(CpiEventData& event) {
    const unsigned eid = static_cast<unsigned>(event.getEid());
    if (eid == kEventRGBColorCorrectorSetDefault) {
        if (event.getDevice() == getDevice().getID())
            mpRGBCorrector->enjoyEvent(event);
        return;
    }
    if (eid != kEventBusSourceSelect)
        return;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    // Missing data gives size 0, so the one size test further down refuses both missing and short
    // data before a byte is read.
    const unsigned long size = data ? event.getExtraDataSize() : 0;
    // The probe exists to reuse busOf on the event's device. It is never applied, and its
    // parameter identifier does not affect the outcome.
    CPISetData probe(static_cast<PIDType>(kPIDBusSourceFront), event.getDevice(), kCpl2Absolute,
                     false);
    const int bus = busOf(probe);
    // Source (two bytes, high first), transition kind, side (1 front).
    if (bus < 0 || size < 4) {
        reportLine(kReportError, "Aux bus %u: source select event refused (%lu bytes)\n",
                   static_cast<unsigned>(mAux), size);
        return;
    }
    setSelectedSource(*this, event, data, isBackSourceSelected(), bus == kFillBus);
}

// ---- aux transitions

bool CFrFeatureAuxVVKBus::isMappedToOutput() const {
    // An installed mOutputMapped decides alone. Otherwise the system configuration is asked, and a
    // missing agent, a missing configuration or a number from 96 up counts as not mapped.
    if (mOutputMapped)
        return mOutputMapped();
    const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
    const CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    unsigned short output = 0;
    return config && mAux < ::kNumAuxBuses &&
           config->getAuxBuses().isAuxMappedToOutput(mAux, 1, getFeatureSuiteID(), output);
}

// True means that a transition has taken over the change and the caller must not write the side.
// False means cut: the kind is neither mix nor wipe, there is nothing to move, the bus has no
// output, or no transition is free.
bool CFrFeatureAuxVVKBus::tryAuxTransition(bool front, unsigned short source,
                                           unsigned short transKind) {
    if (transKind != CAuxTransition::kKindMix && transKind != CAuxTransition::kKindWipe)
        return false;
    const CRegParamSourceID& side = front ? mFront : mBack;
    const bool running = getTransitionInProgress() && mpAuxTransition != nullptr;
    // With nothing running, a source already on the bus needs no transition. While one runs, the
    // side may not show where it is heading, so even an equal source is passed on.
    if ((!running && side.getVal() == source) || !isMappedToOutput())
        return false;
    CAuxTransition* t = nullptr;
    if (mRequestTransition) {
        t = mRequestTransition(transKind, mAux);
    } else {
        const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
        CSuiteProfile* profile = agent ? agent->getSuiteProfile(getFeatureSuiteID()) : nullptr;
        t = profile ? profile->requestAuxTransition(transKind, mAux) : nullptr;
    }
    // None free: the bus cuts.
    if (t == nullptr)
        return false;
    // Kept so that the destructor can withdraw the bus from a transition still running. It is
    // stored before the start, so a forgetAuxTransition made during doTransition finds it.
    mpAuxTransition = t;
    t->doTransition(side.getVal(), source, *this, transKind, front);
    return true;
}

// The transition's way of writing the side. It does not walk the slaves, because changeSide deals
// with them when the change is requested, and it leaves the hold table alone.
void CFrFeatureAuxVVKBus::setAuxTransitionSource(unsigned short source, bool front) {
    CRegParamSourceID& side = front ? mFront : mBack;
    if (!isSource(source) || side.getVal() == source)
        return;
    side = source;
    mDirty = true;
}

// Brings the held fill front up to the source now on the bus. Otherwise turning the override on
// would pull the front back to an older recorded choice.
void CFrFeatureAuxVVKBus::holdAuxTransitionFront() {
    mHold[kFillBus][0] = mFront.getVal();
}

// Forgets the transition just if it is the current one, so a late call from an earlier transition
// cannot drop the pointer to its successor.
void CFrFeatureAuxVVKBus::forgetAuxTransition(CAuxTransition* t) {
    if (mpAuxTransition == t)
        mpAuxTransition = nullptr;
}

// ---- E-MEM

bool CFrFeatureAuxVVKBus::isEMemFree() const {
    // Decides whether E-MEM may move the sources, and nothing else: the video-key flag and the
    // correctors are stepped and recalled whatever it says. Override, hold, JSO, source hold and
    // router lock each block on their own.
    if (mXptOverride || isBusHeld() || mJsoActive || mSourceHold.getBoolVal() ||
        isBusDeviceLocked(0))
        return false;
    // A DVE that controls the bus it is fed from keeps it.
    const CAgent* agent = getSysAgentPtr();
    short device = 0;
    short channel = 0;
    return !(agent && agent->isAuxADve(mAux, device, channel) &&
             agent->isDVEControllingAuxBus(device) && agent->isDVEControlEnabled(device));
}

template <class F>
void CFrFeatureAuxVVKBus::forEachSource(F&& f) {
    // These six must be the same as in sourcesNow. A source listed here but not there would be
    // stepped without its change ever marking the bus dirty.
    for (CRegParamSourceID* side :
         {&mFront, &mBack, &mCutFront, &mCutBack, &mSecondFront, &mSecondBack})
        f(*side);
}

std::array<unsigned short, 6> CFrFeatureAuxVVKBus::sourcesNow() const {
    return {mFront.getVal(),    mBack.getVal(),       mCutFront.getVal(),
            mCutBack.getVal(), mSecondFront.getVal(), mSecondBack.getVal()};
}

void CFrFeatureAuxVVKBus::changeSourceFrontAndBackForLinkedBuses() {
    setEMemSourceSelection(true);
    changeSourceForLinkedBuses();
}

void CFrFeatureAuxVVKBus::interpolate(CInterpParams& p) {
    // The source hold is stepped before isEMemFree reads it, so a hold that begins in this step
    // already protects the sources.
    mSourceHold.interpolate(p);
    if (isEMemFree()) {
        // The fill pair is noted apart from the six sources: a change in any of them makes the bus
        // dirty, but just a change of the fill concerns the linked buses.
        const unsigned short front = mFront.getVal();
        const unsigned short back = mBack.getVal();
        const std::array<unsigned short, 6> before = sourcesNow();
        forEachSource([&p](CRegParamSourceID& side) { side.interpolate(p); });
        if (sourcesNow() != before)
            mDirty = true;
        if (mFront.getVal() != front || mBack.getVal() != back)
            changeSourceFrontAndBackForLinkedBuses();
    }
    mVideoKey.interpolate(p);
    mpVideoProc->interpolate(p);
    mpRGBCorrector->interpolate(p);
    // Comes last, because the calibration flag depends on the stepped sources and on the stepped
    // correctors.
    refresh();
}

// Learning is not subject to isEMemFree: a held or overridden bus still learns the sources it has
// at that moment.
void CFrFeatureAuxVVKBus::learnRegister(CKfLearnSubOp& op) {
    mSourceHold.learnRegister(op);
    forEachSource([&op](CRegParamSourceID& side) { side.learnRegister(op); });
    mVideoKey.learnRegister(op);
    mpVideoProc->learnRegister(op);
    mpRGBCorrector->learnRegister(op);
}

// Recalls the source hold first, so that a recalled hold already keeps the sources in this same
// call. When the sources are free they also get the E-MEM mark, which makes follow pass over one
// change of a master; otherwise a linked source could replace the recalled one right away.
void CFrFeatureAuxVVKBus::recallRegister(const CKfCellID& cell) {
    mSourceHold.recallRegister(cell);
    if (isEMemFree()) {
        const std::array<unsigned short, 6> before = sourcesNow();
        forEachSource([&cell](CRegParamSourceID& side) { side.recallRegister(cell); });
        if (sourcesNow() != before)
            mDirty = true;
        // The slaves follow on the bus-linking helper's task.
        setEMemSourceSelection(true);
        if (hasSlaves())
            if (CBusLinkingIF* linking = getBusLinking())
                linking->addBusLinkingMasterBus(this);
        // A later JSO returns to the recalled source. It can be written directly here, since
        // isEMemFree has already ruled out an active JSO.
        mRemembered = mFront.getVal();
    }
    mVideoKey.recallRegister(cell);
    mpVideoProc->recallRegister(cell);
    mpRGBCorrector->recallRegister(cell);
    refresh();
}

void CFrFeatureAuxVVKBus::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mSourceHold.xferRegister(from, to);
    forEachSource([&](CRegParamSourceID& side) { side.xferRegister(from, to); });
    mVideoKey.xferRegister(from, to);
    mpVideoProc->xferRegister(from, to);
    mpRGBCorrector->xferRegister(from, to);
}

void CFrFeatureAuxVVKBus::undoRegister(const CKfCellID& cell) {
    mSourceHold.undoRegister(cell);
    forEachSource([&cell](CRegParamSourceID& side) { side.undoRegister(cell); });
    mVideoKey.undoRegister(cell);
    mpVideoProc->undoRegister(cell);
    mpRGBCorrector->undoRegister(cell);
}

void CFrFeatureAuxVVKBus::undoCWB() {
    mSourceHold.undoCWB();
    // A narrower test than isEMemFree: the undo is stopped by an override or a JSO, but a hold or
    // the router lock does not prevent it.
    if (!mXptOverride && !mJsoActive) {
        forEachSource([](CRegParamSourceID& side) { side.undoCWB(); });
        mDirty = true;
    }
    mVideoKey.undoCWB();
    mpVideoProc->undoCWB();
    mpRGBCorrector->undoCWB();
    refresh();
}

void CFrFeatureAuxVVKBus::clearWorkBuffer(eClearWorkBuffer mode) {
    const int m = static_cast<int>(mode);
    // A mode outside the known span leaves everything untouched, the source hold and the
    // correctors included.
    if (m < static_cast<int>(kUserDefaultsToFactoryDefaults) || m > static_cast<int>(kClearWBSrcMem))
        return;
    mSourceHold.clearWorkBuffer(mode);
    // The second video bus keeps its sources.
    for (CRegParamSourceID* side : {&mFront, &mBack, &mCutFront, &mCutBack})
        side->clearWorkBuffer(mode);
    mVideoKey.clearWorkBuffer(mode);
    mpVideoProc->clearWorkBuffer(mode);
    mpRGBCorrector->clearWorkBuffer(mode);
    mDirty = true;
    refresh();
}

void CFrFeatureAuxVVKBus::doEMemSave(XMLNode& node) {
    node << mSourceHold;
    // The table is indexed by bus number, while the loop writes the fill first. doEMemLoad goes
    // through the sections in the same order.
    CRegParamSourceID* sides[3][2] = {
        {&mCutFront, &mCutBack}, {&mFront, &mBack}, {&mSecondFront, &mSecondBack}};
    for (unsigned short bus : {kFillBus, kCutBus, kSecondVideoBus}) {
        SectionHeaderXML section(node, kEMemBusSections[bus], kEMemBusSections[bus]);
        node << section;
        // An empty node means that the section was not created, so there is nowhere to write this
        // bus; the remaining buses are still saved.
        if (section.getNode().isEmpty())
            continue;
        section.getNode() << *sides[bus][0];
        section.getNode() << *sides[bus][1];
    }
    node << mVideoKey;
    node << static_cast<CEMemRegDiskOpsIF&>(*mpVideoProc);
    node << static_cast<CEMemRegDiskOpsIF&>(*mpRGBCorrector);
}

void CFrFeatureAuxVVKBus::doEMemLoad(XMLNode& node) {
    // A source outside 1 to 809 reads as the default, as every registered
    // value out of its range; a bus missing from the file takes defaults.
    node >> mSourceHold;
    CRegParamSourceID* sides[3][2] = {
        {&mCutFront, &mCutBack}, {&mFront, &mBack}, {&mSecondFront, &mSecondBack}};
    for (unsigned short bus : {kFillBus, kCutBus, kSecondVideoBus}) {
        SectionHeaderXML section(node, kEMemBusSections[bus], kEMemBusSections[bus]);
        node >> section;
        section.getNode() >> *sides[bus][0];
        section.getNode() >> *sides[bus][1];
    }
    node >> mVideoKey;
    node >> static_cast<CEMemRegDiskOpsIF&>(*mpVideoProc);
    node >> static_cast<CEMemRegDiskOpsIF&>(*mpRGBCorrector);
}

CEMemSublevel* CFrFeatureAuxVVKBus::getEMemObject() {
    return mpSublevel.get();
}

// The number is counted from 1 for display: aux 0 reads AUX 1, and image store channel type 1,
// numbered 96, reads AUX 97.
void CFrFeatureAuxVVKBus::getSublevelName(std::string& name) {
    name = "AUX " + std::to_string(static_cast<unsigned>(mAux) + 1);
}

// ---- crosspoints

unsigned short CFrFeatureAuxVVKBus::nearSource(const CRegParamSourceID& front,
                                               const CRegParamSourceID& back) const {
    // One selection flag serves all three pairs, so fill, cut and second video change sides
    // together.
    return static_cast<bool>(mBackSelected) ? back.getVal() : front.getVal();
}

// Translates a logical source into the suite's engine source. Without the M/E resources or a
// remapping it gives 0. The suite is passed in because crosspointOf works from a reading and has
// no bus to ask.
unsigned short CFrFeatureAuxVVKBus::engSourceIn(unsigned short logical, SuiteIDType suite) {
    CMEResourcesIF* resources = CServiceRegistry::instance().find<CMEResourcesIF>();
    const CSuiteSourceRemapping* remapping =
        resources ? resources->getSourceRemapping(suite) : nullptr;
    return remapping ? static_cast<unsigned short>(remapping->getEngSrcMappedToLogicalSource(
                           static_cast<eAliasID>(logical)))
                     : 0;
}

// Looks up the key that belongs to a source. If the suite's aliases name a key of 40 for source
// 12, the result is 40 as it stands, without remapping; if they name none, it is the engine source
// of 12 itself.
unsigned short CFrFeatureAuxVVKBus::cutEngSourceIn(unsigned short near, SuiteIDType suite) {
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(suite);
    const unsigned short key = aliases ? aliases->getKeySource(near) : 0;
    return key != 0 ? key : engSourceIn(near, suite);
}

unsigned short CFrFeatureAuxVVKBus::fillEngSource() const {
    return engSource(nearSource(mFront, mBack));
}

unsigned short CFrFeatureAuxVVKBus::fillSourceAliasSource() const {
    return nearSource(mFront, mBack);
}

unsigned short CFrFeatureAuxVVKBus::cutEngSource() const {
    return isVideoKeyMode() ? cutEngSourceOf(nearSource(mCutFront, mCutBack))
                            : cutEngSourceOf(nearSource(mSecondFront, mSecondBack));
}

unsigned short CFrFeatureAuxVVKBus::cutSourceAliasSource() const {
    return isVideoKeyMode() ? nearSource(mCutFront, mCutBack)
                            : nearSource(mSecondFront, mSecondBack);
}

namespace {
// The reading's near sources and switches.
enum : int { kNearFill = 0, kNearCut = 1, kNearSecond = 2 };
// Single bits, so that they can be combined: a video-key bus with forced white reads 5.
enum : uint8_t { kReadVideoKey = 1, kReadKeyOnly = 2, kReadForceWhite = 4 };
}  // namespace

// Copies what crosspointOf needs from the bus: the three near sources, the suite and the switches.
// The crosspoint can then be worked out, or worked out again, without touching the bus.
void CFrFeatureAuxVVKBus::takeReading(XptBusReading& reading) const {
    reading.near[kNearFill] = nearSource(mFront, mBack);
    reading.near[kNearCut] = nearSource(mCutFront, mCutBack);
    reading.near[kNearSecond] = nearSource(mSecondFront, mSecondBack);
    reading.suite = getFeatureSuiteID();
    reading.flags = static_cast<uint8_t>((isVideoKeyMode() ? kReadVideoKey : 0) |
                                         (mRecordElements.getVal() == kRecordKeyOnly ? kReadKeyOnly : 0) |
                                         (mForceCutWhite ? kReadForceWhite : 0));
}

// Works from the first rule that fits. The fill output takes the near fill unless the record
// elements are key only. What remains is the cut's choice: the second video's fill without
// video-key mode, then the forced white crosspoint, then plain white for a fill without a key, and
// last the source's own cut. Without a configuration the result is 0.
unsigned short CFrFeatureAuxVVKBus::crosspointOf(const XptBusReading& reading, bool cut,
                                                 const CSystemConfig* config) {
    if (config == nullptr)
        return 0;
    const SuiteIDType suite = reading.suite;
    // Key only: the fill takes the cut's crosspoint.
    if (!cut && (reading.flags & kReadKeyOnly) == 0)
        return config->getSystemSource(engSourceIn(reading.near[kNearFill], suite))
            .fillCrosspoint(config);
    if ((reading.flags & kReadVideoKey) == 0)
        return config->getSystemSource(engSourceIn(reading.near[kNearSecond], suite))
            .fillCrosspoint(config);
    if ((reading.flags & kReadForceWhite) != 0)
        return kAuxWhiteCutCrosspoint;
    // The fill decides here, not the cut: if near fill 10 is not a video-key source, the cut
    // output carries white whatever the cut bus has selected, so the fill is keyed in full.
    if (!config->getSystemSource(engSourceIn(reading.near[kNearFill], suite)).isSourceVideoKey())
        return config->getSystemSource(kAuxWhiteSource).fillCrosspoint(config);
    return config->getSystemSource(cutEngSourceIn(reading.near[kNearCut], suite))
        .cutCrosspoint(config);
}

unsigned short CFrFeatureAuxVVKBus::fillCrosspoint(const CSystemConfig* config) const {
    XptBusReading reading;
    takeReading(reading);
    return crosspointOf(reading, false, config);
}

unsigned short CFrFeatureAuxVVKBus::cutCrosspoint(const CSystemConfig* config) const {
    XptBusReading reading;
    takeReading(reading);
    return crosspointOf(reading, true, config);
}

// ---- files

void CFrFeatureAuxVVKBus::resetFillMaps() {
    // Runs up to and including the last source, so each map needs one entry more than that number.
    // Entry 0 is filled too, although files neither store nor load it.
    for (unsigned short i = 0; i <= kLastSource; ++i) {
        mFrontFillMap[i] = i;
        mBackFillMap[i] = i;
    }
}

unsigned short CFrFeatureAuxVVKBus::getFrontFillMap(unsigned short source) const {
    // A number past the last source gives 0, which is no source, instead of reading beyond the
    // map.
    return source <= kLastSource ? mFrontFillMap[source] : 0;
}

unsigned short CFrFeatureAuxVVKBus::getBackFillMap(unsigned short source) const {
    return source <= kLastSource ? mBackFillMap[source] : 0;
}

void CFrFeatureAuxVVKBus::doSave(XMLNode& node) {
    SimpleXML<unsigned short> video(node, mFront.getVal(), kVideoSourceTag);
    node << video;
    SimpleXML<unsigned short> key(node, getKeySource(), kKeySourceTag);
    node << key;
    // Only the entries that differ from identity are written.
    ListObjectXML list(node, kFillListName);
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (unsigned short i = kFirstSource; i <= kLastSource; ++i) {
        if (mFrontFillMap[i] != i) {
            // The item is identified by its list position: source 5 mapped to 9 is written as a
            // front item with number 5 and value 9.
            SimpleListItemXML<unsigned short> item(list.getNode(), kFrontFillItem, i,
                                                   mFrontFillMap[i]);
            list.getNode() << item;
        }
        if (mBackFillMap[i] != i) {
            SimpleListItemXML<unsigned short> item(list.getNode(), kBackFillItem, i,
                                                   mBackFillMap[i]);
            list.getNode() << item;
        }
    }
}

void CFrFeatureAuxVVKBus::doLoad(XMLNode& node) {
    // The maps are reset before the node is examined. An empty node therefore leaves identity maps
    // and keeps the sources, and entries that were not written because they equal identity come
    // back right.
    resetFillMaps();
    if (node.isEmpty())
        return;
    ListObjectXML list(node, kFillListName);
    node >> list;
    if (!list.getNode().isEmpty()) {
        for (unsigned short i = kFirstSource; i <= kLastSource; ++i) {
            // The item starts with its own number as its value, so a source without an entry in
            // the list maps to itself.
            SimpleListItemXML<unsigned short> front(list.getNode(), kFrontFillItem, i, i);
            list.getNode() >> front;
            mFrontFillMap[i] = front.mValue;
            SimpleListItemXML<unsigned short> back(list.getNode(), kBackFillItem, i, i);
            list.getNode() >> back;
            mBackFillMap[i] = back.mValue;
        }
    }
    // Starts from the present source, so a file without the tag leaves the bus as it is.
    SimpleXML<unsigned short> video(node, mFront.getVal(), kVideoSourceTag);
    node >> video;
    SimpleXML<unsigned short> key(node, getKeySource(), kKeySourceTag);
    node >> key;
    if (isSource(video.mValue))
        mFront = video.mValue;
    else
        reportLine(kReportWarning, "Aux bus %u: video source %u in the file ignored\n",
                   static_cast<unsigned>(mAux), static_cast<unsigned>(video.mValue));
    // The bus's present mode decides whether the key goes to the cut or to the second video bus.
    // An out-of-range key is dropped without a report, unlike the video source above.
    if (isSource(key.mValue))
        (isVideoKeyMode() ? mCutFront : mSecondFront) = key.mValue;
}

bool CKeptAuxVideo::stands(CFrFeatureAuxVVKBus& aux) {
    // The count before the bus: a bus made after it moves it again.
    const uint32_t buses = CFrFeatureAuxVVKBus::busesMoves();
    // The address alone is not enough: a new bus can be created where a destroyed one stood.
    // Construction and destruction both move the count, so the kept corrector pointers are fetched
    // again in that case.
    if (&aux != mpAux || buses != mBuses || !mpVp) {
        mpAux = &aux;
        mBuses = buses;
        mpVp = &aux.getVideoProc();
        mpRgb = &aux.getRGBColorCorrector();
    }
    return mStands.check(*mpVp, *mpRgb);
}

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node << static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}

XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node >> static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}
