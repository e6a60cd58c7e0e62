// The local E-MEM's own register values (effects dissolve learned, name and
// comment), its register copy and clear, and the external DPM group's names
// list with its register-file section.
#include <algorithm>
#include <cstdio>

#include "api/cpi/ParamList.h"
#include "emem/EMemLevel.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"

namespace {

constexpr uint32_t kLastUserRegister = 999;


// Every register of a range; one whose last is below its first covers first
// to 999 and then 0 to last.
template <class Fn>
void forEachInRange(const CEMemRegisterID& first, const CEMemRegisterID& last, Fn&& fn) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    if (b < a) {
        for (uint32_t r = a; r <= kLastUserRegister; ++r)
            fn(CEMemRegisterID(r));
        for (uint32_t r = 0; r <= b; ++r)
            fn(CEMemRegisterID(r));
        return;
    }
    for (uint32_t r = a; r <= b; ++r)
        fn(CEMemRegisterID(r));
}

}  // namespace

CFrFeatureMasterEMem* CMEGroup::fullMaster() const {
    return dynamic_cast<CFrFeatureMasterEMem*>(mMasterLink.getTarget());
}

// ---- Learn

void CMEGroup::learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                           const CSecFrames& dissolveRate, bool from, bool holdDown, bool last) {
    mEffDisLearned = effDisOn;
    CEMemPortal::learnRegCmd(reg, effDisOn, dissolveRate, from, holdDown, last);
}

void CMEGroup::learnDefaultRegNameComment(CKfLearnSubOp& op) {
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    if (!reg.isEMemRegister())
        return;
    if (!isEDPM()) {
        // The master names the registers of every other group.
        CFrFeatureMasterEMem* master = fullMaster();
        if (master && !master->isRegNameAssigned(reg))
            master->learnDefaultRegNameComment(op);
        return;
    }
    const bool learning = op.isLearnHeaderDataOn() && op.getOp() == CKfLearnSubOp::kSubOpLearn;
    if (learning)
        setDefaultNameComment(reg, 'D');
    learnNameCommentIfCurrent(reg, op);
    if (learning)
        copyNameToList(reg);
}

// ---- Recall

void CMEGroup::recallRegister(const CKfCellID& cell) {
    recalculateEmptyRegisters();
    if (CEMemGroupOfLevels::isEmpty(cell.getRegister()))
        return;
    regNameParam().recallRegister(cell);
    regCommentParam().recallRegister(cell);
    CEMemPortal::recallRegister(cell);
    mEffDisLearned.recallRegister(cell);
}

void CMEGroup::recallSublevelDefines(const CKfCellID& cell) {
    if (isEDPM())
        return;
    forEachRuleA([&](CEMemGroupLevelIF& l) {
        if (auto* level = dynamic_cast<CEMemLevel*>(&l))
            level->groupRecallSublevelDefines(cell.getRegister());
    });
}

// ---- Copy

void CMEGroup::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (!from.hasSlot() || !to.hasSlot() || CEMemGroupOfLevels::isEmpty(from))
        return;
    if (static_cast<bool>(mAutoRecall.getVal())) {
        mpPriEnable->xferRegister(from, to);
        mpSecEnable->xferRegister(from, to);
    } else {
        for (CEnableGrpParamBool* e : {mpPriEnable.get(), mpSecEnable.get()}) {
            if (mGroupEnables.isEnabled(e->getLevelID()))
                (*e)[to] = CBoolean(true);
        }
    }
    forEachEnabledLevel([&](CEMemLevel& l) { l.xferRegisterSublevelEnables(from, to); });
    regNameParam().xferRegister(from, to);
    regCommentParam().xferRegister(from, to);
    mEffDisLearned.xferRegister(from, to);
    if (isEDPM())
        copyNameToList(to);
}

// ---- The eDPM's sublevel passes
//
// Every other group hands its sublevel passes to the master, which walks its
// enabled levels' sublevels. The eDPM's group runs them itself (and the
// master's proxied pass lands here), but its features' sublevels sit on its
// two levels and not in its engine's own list: without this walk its learn
// stored nothing and neither its recall nor the master's brought values back.

template <class Take, class Fn>
void CMEGroup::forEachLevelSublevel(Take&& take, Fn&& fn) {
    for (CEMemLevel* level : {mpPriLevel, mpSecLevel}) {
        if (!level || !take(*level))
            continue;
        level->forEachSublevel([&](CEMemSublevel& s) {
            if (!lookupSublevel(s.getType(), s.getID()))
                fn(s);
        });
    }
}

int CMEGroup::iterateEnabledSublevels(CEMemEnables& enables) {
    const int result = CEMemPortal::iterateEnabledSublevels(enables);
    if (isEDPM())
        forEachLevelSublevel([&](CEMemLevel& l) { return enables.isEnabled(l.getLevelID()); },
                             [](CEMemSublevel& s) { s.doEnabledOperation(); });
    return result;
}

int CMEGroup::iterateDelegatedSublevels(CEMemEnables& enables) {
    int result = CEMemPortal::iterateDelegatedSublevels(enables);
    if (isEDPM())
        forEachLevelSublevel(
            [&](CEMemLevel& l) { return enables.isEnabled(l.getLevelID()) && l.isDelegated(); },
            [&](CEMemSublevel& s) {
                if (s.doDelegatedOperation() != 0)
                    result = -1;
            });
    return result;
}

