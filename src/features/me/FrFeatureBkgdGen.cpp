/*
 * Runs one logical background generator by routing what reaches it to the blocks it owns. Messages
 * enter through processMsg, which changes the acquisition, joins the sublevel to the suite's E-MEM
 * or starts a copy/swap. Panel sets go through panelSet to the parameter itself, after which the
 * generator's path group is combined again from its children. CBkgdGenEMem, at the end, walks the
 * path group and the blocks for register and file operations; it exists for suites 1 and 2 only,
 * so its pointer is tested before use.
 */
#include "features/me/FrFeatureBkgdGen.h"

#include <array>
#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "features/me/FrFeatureTextureMem.h"
#include "features/me/MEEMemSublevel.h"
#include "features/me/MEResourcesIF.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/FrameDimensions.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// The id starts at -1, the value used here for no generator. The level decoded beside it is
// dropped.
BkgdGenIDType generatorOf(const CDeviceID& device) {
    BkgdGenIDType generator = static_cast<BkgdGenIDType>(-1);
    eEMemLevel level;
    device.decode(generator, level);
    return generator;
}

}  // namespace

// One flag for all generators of all suites: the first acquisition or release message to any of
// them ends the default acquisition for every one.
bool CFrFeatureBkgdGen::mAcquisitionsSetup = false;

// Members are built in the order the header declares them, so the wipe generator exists before the
// texture memory that takes it by reference. The matte and wash generators share the device and
// differ by index, 0 and 1.
CFrFeatureBkgdGen::CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(device, suite, kSurfaceA),
      mpObjMap(map),
      mLogical(generatorOf(device)),
      mAcquired(false),
      mPathGroup(device, suite, map, 0, -32768, 32767, this),
      mpWipeGen(std::make_unique<CFrFeatureBkgdWipeGen>(device, suite, map, this)),
      mpTextureMem(std::make_unique<CFrFeatureTextureMem>(device, suite, map, *mpWipeGen)),
      mpMatteGen(std::make_unique<CFrFMatteGen>(CDeviceID(device, static_cast<eBkgdGenMatteGen>(0)),
                                                suite, map, this)),
      mpWashGen(std::make_unique<CFrFWashGen>(CDeviceID(device, static_cast<eBkgdGenMatteGen>(1)),
                                              suite, map, CFrFWashGen::kKeyerSourceDefault,
                                              CFrFWashGen::kKeyerSourceMax, this)) {
    mClassName = "CFrFeatureBkgdGen";
    // The summary needs room for the mixed type, which it shows when its children differ.
    mPathGroup.mPathType.setMax(kMixedPathType);
    // Built after the blocks because the wrapper reaches them through this object. In other suites
    // mpEMem stays null.
    if (suite == kSuite1 || suite == kSuite2)
        mpEMem = std::make_unique<CBkgdGenEMem>(*this, device, suite, map);
    // processMsg refuses a copy/swap request while this information is null.
    if (mpEMem)
        setCopySwapFileOpsInfo(mpEMem->getFeatureFileOps());
    mpWashGen->setClipVal(0.5f);
    // Both numbers are in hex: generator 2 in a suite of value 1 gives "BkgdGenMutex21". The
    // longest name is 12 + 8 + 8 characters and the terminator, 29 of the 40 bytes.
    char name[40];
    std::snprintf(name, sizeof name, "BkgdGenMutex%x%x", static_cast<unsigned>(mLogical),
                  static_cast<unsigned>(suite));
    mpMutex = std::make_unique<CSyncMutex>(false, name);
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
}

