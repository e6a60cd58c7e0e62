/*
 * Gives a keyer's wipes their E-MEM sublevels: one feature for each simple wipe, and a dual
 * feature that covers both wipes of a keyer. The shared base holds the sublevel and works out its
 * type and file context from the M/E. Only the dual feature registers with the master E-MEM, on
 * the ready message, and it reaches the values through the two simple features, which it holds by
 * reference. These must outlive it, as its interpolation run and file operations use them.
 */
#include "features/wipe/FrFeatureKeyerWipe.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/XmlNode.h"

namespace {

constexpr int kEDPMKeyWipeType = 214;
constexpr int kEDPMDualKeyWipeType = 220;

// Maps an M/E to its sublevel type: the eDPM takes the number passed in, M/Es 0 to 4 look theirs
// up by element, and the rest get 255 for none.
eEMemSublevelType typeOf(eLogicalMEId me, int element, int edpm) {
    const int m = static_cast<int>(me);
    if (m == static_cast<int>(kLogicalMEeDPM))
        return static_cast<eEMemSublevelType>(edpm);
    if (m < 0 || m > 4)
        return static_cast<eEMemSublevelType>(255);
    return meSublevelType(m, element);
}

// Lists the clear modes that reach a keyer wipe; in any other mode clearWorkBuffer does nothing.
bool isClearKindTaken(eClearWorkBuffer mode) {
    return mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB ||
           mode == kClearWBAllLevels || mode == kClearWBME;
}

}  // namespace

// ---- what both share

CKeyerWipeSublevel::CKeyerWipeSublevel(CDeviceID did, const char* name, int element, int edpmType)
    : CEMemFeatureIF(did, name), mElement(element), mEdpmType(edpmType) {}

CKeyerWipeSublevel::~CKeyerWipeSublevel() = default;

void CKeyerWipeSublevel::makeSublevel(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                      CSublevelAssign& keyer) {
    // Runs from the derived constructors' bodies and not from this class's constructor: by then
    // mME is decoded, and a virtual call such as getSublevelType reaches the finished object.
    mpSublevel = std::make_unique<CEMemSublevelImplicitKfs>(
        *this, CDeviceID(did, static_cast<eEMemLevel>(1)), suite, map,
        CFeatureBase::getSysAgentPtr(suite), keyer);
}

eEMemFileContext CKeyerWipeSublevel::getEMemFileContext() {
    return isOnEDPM() ? kEMemEDPMFileContext : kEMemRegisterFileContext;
}

CEMemSublevel* CKeyerWipeSublevel::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CKeyerWipeSublevel::getSublevelType() {
    return typeOf(mME, mElement, mEdpmType);
}

// ---- one simple wipe

