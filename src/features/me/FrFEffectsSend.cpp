/*
 * Keeps an effects send's on state, its lock and its channel, which is either a transform-engine
 * (TE) channel in mInternalBus or an external DPM channel in mExternalBus. Panel sets go through
 * setParam, which works out the new value, puts the old one back and lets a channel operation
 * decide; E-MEM recalls do the same through ememStep and ememRequest. The sends share sDpmOwner,
 * the table of who holds which external channel, and one static lock guards it together with their
 * values. A refused request is reported on the suite's status line.
 */
#include "features/me/FrFEffectsSend.h"

#include "api/cpi/ObjMap.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemConsoleIO.h"
#include "features/me/EfxSendResourcesIF.h"
#include "features/transform/TEManager.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PhysicalMEId.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"

namespace {

constexpr const char* kTurnOffFirst = "Turn off efx send before changing channel.";
constexpr const char* kUnlockFirst = "Unlock before changing channels";
constexpr const char* kNoResourceToLock = "No Resource to Lock";
constexpr const char* kIllegalDpmChannel = "Illegal Dpm Channel requested.";
constexpr const char* kDpmNotAvailable = "Dpm Channel not available.";
constexpr const char* kLockedDpm = "E-MEM can't change locked DPM channel";
constexpr const char* kLockedTE = "E-MEM can't change locked TE channel";
// The physical M/E slot whose keyers have no internal DPM.
constexpr ePhysicalMEId kSlotWithoutIDPM = kPhysicalMEId_ME91;
// Indexed like mpDpmInfo: the record of external channel 1 is "Bus1". Save and load both take the
// tag from here, so they stay matched.
const char* const kCopySwapBusTags[CFrFEffectsSend::kNumDpmChannels] = {"Bus1", "Bus2", "Bus3",
                                                                        "Bus4"};

}  // namespace

// ==== CFrFExtDpmInfo

CFrFExtDpmInfo::CFrFExtDpmInfo(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, kSection),
      mpObjMap(map),
      mExternalDPM(kPIDExternalDPM, 0, 0, 1),
      mExternalDPMChannel(kPIDExternalDPMChannel, 8, 0, 8) {
    mClassName = "CFrFExtDpmInfo";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    if (mpObjMap) {
        mpObjMap->registerParamRef(did, &mExternalDPM, this);
        mpObjMap->registerParamRef(did, &mExternalDPMChannel, this);
    }
}

// The map holds references to the two parameters, so they are unregistered before they go.
CFrFExtDpmInfo::~CFrFExtDpmInfo() {
    if (mpObjMap)
        for (unsigned short pid : {kPIDExternalDPM, kPIDExternalDPMChannel})
            mpObjMap->unregisterAppObjRef(pid, getDevice());
}

void CFrFExtDpmInfo::doEMemSave(XMLNode& node) {
    node << mExternalDPM << mExternalDPMChannel;
}

void CFrFExtDpmInfo::doEMemLoad(XMLNode& node) {
    node >> mExternalDPM >> mExternalDPMChannel;
}

// ==== CFrFEffectsSend

CFrFEffectsSend* CFrFEffectsSend::sDpmOwner[kNumDpmChannels + 1] = {};

// One lock for all sends, because getDpmChannel can take a channel from another send and change
// that send's values. It is recursive, as the operations call one another while holding it.
std::recursive_mutex& CFrFEffectsSend::channelLock() {
    static std::recursive_mutex lock;
    return lock;
}

// HAL channels count from 0 and the bus values from 1, with 0 for none: channel 4 is bus 5. A
// channel that is not valid becomes none.
eEfxSendInternalBusType CFrFEffectsSend::translate(eTEHalChanID channel) {
    if (!isTEChanValid(channel))
        return kEfxSendInternalBusNone;
    return static_cast<eEfxSendInternalBusType>(static_cast<int>(channel) + 1);
}

// The way back: bus 5 is channel 4, and 0 or a value above 16 gives kTEHalChanNone, which the
// allocator would read as "any free channel".
eTEHalChanID CFrFEffectsSend::translate(eEfxSendInternalBusType bus) {
    if (bus < kEfxSendInternalBus1 || bus > kEfxSendInternalBus16)
        return kTEHalChanNone;
    return static_cast<eTEHalChanID>(static_cast<int>(bus) - 1);
}

