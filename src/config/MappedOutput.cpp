/*
 * Implements a mapped output and the frame services it calls when it changes. A set or a load
 * stores the parameters, passes the suite on to the SetDef features, refreshes the cached bus flag
 * and reports the output through the services, which publish notices and update the scaler.
 * Readers go the other way: the origin selects which parameter counts, and aux bus and preview
 * sources are fetched through queries the frame installs. A process-wide count moves with these
 * settings so that readers can tell when their results are stale.
 */
#include "config/MappedOutput.h"

#include <mutex>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace {

// The fixed image store outputs: aux bus, side and name.
struct FixedOutput {
    short auxBus;
    bool sideA;
    const char* name;
};
// Indexed by output number minus 97, so the rows belong to outputs 97 to 100 in order.
const FixedOutput kImageStoreOutputs[4] = {
    {96, true, "ImageStore 1A"},
    {96, false, "ImageStore 1B"},
    {97, true, "ImageStore 2A"},
    {97, false, "ImageStore 2B"},
};

// The outputs that give their suite to SetDef features 0 to 7.
const unsigned short kSetDefSuiteOutputs[8] = {11, 12, 23, 24, 35, 36, 47, 48};

}  // namespace

void CMappedOutputFrameServices::outputMapChanged(unsigned short output) {
    // Without a system agent nothing is published either, so subscribers hear nothing of the
    // change.
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (!agent)
        return;
    outputMapChangedNotice().publish();
    // Outputs 65 to 96 feed the 32 SetDef scalers.
    const int scaler = output - CMappedOutput::kFirstSetDefOutput;
    CSystemConfig* config = agent->getSysConfigPtr();
    // Output 70 gives scaler 5. Output 64 gives -1 and output 97 gives 32, and both are left out.
    if (config && scaler >= 0 && scaler < CMappedOutput::kNumSetDefScalers)
        config->updateSetDefScaler(static_cast<unsigned short>(scaler));
}

void CMappedOutputFrameServices::settingsChanged() {
    if (mpSaveFlag)
        mpSaveFlag->dataHasChanged();
}

void CMappedOutputFrameServices::setSetDefOutputSuite(int setDef, SuiteIDType suite) {
    setDefOutputSuiteNotice().publish(setDef, suite);
}

// Never destroyed: a subscriber may end its subscription after the statics
// of the process have gone.
CConfigNotice<>& CMappedOutputFrameServices::outputMapChangedNotice() {
    static CConfigNotice<>* const notice = new CConfigNotice<>();
    return *notice;
}

CConfigNotice<int, SuiteIDType>& CMappedOutputFrameServices::setDefOutputSuiteNotice() {
    static CConfigNotice<int, SuiteIDType>* const notice = new CConfigNotice<int, SuiteIDType>();
    return *notice;
}

namespace {

// Guards both queries below. It is held only to store or copy one, never while a query runs.
std::mutex gAuxQueryMutex;
CMappedOutputFrameServices::AuxFrontSourceQuery gAuxQuery;
CMappedOutputFrameServices::PreviewSourceQuery gPreviewQuery;

}  // namespace

void CMappedOutputFrameServices::setAuxFrontSourceQuery(AuxFrontSourceQuery query) {
    {
        std::lock_guard<std::mutex> hold(gAuxQueryMutex);
        gAuxQuery = std::move(query);
    }
    // Counted after the new query is in place, so a reader that sees the new count also finds the
    // new query.
    CMappedOutput::noteSettingsMoved();
}

bool CMappedOutputFrameServices::auxBusFrontSource(unsigned short bus, SuiteIDType suite,
                                                   unsigned short& source) const {
    // The query is copied under the lock and called outside it, so it may take its time or even
    // install another query without deadlock. A call already under way can therefore still finish
    // with the old query after a replacement.
    AuxFrontSourceQuery query;
    {
        std::lock_guard<std::mutex> hold(gAuxQueryMutex);
        query = gAuxQuery;
    }
    // With no query installed this is false and source keeps the caller's value.
    return query && query(bus, suite, source);
}

void CMappedOutputFrameServices::setPreviewSourceQuery(PreviewSourceQuery query) {
    {
        std::lock_guard<std::mutex> hold(gAuxQueryMutex);
        gPreviewQuery = std::move(query);
    }
    CMappedOutput::noteSettingsMoved();
}

unsigned short CMappedOutputFrameServices::previewSource(SuiteIDType suite) const {
    PreviewSourceQuery query;
    {
        std::lock_guard<std::mutex> hold(gAuxQueryMutex);
        query = gPreviewQuery;
    }
    return query ? query(suite) : 0;
}

