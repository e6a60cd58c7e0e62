/*
 * Keeps, for each aux bus, suite and clip store channel, whether the bus shows that channel, and
 * keeps names, pair flags and mapped outputs in step with it. CAuxBusConfigs owns the buses, a bus
 * owns one object per suite, and that owns one per channel. A client's write enters at the
 * channel's setAbs but goes up to updateAuxBusChannelSelect, which checks it under the mutex,
 * marks the channel on the other buses and sends the stores back down. The channel object then
 * tells machine control. After a load, selections that no mapped bus shows are freed.
 */
#include "config/AuxBusConfig.h"
#include "ids/FrameDimensions.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/MappedOutput.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// The machine a clip store channel feeds (channel + 28) takes the aux bus
// that shows it.
constexpr short kActionShowingAuxBus = 10;
constexpr unsigned short kFirstClipStoreMachine = 28;

// One query serves all CAuxBusConfigs objects. Being a local static, it is constructed at first
// use, whatever the order of static initialisation elsewhere.
CAuxBusConfigs::AuxBusQuery& auxBusQuery() {
    static CAuxBusConfigs::AuxBusQuery query;
    return query;
}

AuxVideoVideoKeyBusIDType auxID(unsigned short aux) {
    return static_cast<AuxVideoVideoKeyBusIDType>(aux);
}

CDeviceID perSuiteDID(unsigned short aux, SuiteIDType suite) {
    return CDeviceID(static_cast<eAuxBusMappingPerSuite>(0), auxID(aux), suite);
}

CDeviceID channelDID(unsigned short aux, unsigned short channel, SuiteIDType suite) {
    return CDeviceID(static_cast<eAuxBusClipStoreSelect>(0), auxID(aux),
                     static_cast<eClipStoreChannelID>(channel), suite);
}

// Guards the array index in CAuxBus::perSuite, which casts the suite straight to a subscript.
bool validSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

// Also reported by updateAuxBusChannelSelect for a wrong suite or channel, so the message does not
// prove that a bus object is missing.
void nullBus() {
    reportLine(kReportError, "ERROR: Unexpected null aux bus ptr in CSystemConfig::processMsg\n");
}

}  // namespace

// ---- one channel of one bus in one suite

CAuxBusPerClipStoreChannel::CAuxBusPerClipStoreChannel(CDeviceID did, ObjMap* map,
                                                       SuiteIDType suite, CAuxBusConfigs& owner)
    : CFeature(did, suite, "AuxPerChannel", "", kSurfaceA),
      mpMap(map),
      mOwner(owner),
      mAux(0),
      mChannel(0),
      mSelect(kPIDAuxBusClipStoreSelect, 0, 0, 65535, "") {
    mClassName = "CAuxBusPerClipStoreChannel";
    eAuxBusClipStoreSelect tag;
    AuxVideoVideoKeyBusIDType aux;
    eClipStoreChannelID channel;
    SuiteIDType s;
    // Bus and channel numbers are taken from the device id, so they cannot disagree with the id
    // the parameter is registered under.
    did.decode(tag, aux, channel, s);
    mAux = static_cast<unsigned short>(aux);
    mChannel = static_cast<unsigned short>(channel);
    getFeatureFileOps().setTag(std::to_string(mChannel));
    if (mpMap)
        mpMap->registerAppObjRef(did, &mSelect, this);
}

CAuxBusPerClipStoreChannel::~CAuxBusPerClipStoreChannel() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDAuxBusClipStoreSelect, getDevice());
}

// Stores without checking whether another bus holds the channel; that rule is kept in
// updateAuxBusChannelSelect, through which client writes come.
void CAuxBusPerClipStoreChannel::setChannelSelect(unsigned short v) {
    mSelect = v;
    // Another bus's selection is not this machine's news.
    if (v != kTaken)
        notifyMachineControlOfAuxBusChange();
}