CFrFEffectsSend::CFrFEffectsSend(CDeviceID owner, SuiteIDType suite, ObjMap* map,
                                 CEfxSendResourcesIF* resources)
    : CFeatureBase(owner, suite, kSurfaceA),
      CEMemRegDiskOpsIF(owner, kSection),
      mpObjMap(map),
      mpResources(resources),
      mLogical(static_cast<eLogicalMEId>(-1)),
      mBus(kMEBusNone),
      mOwnerKind(kOwnerOther),
      mOn(kPIDEfxSendOn, false),
      mLockOn(kPIDEfxSendLockOn, CBoolean(false), "EfxSendLockOn"),
      mVVorVK(kPIDEfxSendVVorVK, 2, 0, 2),
      mInternalBus(kPIDEfxSendInternalBus, 0, 0, 16, "EfxSendInternalBus"),
      mExternalBus(kPIDEfxSendExternalBus, 0, 0, 4) {
    mClassName = "CFrFEffectsSend";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    eEMemLevel level;
    // An owner that is neither keyer nor background stays kOwnerOther with no bus, and the
    // allocator is then not asked on its behalf.
    if (owner.decodeType() == kDIDMEKeyer) {
        KeyerIDType keyer;
        owner.decode(mLogical, keyer, level);
        mOwnerKind = kOwnerKeyer;
        mBus = CMEBusIDUtilities::translate(keyer);
    } else if (owner.decodeType() == kDIDMEBkgd) {
        BkgdIDType bkgd;
        owner.decode(mLogical, bkgd, level);
        mOwnerKind = kOwnerBkgd;
        mBus = CMEBusIDUtilities::translate(bkgd);
    }
    // A change of on state, internal bus or mode marks mFieldMark; physicalAcquired and
    // physicalReleased mark it by hand.
    mOn.setChangeMark(&mFieldMark);
    mInternalBus.setChangeMark(&mFieldMark);
    // The HAL's kept reading of the send takes the mode from the same mark.
    mVVorVK.setChangeMark(&mFieldMark);
    mStepRun.addOne(mVVorVK);
    mStepRun.addOne(mExternalBus);
    mStepRun.addOne(mOn);
    for (int i = 0; i < kNumDpmChannels; ++i)
        mpDpmInfo[i] = new CFrFExtDpmInfo(
            CDeviceID(owner, static_cast<eEfxSendExternalBusType>(i + 1)), suite, map);
    if (mpObjMap) {
        mpObjMap->registerAppObjRef(owner, &mOn, this);
        mpObjMap->registerAppObjRef(owner, &mLockOn, this);
        mpObjMap->registerParamRef(owner, &mVVorVK, this);
        mpObjMap->registerAppObjRef(owner, &mInternalBus, this);
        mpObjMap->registerAppObjRef(owner, &mExternalBus, this);
    }
}

CFrFEffectsSend::~CFrFEffectsSend() {
    {
        Lock guard(channelLock());
        // The whole table is cleared of this send, so that getDpmChannel in another send cannot
        // follow a pointer to a destroyed holder.
        for (CFrFEffectsSend*& holder : sDpmOwner)
            if (holder == this)
                holder = nullptr;
    }
    if (mpObjMap)
        for (unsigned short pid : {kPIDEfxSendOn, kPIDEfxSendLockOn, kPIDEfxSendVVorVK,
                                   kPIDEfxSendInternalBus, kPIDEfxSendExternalBus})
            mpObjMap->unregisterAppObjRef(pid, getDevice());
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        delete info;
}

CEfxSendResourcesIF* CFrFEffectsSend::resources() const {
    // Looked up at each call when none was passed in, so a provider registered after construction
    // is still found; callers handle null.
    return mpResources ? mpResources : CServiceRegistry::instance().find<CEfxSendResourcesIF>();
}

CFrFEffectsSend* CFrFEffectsSend::getDpmOwner(unsigned short channel) {
    // Channels run from 1 to kNumDpmChannels; 0 means none, which is why the table has one entry
    // more and leaves entry 0 unused.
    if (channel == 0 || channel > kNumDpmChannels)
        return nullptr;
    Lock guard(channelLock());
    return sDpmOwner[channel];
}

