#include "features/transition/FrFeaturePartition.h"

#include <string>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "emem/EMemSublevel.h"
#include "features/me/MEEMemSublevel.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionIF.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

CMEPgmOutKeyEnableList::CMEPgmOutKeyEnableList(CDeviceID did, eLogicalMEId me, int partition,
                                               int output, ObjMap* map)
    : mDevice(did),
      mpMap(map),
      mKeys(kPIDMEPgmOutKeyEnables, factoryDefault(me, partition, output), 0, kAllKeys) {
    if (mpMap)
        mpMap->registerParamRef(did, &mKeys, nullptr);
}

CMEPgmOutKeyEnableList::~CMEPgmOutKeyEnableList() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDMEPgmOutKeyEnables, mDevice);
}

unsigned short CMEPgmOutKeyEnableList::factoryDefault(eLogicalMEId me, int partition, int output) {
    if (static_cast<int>(me) > 9 && partition == 1)
        return output < 2 ? 15 : 0;
    return kAllKeys;
}

CFrFeaturePartition::CFrFeaturePartition(CMainRamp* ramp)
    : CEMemFeatureIF(CDeviceID(0ul), "Transition"), mpMainRamp(ramp) {}

CFrFeaturePartition::CFrFeaturePartition(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         CTransitionMEIF* me, CCPIDMgrIF* mgr)
    : CEMemFeatureIF(did, "Transition"),
      mDevice(did),
      mpME(me),
      mpMap(map),
      mpOwnRamp(std::make_unique<CMainRamp>(did, suite, map, me, this, mgr)),
      mpMainRamp(mpOwnRamp.get()) {
    eLogicalMEId logical = kLogicalMENone;
    eMEPartitionType partition{};
    eEMemLevel level{};
    did.decode(logical, partition, level);
    const int p = static_cast<int>(partition);
    mME = logical;
    mPartition = p;
    for (int out = 0; out < kNumPGMOutputsPerME; ++out) {
        // The output identifier names no partition: only the primary's lists
        // are reachable from panels until split modes are built.
        CDeviceID outDid(logical, static_cast<eMEPGMOutputType>(out));
        mKeyEnables[out] = std::make_unique<CMEPgmOutKeyEnableList>(outDid, logical, p, out,
                                                                    p == 0 ? map : nullptr);
    }
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, did, suite, map, logical, [p]() { return static_cast<unsigned short>(p); });
    mpSublevel->registerParams();
}

CFrFeaturePartition::~CFrFeaturePartition() {
    if (mpSublevel) {
        mpSublevel->leaveSuite();
        mpSublevel.reset();
    }
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(mDevice.getID());
}

void CFrFeaturePartition::suiteAssign(SuiteIDType suite) {
    if (mpSublevel)
        mpSublevel->suiteAssign(suite);
}

void CFrFeaturePartition::suiteRelease(SuiteIDType suite) {
    if (mpSublevel)
        mpSublevel->suiteRelease(suite);
}

CEMemSublevel* CFrFeaturePartition::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CFrFeaturePartition::getSublevelType() {
    // The external DPM's block starts at 208.
    if (static_cast<int>(mME) == static_cast<int>(kLogicalMEeDPM))
        return static_cast<eEMemSublevelType>(208 + kMEElementTransition);
    return meSublevelType(static_cast<int>(mME), kMEElementTransition);
}

void CFrFeaturePartition::interpolate(CInterpParams& p) {
    if (mpMainRamp)
        mpMainRamp->interpolate(p);
}

void CFrFeaturePartition::learnRegister(CKfLearnSubOp& op) {
    if (mpMainRamp)
        mpMainRamp->learnRegister(op);
}

void CFrFeaturePartition::recallRegister(const CKfCellID& cell) {
    if (mpMainRamp)
        mpMainRamp->recallRegister(cell);
}

void CFrFeaturePartition::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (mpMainRamp)
        mpMainRamp->xferRegister(from, to);
}

void CFrFeaturePartition::undoRegister(const CKfCellID& cell) {
    if (mpMainRamp)
        mpMainRamp->undoRegister(cell);
}

void CFrFeaturePartition::undoCWB() {
    if (mpMainRamp)
        mpMainRamp->undoCWB();
}

void CFrFeaturePartition::clearWorkBuffer(eClearWorkBuffer mode) {
    if (mpMainRamp)
        mpMainRamp->clearWorkBuffer(mode);
}

void CFrFeaturePartition::doEMemSave(XMLNode& node) {
    if (mpMainRamp)
        node << static_cast<CEMemRegDiskOpsIF&>(*mpMainRamp);
}

void CFrFeaturePartition::doEMemLoad(XMLNode& node) {
    if (mpMainRamp)
        node >> static_cast<CEMemRegDiskOpsIF&>(*mpMainRamp);
}

eIOCReturnType CFrFeaturePartition::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        if (mpSublevel)
            mpSublevel->joinSuite();
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (mpMainRamp && mpMainRamp->processMsg(msg))
        return kIOCSuccess;
    // Broadcasts reach every mailbox: nothing to say about the others.
    msg.setOperationSuccess(false);
    return kIOCProcessMsgOpNotSupported;
}

bool CFrFeaturePartition::isKeyEnabledOnPgmOutput(int key, int output) const {
    const CMEPgmOutKeyEnableList* list = getKeyEnables(output);
    return list == nullptr || list->isEnabled(key);
}

short CFrFeaturePartition::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDTransitionElements || mpMainRamp == nullptr)
        return kCPLSetUnsupported;
    const short result = mpMainRamp->setNextElements(msg);
    if (mpME)
        mpME->resetOriginalKeyNext();
    return result;
}

short CFrFeaturePartition::setRel(CPISetData& msg) {
    if (msg.getPID() != kPIDTransitionElements || mpMainRamp == nullptr)
        return kCPLSetUnsupported;
    const unsigned short delta = std::as_const(msg).getVal(static_cast<unsigned short>(0));
    mpMainRamp->setNextElements(
        static_cast<unsigned short>(mpMainRamp->getTransitionElements().getNextElements() + delta),
        true);
    if (mpME)
        mpME->resetOriginalKeyNext();
    return kCPLSetSuccess;
}

short CFrFeaturePartition::setToggle(CPISetData&) {
    return kCPLSetUnsupported;
}