// Reads the stored selection, so callers have to store the new value first. Without an agent for
// the suite the change goes unannounced, and nothing here repeats it later.
void CAuxBusPerClipStoreChannel::notifyMachineControlOfAuxBusChange() const {
    const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
    if (agent == nullptr)
        return;
    // Channel 1 addresses machine 29, channel 2 machine 30.
    const unsigned short machine = static_cast<unsigned short>(mChannel + kFirstClipStoreMachine);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(kActionShowingAuxBus);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(machine),
                               static_cast<eEMemLevel>(0)));
    msg.setTargetWBDIDexplicit(true);
    // A bus that no longer shows the channel sends kNoAuxBus instead of its own number, which
    // withdraws the earlier announcement.
    msg.setParamVal1(static_cast<unsigned short>(
        getChannelSelect() == kShown ? mAux : CAuxBusConfigs::kNoAuxBus));
    // A failed delivery is only reported; the selection stays as stored.
    if (agent->deliver(getFeatureSuiteID(), msg, kSurfaceA) != kIOCSuccess)
        reportLine(kReportError,
                   "ERROR CAuxBusPerClipStoreChannel::notifyMachineControlOfAuxBusChange failed "
                   "to notify logicalSrcMachine %u\n",
                   static_cast<unsigned>(machine));
}

// Does not store the value here, because showing or freeing a channel changes the other buses as
// well. The owner decides, and its 0 or 1 is the answer to the client.
short CAuxBusPerClipStoreChannel::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDAuxBusClipStoreSelect)
        return kCPLSetUnsupported;
    if (!msg.valueFits(kCplUInt16))
        return kCPLSetUnsupported;
    return mOwner.updateAuxBusChannelSelect(getDevice(),
                                            msg.getVal(static_cast<unsigned short>(0)));
}

void CAuxBusPerClipStoreChannel::doSave(XMLNode& node) {
    node << mSelect;
}

void CAuxBusPerClipStoreChannel::doLoad(XMLNode& node) {
    // A saved selection counts only for a clip store input that exists now. With 2 inputs,
    // channels 1 and 2 are read and higher ones become kFree, whatever was saved.
    if (mChannel <= mOwner.getNumClipStoreInputs())
        node >> mSelect;
    else
        mSelect = static_cast<unsigned short>(kFree);
    // The load writes mSelect directly, past setChannelSelect, so it has to make the announcement
    // itself.
    if (getChannelSelect() != kTaken)
        notifyMachineControlOfAuxBusChange();
}

// ---- one bus in one suite

CAuxBusPerSuite::CAuxBusPerSuite(CDeviceID did, ObjMap* map, SuiteIDType suite, unsigned short aux,
                                 CAuxBusConfigs& owner)
    : CFeature(did, suite, "AuxPerSuite", std::to_string(static_cast<int>(suite) + 1), kSurfaceA),
      mpMap(map),
      mAux(aux),
      mRouterCtrl(kPIDAuxBusIsRouterCtrl, CBoolean(false), ""),
      mIsPair(kPIDAuxBusIsPair, CBoolean(false), ""),
      mName(kPIDAuxVVKName, std::string(), "", kMaxName),
      mIsClipStore(kPIDAuxVVKIsClipStore, kCPLReadOnly, CBoolean(false), "") {
    mClassName = "CAuxBusPerSuite";
    if (mpMap)
        for (CParam* p :
             std::initializer_list<CParam*>{&mRouterCtrl, &mIsPair, &mName, &mIsClipStore})
            mpMap->registerParamRef(did, p, this);
    // Channels count from 1 and index the array directly; slot 0 is not filled.
    for (unsigned short c = 1; c <= kNumChannels; ++c)
        mChannels[c] = new CAuxBusPerClipStoreChannel(channelDID(aux, c, suite), map, suite, owner);
}

