// The master E-MEM as an E-MEM client of its own: the register header
// values it learns, recalls and copies with every register, the level and
// sublevel enables it keeps per register, and the dissolve answers the
// levels read.
#include "emem/MasterEMem.h"

bool CFrFeatureMasterEMem::isEffectsDissolveOn(const CEMemRegisterID& reg) const {
    if (wasLastRecallEffDis())
        return true;
    return reg.hasSlot() &&
           static_cast<bool>(const_cast<CRegParamBoolHdr&>(mEffDisLearned)[reg]);
}

void CFrFeatureMasterEMem::learnRegister(CKfLearnSubOp& op) {
    CEMemPortal::learnRegister(op);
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
    learnRegisterSublevelEnables(op);
}

void CFrFeatureMasterEMem::recallRegister(const CKfCellID& cell) {
    const CEMemRegisterID reg = cell.getRegister();
    if (isMasterRegEmpty(reg))
        return;
    mNextRegister.recallRegister(cell);
    mSeqDelay.recallRegister(cell);
    mSeqLearned.recallRegister(cell);
    regNameParam().recallRegister(cell);
    regCommentParam().recallRegister(cell);
    mRegLock.recallRegister(cell);
    mEffDisLearned.recallRegister(cell);
    mCurrEffDisRate.recallRegister(cell);
    mModeLearned.recallRegister(cell);
    CEMemPortal::recallRegister(cell);
}

void CFrFeatureMasterEMem::recallRegisterEnables(const CKfCellID& cell) {
    if (static_cast<bool>(mAutoRecall)) {
        for (const auto& e : mLevelEnableParams)
            if (!CEMemLevelInfo::isEDPMLevel(e->getLevelID()))
                e->recallRegister(cell);
    }
    recallRegisterSublevelEnables(cell);
}