// ---- getters

short CFrFEffectsSend::hcEfxSendInternalBus() const {
    Lock guard(channelLock());
    return mInternalBus.getVal();
}

short CFrFEffectsSend::hcEfxSendExternalBus() const {
    Lock guard(channelLock());
    return mExternalBus.getVal();
}

bool CFrFEffectsSend::isEffectsSendOn() const {
    Lock guard(channelLock());
    return mOn.getBoolVal();
}

bool CFrFEffectsSend::isTEChannelAssigned() const {
    return hcEfxSendInternalBus() != 0;
}

bool CFrFEffectsSend::isDpmChannelAssigned() const {
    return hcEfxSendExternalBus() != 0;
}

bool CFrFEffectsSend::isLocked() const {
    Lock guard(channelLock());
    return static_cast<bool>(mLockOn.getVal());
}

eTEHalChanID CFrFEffectsSend::getCurrentTEChanId() const {
    // Derived from mInternalBus at each call, so there is no second copy of the channel to keep in
    // step.
    return translate(static_cast<eEfxSendInternalBusType>(hcEfxSendInternalBus()));
}

bool CFrFEffectsSend::doesKeyerSupportIDPM() const {
    return mPhysicalME >= 0 && mPhysicalME != kSlotWithoutIDPM;
}

// ---- panel sets

template <class SetKind>
short CFrFEffectsSend::setParam(CPISetData& set, SetKind kind, bool absolute) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    Lock guard(channelLock());
    // The set only computes the new value; the channel operation decides
    // whether it stands.
    auto compute = [&](auto& param) -> short {
        // A step up from internal bus 3 sets the parameter to 4, takes note of the 4, puts 3 back
        // and asks cplSetTEChannel for bus 4's channel. An absolute set answers success even if
        // the operation then refuses; the others answer what the parameter said.
        const auto before = param.getVal();
        const short result = kind(param);
        const short after = static_cast<short>(param.getVal());
        // Must precede applySet: the operations compare with the value in place, and
        // cplTurnOnEffectsSend, for one, would return at once if mOn were already true.
        param = before;
        applySet(pid, after);
        return absolute ? static_cast<short>(kCPLSetSuccess) : result;
    };
    switch (pid) {
        case kPIDEfxSendOn:
            if (mOn.getCPLWritability() == kCPLReadOnly)
                return kCPLSetReadOnly;
            return compute(mOn);
        case kPIDEfxSendLockOn:
            return compute(mLockOn);
        case kPIDEfxSendInternalBus:
            // Only where the keyer has an internal DPM; elsewhere a no-op.
            if (!doesKeyerSupportIDPM())
                return kCPLSetSuccess;
            return compute(mInternalBus);
        case kPIDEfxSendExternalBus:
            return compute(mExternalBus);
        default:
            return static_cast<short>(0xFFFF);
    }
}

void CFrFEffectsSend::applySet(unsigned short pid, short value) {
    switch (pid) {
        case kPIDEfxSendOn:
            if (value != 0)
                cplTurnOnEffectsSend();
            else
                cplTurnOffEffectsSend();
            break;
        case kPIDEfxSendLockOn:
            if (value != 0)
                cplLock();
            else
                cplUnlock();
            break;
        case kPIDEfxSendInternalBus:
            // 0 gives the channel back; no value asks the allocator for
            // "any channel".
            cplSetTEChannel(value == 0 ? kTEHalChanNone
                                       : translate(static_cast<eEfxSendInternalBusType>(value)));
            break;
        case kPIDEfxSendExternalBus:
            cplSetDpmChannel(static_cast<unsigned short>(value));
            break;
        default:
            break;
    }
}

short CFrFEffectsSend::setAbs(CPISetData& set) {
    return setParam(
        set, [&](auto& p) { return p.setAbs(set); }, true);
}

short CFrFEffectsSend::setRel(CPISetData& set) {
    return setParam(
        set, [&](auto& p) { return p.setRel(set); }, false);
}

