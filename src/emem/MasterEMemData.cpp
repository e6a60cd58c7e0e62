// The master E-MEM as an E-MEM client of its own: the register header
// values it learns, recalls and copies with every register, the level and
// sublevel enables it keeps per register, and the dissolve answers the
// levels read.
//
// There is no external DPM portal yet, so its register translation header
// (recalled and copied with every register) is not touched here.
#include <cstdio>
#include <string>

#include "emem/MasterEMem.h"
#include "emem/SublevelEnables.h"
#include "panellink/ListItemsB.h"
#include "runtime/SecFrames.h"

// ---- Learn and recall

void CFrFeatureMasterEMem::learnRegister(CKfLearnSubOp& op) {
    CEMemPortal::learnRegister(op);
    // A learned register is always stored unlocked.
    mRegLock = false;
    mRegLock.learnRegister(op);
    if (op.isLearnModOn()) {
        const bool header = op.isLearnHeaderDataOn();
        op.setLearnHeaderDataOn(true);
        mEffDisLearned.learnRegister(op);
        mCurrEffDisRate.learnRegister(op);
        op.setLearnHeaderDataOn(header);
    }
    learnRegisterEnables(op);
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    if (reg.hasSlot())
        mMasterEmpty.reset(reg.getRegister());
}

void CFrFeatureMasterEMem::learnRegisterEnables(CKfLearnSubOp& op) {
    if (!op.isLearnModOn())
        return;
    if (static_cast<bool>(mAutoRecall))
        mpLevelEnables->learnRegister(op);
    if (static_cast<int>(op.getClient()) != 1)
        learnRegisterSublevelEnables(op);
}

void CFrFeatureMasterEMem::recallRegister(const CKfCellID& cell) {
    // An empty register keeps the working values as they are.
    if (isMasterRegEmpty(cell.getRegister()))
        return;
    mNextRegister.recallRegister(cell);
    mSeqDelay.recallRegister(cell);
    mSeqLearned.recallRegister(cell);
    regNameParam().recallRegister(cell);
    regCommentParam().recallRegister(cell);
    mRegLock.recallRegister(cell);
    mEffDisLearned.recallRegister(cell);
    mCurrEffDisRate.recallRegister(cell);
    // The duration's seconds:frames part follows the recalled value.
    mCurrEffDisRate.setDurationInSeconds(mCurrEffDisRate.getVal());
    mModeLearned.recallRegister(cell);
    mExternalPortal.recallTranslationRegisterHeaderData(cell, getEnables());
    CEMemPortal::recallRegister(cell);
}

void CFrFeatureMasterEMem::recallRegisterEnables(const CKfCellID& cell) {
    // The external DPM levels' enables are the external DPM's own.
    if (static_cast<bool>(mAutoRecall)) {
        for (const auto& e : mLevelEnableParams)
            if (!CEMemLevelInfo::isEDPMLevel(e->getLevelID()))
                e->recallRegister(cell);
    }
    recallRegisterSublevelEnables(cell);
}

void CFrFeatureMasterEMem::postRecallRegisterEnables() {
    if (!static_cast<bool>(mAutoRecall))
        return;
    for (int p = 1; p <= 5; ++p)
        if (CEMemPortal* portal = portalOf(getSubPortal(static_cast<eEMemPortals>(p))))
            updateEnablesSplitJoinStatus(portal);
}

void CFrFeatureMasterEMem::updateEnablesSplitJoinStatus(CEMemPortal* portal) {
    if (!portal)
        return;
    const eEMemLevels primary = portal->getPrimaryLevelID();
    const eEMemLevels secondary = portal->getSecondaryLevelID();
    if (!CEMemLevelInfo::exists(primary) || !CEMemLevelInfo::exists(secondary))
        return;
    if (portal->isMESplit()) {
        mpLevelEnables->splitLevels(primary, secondary);
        portal->splitLevelEnables();
    } else {
        mpLevelEnables->joinLevels(primary, secondary);
        portal->joinLevelEnables();
    }
}

void CFrFeatureMasterEMem::recallSublevelDefines(const CKfCellID& cell) {
    for (const auto& e : mLevelEnableParams) {
        if (!static_cast<bool>(*e))
            continue;
        CEMemGroupLevelIF* group = lookup(e->getLevelID());
        CEMemLevel* level = getLevelObject(e->getLevelID());
        if (group && level && group->isOkToProcess(*mpLevelEnables))
            level->groupRecallSublevelDefines(cell.getRegister());
    }
}

// ---- Copy

eEMemLevels CFrFeatureMasterEMem::levelOfSublevel(eEMemSublevelType type, unsigned short id) {
    CEMemSublevel* s = dynamic_cast<CEMemSublevel*>(CEMemPortal::lookupSublevel(type, id));
    if (!s)
        s = lookupSuiteSublevel(type, id);
    CEMemSublevelLevelIF* level = s ? s->getEMemLevelPtr() : nullptr;
    return level ? static_cast<eEMemLevels>(level->getLevelID())
                 : static_cast<eEMemLevels>(kNoLevel);
}