namespace {

// Shared by the outputs that were given no services of their own. It has no save flag, so
// settingsChanged does nothing through it.
CMappedOutputFrameServices gAgentServices(nullptr);

eCPLWritability writabilityOf(unsigned short n) {
    return n > CMappedOutput::kLastConfigurableOutput ? kCPLReadOnly : kCPLWritable;
}

}  // namespace

CMappedOutput* CMappedOutput::getNewMappedOutput(CDeviceID did, ObjMap* map, unsigned short n) {
    // The order matters: initialising creates the side-of-pair parameter, and registering skips it
    // while it is null. Both calls are virtual and come after the constructor, so an override in a
    // derived class would be reached.
    CMappedOutput* output = new CMappedOutput(did, map, n);
    output->initalizeMappedOutput(n);
    output->registerObjRefs();
    return output;
}

// mWritability is declared ahead of the parameters that take it, because members initialise in
// declaration order. The side-of-pair parameter stays null until initalizeMappedOutput makes it.
CMappedOutput::CMappedOutput(CDeviceID did, ObjMap* map, unsigned short n)
    : CSetOpFeature(did, "MappedOutput", ""),
      mSourceIsBus(false),
      mpMap(map),
      mRegistered(false),
      mOutputNum(n),
      mWritability(writabilityOf(n)),
      mOutputOrigin(kPIDOutputOrigin, mWritability, 0, 0, 3, ""),
      mOutputIsSideA(kPIDOutputIsSideA, mWritability, true, ""),
      mpOutputIsSideAOfPair(nullptr),
      mOutputSource(kPIDOutputSource, mWritability, 701, 1, 809, ""),
      mOutputAuxBus(kPIDOutputAuxBus, mWritability, 0, 0, 97, ""),
      mOutputAuxBusPair(kPIDOutputAuxBusPair, mWritability, 0, 0, 97, ""),
      mOutputOriginSuite(kPIDOutputOriginSuite, mWritability, 0, 0, 1, ""),
      mOutputAutoTimingOn(kPIDOutputAutoTimingOn, mWritability, true, ""),
      mOutputShapingMethod(kPIDOutputShapingMethod, mWritability, 2, 0, 2, ""),
      mOutputName(kPIDOutputName, std::string(), "", kMaxOutputName),
      mpServices(nullptr) {
    mClassName = "CMappedOutput";
    // One mark serves the parameters that decide what the output reports, and passes their changes
    // to the process-wide count. Auto timing and the shaping method are left without it, so
    // changing them does not move the count.
    mSettingsMark.alsoCount(&sSettingsMoves);
    mOutputOrigin.setChangeMark(&mSettingsMark);
    mOutputIsSideA.setChangeMark(&mSettingsMark);
    mOutputSource.setChangeMark(&mSettingsMark);
    mOutputAuxBus.setChangeMark(&mSettingsMark);
    mOutputAuxBusPair.setChangeMark(&mSettingsMark);
    mOutputOriginSuite.setChangeMark(&mSettingsMark);
    mOutputName.setChangeMark(&mSettingsMark);
    noteSettingsMoved();
}

CMappedOutput::~CMappedOutput() {
    noteSettingsMoved();
    // Unregistering reads the PID of the side-of-pair parameter, so it has to come before the
    // delete.
    if (mRegistered)
        unregisterObjRefs();
    delete mpOutputIsSideAOfPair;
}

void CMappedOutput::setServices(CMappedOutputServicesIF* services) {
    mpServices = services;
}

CMappedOutputServicesIF& CMappedOutput::services() const {
    return mpServices ? *mpServices : gAgentServices;
}

void CMappedOutput::initalizeMappedOutput(unsigned short n) {
    // Odd outputs are side A of a pair: 5 is side A and 6 is side B.
    const bool odd = (n % 2) != 0;
    // A later call, as from doLoad, reuses the parameter, so the reference registered in the map
    // stays valid.
    if (!mpOutputIsSideAOfPair) {
        mpOutputIsSideAOfPair = new CParamBool(kPIDOutputIsSideAOfPair, mWritability, odd, "");
        mpOutputIsSideAOfPair->setChangeMark(&mSettingsMark);
        noteSettingsMoved();
    } else
        *mpOutputIsSideAOfPair = odd;
    mOutputOrigin = static_cast<short>(kOriginAuxBus);
    // Numbers outside the range get aux bus 0 here, which also keeps them from indexing the fixed
    // table below.
    if (n == 0 || n > kNumOutputs) {
        mOutputAuxBus = static_cast<short>(0);
    } else if (n <= kLastConfigurableOutput) {
        // Outputs count from 1 and aux buses from 0, so output 5 starts on bus 4.
        mOutputAuxBus = static_cast<short>(n - 1);
    } else {
        // Output 98 gives row 1: aux bus 96, side B.
        const FixedOutput& fixed = kImageStoreOutputs[n - kLastConfigurableOutput - 1];
        mOutputAuxBus = fixed.auxBus;
        mOutputIsSideA = fixed.sideA;
        mOutputName = std::string(fixed.name);
    }
}