short CFrFEffectsSend::setDetent(CPISetData& set) {
    return setParam(
        set, [&](auto& p) { return p.setDetent(set); }, false);
}

short CFrFEffectsSend::setToFactoryDefault(CPISetData& set) {
    return setParam(
        set, [&](auto& p) { return p.setToFactoryDefault(set); }, false);
}

short CFrFEffectsSend::setToggle(CPISetData& set) {
    return setParam(
        set, [&](auto& p) { return p.setToggle(set); }, false);
}

// ---- the transform-engine channel

void CFrFEffectsSend::setInternalChannel(eTEHalChanID channel) {
    mInternalBus = static_cast<short>(translate(channel));
}

void CFrFEffectsSend::notifyOn(bool on, eTEHalChanID channel) {
    if (!isTEChanValid(channel))
        return;
    if (CEfxSendResourcesIF* r = resources())
        r->forwardEffectsSendOnNotification(on, channel);
}

void CFrFEffectsSend::setOn(bool on, bool indirect) {
    Lock guard(channelLock());
    if (indirect)
        mOn.setValWithNoModAll(CBoolean(on));
    else
        mOn = on;
}

void CFrFEffectsSend::cplTurnOnEffectsSend() {
    Lock guard(channelLock());
    if (mOn.getBoolVal())
        return;
    // An external channel is enough to go on. Otherwise a TE channel is needed, and the send stays
    // off if none is granted.
    if (mExternalBus.getVal() != 0)
        mOn = true;
    else
        requestTEChange(true);
}

// The channel is kept, so turning the send on again finds it still assigned.
void CFrFEffectsSend::cplTurnOffEffectsSend() {
    Lock guard(channelLock());
    if (!mOn.getBoolVal())
        return;
    notifyOn(false, getCurrentTEChanId());
    mOn = false;
}

void CFrFEffectsSend::requestTEChange(bool on) {
    Lock guard(channelLock());
    if (mOn.getBoolVal() == on)
        return;
    eTEHalChanID channel = getCurrentTEChanId();
    if (on) {
        // A channel already held is used as it is; the allocator is asked for any free one just
        // when there is none.
        if (channel == kTEHalChanNone)
            channel = allocateTE(kTEHalChanNone);
        if (isTEChanValid(channel)) {
            mOn = true;
            notifyOn(true, channel);
        }
        return;
    }
    mOn = false;
    notifyOn(false, channel);
    if (isTEChanValid(channel))
        CTEManager::getInstance().disconnectRequesterFromTE(
            channel, static_cast<ePhysicalMEId>(mPhysicalME), mBus);
}

eTEHalChanID CFrFEffectsSend::allocateTE(eTEHalChanID wanted) {
    Lock guard(channelLock());
    eTEHalChanID granted = kTEHalChanNone;
    if (mOwnerKind != kOwnerOther)
        if (CEfxSendResourcesIF* r = resources())
            granted = r->allocateTE(wanted, getFeatureSuiteID(), mLogical, mBus);
    // Stored whatever the answer: a refusal leaves mInternalBus at 0, and the caller sees
    // kTEHalChanNone.
    setInternalChannel(granted);
    return getCurrentTEChanId();
}

// Gives the allocation back and clears the number; mOn is left as it was, so callers settle that
// themselves.
void CFrFEffectsSend::clearTEChannel() {
    Lock guard(channelLock());
    if (mOwnerKind != kOwnerOther)
        if (CEfxSendResourcesIF* r = resources())
            r->releaseTEAllocation(getFeatureSuiteID(), mLogical, mBus);
    setInternalChannel(kTEHalChanNone);
}

void CFrFEffectsSend::receiveNotificationTEReleased() {
    Lock guard(channelLock());
    setInternalChannel(kTEHalChanNone);
}

void CFrFEffectsSend::setOwnerHold(std::function<bool()> on, std::function<bool()> locked) {
    // cplSetTEChannel calls both while it holds the channel lock, so they must not wait for a
    // thread that needs it.
    Lock guard(channelLock());
    mOwnerOn = std::move(on);
    mOwnerLocked = std::move(locked);
}

