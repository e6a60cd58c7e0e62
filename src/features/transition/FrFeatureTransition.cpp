/*
 * Runs one partition's transition sublevel: it carries E-MEM and copy/swap operations to a main
 * ramp and up to two transition wipes, all of them held by plain pointer and each allowed to be
 * null. The constructor works out the M/E and partition from its device id, builds the sublevel
 * around itself and registers with the object map; the IOC-ready message later joins that sublevel
 * to its suite. Interpolation and recall go to a route object instead when one is set, while the
 * other register operations go straight to the parts. The cell last learned or recalled is
 * remembered alongside.
 */
#include "features/transition/FrFeatureTransition.h"

#include <cstdlib>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemLevel.h"
#include "emem/EMemSublevel.h"
#include "features/me/MEEMemSublevel.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransLeverArm.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/FrameDimensions.h"
#include "ids/PIDType.h"

namespace {

constexpr int kEDPMTransitionType = 208 + kMEElementTransition;
constexpr int kEDPMBkgdType = 209;
constexpr int kEDPMKeyerType = 213;
// The background bus and keyer sublevels' places in an M/E's block.
constexpr int kBkgdElement = 1;
constexpr int kKeyerElement = 5;
// Indexed by keyer id. The values are not one run of shifts: id 3 gives 16 but id 4 gives 128, so
// the table can't be replaced by 2 << id, which would give 32.
constexpr unsigned short kKeyElements[] = {2, 4, 8, 16, 128, 256};

}  // namespace

CFrFeatureTransition::CFrFeatureTransition(CDeviceID own, CDeviceID partition, SuiteIDType suite,
                                           ObjMap* map, CMainRamp* ramp, CFrFeatureTransWipe* wipe1,
                                           CFrFeatureTransWipe* wipe2)
    : CFeatureBase(own, suite, CtrlSurfaceIndex(0)),
      CEMemFeatureIF(own, kSection),
      mpObjMap(map),
      mPartitionDID(partition),
      mpMainRamp(ramp),
      mpTransWipe{wipe1, wipe2},
      mTransitionComplete(kPIDTransitionComplete, CBoolean(false), "TransitionComplete") {
    mClassName = "CFrFeatureTransition";
    eMEPartitionType p{};
    unsigned long zero = 0;
    eEMemLevel level{};
    own.decode(mME, p, zero, level);
    mPartition = static_cast<int>(p);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // Each wipe adds its interpolated parameters to the two runs kept here, so a field can walk
    // the runs without calling the wipe's own interpolate.
    for (int n = 0; n < 2; ++n)
        if (mpTransWipe[n])
            mpTransWipe[n]->addKeptRunsTo(mWipeRuns[n].values, mWipeRuns[n].washColour);
    const int part = mPartition;
    // The partition number is captured by value, so the callback does not depend on this object's
    // members.
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, own, suite, map, mME, [part]() { return static_cast<unsigned short>(part); });
    mpSublevel->registerParams();
    if (mpObjMap == nullptr)
        return;
    // Registered under the partition's device rather than this object's own, so the destructor has
    // to unregister it with the same partition id. The mailbox goes under the object's own id.
    mpObjMap->registerParamRef(partition, &mTransitionComplete, nullptr);
    mpObjMap->registerMailBoxAppRef(own.getID(), this);
}

