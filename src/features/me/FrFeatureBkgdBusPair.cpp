#include "features/me/FrFeatureBkgdBusPair.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemConsoleIO.h"
#include "features/me/DebugLogSrcSelect.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEEMemSublevel.h"
#include "features/transition/FrFeatureTransition.h"

namespace {

BkgdBusPairIDType pairOf(BkgdIDType first) {
    const int b = static_cast<int>(first);
    return static_cast<BkgdBusPairIDType>(b < 0 || b > 5 ? 3 : b / 2);
}

}  // namespace

CFrFeatureBkgdBusPair::CFrFeatureBkgdBusPair(CDeviceID did, SuiteIDType suite,
                                             CFrFeatureBkgd& first, CFrFeatureBkgd& second,
                                             CFrFeatureME& me, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, "BkgdBusPair"),
      mFirst(first),
      mSecond(second),
      mME(me),
      mpObjMap(map),
      mPairID(pairOf(first.getBusId())) {
    mClassName = "CFrFeatureBkgdBusPair";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, did, suite, map, me.getLogicalMEId(),
        [this] { return mME.getPartitionAssignment(mFirst.getBusId()); });
    mpSublevel->registerParams();
    if (CSublevelAssign* assign = mpSublevel->getAssignObject()) {
        mFirst.setSublevel(*assign);
        mSecond.setSublevel(*assign);
    }
}