void CFrFEffectsSend::cplSetTEChannel(eTEHalChanID channel, std::string* trace) {
    Lock guard(channelLock());
    const eTEHalChanID current = getCurrentTEChanId();
    // The owner's own on and lock count as well as the send's, where setOwnerHold has given the
    // checks.
    const bool on = mOn.getBoolVal() || (mOwnerOn && mOwnerOn());
    const bool locked = isLocked() || (mOwnerLocked && mOwnerLocked());
    if (on && channel != current) {
        broadcastError(kTurnOffFirst);
        return;
    }
    // A locked send may ask again for the TE channel it has, but for nothing that would make it
    // give a channel up: with an external DPM held, any TE request would.
    if (!on && locked && (mExternalBus.getVal() != 0 || channel != current)) {
        broadcastError(kUnlockFirst);
        return;
    }
    if (mExternalBus.getVal() != 0)
        clearDpmChannel();
    if (trace)
        *trace += "CFrFEffectsSend::requestTEChange(): was " +
                  std::to_string(static_cast<int>(current)) + " want " +
                  std::to_string(static_cast<int>(channel)) + "\n";
    // No channel asked: the old one goes back and the allocator is not
    // asked for another.
    if (!isTEChanValid(channel)) {
        if (current != kTEHalChanNone)
            clearTEChannel();
        return;
    }
    if (channel != current) {
        // The old channel goes back before the new one is asked for, so a
        // change never holds two.
        if (current != kTEHalChanNone)
            clearTEChannel();
        // If the allocator refuses, the send is left without a channel, as the old one is already
        // back.
        allocateTE(channel);
    } else if (!on) {
        // The same channel is asked for again while the send is off, and the answer replaces
        // mInternalBus; while it is on the allocation is left alone.
        allocateTE(channel);
    }
}

// ---- the external DPM channels

void CFrFEffectsSend::cplSetDpmChannel(unsigned short channel) {
    Lock guard(channelLock());
    const unsigned short current = static_cast<unsigned short>(mExternalBus.getVal());
    // While on, picking the channel in use passes silently and another is refused. As
    // getDpmChannel switches the send on, an operator has to turn it off before picking a
    // different one.
    if (mOn.getBoolVal()) {
        if (channel != current)
            broadcastError(kTurnOffFirst);
        return;
    }
    if (isLocked() && (isTEChannelAssigned() || channel != current)) {
        broadcastError(kUnlockFirst);
        return;
    }
    if (isTEChannelAssigned())
        clearTEChannel();
    // The old channel goes back before the new one is certain. From 1 to 3, with 3 held by a send
    // that is on, getDpmChannel refuses and this send ends with 0.
    if (current != 0 && current != channel)
        clearDpmChannel();
    getDpmChannel(channel);
}

void CFrFEffectsSend::getDpmChannel(unsigned short channel) {
    Lock guard(channelLock());
    if (channel == 0 || channel > kNumDpmChannels) {
        broadcastError(kIllegalDpmChannel);
        return;
    }
    CFrFEffectsSend* holder = sDpmOwner[channel];
    // A holder that is on or locked keeps its channel. One that is off and unlocked loses it to
    // this send.
    if (holder != nullptr && holder != this && (holder->isLocked() || holder->isEffectsSendOn())) {
        broadcastError(kDpmNotAvailable);
        return;
    }
    // Resets the former holder's mExternalBus, so that the two sends do not both name the channel.
    if (holder != nullptr && holder != this)
        holder->clearDpmChannel();
    mExternalBus = static_cast<short>(channel);
    sDpmOwner[channel] = this;
    // Taking a channel also turns the send on; ememRequest turns it off again where the recalled
    // state is off.
    turnOnEffectsSendIndirectly();
}

void CFrFEffectsSend::clearDpmChannel() {
    Lock guard(channelLock());
    const short channel = mExternalBus.getVal();
    if (channel > 0 && channel <= kNumDpmChannels) {
        // The lock applies to the channel and goes with it. Left set, it would block the next
        // choice in cplSetTEChannel and cplSetDpmChannel.
        mLockOn = CBoolean(false);
        // Cleared just when it names this send, so an entry that names another send stays.
        if (sDpmOwner[channel] == this)
            sDpmOwner[channel] = nullptr;
    }
    mExternalBus = 0;
}