// The E-MEM wrapper goes first, since it reaches the blocks through this object, and the texture
// memory goes before the wipe generator it refers to.
CFrFeatureBkgdGen::~CFrFeatureBkgdGen() {
    mpEMem.reset();
    mpWashGen.reset();
    mpMatteGen.reset();
    mpTextureMem.reset();
    mpWipeGen.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// Looked up at each use and not kept, so callers must test for null.
CMEResourcesIF* CFrFeatureBkgdGen::sources() const {
    return CServiceRegistry::instance().find<CMEResourcesIF>();
}

// A second acquisition releases the first, which keeps suiteAssign and suiteRelease in pairs.
// Going from physical 0 to 2, the table entry for 0 is released before 2 is entered.
void CFrFeatureBkgdGen::physicalAcquired(const CDeviceID& physical) {
    if (mAcquired)
        physicalReleased();
    mAcquired = true;
    if (mpEMem)
        mpEMem->sublevel().suiteAssign(getFeatureSuiteID());
    mPhysical = generatorOf(physical);
    // The suite's generator alias shows the physical generator.
    if (CMEResourcesIF* s = sources())
        s->updateWBSourceForLogicalSourceTableForAssignment(getFeatureSuiteID(),
                                                            generatorOf(getDevice()), mPhysical);
}

// May be called repeatedly: once mAcquired is false and mPhysical is -1, nothing more happens. The
// flag is read before it is cleared, and mPhysical is kept until the source table has been told
// which generator to release.
void CFrFeatureBkgdGen::physicalReleased() {
    if (mAcquired && mpEMem)
        mpEMem->sublevel().suiteRelease(getFeatureSuiteID());
    mAcquired = false;
    if (mPhysical < 0)
        return;
    if (CMEResourcesIF* s = sources())
        s->updateWBSourceForLogicalSourceTableForReleasing(mPhysical);
    mPhysical = static_cast<BkgdGenIDType>(-1);
}

// Numbers are shown from one: logical 2 on physical 0 reads "BkgdGen ID:3 phy:1".
void CFrFeatureBkgdGen::getSublevelName(std::string& name) const {
    char text[48];
    std::snprintf(text, sizeof text, "BkgdGen ID:%d phy:%d", static_cast<int>(mLogical) + 1,
                  static_cast<int>(mPhysical) + 1);
    name = text;
}

// This leaves mAcquisitionsSetup alone, so it can run again until a message arrives. In suite 1,
// logical 1 takes physical 1; the range test keeps out a logical number with no physical
// counterpart.
void CFrFeatureBkgdGen::performDefaultAcquisition() {
    if (mAcquisitionsSetup)
        return;
    if (getFeatureSuiteID() == kSuite1 && mLogical >= 0 && mLogical < kNumBkgdGens)
        physicalAcquired(CDeviceID(mLogical, static_cast<eEMemLevel>(0)));
    else
        physicalReleased();
}

eIOCReturnType CFrFeatureBkgdGen::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom: {
            const short action = msg.getOpAction();
            if (action != kActionCopySwapSaveMattes && action != kActionCopySwapLoadMattes) {
                reportLine(kReportError,
                           "ERROR: %s::processMsg() called with un-supported optype. = %d\n",
                           getClassName().c_str(), static_cast<int>(action));
                return kIOCOpTypeNotSupported;
            }
            XMLNode* node = msg.getXmlNode();
            const CopySwapInfo* request = msg.getCopySwapInfo();
            // All three are dereferenced or relied on below, so a request lacking one fails before
            // the node is touched.
            if (node == nullptr || request == nullptr || getCopySwapFileOpsInfo() == nullptr) {
                msg.setOperationSuccess(false);
                return kIOCFail;
            }
            CopySwap record(*this, "IOCMattes", "TopObj", *request);
            if (action == kActionCopySwapSaveMattes)
                *node << record;
            else
                *node >> record;
            // A void pointer loses its type, and with several bases the interface's address can
            // differ from the object's. The receiver must cast back to exactly
            // CCopySwapSaveLoadIF.
            msg.setVoidPtr(static_cast<CCopySwapSaveLoadIF*>(this));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalAcquired: {
            mAcquisitionsSetup = true;
            unsigned long physical = 0;
            msg.getParamVal1(physical);
            physicalAcquired(CDeviceID(physical));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeIOCReadySet: {
            // Without a sublevel there is nothing to join, so the message gets the common
            // handling.
            if (!mpEMem)
                return processCommonMsgs(msg);
            return readySublevelJoinsSuite(mpEMem->sublevel(), msg, getFeatureSuiteID(),
                                           getClassName());
        }
        // A release sets the flag too; otherwise a later default acquisition in suite 1 would take
        // the generator back.
        case kIOCOpTypePhysicalReleased:
            mAcquisitionsSetup = true;
            physicalReleased();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

CEMemSublevel* CFrFeatureBkgdGen::getEMemObject() const {
    return mpEMem ? &mpEMem->sublevel() : nullptr;
}

// ---- panel sets and the path groups

short CFrFeatureBkgdGen::panelSet(CPISetData& msg, short (CAppObj::*set)(CPISetData&)) {
    // One body serves the five panel sets, which differ only in the member function passed. A
    // missing map and an unknown parameter end the same way, with 0xFFFF, which is -1 as a short.
    CParam* param = mpObjMap
                        ? mpObjMap->getAppParamObject(static_cast<unsigned short>(msg.getPID()),
                                                      msg.getDevice(), msg.getControlPointID())
                        : nullptr;
    if (param == nullptr)
        return static_cast<short>(0xFFFF);
    const short result = (param->*set)(msg);
    // Must follow the set, because the path group is combined from the children's new values.
    customSetPIDProcessing(msg);
    return result;
}

short CFrFeatureBkgdGen::setAbs(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setAbs);
}
short CFrFeatureBkgdGen::setRel(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setRel);
}
short CFrFeatureBkgdGen::setDetent(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setDetent);
}
short CFrFeatureBkgdGen::setToFactoryDefault(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setToFactoryDefault);
}
short CFrFeatureBkgdGen::setToggle(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setToggle);
}

