#include "emem/EMemSublevel.h"

#include <cstdio>

void CEMemSublevel::registerParams() {
    CKfLearnSubOp bind(CKfLearnSubOp::kSubOpRegisterParams, CKfCellID(), false, false, CKfCellID());
    bind.setSublevelStorage(&mStorage);
    bind.setSublevel(this);
    learnRegister(bind);
    if (mStorage.allocUserDefaultPage() != 0)
        std::printf("FATAL: cannot allocate E-MEM user default storage!\n");
    CKfLearnSubOp defaults(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID::mUserDefaultReg, false,
                           false, CKfCellID());
    learnRegister(defaults);
    mStorage.addPage(CKfCellID::mCopySwapReg);
    mStorage.addPage(CKfCellID::mUndoReg);
    mStorage.createBadPage();
}

void CEMemSublevel::clearRegister(const CEMemRegisterID& reg, bool diskLoad) {
    if (reg.isUserDefaultRegister()) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID(reg), false, false,
                         CKfCellID());
        learnRegister(op);
        return;
    }
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpClearRegister, CKfCellID(reg), false, false, CKfCellID());
    op.setDiskLoad(diskLoad);
    learnRegister(op);
}