// An external DPM channel is what can be locked: with a TE channel or none the request ends in a
// message. Locking twice is silent.
void CFrFEffectsSend::lockResource() {
    Lock guard(channelLock());
    if (isLocked())
        return;
    if (isDpmChannelAssigned())
        mLockOn = CBoolean(true);
    else
        broadcastError(kNoResourceToLock);
}

void CFrFEffectsSend::unlockResource() {
    Lock guard(channelLock());
    if (!isLocked())
        return;
    mLockOn = CBoolean(false);
}

// ---- acquisition and incarnation

void CFrFEffectsSend::setEffectsSendIncarnation(eIncarnation incarnation) {
    Lock guard(channelLock());
    // Read before mIncarnation is overwritten. Without this test any setting other than the eDPM
    // one would turn off a send that an operator had on.
    const bool leaving =
        mIncarnation == kIncarnationEDPMChannel && incarnation != kIncarnationEDPMChannel;
    mIncarnation = incarnation;
    if (incarnation == kIncarnationEDPMChannel) {
        mOn = true;
        mOn.setCPLReadOnly();
    } else if (leaving) {
        // The send was on only for the channel it served.
        mOn.setCPLWritable();
        mOn = false;
    }
}

CFrFEffectsSend::eIncarnation CFrFEffectsSend::getEffectsSendIncarnation() const {
    Lock guard(channelLock());
    return mIncarnation;
}

void CFrFEffectsSend::physicalAcquired(ePhysicalMEId slot) {
    Lock guard(channelLock());
    mPhysicalME = static_cast<int>(slot);
    // mPhysicalME is a plain integer without a change mark, so readers of the field mark learn of
    // a new slot this way.
    mFieldMark.mark();
}

void CFrFEffectsSend::physicalReleased() {
    Lock guard(channelLock());
    mPhysicalME = -1;
    mFieldMark.mark();
}

// Runs under the channel lock in its callers. With no provider, or if the message is not
// delivered, a fixed line goes to the report, without the text itself.
void CFrFEffectsSend::broadcastError(const std::string& text) {
    CEfxSendResourcesIF* r = resources();
    if (r == nullptr || !r->showStatusMessage(getFeatureSuiteID(), text))
        reportLine(kReportError,
                   "CFrFEffectsSend::broadcastError failed to deliver msg to suite "
                   "state.\n");
}

// ---- console

std::string CFrFEffectsSend::debugShowEffectsSendInfo() const {
    Lock guard(channelLock());
    std::string text = "CFrFEffectsSend " + CDeviceID::longName(mLogical, true);
    if (mOwnerKind == kOwnerKeyer)
        text += " Keyer " + CDeviceID::longName(CMEBusIDUtilities::translateToKeyerId(mBus));
    else if (mOwnerKind == kOwnerBkgd)
        text += " Bkgd " + CDeviceID::longName(CMEBusIDUtilities::translateToBkgdId(mBus));
    const eTEHalChanID channel = getCurrentTEChanId();
    if (isTEChanValid(channel))
        text += " Curr TEChan " + std::to_string(static_cast<int>(channel) + 1) + "\n";
    else
        text += " Curr TEChan None \n";
    return text;
}

bool CFrFEffectsSend::featureTests(CMenuCallbacks* menu) {
    using emem_console::say;
    constexpr int kExit = 120;  // what getTestSelection answers for "x"
    for (;;) {
        std::string text = "\nFeature Tests  CFrFEffectsSend \n";
        text += " [1] Show Effects Send Info  [2] Set TE Channnel...     \n";
        text += std::string(" [3] Turn Effects Send ") + (isEffectsSendOn() ? " Off" : " On ") +
                " [4] Clear TE Channnel\n";
        text += " [x]   Exit\n";
        say(menu, text);
        switch (getTestSelection(menu)) {
            case 1:
                say(menu, debugShowEffectsSendInfo());
                break;
            case 2: {
                say(menu, "range:(1..." + std::to_string(kNumTEHalChans) + ")\n");
                std::string prompt = "DPM ID";
                const int n = getTestArgument(menu, prompt);
                std::string trace;
                // The operator counts channels from 1, the HAL from 0. Outside the range nothing
                // is set and the info is shown.
                if (n >= 1 && n <= kNumTEHalChans)
                    cplSetTEChannel(static_cast<eTEHalChanID>(n - 1), &trace);
                say(menu, trace + debugShowEffectsSendInfo());
                break;
            }
            case 3: {
                // The engineer's switch: no channel or lock rule applies.
                {
                    Lock guard(channelLock());
                    const bool on = !mOn.getBoolVal();
                    notifyOn(on, getCurrentTEChanId());
                    mOn = on;
                }
                say(menu, debugShowEffectsSendInfo());
                break;
            }
            case 4:
                clearTEChannel();
                break;
            case kExit:
                return true;
            default:
                break;
        }
    }
}

