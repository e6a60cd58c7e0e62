#include "emem/MasterEMemEnables.h"

#include "api/cpi/ObjMap.h"
#include "emem/SublevelEnables.h"
#include "ids/PIDType.h"
#include "runtime/SynchronizationObject.h"

// ---------------------------------------------------------------------------
// The all-entries switch.

CMasterEnableParamBool::CMasterEnableParamBool(CEMemEnables& enables, unsigned short pid, bool def)
    : CMasterEnableParamBool(enables, pid, def, kCPLWritable) {}

CMasterEnableParamBool::CMasterEnableParamBool(CEMemEnables& enables, unsigned short pid, bool def,
                                               eCPLWritability writability)
    : CParamBool(pid, writability, CBoolean(def), ""), mpEnables(&enables) {}

short CMasterEnableParamBool::drive(short result) {
    mpEnables->setEnabled(static_cast<bool>(*this));
    return result;
}

short CMasterEnableParamBool::setAbs(CPISetData& msg) {
    return drive(CParamBool::setAbs(msg));
}

short CMasterEnableParamBool::setRel(CPISetData& msg) {
    return drive(CParamBool::setRel(msg));
}

short CMasterEnableParamBool::setDetent(CPISetData& msg) {
    mInDetent = true;
    const short result = CParamBool::setDetent(msg);
    mInDetent = false;
    return drive(result);
}

short CMasterEnableParamBool::setToFactoryDefault(CPISetData& msg) {
    const short result = CParamBool::setToFactoryDefault(msg);
    return mInDetent ? result : drive(result);
}

short CMasterEnableParamBool::setToggle(CPISetData& msg) {
    return drive(CParamBool::setToggle(msg));
}

void CMasterEnableParamBool::setToDefault() {
    CParamBool::setToDefault();
    drive(0);
}

CMasterEnableParamBool& CMasterEnableParamBool::operator=(bool on) {
    CParamBool::operator=(on);
    drive(0);
    return *this;
}

// ---------------------------------------------------------------------------
// The group enable mask.

int CGroupEnableMask::highestSet() const {
    for (int level = CEMemLevelInfo::kLevels - 1; level >= 0; --level)
        if (mLevels.test(static_cast<unsigned>(level)))
            return level;
    return 0;
}

void CGroupEnableMask::set(eEMemLevels level, bool on) {
    if (!on) {
        reset(level);
        return;
    }
    if (!CEMemLevelInfo::exists(level))
        return;
    mLevels.set(static_cast<unsigned>(level));
    mHighestLevel = highestSet();
}

void CGroupEnableMask::reset(eEMemLevels level) {
    if (!CEMemLevelInfo::exists(level))
        return;
    mLevels.reset(static_cast<unsigned>(level));
    mHighestLevel = highestSet();
}

// ---------------------------------------------------------------------------
// The master's map.

CMasterEMemEnables::CMasterEMemEnables(CEMemEnablesMasterIF& master, const std::string& name,
                                       ObjMap* map)
    : CMasterEMemEnables(master, master.getMasterDeviceID(), name, map) {}

CMasterEMemEnables::CMasterEMemEnables(CEMemEnablesMasterIF& master, const CDeviceID& did,
                                       const std::string& name, ObjMap* map)
    : CEMemEnables(&master, name),
      mMasterEnable(*this, kPIDEmemEnableGroup, false),
      mBulkUpdate(false),
      mpObjMap(map),
      mMasterEnableDID(did) {
    if (mpObjMap)
        mpObjMap->registerParamRef(mMasterEnableDID, &mMasterEnable, master.getOwningObject());
}

CMasterEMemEnables::~CMasterEMemEnables() {
    if (mpObjMap)
        mpObjMap->unregisterAppObjRef(mMasterEnable.getPID(), mMasterEnableDID);
}

bool CMasterEMemEnables::skipsKey(Key key) const {
    return CEMemLevelInfo::isEDPMLevel(static_cast<eEMemLevels>(key));
}

bool CMasterEMemEnables::countsForAny(Key key, const CEMemEnablesBoolIF& e) const {
    return !skipsKey(key) && CEMemEnables::countsForAny(key, e);
}

bool CMasterEMemEnables::isAnyEnabled() const {
    return CEMemEnables::isAnyEnabled();
}

bool CMasterEMemEnables::isAnyDisabled() const {
    return CEMemEnables::isAnyDisabled();
}

CEnableGrpParamBool* CMasterEMemEnables::groupEnable(Key key) const {
    return dynamic_cast<CEnableGrpParamBool*>(find(key));
}

template <class F>
void CMasterEMemEnables::forEachGroupEnable(F&& f) const {
    CReadHold hold(*this);
    for (const auto& entry : entries())
        if (auto* e = dynamic_cast<CEnableGrpParamBool*>(entry.second))
            f(*e);
}

void CMasterEMemEnables::refreshMasterEnable() {
    mMasterEnable.setState(!isAnyDisabled());
}