void CFrFeatureMasterEMem::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (isMasterRegEmpty(from) || !to.hasSlot())
        return;
    const bool autoRecall = static_cast<bool>(mAutoRecall);
    for (const auto& e : mLevelEnableParams) {
        const eEMemLevels level = e->getLevelID();
        if (CEMemLevelInfo::isEDPMLevel(level))
            continue;
        if (autoRecall)
            e->xferRegister(from, to);
        else if (isLevelEnabled(level))
            (*e)[to] = CBoolean(true);
    }
    // The sequence link stays with the source register.
    mRegLock.xferRegister(from, to);
    mEffDisLearned.xferRegister(from, to);
    mCurrEffDisRate.xferRegister(from, to);
    mModeLearned.xferRegister(from, to);
    mExternalPortal.xferTranslationRegisterHeaderData(from, to, getEnables());
    mMasterEmpty.reset(to.getRegister());

    for (const auto& e : mSublevelEnableParams) {
        const eEMemLevels level = levelOfSublevel(e->getSublevelType(), e->getSublevelID());
        if (isLevelEnabled(level))
            e->xferRegister(from, to);
    }

    regNameParam().xferRegister(from, to);
    regCommentParam().xferRegister(from, to);
    CParamList& list = namesList();
    bool changed = false;
    {
        CParamListLock hold(list);
        if (CListItemEMEMNames* item = getNameItem(to)) {
            changed |= item->setName(regNameParam()[to]);
            changed |= item->setComment(regCommentParam()[to]);
            changed |= item->setRegisterValidity(true);
        }
    }
    if (changed)
        list.listHasChanged();
}

void CFrFeatureMasterEMem::timelineCopiedIn(eEMemLevels level, const CEMemRegisterID& reg) {
    if (!reg.isEMemRegister() || reg.isUserDefaultRegister() || CEMemLevelInfo::isEDPMLevel(level))
        return;
    for (const auto& e : mLevelEnableParams)
        if (e->getLevelID() == level)
            (*e)[reg] = CBoolean(true);
    mMasterEmpty.reset(reg.getRegister());
    updateStatus();
}

// ---- Names

bool CFrFeatureMasterEMem::isRegNameAssigned(const CEMemRegisterID& reg) const {
    // A number without a slot would read the user default register's name.
    return reg.hasSlot() && !const_cast<CFrFeatureMasterEMem*>(this)->regNameParam()[reg].empty();
}

void CFrFeatureMasterEMem::learnDefaultRegNameComment(CKfLearnSubOp& op) {
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    if (!reg.isEMemRegister())
        return;
    // A learn over a register that already has a name keeps the name the
    // operator gave it.
    const bool naming = op.isLearnHeaderDataOn() && op.getOp() == CKfLearnSubOp::kSubOpLearn &&
                        !isRegNameAssigned(reg);
    if (naming)
        setDefaultNameComment(reg, 'E');
    learnNameCommentIfCurrent(reg, op);
    if (!naming)
        return;
    CParamList& list = namesList();
    bool changed = false;
    {
        CParamListLock hold(list);
        if (CListItemEMEMNames* item = getNameItem(reg)) {
            changed |= item->setName(regNameParam()[reg]);
            changed |= item->setComment(regCommentParam()[reg]);
        }
    }
    if (changed)
        list.listHasChanged();
}

// ---- Dissolve answers

float CFrFeatureMasterEMem::getDissolveRateInSeconds(const CEMemRegisterID& reg) const {
    return mCurrEffDisRate[reg];
}

unsigned long CFrFeatureMasterEMem::getDissolveRateInFields(const CEMemRegisterID& reg) const {
    const long fields = CSecFrames(getDissolveRateInSeconds(reg)).getDurationInFields();
    return fields > 0 ? static_cast<unsigned long>(fields) : 0ul;
}

bool CFrFeatureMasterEMem::isEffectsDissolveOn(const CEMemRegisterID& reg) const {
    // A recall command that asked for a dissolve dissolves every register
    // until the next recall command.
    if (wasLastRecallEffDis())
        return true;
    return reg.hasSlot() && static_cast<bool>(mEffDisLearned[reg]);
}

void CFrFeatureMasterEMem::getEffDissolverateStr(std::string& text) const {
    const float rate = mCurrEffDisRate.getVal();
    char buf[64];
    std::snprintf(buf, sizeof buf, " EffDis:%s%4.2f portal[%4.2f]",
                  static_cast<bool>(mEffDisLearned.getVal()) ? "On:" : "Off:", rate, rate);
    text = buf;
}
