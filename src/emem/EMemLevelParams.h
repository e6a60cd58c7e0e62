// The parameters one E-MEM level shows panels, built with their PIDs, panel
// rights and defaults, and entered in the suite's object map under the
// level's device ID.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemLevelTypes.h"
#include "emem/EMemParserParams.h"
#include "emem/EMemRegisterParams.h"
#include "emem/SublevelEnables.h"
#include "ids/DeviceID.h"

class CAppObj;
class ObjMap;

struct CEMemLevelParams {
    // Panel sets of the timeline delegation go on to `delegate`; without one
    // they only change the value.
    CEMemLevelParams(eEMemLevels level, CEMemRegParamOwnerIF& owner,
                     CEMemDelegateLevelIF* delegate = nullptr);
    CEMemLevelParams(const CEMemLevelParams&) = delete;
    CEMemLevelParams& operator=(const CEMemLevelParams&) = delete;

    // The level handles its panel requests; the master handles the timeline
    // delegation switch.
    void registerIn(ObjMap& map, CDeviceID did, CAppObj* level, CAppObj* master);
    void unregisterFrom(ObjMap& map, CDeviceID did);

    // The current register and the text and bool values that follow it.
    CEMemRegisterID getRegister() const { return mCurRegNum.getRegister(); }

    CParamBool mOnlyAssignedSublevelsEnbaled;
    CParamBool mAutoRun;
    CParamCountedBool mEffDisState;
    CParamCountedBool mEffectRunState;
    CParamEMemRegister mCurRegNum;
    CParamCountedBool mSequenceState;
    CEMemLevelRegParams mReg;
    CParamBool mCurRegValid;
    CEMemRegParamBool mRegisterLock;
    CEMemRegParamString mCurRegName;
    CEMemRegParamString mRegComment;
    CParamCountedState mEMemCmdStatus;
    CEMemParamUInt16 mNextAvailEMemReg;
    CParamState mEMemDiskLoad;
    CDelegateGrpParamBool mTimelineDelegateGroup;
    CParamBool mForcedDurationOn;
    CParamString mName;
    CParamString mMnemonic;
};