void CMasterEMemEnables::setEnabled(bool on) {
    CSyncLock hold(*mpEnablesMutex);
    if (mInUpdate)
        return;
    const bool bulk = mBulkUpdate.load();
    mBulkUpdate = true;
    if (mpMasterEMem)
        mpMasterEMem->allowUpdateStatus(false);
    {
        CReadHold read(*this);
        mInUpdate = true;
        for (auto& entry : entries())
            if (!skipsKey(entry.first))
                *entry.second = on;
        mInUpdate = false;
    }
    if (mpMasterEMem)
        mpMasterEMem->allowUpdateStatus(true);
    mBulkUpdate = bulk;
    if (mpMasterEMem)
        mpMasterEMem->updateStatus();
}

void CMasterEMemEnables::setLevelsEnabled(eEMemLevels level, bool on, bool fromRecall) {
    if (mpMasterEMem)
        mpMasterEMem->updateDelegation(level, on);
    refreshMasterEnable();
    if (mpMasterEMem && !mBulkUpdate && on && !isAnyOtherEnabled(level) && !fromRecall)
        mpMasterEMem->changeRegister(level);
}

void CMasterEMemEnables::updateEnabled(eEMemLevels level, bool on) {
    CEMemEnables::updateEnabled(level, on);
    refreshMasterEnable();
    if (mpMasterEMem && !mBulkUpdate && on && !isAnyOtherEnabled(level))
        mpMasterEMem->changeRegister(level);
}

void CMasterEMemEnables::updateLevelDelegation(eEMemLevels level, bool on) {
    if (mpMasterEMem)
        mpMasterEMem->updateDelegation(level, on);
}

void CMasterEMemEnables::enableAllLevels() {
    mMasterEnable = true;
}

void CMasterEMemEnables::setAllEnablesToDefault() {
    mMasterEnable.setToDefault();
}

bool CMasterEMemEnables::isEnabled(eEMemLevels level, const CKfCellID& cell) const {
    const CEnableGrpParamBool* e = groupEnable(generateKey(level));
    return e && static_cast<bool>((*e)[cell]);
}

void CMasterEMemEnables::learnRegister(CKfLearnSubOp& op) {
    if (!op.isLearnModOn())
        return;
    const bool header = op.isLearnHeaderDataOn();
    op.setLearnHeaderDataOn(true);
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.learnRegister(op); });
    op.setLearnHeaderDataOn(header);
}

void CMasterEMemEnables::interpolate(CInterpParams& p) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.interpolate(p); });
}

void CMasterEMemEnables::recallRegister(const CKfCellID& cell) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.recallRegister(cell); });
}

void CMasterEMemEnables::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.xferRegister(from, to); });
}

void CMasterEMemEnables::undoRegister(const CKfCellID& cell) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.undoRegister(cell); });
}

void CMasterEMemEnables::undoCWB() {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.undoCWB(); });
}

void CMasterEMemEnables::clearWorkBuffer(eClearWorkBuffer mode) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { e.clearWorkBuffer(mode); });
}

void CMasterEMemEnables::clear(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    const uint32_t from = first.getRegister(), to = last.getRegister();
    forEachGroupEnable([&](CEnableGrpParamBool& e) {
        auto clearRange = [&](uint32_t a, uint32_t b) {
            for (uint32_t r = a; r <= b; ++r)
                e[CEMemRegisterID(r)] = CBoolean(false);
        };
        if (from <= to) {
            clearRange(from, to);
        } else {
            clearRange(from, CEMemRegisterID::kUndo - 1);
            clearRange(0, to);
        }
    });
}

void CMasterEMemEnables::doEMemSave(XMLNode& node) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { node << static_cast<CRegParamBoolHdr&>(e); });
}

void CMasterEMemEnables::doEMemLoad(XMLNode& node) {
    forEachGroupEnable([&](CEnableGrpParamBool& e) { node >> static_cast<CRegParamBoolHdr&>(e); });
}

void CMasterEMemEnables::getEnables(CGroupEnableMask& mask) const {
    CReadHold hold(*this);
    for (const auto& entry : entries())
        mask.set(translateKey(entry.first), static_cast<bool>(*entry.second));
}

void CMasterEMemEnables::joinLevels(eEMemLevels primary, eEMemLevels secondary) {
    CEnableGrpParamBool* pri = groupEnable(generateKey(primary));
    CEnableGrpParamBool* sec = groupEnable(generateKey(secondary));
    if (!pri || !sec)
        return;
    sec->setForcedDisabled(true);
    sec->setPrimaryEnable(pri);
}

void CMasterEMemEnables::splitLevels(eEMemLevels, eEMemLevels secondary) {
    CEnableGrpParamBool* sec = groupEnable(generateKey(secondary));
    if (!sec)
        return;
    sec->setForcedDisabled(false);
    sec->clearPrimaryEnable();
}
