#include "ids/KfCellID.h"

#include "ids/EMemPool.h"

const CEMemRegisterID CEMemRegisterID::mUndoReg(CEMemRegisterID::kUndo);
const CEMemRegisterID CEMemRegisterID::mUserDefaultReg(CEMemRegisterID::kUserDefault);
const CEMemRegisterID CEMemRegisterID::mClipBoardReg(CEMemRegisterID::kClipBoard);
const CEMemRegisterID CEMemRegisterID::mCopySwapReg(CEMemRegisterID::kCopySwap);
const CEMemRegisterID CEMemRegisterID::mUnspecified(CEMemRegisterID::kUnspecified);

const CKfCellID CKfCellID::mUndoReg(CEMemRegisterID(CEMemRegisterID::kUndo));
const CKfCellID CKfCellID::mUserDefaultReg(CEMemRegisterID(CEMemRegisterID::kUserDefault));
const CKfCellID CKfCellID::mClipBoardReg(CEMemRegisterID(CEMemRegisterID::kClipBoard));
const CKfCellID CKfCellID::mCopySwapReg(CEMemRegisterID(CEMemRegisterID::kCopySwap));
const CKfCellID CKfCellID::mUnspecified(CEMemRegisterID(CEMemRegisterID::kUnspecified));

namespace {

CEMemPool& cellPool() {
    static CEMemPool pool(sizeof(CKfCellID), alignof(CKfCellID));
    return pool;
}

}  // namespace

void* CKfCellID::operator new(size_t) {
    return cellPool().take();
}

void CKfCellID::operator delete(void* p) {
    cellPool().give(p);
}

uint32_t CKfCellID::getAvail() {
    return cellPool().getAvail();
}

uint32_t CKfCellID::getTotalAllocated() {
    return cellPool().getTotalAllocated();
}

uint32_t CKfCellID::getNumOfChunks() {
    return cellPool().getNumOfChunks();
}