CFrFeatureBkgdBusPair::~CFrFeatureBkgdBusPair() {
    mpSublevel->leaveSuite();
    mpSublevel.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

void CFrFeatureBkgdBusPair::physicalAcquired(ePhysicalMEId) {
    mFirst.physicalAcquiredSourceAlias();
    mSecond.physicalAcquiredSourceAlias();
    mpSublevel->suiteAssign(getFeatureSuiteID());
}

void CFrFeatureBkgdBusPair::physicalReleased(ePhysicalMEId) {
    mpSublevel->suiteRelease(getFeatureSuiteID());
}

void CFrFeatureBkgdBusPair::updateLevel() {
    if (mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
    mFirst.updateLevel();
    mSecond.updateLevel();
}

void CFrFeatureBkgdBusPair::joinSuiteEMem() {
    mpSublevel->joinSuite();
}

eIOCReturnType CFrFeatureBkgdBusPair::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    joinSuiteEMem();
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

CEMemSublevel* CFrFeatureBkgdBusPair::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CFrFeatureBkgdBusPair::getSublevelType() {
    return mME.isEDPM() ? kSublevelEdpmBkgdBus
                        : meSublevelType(static_cast<int>(mME.getLogicalMEId()), kMEElementBkgdBus);
}

void CFrFeatureBkgdBusPair::getSublevelName(std::string& name) {
    name = " ";
    name += CDeviceID::longName(mPairID);
    name += " ";
    name += CDeviceID::longName(mME.getLogicalMEId(), true);
}

bool CFrFeatureBkgdBusPair::isSublevelVisible() {
    return getSublevelType() != kSublevelEdpmBkgdBus;
}

eEMemFileContext CFrFeatureBkgdBusPair::getEMemFileContext() {
    return getSublevelType() == kSublevelEdpmBkgdBus ? kEMemEDPMFileContext
                                                     : kEMemRegisterFileContext;
}

void CFrFeatureBkgdBusPair::updateTransitionWithEMemSublevelState() {
    const unsigned short id = getSublevelID();
    CFrFeatureTransition* transition = mME.hcGetTransition(id != 0 ? 1 : 0);
    if (transition)
        transition->setTransitionElementEnable(mpSublevel->isSublevelEnabled(), getSublevelType(),
                                               id);
}

void CFrFeatureBkgdBusPair::updateSublevelEnable(bool on) {
    mFirst.setSublevelEnable(on);
    mSecond.setSublevelEnable(on);
}

void CFrFeatureBkgdBusPair::doEMemSave(XMLNode& node) {
    mFirst.doEMemSave(node);
    mSecond.doEMemSave(node);
}

void CFrFeatureBkgdBusPair::doEMemLoad(XMLNode& node) {
    mFirst.doEMemLoad(node);
    mSecond.doEMemLoad(node);
}

CFrFeatureBkgdBus::CFrFeatureBkgdBus(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& bkgd,
                                     CFrFeatureME& me, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, "BackgroundBus"),
      mBkgd(bkgd),
      mME(me),
      mpObjMap(map) {
    mClassName = "CFrFeatureBkgdBus";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, did, suite, map, me.getLogicalMEId(),
        [this] { return mME.getPartitionAssignment(mBkgd.getBusId()); });
    mpSublevel->registerParams();
    if (CSublevelAssign* assign = mpSublevel->getAssignObject())
        mBkgd.setSublevel(*assign);
}

CFrFeatureBkgdBus::~CFrFeatureBkgdBus() {
    mpSublevel->leaveSuite();
    mpSublevel.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

void CFrFeatureBkgdBus::updateLevel() {
    if (!isUtilityBus())
        return;
    if (mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
    // A utility bus's resizer follows its level as the pair's do.
    mBkgd.updateLevel();
}

void CFrFeatureBkgdBus::joinSuiteEMem() {
    if (isUtilityBus())
        mpSublevel->joinSuite();
}

eIOCReturnType CFrFeatureBkgdBus::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    joinSuiteEMem();
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

CEMemSublevel* CFrFeatureBkgdBus::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CFrFeatureBkgdBus::getSublevelType() {
    return meSublevelType(static_cast<int>(mME.getLogicalMEId()), kMEElementUtilityBus);
}

void CFrFeatureBkgdBus::getSublevelName(std::string& name) {
    name.clear();
    if (!mBkgd.isUtilityBus())
        return;
    name = " U" + std::to_string(getSublevelID() + 1) + " ";
    name += CDeviceID::longName(mME.getLogicalMEId(), true);
}

unsigned short CFrFeatureBkgdBus::getSublevelID() {
    return static_cast<unsigned short>(static_cast<int>(mBkgd.getBusId()) - 4);
}

void CFrFeatureBkgdBus::updateSublevelEnable(bool on) {
    mBkgd.setSublevelEnable(on);
}

void CFrFeatureBkgdBus::doEMemSave(XMLNode& node) {
    mBkgd.doEMemSave(node);
}

void CFrFeatureBkgdBus::doEMemLoad(XMLNode& node) {
    mBkgd.doEMemLoad(node);
}

BkgdIDType CFrFeatureBkgdBus::getBkgdID() const {
    return mBkgd.getBusId();
}

void CFrFeatureBkgdBus::updateEMemEnable(bool on) {
    mpSublevel->updateSublevelEnable(on);
}

bool CFrFeatureBkgdBus::isEMemEnabled() const {
    return mpSublevel->isSublevelEnabled();
}

void CFrFeatureBkgdBus::updateEMemDelegation(bool on) {
    mpSublevel->updateDelegation(on);
}

bool CFrFeatureBkgdBus::isEMemDelegated() const {
    return mpSublevel->isSublevelDelegated();
}

int CFrFeatureBkgdBus::getEMemLevelID() const {
    const CEMemSublevelLevelIF* level = mpSublevel->getEMemLevelPtr();
    return level ? level->getLevelID() : kNoLevel;
}

bool CFrFeatureBkgdBus::isUtilityBus() const {
    return !mME.isEDPM() && mBkgd.isUtilityBus();
}

void CFrFeatureBkgdBus::physicalAcquired(ePhysicalMEId) {
    if (!isUtilityBus())
        return;
    mBkgd.physicalAcquiredSourceAlias();
    mpSublevel->suiteAssign(getFeatureSuiteID());
}

void CFrFeatureBkgdBus::physicalReleased(ePhysicalMEId) {
    mpSublevel->suiteRelease(getFeatureSuiteID());
}

// ---- Console

namespace {

std::string addressLine(const char* label, const void* object) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%llx", label,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
    return text;
}

}  // namespace

bool CFrFeatureBkgdBusPair::featureTests(CMenuCallbacks* menu) {
    featureInfo(menu);
    std::string name;
    getSublevelName(name);
    emem_console::say(menu, name + addressLine("\n    Bus1 address:0x", &mFirst) +
                                addressLine("\n    Bus2 address:0x", &mSecond) + "\n");
    return true;
}

bool CFrFeatureBkgdBus::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        featureInfo(menu);
        std::string name;
        getSublevelName(name);
        emem_console::say(menu, name + addressLine("\nBus address:0x", &mBkgd) + "\n" +
                                    " [1] Debug Log \n" + " [x] Exit\n");
        const char key = emem_console::askKey(menu, "Select Test");
        if (key == 0 || key == 'x' || key == 'X')
            return true;
        if (key == '1' && menu)
            CDebugLogSrcSelect::instance().featureTests(*menu);
    }
}
