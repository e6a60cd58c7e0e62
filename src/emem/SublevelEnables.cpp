/*
 * Holds the enables of levels and sublevels and carries their changes to the CEMemEnables that
 * owns them. A set first stores through CRegParamBoolHdr and then calls the virtual notifySet,
 * which reports a level, or in the sublevel class a type and ID. CSublevelEnables receives the
 * sublevel reports, forwards them to the master if there is one, and then refreshes the master
 * enable. While a level's forced flag is set, ordinary sets store false but still notify. The
 * delegate switch works separately and reports straight to its level.
 */
#include "emem/SublevelEnables.h"

#include <cstdio>

#include "emem/EMemSublevelIF.h"

// ---------------------------------------------------------------------------
// A level's enable in a group.

CEnableGrpParamBool::CEnableGrpParamBool(CEMemEnables& owner, eEMemLevels level, unsigned short pid,
                                         bool def)
    : CRegParamBoolHdr(pid, def),
      mpOwnerEnables(&owner),
      mForcedDisabled(false),
      mpPrimaryEnable(nullptr),
      mEnableLevelID(level) {
    // Every store that changes the value, whatever its path, moves the
    // enables' change count.
    mValueMark.alsoCount(&eMemEnablesChanges());
    setChangeMark(&mValueMark);
}

// Runs after the store, so getBoolVal gives the resulting value and not the requested one: a set
// to on while forced reports false. The last argument is false for a set; recallRegister passes
// true.
void CEnableGrpParamBool::notifySet() {
    mpOwnerEnables->setLevelsEnabled(mEnableLevelID, getBoolVal(), false);
}

short CEnableGrpParamBool::setAbs(CPISetData& msg) {
    short result = 0;
    // While forced, the message is not applied and the result is 0, but the owner still hears of
    // the false value.
    if (mForcedDisabled)
        store(false);
    else
        result = CRegParamBoolHdr::setAbs(msg);
    notifySet();
    // The notification updates the delegation too; this is the direct path.
    mpOwnerEnables->updateLevelDelegation(mEnableLevelID, getBoolVal());
    return result;
}

short CEnableGrpParamBool::setRel(CPISetData& msg) {
    short result = 0;
    if (mForcedDisabled)
        store(false);
    else
        result = CRegParamBoolHdr::setRel(msg);
    notifySet();
    return result;
}

short CEnableGrpParamBool::setDetent(CPISetData& msg) {
    short result = 0;
    // The forced case must stay out of the base detent: that runs through setToFactoryDefault,
    // which ignores the forced flag and could turn a joined level on.
    if (mForcedDisabled) {
        store(false);
    } else {
        mInDetent = true;
        result = CRegParamBoolHdr::setDetent(msg);
        mInDetent = false;
    }
    notifySet();
    return result;
}

// The forced flag is not consulted: the factory default applies.
short CEnableGrpParamBool::setToFactoryDefault(CPISetData& msg) {
    const short result = CRegParamBoolHdr::setToFactoryDefault(msg);
    if (!mInDetent)
        notifySet();
    return result;
}

short CEnableGrpParamBool::setToggle(CPISetData& msg) {
    short result = 0;
    if (mForcedDisabled)
        store(false);
    else
        result = CRegParamBoolHdr::setToggle(msg);
    notifySet();
    return result;
}

void CEnableGrpParamBool::setToDefault() {
    if (mForcedDisabled)
        store(false);
    else
        CRegParamBoolHdr::setToDefault();
    notifySet();
}

void CEnableGrpParamBool::recallRegister(const CKfCellID& cell) {
    // The recall writes the cell's value even while forced. The test below depends on this: a
    // recalled on clears the flag, while a recalled off leaves the level joined.
    CRegParamBoolHdr::recallRegister(cell);
    // A recalled "on" ends a join: the pair stays split until the next one.
    if (mForcedDisabled && getBoolVal())
        mForcedDisabled = false;
    mpOwnerEnables->setLevelsEnabled(mEnableLevelID, getBoolVal(), true);
}

void CEnableGrpParamBool::undoCWB() {
    CRegParamBoolHdr::undoCWB();
    // The undo can bring back an on from before the join, so a forced enable is put back to false
    // before the owner is told.
    if (mForcedDisabled)
        store(false);
    notifySet();
}