int CMEGroup::iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy) {
    const int result = CEMemPortal::iterateEnabledProxiedSublevels(level, proxy);
    if (isEDPM())
        forEachLevelSublevel(
            [&](CEMemLevel& l) { return l.getLevelID() == level || l.getLevelID() == proxy; },
            [&](CEMemSublevel& s) { s.doEnabledProxyOperation(level, proxy); });
    return result;
}

// ---- Clear

void CMEGroup::clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                           bool allLevels) {
    CEMemGroupOfLevels::clearRegCmd(first, last, allLevels);
    clearNameInfo(first, last);
    clearRegisterEnables(first, last);
    markEDPMRegsDirty(first, last);
    if (isAssigned())
        mMasterLink.updateStatus();
}

// A wrapped range clears its names too, as its enables and dirty marks are
// cleared: a name left valid would name an empty register.
void CMEGroup::clearNameInfo(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    if (!isEDPM() || !mpPriLevel || !mpSecLevel)
        return;
    CParamList& list = namesList();
    forEachInRange(first, last, [&](const CEMemRegisterID& reg) {
        if (reg.getRegister() >= kNameItems || !mpPriLevel->isEmpty(reg) ||
            !mpSecLevel->isEmpty(reg))
            return;
        clearNameComment(reg);
    });
    list.listHasChanged();
}

void CMEGroup::clearRegisterEnables(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    forEachInRange(first, last, [&](const CEMemRegisterID& reg) {
        if (!reg.hasSlot())
            return;
        (*mpPriEnable)[reg] = CBoolean(false);
        (*mpSecEnable)[reg] = CBoolean(false);
    });
}

void CMEGroup::markEDPMRegsDirty(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    if (!isEDPM() || !isAssigned())
        return;
    forEachInRange(first, last,
                   [&](const CEMemRegisterID& reg) { mMasterLink.setEdpmRegDirty(reg, true); });
}

// ---- Validity

bool CMEGroup::isRegValid(const CEMemRegisterID& reg, bool) const {
    if (reg.isUnspecifiedRegister() || !reg.hasSlot())
        return false;
    for (const CEnableGrpParamBool* e : {mpPriEnable.get(), mpSecEnable.get()}) {
        if (!mGroupEnables.find(mGroupEnables.generateKey(e->getLevelID())))
            continue;
        CEMemLevel* level = realLevel(lookupLevel(e->getLevelID()));
        if (level && static_cast<bool>((*e)[reg]) && !level->isEmpty(reg))
            return true;
    }
    return false;
}

// ---- Names list (the external DPM group)

void CMEGroup::fillNamesList() {
    fillNameItems();
}

void CMEGroup::copyNameToList(const CEMemRegisterID& reg) {
    CParamList& list = namesList();
    CParamListLock hold(list);
    CListItemEMEMNames* item = getNameItem(reg);
    if (!item)
        return;
    item->setName(static_cast<std::string>(regNameParam()[reg]));
    item->setComment(static_cast<std::string>(regCommentParam()[reg]));
    list.listHasChanged();
    item->setRegisterValidity(true);
}

bool CMEGroup::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (!isEDPM() || !list || list->getListID() != kLIDEMEMNames)
        return false;
    auto* item = dynamic_cast<CListItemEMEMNames*>(msg.getItemHandle());
    if (!item)
        return true;
    // The panel's number: only 0-1003 name a register with storage.
    const CEMemRegisterID reg(static_cast<uint32_t>(
        std::min<unsigned long>(item->getReg(), CEMemRegisterID::kUnspecified)));
    // A set for a register that holds nothing changes nothing.
    if (!isRegValid(reg))
        return true;
    setNameComment(reg, item->getName(), item->getComment());
    {
        CParamListLock hold(*list);
        list->modify(msg.getItemID(), item);
        if (CListItemEMEMNames* mine = getNameItem(reg))
            mine->setRegisterValidity(true);
        list->listHasChanged();
    }
    if (isAssigned())
        mMasterLink.setEdpmRegDirty(reg, true);
    return true;
}

bool CMEGroup::setRegisterValidInList(const CEMemRegisterID& reg, bool valid) {
    CParamList& list = namesList();
    CParamListLock hold(list);
    CListItemEMEMNames* item = getNameItem(reg);
    if (!item)
        return false;
    item->setRegisterValidity(valid);
    list.listHasChanged();
    return true;
}

// ---- The eDPM file's enables section

int CMEGroup::doEMemSaveLevelEnables(XMLNode& node, CEMemRegisterID& reg) {
    if (isEDPM()) {
        CParamListLock hold(namesList());
        if (CListItemEMEMNames* item = getNameItem(reg))
            node << *item;
    }
    node << *mpPriEnable;
    node << *mpSecEnable;
    node << mEffDisLearned;
    return kSectionDone;
}

int CMEGroup::doEMemLoadLevelEnables(XMLNode& node, CEMemRegisterID& reg) {
    if (isEDPM()) {
        CParamList& list = namesList();
        CParamListLock hold(list);
        if (CListItemEMEMNames* item = getNameItem(reg)) {
            node >> *item;
            // The file does not move the item to another register.
            item->setReg(reg.getRegister());
            regNameParam()[reg] = item->getName();
            regCommentParam()[reg] = item->getComment();
            item->setRegisterValidity(true);
            list.listHasChanged();
        }
    }
    node >> *mpPriEnable;
    node >> *mpSecEnable;
    node >> mEffDisLearned;
    return kSectionDone;
}
