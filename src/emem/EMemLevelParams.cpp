/*
 * Builds the parameters through which panels see one E-MEM level and ties them to an object map
 * under a device ID. The constructor fixes PID, panel right, default and range for each value,
 * then gives the name and mnemonic tags carrying the level number. Registering names the object
 * that handles requests: the level for nearly all, the master for the timeline delegation group.
 * Unregistering works by PID and device ID instead of by object.
 */
#include "emem/EMemLevelParams.h"

#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"

namespace {

// The right is fixed when the parameter is built, so it rests on the level alone and not on any
// later state.
eCPLWritability nameRight(eEMemLevels level) {
    return CEMemLevelInfo::isNameSettable(level) ? kCPLWritable : kCPLReadOnly;
}

// The number is the enum's value: "Name" for the level with value 2 gives "Name_lvl_2".
std::string levelTag(const char* pidName, eEMemLevels level) {
    return std::string(pidName) + "_lvl_" + std::to_string(static_cast<int>(level));
}

// Parameters built without a level: a delegation set tells nobody.
class CNoDelegateLevel : public CEMemDelegateLevelIF {
public:
    void setLevelDelegated(bool) override {}
};

// The group parameter takes a reference, so a null delegate needs a real object behind it. One
// static serves every such level, which works because it holds no state.
CEMemDelegateLevelIF& delegateOrNone(CEMemDelegateLevelIF* delegate) {
    static CNoDelegateLevel none;
    return delegate ? *delegate : none;
}

}  // namespace

// Members are built in the order the struct declares them, not in the order listed here. The lock,
// name and comment take mCurRegNum, so it must stay declared before them.
CEMemLevelParams::CEMemLevelParams(eEMemLevels level, CEMemRegParamOwnerIF& owner,
                                   CEMemDelegateLevelIF* delegate)
    : mOnlyAssignedSublevelsEnbaled(5024, kCPLReadOnly, kbFALSE, ""),
      mAutoRun(5006, kCPLWritable, kbFALSE, ""),
      mEffDisState(5010, kCPLReadOnly, false),
      mEffectRunState(5012, kCPLReadOnly, false),
      mCurRegNum(5007, kCPLReadOnly, CEMemRegisterID::kUnspecified, 0, 65535),
      mSequenceState(5011, kCPLReadOnly, false),
      mCurRegValid(5014, kCPLReadOnly, kbFALSE, ""),
      mRegisterLock(mCurRegNum, 5013, kCPLReadOnly, false),
      mCurRegName(owner, mCurRegNum, 5008, ""),
      mRegComment(owner, mCurRegNum, 5009, ""),
      mEMemCmdStatus(5017, kCPLReadOnly, 0, 0, 24, ""),
      mNextAvailEMemReg(nullptr, 5016, kCPLWritable, CEMemRegisterID::kUnspecified, 0, 65535),
      mEMemDiskLoad(5018, kCPLReadOnly, 1, -32768, 32767, ""),
      mTimelineDelegateGroup(delegateOrNone(delegate), 5911, false),
      mForcedDurationOn(5923, kCPLReadOnly, kbFALSE, ""),
      mName(kPIDName, nameRight(level), CEMemLevelInfo::getCStr(level), ""),
      mMnemonic(kPIDMnemonic, nameRight(level), CEMemLevelInfo::getMnemonic(level), "") {
    mName.getTag() = levelTag("Name", level);
    mMnemonic.getTag() = levelTag("Mnemonic", level);
    // The two EDPM levels run their timeline through the group.
    if (CEMemLevelInfo::isEDPMLevel(level))
        mTimelineDelegateGroup = true;
}

void CEMemLevelParams::registerIn(ObjMap& map, CDeviceID did, CAppObj* level, CAppObj* master) {
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (CParam* p : {static_cast<CParam*>(&mAutoRun), static_cast<CParam*>(&mCurRegNum),
                      static_cast<CParam*>(&mRegisterLock), static_cast<CParam*>(&mCurRegName),
                      static_cast<CParam*>(&mRegComment), static_cast<CParam*>(&mEMemCmdStatus)})
        map.registerParamRef(did, p, level);
    map.registerAppObjRef(did, &mTimelineDelegateGroup, master);
    map.registerAppObjRef(did, &mName, level);
    map.registerAppObjRef(did, &mMnemonic, level);
    for (CParam* p :
         {static_cast<CParam*>(&mCurRegValid), static_cast<CParam*>(&mNextAvailEMemReg),
          static_cast<CParam*>(&mSequenceState), static_cast<CParam*>(&mEffDisState),
          static_cast<CParam*>(&mEffectRunState),
          static_cast<CParam*>(&mOnlyAssignedSublevelsEnbaled),
          static_cast<CParam*>(&mReg.mDissolveRate), static_cast<CParam*>(&mEMemDiskLoad),
          static_cast<CParam*>(&mReg.mForcedDurScaler), static_cast<CParam*>(&mForcedDurationOn)})
        map.registerParamRef(did, p, level);
}

void CEMemLevelParams::unregisterFrom(ObjMap& map, CDeviceID did) {
    for (unsigned short pid : {5006, 5007, 5013, 5008, 5009, 5017, 5911, 4609, 5030, 5014, 5016,
                               5011, 5010, 5012, 5024, 5022, 5018, 5923})
        map.unregisterAppObjRef(pid, did);
}