// Also the path of update(). It keeps the forced rule but does not call notifySet, so a caller can
// write the value without being called back.
void CEnableGrpParamBool::setVal(const CBoolean& v) {
    CRegParamBoolHdr::setVal(mForcedDisabled ? CBoolean(false) : v);
}

CEnableGrpParamBool& CEnableGrpParamBool::operator=(bool on) {
    // Unlike update(), an assignment notifies the owner, even when the value stays the same.
    store(mForcedDisabled ? false : on);
    notifySet();
    return *this;
}

// Looks through a join: with this level forced off and its primary on, getBoolVal gives false but
// this gives true. Once the flag is cleared the enable's own value counts again, even if the
// primary pointer is still set.
bool CEnableGrpParamBool::isPrimaryEnabled() const {
    if (mForcedDisabled && mpPrimaryEnable)
        return static_cast<bool>(*mpPrimaryEnable);
    return getBoolVal();
}

// Lifting the force does not restore the value held before it. An enable that was on, then forced
// and released, stays off until something sets it again. The caller must tell the owner if it
// needs to know, as neither direction notifies.
void CEnableGrpParamBool::setForcedDisabled(bool forced) {
    mForcedDisabled = forced;
    if (forced)
        store(false);
}

// ---------------------------------------------------------------------------
// A sublevel's enable.

CEnableSublevelParamBool::CEnableSublevelParamBool(CEMemEnables& owner, eEMemSublevelType type,
                                                   unsigned short id, unsigned short pid, bool def)
    : CEnableGrpParamBool(owner, kEMemLevelNoLevel, pid, def),
      mEnableSublevelType(type),
      mEnableSublevelID(id) {}

// The inherited setRel, setDetent, setToggle, setToDefault, undoCWB and assignment reach this
// through the virtual call, so they report the sublevel without overrides of their own. The level
// held by the base is only kEMemLevelNoLevel.
void CEnableSublevelParamBool::notifySet() {
    mpOwnerEnables->setLevelsEnabled(mEnableSublevelType, mEnableSublevelID, getBoolVal());
}

// No delegation of a level follows a sublevel's enable.
short CEnableSublevelParamBool::setAbs(CPISetData& msg) {
    const short result = CRegParamBoolHdr::setAbs(msg);
    notifySet();
    return result;
}

// Hands the owner the sublevel object through setRecalledEnables; the inherited one-argument form
// reports a level through setLevelsEnabled instead.
void CEnableSublevelParamBool::recallRegister(const CKfCellID& cell, CEMemSublevel& sublevel) {
    CRegParamBoolHdr::recallRegister(cell);
    mpOwnerEnables->setRecalledEnables(sublevel, getBoolVal());
}

// ---------------------------------------------------------------------------
// A level's timeline-delegate switch.

CDelegateGrpParamBool::CDelegateGrpParamBool(CEMemDelegateLevelIF& level, unsigned short pid,
                                             bool def)
    : CParamBool(pid, CBoolean(def), ""), mpDelegateLevel(&level) {}

// Callers pass the base handler's result as the argument, so the base has finished before the body
// reads the switch, and the level gets the new value.
short CDelegateGrpParamBool::told(short result) {
    mpDelegateLevel->setLevelDelegated(static_cast<bool>(*this));
    return result;
}

short CDelegateGrpParamBool::setAbs(CPISetData& msg) {
    return told(CParamBool::setAbs(msg));
}

short CDelegateGrpParamBool::setRel(CPISetData& msg) {
    return told(CParamBool::setRel(msg));
}

short CDelegateGrpParamBool::setDetent(CPISetData& msg) {
    mInDetent = true;
    const short result = CParamBool::setDetent(msg);
    mInDetent = false;
    return told(result);
}

short CDelegateGrpParamBool::setToFactoryDefault(CPISetData& msg) {
    const short result = CParamBool::setToFactoryDefault(msg);
    return mInDetent ? result : told(result);
}

short CDelegateGrpParamBool::setToggle(CPISetData& msg) {
    return told(CParamBool::setToggle(msg));
}

void CDelegateGrpParamBool::setToDefault() {
    CParamBool::setToDefault();
    told(0);
}

// ---------------------------------------------------------------------------
// The master's sublevel enables.