// Other parameters do not affect the summary. The lock is taken here because the two update
// methods do not take it themselves; it covers the combining, not the set before it.
void CFrFeatureBkgdGen::customSetPIDProcessing(const CPISetData& msg) {
    const PIDType pid = msg.getPID();
    if (pid != kPIDPathType && pid != kPIDPathHoldOn)
        return;
    CSyncLock hold(*mpMutex);
    if (pid == kPIDPathType)
        updatePathType();
    else
        updatePathOnHold();
}

namespace {

// The children the generator's path group summarises, in order.
std::array<CKfPathGroup*, 3> childPathGroups(CFrFMatteGen& matte, CFrFWashGen& wash,
                                             CFrFeatureBkgdWipeGen& wipe) {
    return {&matte.hcGetMatteColor(0).getPathGroup(), &wash.getPathGroup(), &wipe.getPathGroup()};
}

}  // namespace

// The last argument selects what is combined: false the path type, true the hold. Children of
// types 1, 1 and 2 give the mixed type 4; 1, 1 and 1 give 1.
void CFrFeatureBkgdGen::updatePathType() {
    const auto children = childPathGroups(*mpMatteGen, *mpWashGen, *mpWipeGen);
    combinePathGroups(mPathGroup, children.data(), static_cast<int>(children.size()), false);
}

void CFrFeatureBkgdGen::updatePathOnHold() {
    const auto children = childPathGroups(*mpMatteGen, *mpWashGen, *mpWipeGen);
    combinePathGroups(mPathGroup, children.data(), static_cast<int>(children.size()), true);
}

// ---- copy/swap

namespace {

// Tested as a bit, so options 0x3 include the wash and 0x2 do not.
constexpr uint16_t kMatteOptionWithWash = 0x1;

}  // namespace

// The two forms use different tags, and doCopySwapLoad must match them in name and order. The wipe
// generator is in neither form.
void CFrFeatureBkgdGen::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() == kActionCopySwapSaveMattes) {
        CopySwap matte(*mpMatteGen, "MattesBaseObj", "Mattes", request);
        node << matte;
        if (request.getKind() & kMatteOptionWithWash) {
            CopySwap wash(*mpWashGen, "WashGenBaseObj", "WashGen", request);
            node << wash;
        }
        return;
    }
    CopySwap matte(*mpMatteGen, "BkgdWipeMatte", request);
    CopySwap wash(*mpWashGen, "BkgdWipeWash", request);
    node << matte << wash;
}