CAuxBusPerSuite::~CAuxBusPerSuite() {
    // The loop also passes over slot 0, which has to hold null for the delete to do nothing.
    for (CAuxBusPerClipStoreChannel* c : mChannels)
        delete c;
    // Has to list the same ids as the constructor. A parameter registered there but missing here
    // would leave the map with an entry for a destroyed object.
    if (mpMap)
        for (unsigned short pid :
             {kPIDAuxBusIsRouterCtrl, kPIDAuxBusIsPair, kPIDAuxVVKName, kPIDAuxVVKIsClipStore})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

// Needs the system suite's agent to exist by the time it is called; otherwise it returns and
// nothing is registered.
void CAuxBusPerSuite::init() {
    const CAgent* agent = getConstAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return;
    // This id names the bus alone, so the suite is passed beside it in the registration.
    // mRouterCtrl is left out and is reachable only through the map.
    CDeviceID bus(auxID(mAux), static_cast<eEMemLevel>(0));
    for (CParam* p : std::initializer_list<CParam*>{&mIsPair, &mName, &mIsClipStore})
        agent->registerParamRef(bus, p, this, getFeatureSuiteID(), kSurfaceA);
}

// A channel outside 1 to kNumChannels is reported and answered with 0, without touching the array.
unsigned short CAuxBusPerSuite::getChannelSelect(unsigned short channel) const {
    if (channel < 1 || channel > kNumChannels) {
        reportLine(kReportError,
                   "CAuxBusPerSuite::getChannelSelect(): invalid channel number '%u'!\n",
                   static_cast<unsigned>(channel));
        return 0;
    }
    return mChannels[channel]->getChannelSelect();
}

// Stores the selection and derives the bus's name and flags from all its channels, not just the
// one written.
void CAuxBusPerSuite::setChannelSelect(unsigned short channel, unsigned short v) {
    if (channel < 1 || channel > kNumChannels) {
        reportLine(kReportError,
                   "CAuxBusPerSuite::setChannelSelect(): invalid channel number '%u'!\n",
                   static_cast<unsigned>(channel));
        return;
    }
    // Read before the store, since the check at the end needs to know whether this call ended a
    // showing.
    const unsigned short old = mChannels[channel]->getChannelSelect();
    mChannels[channel]->setChannelSelect(v);
    // The lowest shown channel names the bus. With 2 and 3 shown it is "CS-2"; freeing 2 makes it
    // "CS-3", and the return skips the clearing below.
    for (unsigned short c = 1; c <= kNumChannels; ++c) {
        if (mChannels[c]->getChannelSelect() == CAuxBusPerClipStoreChannel::kShown) {
            mName = "CS-" + std::to_string(c);
            mIsPair = true;
            mIsClipStore = true;
            return;
        }
    }
    // setAllAuxBusChannelSelect calls this on bus after bus, most of which may show nothing.
    // Testing the old value keeps the names of those buses.
    if (v != old && old == CAuxBusPerClipStoreChannel::kShown) {
        // Freed: the bus stays a pair, its clip store name goes.
        mName = std::string(" ");
        mIsClipStore = false;
    }
}

void CAuxBusPerSuite::doSave(XMLNode& node) {
    node << mRouterCtrl << mIsPair << mName;
    for (unsigned short c = 1; c <= kNumChannels; ++c)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mChannels[c]);
}

void CAuxBusPerSuite::doLoad(XMLNode& node) {
    node >> mRouterCtrl >> mIsPair >> mName;
    for (unsigned short c = 1; c <= kNumChannels; ++c)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mChannels[c]);
}

// ---- one bus