// The sublevel refers back to this object, so it leaves the suite and is destroyed first, while
// the members it works on still exist. The map entries go afterwards, and only if there was a map
// to register with.
CFrFeatureTransition::~CFrFeatureTransition() {
    if (mpSublevel) {
        mpSublevel->leaveSuite();
        mpSublevel.reset();
    }
    if (mpObjMap == nullptr)
        return;
    mpObjMap->unregisterAppObjRef(kPIDTransitionComplete, mPartitionDID);
    mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// Turns a sublevel type and id into the ramp's element bit: 1 for a background, a table entry for
// a keyer, 0 for anything else. For example, type 213 with id 2 gives 8, and with id 4 gives 0,
// because that type takes four keyers only. The id checks also keep the table index in bounds.
unsigned short CFrFeatureTransition::translateToElement(int type, unsigned short id) {
    if (type == kEDPMBkgdType)
        return 1;
    if (type == kEDPMKeyerType)
        return id < 4 ? kKeyElements[id] : 0;
    for (int me = 0; me < kNumSuiteMEs; ++me) {
        if (type == static_cast<int>(meSublevelType(me, kBkgdElement)))
            return 1;
        if (type == static_cast<int>(meSublevelType(me, kKeyerElement)))
            return id < kNumKeyersPerME ? kKeyElements[id] : 0;
    }
    return 0;
}

// Sublevels that are not transition elements translate to 0 and leave the ramp untouched.
void CFrFeatureTransition::setTransitionElementEnable(bool enable, int type, unsigned short id) {
    const unsigned short element = translateToElement(type, id);
    if (element != 0 && mpMainRamp)
        mpMainRamp->setTransitionElementEnable(enable, element);
}

// Each completion flips the value, so it is the change that marks one, not whether the value is
// true or false; two completions bring it back to where it began.
void CFrFeatureTransition::toggleBuses() {
    mTransitionComplete = !static_cast<bool>(mTransitionComplete);
}

// The wipes are told which transition type has ended, and that comes from the ramp, so without a
// ramp they are not told at all.
void CFrFeatureTransition::enteredEOT() {
    if (mpMainRamp == nullptr)
        return;
    const auto type = static_cast<unsigned short>(mpMainRamp->hcTransitionType());
    for (CFrFeatureTransWipe* w : mpTransWipe)
        if (w)
            w->enteredEOT(type);
}

void CFrFeatureTransition::suiteAssign(SuiteIDType suite) {
    if (mpSublevel)
        mpSublevel->suiteAssign(suite);
}

void CFrFeatureTransition::suiteRelease(SuiteIDType suite) {
    if (mpSublevel)
        mpSublevel->suiteRelease(suite);
}

eIOCReturnType CFrFeatureTransition::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        if (mpSublevel)
            mpSublevel->joinSuite();
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

CEMemSublevel* CFrFeatureTransition::getEMemObject() {
    return mpSublevel.get();
}

// The external DPM is matched before the range check, so its id need not lie within 0 to 4. Any
// other id outside that range gives 255.
eEMemSublevelType CFrFeatureTransition::getSublevelType() {
    const int me = static_cast<int>(mME);
    if (me == static_cast<int>(kLogicalMEeDPM))
        return static_cast<eEMemSublevelType>(kEDPMTransitionType);
    if (me < 0 || me > 4)
        return static_cast<eEMemSublevelType>(255);
    return meSublevelType(me, kMEElementTransition);
}

// The name starts with a space and is built from the partition and the M/E: partition 1 on the
// external DPM gives " Trans Sec EDPM".
void CFrFeatureTransition::getSublevelName(std::string& name) {
    name = std::string(" Trans ") + (mPartition == 1 ? "Sec" : "Pri");
    if (static_cast<int>(getSublevelType()) == kEDPMTransitionType)
        name += " EDPM";
    else
        name += " " + CDeviceID::longName(mME, false);
}

bool CFrFeatureTransition::isSublevelVisible() {
    return static_cast<int>(getSublevelType()) != kEDPMTransitionType;
}

eEMemFileContext CFrFeatureTransition::getEMemFileContext() {
    return static_cast<int>(getSublevelType()) == kEDPMTransitionType ? kEMemEDPMFileContext
                                                                      : kEMemRegisterFileContext;
}

// A route, when set, takes over the whole interpolation for this partition; neither the ramp nor
// the wipe runs are then touched from here.
void CFrFeatureTransition::interpolate(CInterpParams& p) {
    if (mpRoute) {
        mpRoute->interpolate(mPartition, p);
        return;
    }
    if (mpMainRamp)
        mpMainRamp->interpolate(p);
    interpolateWipes(p);
}

// Walks the kept runs rather than the wipes. The wash colour run is skipped while its wipe says
// the colour is not interpolated.
void CFrFeatureTransition::interpolateWipes(CInterpParams& p) {
    for (int n = 0; n < 2; ++n) {
        if (mpTransWipe[n] == nullptr)
            continue;
        mWipeRuns[n].values.interpolate(p);
        if (mpTransWipe[n]->isWashColourInterpolated())
            mWipeRuns[n].washColour.interpolate(p);
    }
}

// Uses the same conditions as interpolateWipes, so a wash colour run that is being skipped does
// not add the work of an earlier field to the sum.
size_t CFrFeatureTransition::wipesInterpolatedLastField() const {
    size_t work = 0;
    for (int n = 0; n < 2; ++n) {
        if (mpTransWipe[n] == nullptr)
            continue;
        work += mWipeRuns[n].values.lastFieldWork();
        if (mpTransWipe[n]->isWashColourInterpolated())
            work += mWipeRuns[n].washColour.lastFieldWork();
    }
    return work;
}

bool CFrFeatureTransition::isEffectsDissolveRunning() const {
    if (!mpSublevel)
        return false;
    // The cast gives null both when there is no level and when the level is of another kind;
    // either way no dissolve is reported.
    const auto* level = dynamic_cast<const CEMemLevel*>(mpSublevel->getEMemLevelPtr());
    return level != nullptr && level->isEffectsDissolveRunning();
}

namespace {
// Every operation runs over the ramp, then each wipe there is.
template <class Ramp, class Wipes, class Op>
void eachPart(Ramp* ramp, const Wipes& wipes, Op op) {
    if (ramp)
        op(*ramp);
    for (auto* w : wipes)
        if (w)
            op(*w);
}
}  // namespace

void CFrFeatureTransition::learnRegister(CKfLearnSubOp& op) {
    eachPart(mpMainRamp, mpTransWipe, [&](auto& part) { part.learnRegister(op); });
    mLastKfCell = op.getCurrentReg();
}

void CFrFeatureTransition::recallRegister(const CKfCellID& cell) {
    if (mpRoute)
        mpRoute->recallRegister(mPartition, cell);
    else
        recallOwn(cell);
}

// The recall without the route check, so calling it directly can't lead back into the route.
void CFrFeatureTransition::recallOwn(const CKfCellID& cell) {
    eachPart(mpMainRamp, mpTransWipe, [&](auto& part) { part.recallRegister(cell); });
    mLastKfCell = cell;
}

void CFrFeatureTransition::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    eachPart(mpMainRamp, mpTransWipe, [&](auto& part) { part.xferRegister(from, to); });
    // The transfer has just overwritten the destination register, so a remembered cell in it no
    // longer describes what was learned or recalled. A remembered cell in the source register
    // stays valid.
    if (mLastKfCell.getRegister() == to)
        mLastKfCell = CKfCellID::mUnspecified;
}