// ---- E-MEM

void CFrFEffectsSend::ememRequest(bool on, unsigned short external) {
    // Moves the send from its present state to the recalled one by the channel operations. The
    // arguments are the recalled values, with external 0 meaning internal; the members must still
    // hold the old ones, which ememStep and doEMemLoad see to.
    Lock guard(channelLock());
    const bool curOn = mOn.getBoolVal();
    const unsigned short curExt = static_cast<unsigned short>(mExternalBus.getVal());
    if (on == curOn && external == curExt)
        return;
    const bool locked = isLocked();
    const bool te = isTEChannelAssigned();
    if (external != 0) {
        // Example: on at channel 2, recalled off at 3: the send goes off and stays at 2.
        if (!on && curOn) {
            // Off on any channel: the channel is not changed.
            turnOffEffectsSendIndirectly();
            return;
        }
        if (curExt == external) {
            // The channel stands; only on follows.
            if (on != curOn)
                setOn(on, true);
            return;
        }
        if (curExt != 0 || te) {
            // Refused as a whole: neither channel nor on state changes.
            if (locked) {
                broadcastError(curExt != 0 ? kLockedDpm : kLockedTE);
                return;
            }
            if (curExt != 0)
                clearDpmChannel();
            else
                clearTEChannel();
            // Off before the new channel is tried, so that if getDpmChannel refuses, the send does
            // not stay on without a channel; if it succeeds it turns the send on itself.
            if (on && curOn)
                turnOffEffectsSendIndirectly();
        }
        getDpmChannel(external);
        if (!on)
            turnOffEffectsSendIndirectly();
        return;
    }
    // Internal.
    if (on) {
        if (curExt != 0) {
            if (locked) {
                broadcastError(kLockedDpm);
                return;
            }
            clearDpmChannel();
            if (curOn)
                turnOffEffectsSendIndirectly();
            allocateTE();
        } else if (!curOn) {
            if (te)
                requestTEChange(true);
            else
                allocateTE();
        }
        return;
    }
    // Recalled off with no external channel: a send that is on goes off and keeps its channel,
    // while one already off gives its external channel back unless locked.
    if (curOn) {
        notifyOn(false, getCurrentTEChanId());
        turnOffEffectsSendIndirectly();
    } else if (curExt != 0) {
        if (locked)
            broadcastError(kLockedDpm);
        else
            clearDpmChannel();
    }
}

template <class Step>
void CFrFEffectsSend::ememStep(Step step) {
    ememStep(step, [&] {
        step(mVVorVK);
        step(mExternalBus);
        step(mOn);
    });
}

// Lets the step write the recalled values, notes them, puts on and external bus back and hands the
// pair to ememRequest. Off at 0 with on at 3 recalled: the step leaves on/3, both return to off/0,
// and ememRequest(true, 3) takes channel 3 if it is to be had. The mode is not put back, since no
// channel operation depends on it.
template <class Step, class Values>
void CFrFEffectsSend::ememStep(Step step, Values values) {
    Lock guard(channelLock());
    const bool oldOn = mOn.getBoolVal();
    const short oldExt = mExternalBus.getVal();
    values();
    const bool newOn = mOn.getBoolVal();
    const short newExt = mExternalBus.getVal();
    // The channel operations decide what the recalled values become. One
    // the step left where it was is not put back: a put-back is a store
    // from outside the field, after which the run walks everything again.
    if (newOn != oldOn)
        mOn = oldOn;
    if (newExt != oldExt)
        mExternalBus = oldExt;
    // Clears the marks the step and the put-back left, so what shows as changed afterwards comes
    // from ememRequest.
    mOn.clrChange();
    mExternalBus.clrChange();
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        step(*info);
    if (newOn != oldOn || newExt != oldExt)
        ememRequest(newOn, static_cast<unsigned short>(newExt));
}