// Whether the wash is read depends on the options of the load request, not on what the node holds.
void CFrFeatureBkgdGen::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() == kActionCopySwapLoadMattes) {
        CopySwap matte(*mpMatteGen, "MattesBaseObj", "Mattes", request);
        node >> matte;
        if (request.getKind() & kMatteOptionWithWash) {
            CopySwap wash(*mpWashGen, "WashGenBaseObj", "WashGen", request);
            node >> wash;
        }
        return;
    }
    CopySwap matte(*mpMatteGen, "BkgdWipeMatte", request);
    CopySwap wash(*mpWashGen, "BkgdWipeWash", request);
    node >> matte >> wash;
}

// A matte load without the wash leaves the wash as it is.
void CFrFeatureBkgdGen::doCopySwapRecall(const CKfCellID& cell) {
    const CopySwapInfo& request = getCopySwapInfo();
    mpMatteGen->doCopySwapRecall(cell);
    // Action 29 with options 0 recalls the matte alone, with options 1 both; any other action
    // recalls both.
    if (request.getOpAction() != kActionCopySwapLoadMattes ||
        (request.getKind() & kMatteOptionWithWash))
        mpWashGen->doCopySwapRecall(cell);
}

void CFrFeatureBkgdGen::doCopySwapRecall() {
    doCopySwapRecall(CKfCellID::mCopySwapReg);
}

// ---- E-MEM

CBkgdGenEMem::CBkgdGenEMem(CFrFeatureBkgdGen& gen, CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CEMemRegOpsEach(did, kSection), mGen(gen), mSuite(suite) {
    // The sublevel is handed this wrapper as its feature and is addressed by the generator's
    // logical number at level 1.
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, CDeviceID(gen.getLogicalBkgdGenID(), static_cast<eEMemLevel>(1)), suite, map,
        CFeatureBase::getSysAgentPtr(suite), &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
}

// The sublevel leaves the suite's master, if there is one, and then its level. Both come before
// the unique_ptr frees it, so neither is left with a dead pointer.
CBkgdGenEMem::~CBkgdGenEMem() {
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(mSuite))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// Register operations take the path group first; the file writes it last.
template <class F>
void CBkgdGenEMem::forEachRegOps(F&& f) {
    f(static_cast<CEMemRegDiskOpsIF&>(mGen.getPathGroup()));
    forEachSection(f);
}

// Register operations and the file share this order, so changing it changes the file's layout too.
template <class F>
void CBkgdGenEMem::forEachSection(F&& f) {
    f(static_cast<CEMemRegDiskOpsIF&>(*mGen.hcWipeGen()));
    f(static_cast<CEMemRegDiskOpsIF&>(*mGen.hcWashGen()));
    f(static_cast<CEMemRegDiskOpsIF&>(*mGen.hcMatteGen()));
}

// The header declares this instantiation extern, so the definition must be here, where the bodies
// of forEachRegOps and forEachSection are visible.
template class CEMemRegOpsEach<CBkgdGenEMem, CEMemFeatureIF>;

// Other clears are dropped silently. Naming the base class keeps the call from coming back to this
// override.
void CBkgdGenEMem::clearWorkBuffer(eClearWorkBuffer mode) {
    if (isMEWideClear(mode))
        CEMemRegOpsEach::clearWorkBuffer(mode);
}

void CBkgdGenEMem::doEMemSave(XMLNode& node) {
    forEachSection([&](CEMemRegDiskOpsIF& b) { node << b; });
    node << static_cast<CEMemRegDiskOpsIF&>(mGen.getPathGroup());
}

// Reads in exactly the order doEMemSave writes.
void CBkgdGenEMem::doEMemLoad(XMLNode& node) {
    forEachSection([&](CEMemRegDiskOpsIF& b) { node >> b; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mGen.getPathGroup());
}

CEMemSublevel* CBkgdGenEMem::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CBkgdGenEMem::getSublevelType() {
    return static_cast<eEMemSublevelType>(CFrFeatureBkgdGen::kSublevelTypeBkgdGen);
}

unsigned short CBkgdGenEMem::getSublevelID() {
    return mGen.getSublevelID();
}

void CBkgdGenEMem::getSublevelName(std::string& name) {
    mGen.getSublevelName(name);
}