CAuxBus::CAuxBus(CDeviceID did, ObjMap* map, unsigned short aux, CAuxBusConfigs& owner)
    : CFeature(did, "AuxBus", std::to_string(aux)),
      mpMap(map),
      mOutputType(kPIDAuxOutputType, 0, 0, 1, ""),
      mDveIndex(kPIDAuxDveIndex, 0, 0, 1, ""),
      mChannel(kPIDAuxChannel, 8, 0, 8, "") {
    mClassName = "CAuxBus";
    if (mpMap)
        for (CParam* p : std::initializer_list<CParam*>{&mOutputType, &mDveIndex, &mChannel})
            mpMap->registerParamRef(did, p, this);
    // The loop index becomes both the suite id and the array slot, which is what lets perSuite
    // index by suite.
    for (int s = 0; s < kNumSuites; ++s)
        mSuites[s] = new CAuxBusPerSuite(perSuiteDID(aux, static_cast<SuiteIDType>(s)), map,
                                         static_cast<SuiteIDType>(s), aux, owner);
}

CAuxBus::~CAuxBus() {
    for (CAuxBusPerSuite* s : mSuites)
        delete s;
    if (mpMap)
        for (unsigned short pid : {kPIDAuxOutputType, kPIDAuxDveIndex, kPIDAuxChannel})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

void CAuxBus::init() {
    for (CAuxBusPerSuite* s : mSuites)
        s->init();
}

// device and channel are written only when the answer is true, so a caller must not use them after
// false.
bool CAuxBus::isAuxADve(short& device, short& channel) const {
    if (mOutputType.hcGetVal() != 1)
        return false;
    device = mDveIndex.hcGetVal();
    channel = mChannel.hcGetVal();
    return true;
}

// Null for anything but the two suites. The methods below rely on this test instead of checking
// the suite themselves.
CAuxBusPerSuite* CAuxBus::perSuite(SuiteIDType suite) const {
    return validSuite(suite) ? mSuites[static_cast<int>(suite)] : nullptr;
}

std::string CAuxBus::getAuxBusName(SuiteIDType suite) const {
    if (CAuxBusPerSuite* s = perSuite(suite))
        return s->getAuxBusName();
    reportLine(kReportError, "CAuxBus::getAuxBusName(): invalid suite number '%d'!\n",
               static_cast<int>(suite));
    return std::string();
}

// An invalid suite quietly answers false here, whereas getAuxBusName and the channel select
// methods report it.
bool CAuxBus::isAuxBusPair(SuiteIDType suite) const {
    CAuxBusPerSuite* s = perSuite(suite);
    return s && s->isAuxBusPair();
}

bool CAuxBus::isAuxBusRouterControl(SuiteIDType suite) const {
    CAuxBusPerSuite* s = perSuite(suite);
    return s && s->isAuxBusRouterControl();
}

void CAuxBus::setChannelSelect(SuiteIDType suite, unsigned short channel, unsigned short v) {
    if (CAuxBusPerSuite* s = perSuite(suite))
        s->setChannelSelect(channel, v);
    else
        reportLine(kReportError, "CAuxBus::setChannelSelect(): invalid suite number '%d'!\n",
                   static_cast<int>(suite));
}

unsigned short CAuxBus::getChannelSelect(SuiteIDType suite, unsigned short channel) const {
    if (CAuxBusPerSuite* s = perSuite(suite))
        return s->getChannelSelect(channel);
    reportLine(kReportError, "CAuxBus::getChannelSelect(): invalid suite number '%d'!\n",
               static_cast<int>(suite));
    return 0;
}

void CAuxBus::doSave(XMLNode& node) {
    node << mOutputType << mDveIndex << mChannel;
    for (CAuxBusPerSuite* s : mSuites)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*s);
}

void CAuxBus::doLoad(XMLNode& node) {
    node >> mOutputType >> mDveIndex >> mChannel;
    for (CAuxBusPerSuite* s : mSuites)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*s);
}

// ---- all buses

void CAuxBusConfigs::setAuxBusQuery(AuxBusQuery query) {
    // Replaces the query for all users at once; an empty one lifts the restriction.
    auxBusQuery() = std::move(query);
}

// Shared by all CAuxBusConfigs objects. It carries bus, suite and whether the bus shows a clip
// store.
CConfigNotice<unsigned short, SuiteIDType, bool>& CAuxBusConfigs::clipStoreNotice() {
    static CConfigNotice<unsigned short, SuiteIDType, bool> notice;
    return notice;
}