void CFrFEffectsSend::interpolate(CInterpParams& p) {
    // The three values go through mStepRun, so the step given here reaches just the channel infos.
    ememStep([&](auto& x) { x.interpolate(p); }, [&] { mStepRun.interpolate(p); });
}

void CFrFEffectsSend::recallRegister(const CKfCellID& cell) {
    ememStep([&](auto& x) { x.recallRegister(cell); });
}

void CFrFEffectsSend::undoCWB() {
    ememStep([&](auto& x) { x.undoCWB(); });
}

void CFrFEffectsSend::clearWorkBuffer(eClearWorkBuffer mode) {
    ememStep([&](auto& x) { x.clearWorkBuffer(mode); });
}

// The internal bus and the lock are in none of the E-MEM operations, so a recall can ask for a TE
// channel but not name one.
void CFrFEffectsSend::learnRegister(CKfLearnSubOp& op) {
    Lock guard(channelLock());
    mOn.learnRegister(op);
    mVVorVK.learnRegister(op);
    mExternalBus.learnRegister(op);
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        info->learnRegister(op);
}

void CFrFEffectsSend::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    Lock guard(channelLock());
    mOn.xferRegister(from, to);
    mVVorVK.xferRegister(from, to);
    mExternalBus.xferRegister(from, to);
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        info->xferRegister(from, to);
}

void CFrFEffectsSend::undoRegister(const CKfCellID& cell) {
    Lock guard(channelLock());
    mOn.undoRegister(cell);
    mVVorVK.undoRegister(cell);
    mExternalBus.undoRegister(cell);
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        info->undoRegister(cell);
}

void CFrFEffectsSend::doEMemSave(XMLNode& node) {
    Lock guard(channelLock());
    node << mOn << mVVorVK << mExternalBus;
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        node << static_cast<CEMemRegDiskOpsIF&>(*info);
}

// A load into the working values is a recall: the channel operations decide
// what the loaded on flag and external bus become. A load into a register
// keeps what the file holds.
void CFrFEffectsSend::doEMemLoad(XMLNode& node) {
    Lock guard(channelLock());
    const bool working = node.getDoc().getRegisterParamInfo().isUseCWB();
    const bool oldOn = mOn.getBoolVal();
    const short oldExt = mExternalBus.getVal();
    node >> mOn >> mVVorVK >> mExternalBus;
    const bool newOn = mOn.getBoolVal();
    const short newExt = mExternalBus.getVal();
    if (working) {
        // Put back for the reason given in ememStep; here both are written without comparing
        // first.
        mOn = oldOn;
        mExternalBus = oldExt;
        mOn.clrChange();
        mExternalBus.clrChange();
    }
    for (CFrFExtDpmInfo* info : mpDpmInfo)
        node >> static_cast<CEMemRegDiskOpsIF&>(*info);
    if (working && (newOn != oldOn || newExt != oldExt))
        ememRequest(newOn, static_cast<unsigned short>(newExt));
}

void CFrFEffectsSend::doCopySwapSave(XMLNode& node) {
    Lock guard(channelLock());
    node << mOn << mVVorVK << mExternalBus;
    for (int i = 0; i < kNumDpmChannels; ++i) {
        CopySwap record(*mpDpmInfo[i], kCopySwapBusTags[i], getCopySwapInfo());
        node << record;
    }
}

void CFrFEffectsSend::doCopySwapLoad(XMLNode& node) {
    Lock guard(channelLock());
    node >> mOn >> mVVorVK >> mExternalBus;
    for (int i = 0; i < kNumDpmChannels; ++i) {
        CopySwap record(*mpDpmInfo[i], kCopySwapBusTags[i], getCopySwapInfo());
        node >> record;
    }
}