void CFrFeatureTransition::undoRegister(const CKfCellID& cell) {
    eachPart(mpMainRamp, mpTransWipe, [&](auto& part) { part.undoRegister(cell); });
}

void CFrFeatureTransition::undoCWB() {
    eachPart(mpMainRamp, mpTransWipe, [](auto& part) { part.undoCWB(); });
}

void CFrFeatureTransition::clearWorkBuffer(eClearWorkBuffer mode) {
    // Clears that are not M/E-wide are ignored, leaving the ramp and wipes as they are.
    if (!isMEWideClear(mode))
        return;
    eachPart(mpMainRamp, mpTransWipe, [&](auto& part) { part.clearWorkBuffer(mode); });
}

void CFrFeatureTransition::doEMemSave(XMLNode& node) {
    eachPart(mpMainRamp, mpTransWipe,
             [&](auto& part) { node << static_cast<CEMemRegDiskOpsIF&>(part); });
}

// Must visit the parts in the same order as doEMemSave. The cast selects the streaming operator of
// the disk interface, whatever the part's own type.
void CFrFeatureTransition::doEMemLoad(XMLNode& node) {
    eachPart(mpMainRamp, mpTransWipe,
             [&](auto& part) { node >> static_cast<CEMemRegDiskOpsIF&>(part); });
}

void CFrFeatureTransition::doCopySwapSave(XMLNode& node) {
    if (mpMainRamp) {
        CopySwap ramp(*mpMainRamp, "MainRamp", "MainRamp", getCopySwapInfo());
        node << ramp;
    }
    // Tags follow the wipe's slot, not the count of wipes present: with the first wipe null, the
    // second is still written as TransWipe2. doCopySwapLoad has to use the same names to find the
    // records.
    const char* tags[] = {"TransWipe1", "TransWipe2"};
    for (int i = 0; i < 2; ++i)
        if (mpTransWipe[i]) {
            CopySwap record(*mpTransWipe[i], tags[i], getCopySwapInfo());
            node << record;
        }
}

void CFrFeatureTransition::doCopySwapLoad(XMLNode& node) {
    if (mpMainRamp) {
        CopySwap ramp(*mpMainRamp, "MainRamp", "MainRamp", getCopySwapInfo());
        node >> ramp;
    }
    const char* tags[] = {"TransWipe1", "TransWipe2"};
    for (int i = 0; i < 2; ++i)
        if (mpTransWipe[i]) {
            CopySwap record(*mpTransWipe[i], tags[i], getCopySwapInfo());
            node >> record;
        }
}

bool CFrFeatureTransition::featureTests(CMenuCallbacks* menu) {
    using emem_console::say;
    for (;;) {
        say(menu, " Transition Tests\n [1] Set Lever Arm Smoothing\n [x] Exit\n");
        const std::string reply = emem_console::askText(menu, " Select Test", 5);
        // An empty reply exits too; any other unknown choice shows the menu again.
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        if (reply[0] != '1')
            continue;
        const std::string prompt = "\nSet Lever Arm Smoothing Period (" +
                                   std::to_string(CParamTransLeverArm::getSmoothingPeriod()) +
                                   " fields) ";
        // The prompt is longer than the console's prompt buffer: show it,
        // then read.
        say(menu, prompt);
        const std::string period = emem_console::askText(menu, "", 5);
        // Text that is not a number becomes 0 and is passed on as such. The line printed next
        // reads the period back, so it shows the value actually in force.
        CParamTransLeverArm::setSmoothingPeriod(std::atoi(period.c_str()));
        say(menu, "Lever Arm Smoothing Period now (" +
                      std::to_string(CParamTransLeverArm::getSmoothingPeriod()) + " fields)\n");
    }
}