CSublevelEnables::CSublevelEnables(CEMemEnablesMasterIF& master, const CDeviceID& did,
                                   const std::string& name, ObjMap* map)
    : CMasterEMemEnables(master, did, name, map) {}

void CSublevelEnables::addLevel(eEMemSublevelType type, unsigned short id,
                                CEMemEnablesBoolIF& enable) {
    if (type == kSublevelNoRole) {
        std::printf("sublevel out of range!\n");
        return;
    }
    addLevel(generateKey(type, id), enable);
}

CEnableSublevelParamBool* CSublevelEnables::getEnableParam(eEMemSublevelType type,
                                                           unsigned short id) const {
    if (type == kSublevelNoRole) {
        std::printf("getEnableParam() sublevelType out of range\n");
        return nullptr;
    }
    // The cast also gives null for an entry of another class, which can exist because addLevel
    // accepts any CEMemEnablesBoolIF.
    return dynamic_cast<CEnableSublevelParamBool*>(find(generateKey(type, id)));
}

bool CSublevelEnables::isEnabled(eEMemSublevelType type, unsigned short id) const {
    return isEnabled(generateKey(type, id));
}

bool CSublevelEnables::isEnabled(eEMemSublevelType type, unsigned short id,
                                 const CKfCellID& cell) const {
    const CEnableGrpParamBool* e = groupEnable(generateKey(type, id));
    // Reads the value stored for the cell, not the working value; a sublevel without an entry
    // counts as off.
    return e && static_cast<bool>((*e)[cell]);
}

void CSublevelEnables::learnRegisterSublevelEnable(CKfLearnSubOp& op, eEMemSublevelType type,
                                                   unsigned short id) {
    if (!op.isLearnModOn())
        return;
    CEnableGrpParamBool* e = groupEnable(generateKey(type, id));
    if (!e)
        return;
    // Header learning is switched on just for this enable. The previous setting is put back
    // afterwards, so the rest of the learn operation runs as it was set up.
    const bool header = op.isLearnHeaderDataOn();
    op.setLearnHeaderDataOn(true);
    e->learnRegister(op);
    op.setLearnHeaderDataOn(header);
}

// The level form of the recall: its notification names level 33, so the
// master moves no level's delegation.
bool CSublevelEnables::recallRegisterSublevelEnable(const CKfCellID& cell, eEMemSublevelType type,
                                                    unsigned short id) {
    CEnableGrpParamBool* e = groupEnable(generateKey(type, id));
    if (!e)
        return false;
    e->CEnableGrpParamBool::recallRegister(cell);
    return static_cast<bool>(*e);
}

void CSublevelEnables::setLevelsEnabled(eEMemSublevelType type, unsigned short id, bool on) {
    // The enable has already stored its value when it calls here. The master hears of it first,
    // and the master enable is refreshed even when there is no master to tell.
    if (mpMasterEMem)
        mpMasterEMem->updateSublevelEnableStatus(type, id, on);
    refreshMasterEnable();
}

void CSublevelEnables::setRecalledEnables(CEMemSublevel& sublevel, bool on) {
    if (mpMasterEMem)
        mpMasterEMem->updateSublevelRecalledStatus(sublevel, on);
    refreshMasterEnable();
}

void CSublevelEnables::updateEnabled(eEMemSublevelType type, unsigned short id, bool on) {
    // An enable's update() notifies nobody, so the master enable is refreshed here explicitly.
    CEMemEnables::updateEnabled(generateKey(type, id), on);
    refreshMasterEnable();
}

void CSublevelEnables::setEnabled(eEMemSublevelType type, unsigned short id, bool on) {
    CEMemEnables::setEnabled(generateKey(type, id), on);
}

void CSublevelEnables::showSublevelEnables() const {
    std::printf("Sublevel Enables\n");
    for (const auto& entry : walk()) {
        unsigned short id = 0;
        const eEMemSublevelType type = translateKey(entry.first, id);
        // The map key yields only type and ID, so the printed device ID is built with the master
        // portal.
        const CDeviceID did(static_cast<eEMemPortals>(CEMemLevelInfo::kMasterPortal), type, id);
        std::printf(" %s Sublevel Enable DID:0x%lx\n", CDeviceID::longName(type, id).c_str(),
                    did.getID());
    }
}