void CMappedOutput::registerObjRefs() {
    // Set even without a map; the destructor's call to unregisterObjRefs then clears it and
    // returns.
    mRegistered = true;
    if (!mpMap)
        return;
    const CDeviceID did = getDevice();
    // These are the seven parameters paramOf can find, the ones whose sets have consequences in
    // applySetOp. The three registered after the loop need no such follow-up.
    CParam* const handled[] = {&mOutputOrigin,     &mOutputIsSideA, mpOutputIsSideAOfPair,
                               &mOutputSource,     &mOutputAuxBus,  &mOutputAuxBusPair,
                               &mOutputOriginSuite};
    for (CParam* p : handled) {
        if (p)
            mpMap->registerAppObjRef(did, p, this);
    }
    mpMap->registerParamRef(did, &mOutputAutoTimingOn, this);
    mpMap->registerParamRef(did, &mOutputShapingMethod, this);
    mpMap->registerParamRef(did, &mOutputName, this);
}

void CMappedOutput::unregisterObjRefs() {
    mRegistered = false;
    if (!mpMap)
        return;
    const CDeviceID did = getDevice();
    CParam* const all[] = {&mOutputOrigin,      &mOutputIsSideA,      mpOutputIsSideAOfPair,
                           &mOutputSource,      &mOutputAuxBus,       &mOutputAuxBusPair,
                           &mOutputOriginSuite, &mOutputAutoTimingOn, &mOutputShapingMethod,
                           &mOutputName};
    for (CParam* p : all) {
        if (p)
            mpMap->unregisterAppObjRef(p->getPID(), did);
    }
}

// Null for a PID that applySetOp does not handle, and also for the side-of-pair PID before the
// output is initialised.
CParam* CMappedOutput::paramOf(unsigned short pid) {
    switch (pid) {
        case kPIDOutputOrigin:
            return &mOutputOrigin;
        case kPIDOutputAuxBus:
            return &mOutputAuxBus;
        case kPIDOutputAuxBusPair:
            return &mOutputAuxBusPair;
        case kPIDOutputIsSideA:
            return &mOutputIsSideA;
        case kPIDOutputSource:
            return &mOutputSource;
        case kPIDOutputIsSideAOfPair:
            return mpOutputIsSideAOfPair;
        case kPIDOutputOriginSuite:
            return &mOutputOriginSuite;
        default:
            return nullptr;
    }
}

// The caller passes the kind of set as a member pointer, so every kind shares the same
// consequences. An unknown PID returns 0 and reports no change.
short CMappedOutput::applySetOp(CPISetData& msg, SetOp set) {
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    CParam* param = paramOf(pid);
    short result = 0;
    if (param) {
        result = (param->*set)(msg);
        // The suite goes out before setChangeFlag, so the SetDef feature has it by the time the
        // scaler is updated.
        if (pid == kPIDOutputOriginSuite)
            setSetDefSuite();
        setChangeFlag();
        // A set the parameter refused changed nothing to save.
        if (result != kCPLSetReadOnly)
            services().settingsChanged();
        // Only these three decide which aux bus the output carries.
        if (pid == kPIDOutputOrigin || pid == kPIDOutputAuxBus || pid == kPIDOutputAuxBusPair)
            services().updateAuxBusClipStoreChannelState();
    }
    setOutputSourceIsBus();
    return result;
}






void CMappedOutput::setChangeFlag() {
    services().outputMapChanged(mOutputNum);
}

void CMappedOutput::setSetDefSuite() {
    // Output 23 is entry 2 of the table, so its suite goes to SetDef feature 2.
    for (int i = 0; i < 8; ++i) {
        if (kSetDefSuiteOutputs[i] == mOutputNum)
            services().setSetDefOutputSuite(i, getSuiteNumber());
    }
    // The table names no output for SetDef features 8 to 31, which would
    // then belong to no suite: each takes the suite of the output behind its
    // scaler.
    const int scaler = mOutputNum - kFirstSetDefOutput;
    // Output 73 gives scaler 8, the first one handled here. Outputs 65 to 72 would give 0 to 7,
    // which the table already serves. The table ends at output 48, so no output matches both ways.
    if (scaler >= 8 && scaler < kNumSetDefScalers)
        services().setSetDefOutputSuite(scaler, getSuiteNumber());
}

