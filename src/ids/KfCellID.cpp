#include "ids/KfCellID.h"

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
