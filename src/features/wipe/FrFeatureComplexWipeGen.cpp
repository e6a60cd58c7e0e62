/*
 * Puts a complex wipe on the E-MEM system as a keyframed sublevel while holding none of the wipe's
 * values itself. The constructor builds the sublevel, the ready message makes it join the suite,
 * and the destructor makes it leave before it is destroyed. Register and file operations and
 * user-wipe events pass straight to the wipe, which is held by reference and so must outlive this
 * object. Interpolation goes through a run that holds the wipe.
 */
#include "features/wipe/FrFeatureComplexWipeGen.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "features/me/MEEMemSublevel.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "fileops/xml/XmlNode.h"

namespace {

constexpr int kEDPMWipeType = 216;

}  // namespace

CFrFeatureComplexWipeGen::CFrFeatureComplexWipeGen(CDeviceID did, SuiteIDType suite,
                                                   CFrFeatureComplexWipe& wipe, ObjMap* map,
                                                   PartitionOf partition)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, "ComplexWipeGen"),
      mWipe(wipe),
      mpObjMap(map),
      mGenerator(static_cast<unsigned short>(wipe.getGenerator())) {
    mClassName = "CFrFeatureComplexWipeGen";
    ComplexWipeGenIDType gen{};
    eEMemLevel level{};
    // Only mME is kept from the decode. It must be set before the sublevel is made, which receives
    // it as an argument.
    did.decode(mME, gen, level);
    mInterpRun.add(mWipe);
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, CDeviceID(did, static_cast<eEMemLevel>(1)), suite, map, mME, std::move(partition));
    mpSublevel->registerParams();
    // Its interpolation is its run's walk alone.
    mpSublevel->setStandsByRuns(true);
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureComplexWipeGen::~CFrFeatureComplexWipeGen() {
    // Leaving the suite needs a live sublevel, so it comes before the reset. Resetting here, not
    // in member destruction, means calls the sublevel makes back to its feature still reach this
    // class.
    mpSublevel->leaveSuite();
    mpSublevel.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

void CFrFeatureComplexWipeGen::suiteAssign(SuiteIDType suite) {
    if (static_cast<int>(getSublevelType()) != 255)
        mpSublevel->suiteAssign(suite);
}

void CFrFeatureComplexWipeGen::suiteRelease(SuiteIDType suite) {
    if (static_cast<int>(getSublevelType()) != 255)
        mpSublevel->suiteRelease(suite);
}

void CFrFeatureComplexWipeGen::updateLevel() {
    if (mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
}

eIOCReturnType CFrFeatureComplexWipeGen::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    // Joining waits for the ready message; the constructor only registers the sublevel's
    // parameters.
    mpSublevel->joinSuite();
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

bool CFrFeatureComplexWipeGen::isEventEnjoyable(EIDType eid) {
    return mWipe.isEventEnjoyable(eid);
}

// The wipe acts only on events for its own device.
void CFrFeatureComplexWipeGen::enjoyEvent(CpiEventData& event) {
    mWipe.enjoyEvent(event);
}

template <class F>
void CFrFeatureComplexWipeGen::forEachRegOps(F&& f) {
    f(mWipe);
}

template class CBlockRegOps<CFrFeatureComplexWipeGen, CEMemFeatureIF>;

void CFrFeatureComplexWipeGen::interpolate(CInterpParams& p) {
    mInterpRun.interpolate(p);
}

void CFrFeatureComplexWipeGen::clearWorkBuffer(eClearWorkBuffer mode) {
    // Narrower clears leave the wipe as it is.
    if (isMEWideClear(mode))
        mWipe.clearWorkBuffer(mode);
}

void CFrFeatureComplexWipeGen::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mWipe);
}

void CFrFeatureComplexWipeGen::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mWipe);
}

eEMemFileContext CFrFeatureComplexWipeGen::getEMemFileContext() {
    return static_cast<int>(getSublevelType()) == kEDPMWipeType ? kEMemEDPMFileContext
                                                                : kEMemRegisterFileContext;
}

CEMemSublevel* CFrFeatureComplexWipeGen::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CFrFeatureComplexWipeGen::getSublevelType() {
    // The eDPM is tested first because it has a fixed type of its own. M/Es 0 to 4 get theirs from
    // the element table, and anything else gets 255, which suiteAssign and suiteRelease take as
    // having no sublevel.
    const int me = static_cast<int>(mME);
    if (me == static_cast<int>(kLogicalMEeDPM))
        return static_cast<eEMemSublevelType>(kEDPMWipeType);
    if (me < 0 || me > 4)
        return static_cast<eEMemSublevelType>(255);
    return meSublevelType(me, kMEElementWipe);
}

void CFrFeatureComplexWipeGen::getSublevelName(std::string& name) {
    // The number shown counts from one: generator 0 gives " Wipe1 " followed by the M/E's long
    // name.
    name = " Wipe" + std::to_string(mGenerator + 1) + " " + CDeviceID::longName(mME, true);
}