// Without a query, each bus up to kLastSearched counts as present in both suites. The range tests
// come first, so the query never sees a number or suite outside them.
bool CAuxBusConfigs::suiteHasAuxBus(unsigned short aux, SuiteIDType suite) {
    const AuxBusQuery& query = auxBusQuery();
    return aux <= kLastSearched && validSuite(suite) && (!query || query(aux, suite));
}

CAuxBusConfigs::CAuxBusConfigs(ObjMap* map, CSyncMutex& mutex, std::function<void()> changeCount,
                               std::function<CMappedOutput*(unsigned short)> outputs,
                               std::function<unsigned short()> clipStoreInputs)
    : mMutex(mutex),
      mChangeCount(std::move(changeCount)),
      mOutputs(std::move(outputs)),
      mClipStoreInputs(std::move(clipStoreInputs)) {
    // The buses receive a reference to an object still under construction. Their constructors may
    // keep it, as the channel's does, but must not call through it.
    for (unsigned short aux = 0; aux < kNumConfigs; ++aux)
        mBuses[aux] =
            new CAuxBus(CDeviceID(auxID(aux), static_cast<eEMemLevel>(0)), map, aux, *this);
}

CAuxBusConfigs::~CAuxBusConfigs() {
    for (CAuxBus* b : mBuses)
        delete b;
}

void CAuxBusConfigs::init() {
    for (CAuxBus* b : mBuses)
        b->init();
}

CAuxBus* CAuxBusConfigs::getAuxBus(unsigned short aux) const {
    return aux < kNumConfigs ? mBuses[aux] : nullptr;
}

void CAuxBusConfigs::setChannelSelect(unsigned short aux, SuiteIDType suite, unsigned short channel,
                                      unsigned short v) {
    if (CAuxBus* b = getAuxBus(aux))
        b->setChannelSelect(suite, channel, v);
    else
        nullBus();
}

unsigned short CAuxBusConfigs::getChannelSelect(unsigned short aux, SuiteIDType suite,
                                                unsigned short channel) const {
    if (CAuxBus* b = getAuxBus(aux))
        return b->getChannelSelect(suite, channel);
    nullBus();
    return 0;
}

// Decides a client's request to show or free a channel. Returns 0 when it is carried out and 1
// when it is refused, in which case no selection has changed.
short CAuxBusConfigs::updateAuxBusChannelSelect(CDeviceID did, unsigned short v) {
    eAuxBusClipStoreSelect tag;
    AuxVideoVideoKeyBusIDType auxField;
    eClipStoreChannelID channelField;
    SuiteIDType suite;
    did.decode(tag, auxField, channelField, suite);
    const auto aux = static_cast<unsigned short>(auxField);
    const auto channel = static_cast<unsigned short>(channelField);
    CAuxBus* bus = getAuxBus(aux);
    // The null test has to stay first, since perSuite is called on the bus right after it.
    if (bus == nullptr || bus->perSuite(suite) == nullptr || !suiteHasAuxBus(aux, suite) ||
        channel < 1 || channel > CAuxBusPerSuite::kNumChannels) {
        nullBus();
        return 1;
    }
    // Held until return, so reading the current state and changing all buses form one step: two
    // requests cannot both find the channel free and take it. The notice and the output updates
    // are also made with the mutex held.
    CSyncLock guard(mMutex);
    // Called before the value is checked, so a refused value counts too.
    if (mChangeCount)
        mChangeCount();
    const unsigned short current = bus->getChannelSelect(suite, channel);
    // A bus marked kTaken cannot free or claim the channel; the bus showing it has to free it
    // first. A client cannot write kTaken either, as that mark is set here on its behalf.
    if (current == CAuxBusPerClipStoreChannel::kTaken ||
        (v != CAuxBusPerClipStoreChannel::kFree && v != CAuxBusPerClipStoreChannel::kShown)) {
        reportLine(kReportError,
                   "ERROR: Constrained aux bus channel value in CSystemConfig::processMsg\n");
        return 1;
    }
    // Has to be read before the store below, which turns the pair flag on when the channel is
    // shown.
    const bool wasPair = bus->isAuxBusPair(suite);
    // The broadcast includes the requesting bus, so it has to come before that bus's own store. If
    // bus 3 claims channel 2, the channel becomes kTaken everywhere, bus 3 included, and then bus
    // 3 gets kShown. The other way round, bus 3 would end up kTaken.
    if (v == CAuxBusPerClipStoreChannel::kFree && current == CAuxBusPerClipStoreChannel::kShown)
        setAllAuxBusChannelSelect(channel, CAuxBusPerClipStoreChannel::kFree);
    else if (v == CAuxBusPerClipStoreChannel::kShown &&
             current == CAuxBusPerClipStoreChannel::kFree)
        setAllAuxBusChannelSelect(channel, CAuxBusPerClipStoreChannel::kTaken);
    bus->setChannelSelect(suite, channel, v);
    clipStoreNotice().publish(aux, suite, v == CAuxBusPerClipStoreChannel::kShown);
    // The outputs are rewritten only when the bus has just become a pair, not on each later
    // selection.
    if (bus->isAuxBusPair(suite) && !wasPair)
        updateMappedOutputAuxBusPairs(aux, suite);
    return 0;
}