void CMappedOutput::setOutputSourceIsBus() {
    // The answer is cached for isOutputSourceABus and must be worked out again after any change of
    // origin or source, as applySetOp and doLoad do. Source 701 with an aux bus origin still gives
    // false.
    const unsigned short source = mOutputSource.getVal();
    mSourceIsBus =
        getOrigin() == kOriginSource && source >= kFirstBusAlias && source <= kLastBusAlias;
}

unsigned short CMappedOutput::getOriginNumber() const {
    switch (getOrigin()) {
        case kOriginSource:
            return mOutputSource.hcGetVal();
        case kOriginAuxBus:
            return static_cast<unsigned short>(mOutputAuxBus.hcGetVal());
        case kOriginAuxBusPair:
            return static_cast<unsigned short>(mOutputAuxBusPair.hcGetVal());
        default:
            // The switched preview has no number. Aux bus 0 returns 0 as well, so a caller must
            // look at the origin to tell them apart.
            return 0;
    }
}

bool CMappedOutput::isSideA() const {
    switch (getOrigin()) {
        case kOriginAuxBus:
            return static_cast<bool>(mOutputIsSideA.hcGetVal());
        case kOriginAuxBusPair:
            // A missing side-of-pair parameter counts as side A, as do the origins that have no
            // sides.
            return !mpOutputIsSideAOfPair || static_cast<bool>(mpOutputIsSideAOfPair->hcGetVal());
        default:
            return true;
    }
}

unsigned short CMappedOutput::getLogicalSrcNum() {
    const SuiteIDType suite = getSuiteNumber();
    unsigned short source = 0;
    switch (getOrigin()) {
        case kOriginSource:
            // The alias is returned as stored; it is not resolved for the suite here.
            return mOutputSource.hcGetVal();
        case kOriginAuxBus:
        case kOriginAuxBusPair: {
            // Aux buses work as video-key pairs: both outputs of a pair show
            // the bus's front source. The image store buses show nothing here.
            const unsigned short bus = getOriginNumber();
            // The bus number is tested first, so the services are not asked about buses 96 and 97.
            // A suite without the bus also gives 0.
            if (bus > kLastSuiteAuxBus || !services().auxBusFrontSource(bus, suite, source))
                return 0;
            return source;
        }
        case kOriginSwitchedPreview:
            return services().previewSource(suite);
        default:
            return 0;
    }
}

bool CMappedOutput::getLogicalSrcName(SuiteIDType suite, std::string& name) {
    switch (getOrigin()) {
        case kOriginSource:
            name = services().logicalSrcName(mOutputSource.hcGetVal(), suite);
            return true;
        case kOriginAuxBus:
        case kOriginAuxBusPair:
            // Names count from 1: bus 4 becomes "Aux5". The suite matters only to the name of a
            // direct source.
            name = "Aux" + std::to_string(getOriginNumber() + 1);
            return true;
        case kOriginSwitchedPreview:
            name = "Switched Pvw";
            return true;
        default:
            name.clear();
            return false;
    }
}

void CMappedOutput::doSave(XMLNode& node) {
    node << mOutputOrigin << mOutputIsSideA << mOutputSource << mOutputAuxBus << mOutputOriginSuite
         << mOutputAutoTimingOn << mOutputName;
    // The side-of-pair value sits between the name and the pair's bus, the same place doLoad reads
    // it from.
    if (mpOutputIsSideAOfPair)
        node << *mpOutputIsSideAOfPair;
    node << mOutputAuxBusPair << mOutputShapingMethod;
}

void CMappedOutput::doLoad(XMLNode& node) {
    node >> mOutputOrigin >> mOutputIsSideA >> mOutputSource >> mOutputAuxBus >>
        mOutputOriginSuite >> mOutputAutoTimingOn >> mOutputName;
    if (mpOutputIsSideAOfPair)
        node >> *mpOutputIsSideAOfPair;
    node >> mOutputAuxBusPair >> mOutputShapingMethod;
    // Files of the first switcher model had no outputs 49 to 96 of their own.
    if (!node.isEmpty() && node.getSystemType() == kFileSystemVantrel && mOutputNum >= 49 &&
        mOutputNum <= kLastConfigurableOutput)
        initalizeMappedOutput(mOutputNum);
    // The same follow-up as after a set, with the suite again ahead of the change report.
    // settingsChanged is left out, since values that came from the file need no saving.
    setSetDefSuite();
    setOutputSourceIsBus();
    setChangeFlag();
}