CFrFeatureKeyerWipe::CFrFeatureKeyerWipe(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         CEMemRegDiskOpsIF& wipe, CSublevelAssign& keyer)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, "KeyerWipe", kMEElementKeyWipe, kEDPMKeyWipeType),
      mpObjMap(map),
      mWipe(wipe) {
    mClassName = "FrFeatureKeyerWipe";
    KeyerIDType k{};
    eKeyerWipeGen gen{};
    eEMemLevel level{};
    // Has to come before makeSublevel, since the sublevel's type depends on mME and its ID on the
    // keyer and generator.
    did.decode(mME, k, gen, level);
    mKeyer = static_cast<int>(k);
    mGenerator = static_cast<int>(gen);
    makeSublevel(did, suite, map, keyer);
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureKeyerWipe::~CFrFeatureKeyerWipe() {
    // Ends the sublevel while this object is still whole, as it holds a reference to it.
    mpSublevel.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// Only the dual sublevel joins the suite.
eIOCReturnType CFrFeatureKeyerWipe::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

void CFrFeatureKeyerWipe::clearWorkBuffer(eClearWorkBuffer mode) {
    if (isClearKindTaken(mode))
        mWipe.clearWorkBuffer(mode);
}

void CFrFeatureKeyerWipe::doEMemSave(XMLNode& node) {
    node << mWipe;
}

void CFrFeatureKeyerWipe::doEMemLoad(XMLNode& node) {
    node >> mWipe;
}

// Numbers the wipes of six keyers in two blocks: the first wipes take 0 to 5, the second ones 6 to
// 11. Keyer 2 with generator 1 gives 8. A keyer out of range gives 0, the same ID as the first
// wipe of keyer 0.
unsigned short CFrFeatureKeyerWipe::getSublevelID() {
    if (mKeyer < 0 || mKeyer > 5)
        return 0;
    return static_cast<unsigned short>(mGenerator == 0 ? mKeyer : mKeyer + 6);
}

void CFrFeatureKeyerWipe::getSublevelName(std::string& name) {
    // Each number is shown counting from one, so keyer 2 with generator 1 reads " KeyWp9 Key3
    // Wp2".
    name = " KeyWp" + std::to_string(getSublevelID() + 1) + " Key" + std::to_string(mKeyer + 1) +
           " Wp" + std::to_string(mGenerator + 1);
    if (isOnEDPM())
        name += " EDPM1";
    else
        name += " " + CDeviceID::longName(mME, true);
}

// ---- both wipes of a keyer

CDualKeyerWipeEMem::CDualKeyerWipeEMem(CDeviceID did, CFrFeatureKeyerWipe& first,
                                       CFrFeatureKeyerWipe& second, SuiteIDType suite, ObjMap* map,
                                       CSublevelAssign& keyer)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, "DualKeyerWipe", kMEElementDualKeyWipe, kEDPMDualKeyWipeType),
      mFirst(first),
      mSecond(second),
      mpObjMap(map) {
    mClassName = "CDualKeyerWipeEMem";
    KeyerIDType k{};
    eDualKeyWipeID id{};
    eEMemLevel level{};
    did.decode(mME, k, id, level);
    mKeyer = static_cast<int>(k);
    // The run walks the first wipe, then the second.
    mInterpRun.add(mFirst);
    mInterpRun.add(mSecond);
    makeSublevel(did, suite, map, keyer);
    mpSublevel->registerParams();
    // Its interpolation is its run's walk alone.
    mpSublevel->setStandsByRuns(true);
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CDualKeyerWipeEMem::~CDualKeyerWipeEMem() {
    // The master may already be gone, hence the test. The sublevel is taken out of the suite and
    // then out of its level before it is destroyed, so neither is left with a pointer to it.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
    mpSublevel.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

void CDualKeyerWipeEMem::physicalAcquired() {
    mpSublevel->suiteAssign(getFeatureSuiteID());
}

void CDualKeyerWipeEMem::physicalReleased() {
    mpSublevel->suiteRelease(getFeatureSuiteID());
}

void CDualKeyerWipeEMem::updateLevel() {
    // Both tests are needed: a sublevel without a type, or one that no suite has acquired, has no
    // level to update.
    if (static_cast<int>(getSublevelType()) != 255 && mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
}

eIOCReturnType CDualKeyerWipeEMem::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    // The simple features only acknowledge this message, so each keyer puts a single sublevel,
    // this one, into the suite.
    CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID());
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

void CDualKeyerWipeEMem::interpolate(CInterpParams& p) {
    mInterpRun.interpolate(p);
}

void CDualKeyerWipeEMem::doEMemSave(XMLNode& node) {
    // Load reads the wipes in this same order; swapping only one side would exchange the two
    // wipes' values.
    mFirst.doEMemSave(node);
    mSecond.doEMemSave(node);
}

void CDualKeyerWipeEMem::doEMemLoad(XMLNode& node) {
    mFirst.doEMemLoad(node);
    mSecond.doEMemLoad(node);
}

void CDualKeyerWipeEMem::getSublevelName(std::string& name) {
    // Unlike the simple wipe's name, this one has no special text for the eDPM and uses the long
    // name throughout.
    name = " DualWipe Key" + std::to_string(mKeyer + 1) + " " + CDeviceID::longName(mME, true);
}