// Writes both suites of the searched buses without asking suiteHasAuxBus. With kFree each store
// sends machine control a message; with kTaken none does.
void CAuxBusConfigs::setAllAuxBusChannelSelect(unsigned short channel, unsigned short v) {
    for (unsigned short aux = 0; aux <= kLastSearched; ++aux)
        for (SuiteIDType suite : {kSuite1, kSuite2})
            mBuses[aux]->setChannelSelect(suite, channel, v);
}

// A bus counts only while some mapped output carries it, on either side. A bus that shows the
// channel but reaches no output does not keep it selected.
bool CAuxBusConfigs::isAuxBusChannelSelected(unsigned short channel) const {
    for (unsigned short aux = 0; aux <= kLastSearched; ++aux) {
        for (SuiteIDType suite : {kSuite1, kSuite2}) {
            unsigned short output = 0;
            const bool mapped = isAuxMappedToOutput(aux, 1, suite, output) ||
                                isAuxMappedToOutput(aux, 0, suite, output);
            if (mapped &&
                mBuses[aux]->getChannelSelect(suite, channel) == CAuxBusPerClipStoreChannel::kShown)
                return true;
        }
    }
    return false;
}

// Frees each channel that no mapped bus shows, which also clears kTaken marks whose showing bus is
// gone. The notices follow in a second pass, so they carry the settled state.
void CAuxBusConfigs::updateAuxBusClipStoreChannelState() {
    for (unsigned short channel = 1; channel <= CAuxBusPerSuite::kNumChannels; ++channel)
        if (!isAuxBusChannelSelected(channel))
            setAllAuxBusChannelSelect(channel, CAuxBusPerClipStoreChannel::kFree);
    for (unsigned short aux = 0; aux <= kLastSearched; ++aux)
        for (SuiteIDType suite : {kSuite1, kSuite2})
            if (suiteHasAuxBus(aux, suite))
                clipStoreNotice().publish(aux, suite, isClipStoreAuxBus(aux, suite));
}

bool CAuxBusConfigs::isClipStoreAuxBus(unsigned short aux, SuiteIDType suite) const {
    const unsigned short inputs = getNumClipStoreInputs();
    CAuxBus* bus = aux <= kLastSearched ? getAuxBus(aux) : nullptr;
    if (inputs == 0 || bus == nullptr || bus->perSuite(suite) == nullptr)
        return false;
    // Looks only at channels backed by an input: with 2 inputs, a selection on channel 3 does not
    // make this a clip store bus.
    for (unsigned short c = 1; c <= inputs && c <= CAuxBusPerSuite::kNumChannels; ++c)
        if (bus->getChannelSelect(suite, c) == CAuxBusPerClipStoreChannel::kShown)
            return true;
    return false;
}

void CAuxBusConfigs::updateMappedOutputAuxBusPairs(unsigned short aux, SuiteIDType suite) {
    if (!mOutputs)
        return;
    // Side A is required, so an output carrying the bus only on its other side does not bring its
    // pair in.
    auto carries = [&](const CMappedOutput& o) {
        return o.getSuiteNumber() == suite && (o.isOutputAuxBus() || o.isOutputAuxBusPair()) &&
               o.getOriginNumber() == aux && o.isSideA();
    };
    // Goes through the output's own setAbs as an absolute set, so the output handles it like any
    // other parameter message.
    auto set = [&](CMappedOutput& o, unsigned short pid, short value) {
        CPISetData msg(static_cast<PIDType>(pid), o.getDevice().getID(), kCpl2Absolute, true);
        msg.setVal(value);
        o.setAbs(msg);
    };
    // Pairs are fixed as 1 and 2, 3 and 4 and so on; a last output without a partner is skipped.
    for (unsigned short first = 1; first + 1 <= kNumMappedOutputs; first += 2) {
        CMappedOutput* a = mOutputs(first);
        CMappedOutput* b = mOutputs(static_cast<unsigned short>(first + 1));
        // One output of the pair must carry the bus on side A in this suite:
        // conditions met by different outputs name an unrelated pair.
        if (a == nullptr || b == nullptr || !(carries(*a) || carries(*b)))
            continue;
        // Both outputs are written, whatever the partner carried before. If output 3 carries bus 5
        // on side A, outputs 3 and 4 both become the pair of bus 5.
        for (CMappedOutput* o : {a, b}) {
            set(*o, kPIDOutputOrigin, CMappedOutput::kOriginAuxBusPair);
            set(*o, kPIDOutputOriginSuite, static_cast<short>(suite));
            set(*o, kPIDOutputAuxBus, static_cast<short>(aux));
            set(*o, kPIDOutputAuxBusPair, static_cast<short>(aux));
        }
    }
}

// Side 1 means A and any other number the opposite side. The lowest matching output wins, and
// output is left alone when none matches.
bool CAuxBusConfigs::isAuxMappedToOutput(unsigned short aux, int side, SuiteIDType suite,
                                         unsigned short& output) const {
    if (!mOutputs)
        return false;
    const bool wantA = side == 1;
    for (unsigned short n = 1; n <= kNumMappedOutputs; ++n) {
        const CMappedOutput* o = mOutputs(n);
        if (o && o->getSuiteNumber() == suite && (o->isOutputAuxBus() || o->isOutputAuxBusPair()) &&
            o->getOriginNumber() == aux && o->isSideA() == wantA) {
            output = n;
            return true;
        }
    }
    return false;
}

// Returns the lowest bus set to this device and channel; aux is written only on success.
bool CAuxBusConfigs::isDveChannelAnAuxBus(short device, short channel, unsigned short& aux) const {
    for (unsigned short n = 0; n <= kLastSearched; ++n) {
        short d = 0;
        short c = 0;
        if (mBuses[n]->isAuxADve(d, c) && d == device && c == channel) {
            aux = n;
            return true;
        }
    }
    return false;
}

void CAuxBusConfigs::doSave(XMLNode& section) {
    for (CAuxBus* b : mBuses)
        section << static_cast<CFileOpsSaveLoadXmlIF&>(*b);
}

void CAuxBusConfigs::doLoad(XMLNode& section) {
    for (CAuxBus* b : mBuses)
        section >> static_cast<CFileOpsSaveLoadXmlIF&>(*b);
    // Has to wait until all buses are loaded: whether a channel is still shown depends on every
    // searched bus, and freeing it writes to them all.
    updateAuxBusClipStoreChannelState();
}
