/*
 * Passes master E-MEM commands on to one level of the group behind the proxy. A command first
 * needs an assigned level and an enabled sublevel, and the recall, run and cursor calls also need
 * a valid E-MEM register. Those calls read the duration and first keyframe time from the proxy
 * sublevel and convert them to the level's own time base, which starts at that first keyframe. A
 * recall looks its target up in the translation register, which is borrowed by pointer and may be
 * absent. The suite held here decides whether a level is found at all, so releasing it silences
 * the commands and the field tick together.
 */
#include "emem/ExternalLevelProxy.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemEnables.h"
#include "emem/EMemLevel.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMem.h"
#include "runtime/SecFrames.h"

namespace {

// Sublevel type and display name of a proxy by the logical M/E of its group.
struct sProxyType {
    // Matched against the group's M/E id, which is neither contiguous nor an index into the table:
    // 4 is followed by 10.
    int mME;
    unsigned short mType;
    const char* mName;
};
constexpr sProxyType kProxyTypes[] = {
    {0, 136, "ME1LevelProxy "}, {1, 152, "ME2LevelProxy "}, {2, 168, "ME3LevelProxy "},
    {3, 184, "PGMLevelProxy "}, {4, 200, "ME4LevelProxy "}, {10, 217, "eDPMLevelProxy "},
};
constexpr unsigned short kEDPMProxyType = 217;
constexpr unsigned short kNoType = 255;

// Looks up the table row for an M/E id. An id of -1 is treated as 10 and so finds the 217 row,
// while ids without a row, such as 7, give null, which callers must handle.
const sProxyType* proxyTypeOf(int me) {
    if (me == -1)
        me = 10;
    for (const sProxyType& t : kProxyTypes)
        if (t.mME == me)
            return &t;
    return nullptr;
}

eMEPartitionType partitionOf(const CDeviceID& did) {
    eLogicalMEId me{};
    eMEPartitionType partition{};
    eEMemLevel level{};
    did.decode(me, true, partition, level);
    return partition;
}

// The proxy's sublevel answers on E-MEM level field 1 of the proxy's ID.
CDeviceID sublevelID(const CDeviceID& did) {
    eLogicalMEId me{};
    eMEPartitionType partition{};
    eEMemLevel level{};
    did.decode(me, true, partition, level);
    return CDeviceID(me, true, partition, static_cast<eEMemLevel>(1));
}

}  // namespace

// ---- Timing

CExternalLevelProxy::sRecallTiming CExternalLevelProxy::recallTiming(float duration,
                                                                     float startDelay) {
    // The time before the first keyframe becomes delay and the rest becomes effect: a duration of
    // 5 s with the first keyframe at 2 s gives 3 s of effect after 2 s of delay. If the first
    // keyframe is not before the end, the whole duration is kept with no delay, so the effect
    // length never becomes zero or negative through the subtraction.
    if (duration > startDelay)
        return {duration - startDelay, startDelay};
    return {duration, 0.0f};
}

// Shifts a master time back by the start delay and limits it to the effect. With duration 5 and
// delay 2, master time 1 gives 0, 4 gives 2, and 9 gives 3, the end. If the delay exceeds the
// duration there is no usable end, so the shifted time is returned without an upper limit.
float CExternalLevelProxy::eDPMTime(float masterTime, float duration, float startDelay) {
    if (masterTime < startDelay)
        return 0.0f;
    const float t = masterTime - startDelay;
    const float end = duration - startDelay;
    return (end >= 0.0f && t > end) ? end : t;
}

unsigned long CExternalLevelProxy::convertSecsToFields(float seconds) {
    // The signed count is checked before the cast, because a negative value cast to unsigned long
    // would turn into an enormous field count.
    const long fields = CSecFrames(seconds).getDurationInFields();
    return fields > 0 ? static_cast<unsigned long>(fields) : 0;
}

// ---- Construction

CExternalLevelProxy::CExternalLevelProxy(CDeviceID did, CMEGroup& group, SuiteIDType suite,
                                         ObjMap* map)
    : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      CEMemRegOpsEach(did, "LevelProxy"),
      mGroup(group),
      mSublevel(*this, sublevelID(did), suite, map, getSysAgentPtr(suite),
                &CFrFeatureMasterEMem::getAssignServices()),
      mPlaceholder(0, true, "Placeholder"),
      mSuite(suite),
      mPartition(partitionOf(did)),
      mpMap(map) {
    mSublevel.registerParams();
    mSublevel.setSublevelAcquired(static_cast<int>(suite) == 0);
    // The map is optional; without one the proxy has no mailbox entry, and the destructor skips
    // the matching removal.
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

// Every registration that points at this object or its sublevel is withdrawn here, while mSublevel
// is still alive; members are destroyed only after this body ends. The master may already be
// absent, hence the null test.
CExternalLevelProxy::~CExternalLevelProxy() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(&mSublevel);
    mSublevel.unregisterFromLevel();
}

// ---- Identity

eEMemSublevelType CExternalLevelProxy::getSublevelType() {
    // An M/E id without a table row reports type 255 instead of failing.
    const sProxyType* t = proxyTypeOf(mGroup.getMEid());
    return static_cast<eEMemSublevelType>(t ? t->mType : kNoType);
}

void CExternalLevelProxy::getSublevelName(std::string& name) {
    const sProxyType* t = proxyTypeOf(mGroup.getMEid());
    name = t ? t->mName : "";
    name += mPartition == static_cast<eMEPartitionType>(0) ? " Pri " : " Sec ";
    // Proxies other than type 217 also show their partition counted from 1: M/E id 0 with
    // partition 1 ends in "Sec  log:2". An unknown M/E has an empty base name but still gets both
    // suffixes.
    if (!t || t->mType != kEDPMProxyType)
        name += " log:" + std::to_string(static_cast<int>(mPartition) + 1);
}

int CExternalLevelProxy::getLevelID() const {
    // An unassigned proxy reports 33 whatever levels the group has, so code comparing level
    // numbers has to exclude 33 itself.
    if (mSuite == kNoSuite)
        return kNoLevel;
    return mPartition == static_cast<eMEPartitionType>(0) ? mGroup.getPrimaryLevelID()
                                                          : mGroup.getSecondaryLevelID();
}

CEMemLevel* CExternalLevelProxy::getLevel() const {
    // This test is what makes an unassigned proxy inert: the forwarding methods and the tick reach
    // the level through here and stop on null.
    if (mSuite == kNoSuite)
        return nullptr;
    return mPartition == static_cast<eMEPartitionType>(0) ? mGroup.getPrimaryLevel()
                                                          : mGroup.getSecondaryLevel();
}

// Answers with the group's suite, which is a separate value from the mSuite that getSuite()
// returns and that gates getLevel().
SuiteIDType CExternalLevelProxy::getSuiteID() const {
    return mGroup.getSuiteID();
}

int CExternalLevelProxy::getMEid() const {
    return mGroup.getMEid();
}

unsigned long CExternalLevelProxy::getPortalID() const {
    return mGroup.getPortalID();
}

// The result points into the level itself and is not a copy, so it must not be kept beyond the
// level or its assignment. Null means no level.
const CEmptyBits* CExternalLevelProxy::getExternalAvailableRegisters() const {
    CEMemLevel* level = getLevel();
    return level ? &level->getAvailableRegisters() : nullptr;
}

// ---- Assignment

bool CExternalLevelProxy::isEnabled(CEMemEnables& enables) {
    // Two gates must both be open: the master level holding the sublevel has to be among the
    // caller's enables, and the sublevel's own enable has to be on. A sublevel that sits on no
    // level counts as disabled.
    CEMemSublevelLevelIF* level = mSublevel.getEMemLevelPtr();
    if (!level || !enables.isEnabled(static_cast<eEMemLevels>(level->getLevelID())))
        return false;
    mSublevel.getSublevelEnablePtr();
    return mSublevel.isSublevelEnabled();
}

void CExternalLevelProxy::suiteAssign(SuiteIDType suite) {
    mSuite = suite;
    mSublevel.suiteAssign(suite);
}

void CExternalLevelProxy::suiteRelease(SuiteIDType suite) {
    // The sublevel is released with the suite it belonged to before mSuite is cleared; from then
    // on getLevel() returns null.
    mSublevel.suiteRelease(suite);
    mSuite = kNoSuite;
}

eIOCReturnType CExternalLevelProxy::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeSuiteAssign: {
            short suite = 0;
            msg.getParamVal1(suite);
            suiteAssign(static_cast<SuiteIDType>(suite));
            return kIOCSuccess;
        }
        case kIOCOpTypeSuiteRelease:
            suiteRelease(mSuite);
            return kIOCSuccess;
        // The sublevel handles the message before it is registered with the master, and its answer
        // is returned unchanged after the registration.
        case kIOCOpTypeIOCReadySet: {
            const eIOCReturnType answer = mSublevel.processMsg(msg);
            CFrFeatureMasterEMem::registerSublevel(mSublevel, getFeatureSuiteID());
            return answer;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// ---- The placeholder and translation register in files

void CExternalLevelProxy::doEMemSave(XMLNode& node) {
    // The placeholder comes first and the translation register second, and doEMemLoad reads them
    // in the same order; change both together. The second part exists only while a translation
    // register is attached.
    node << mPlaceholder;
    if (mpTranslateReg)
        node << *mpTranslateReg;
}

void CExternalLevelProxy::doEMemLoad(XMLNode& node) {
    node >> mPlaceholder;
    if (mpTranslateReg)
        node >> *mpTranslateReg;
}

// ---- Register translation

CEMemRegisterID CExternalLevelProxy::translateRegNumber(int level) const {
    // Level 33 is rejected explicitly because an unassigned proxy's getLevelID() also returns 33,
    // and the comparison alone would then count as a match. This overload gives the translation
    // register's current value; the ones taking a register look up the entry stored for it.
    if (level == kNoLevel || !mpTranslateReg || level != getLevelID())
        return CEMemRegisterID(kNoRegister);
    return CEMemRegisterID(mpTranslateReg->getVal());
}

CEMemRegisterID CExternalLevelProxy::translateRegNumber(int level,
                                                        const CEMemRegisterID& reg) const {
    if (level == kNoLevel || level != getLevelID())
        return CEMemRegisterID(kNoRegister);
    return translateRegNumber(reg);
}

CEMemRegisterID CExternalLevelProxy::translateRegNumber(const CEMemRegisterID& reg) const {
    // The stored translations cover the E-MEM registers only.
    if (!mpTranslateReg || !reg.hasSlot())
        return CEMemRegisterID(kNoRegister);
    return CEMemRegisterID((*mpTranslateReg)[reg]);
}

// Sets the current translation to the register the level holds now, so the number is taken from
// the level and not from the master's register.
void CExternalLevelProxy::refreshTranslationRegisterHeaderData(CEMemEnables& enables) {
    CEMemLevel* level = getLevel();
    if (!mpTranslateReg || !level || !isEnabled(enables))
        return;
    *mpTranslateReg = static_cast<unsigned short>(level->getCurrentRegisterNumber().getRegister());
}

void CExternalLevelProxy::learnTranslationRegisterHeaderData(CKfLearnSubOp& op,
                                                             CEMemEnables& enables) {
    if (!mpTranslateReg)
        return;
    // Disk loads, register parameter operations and user default initialisation are learned even
    // when the proxy is disabled; an ordinary learn needs the enable.
    if (op.isDiskLoadOperation() || op.getOp() == CKfLearnSubOp::kSubOpRegisterParams ||
        op.getOp() == CKfLearnSubOp::kSubOpInitUserDefault || isEnabled(enables))
        mpTranslateReg->learnRegister(op);
}

void CExternalLevelProxy::recallTranslationRegisterHeaderData(const CKfCellID& cell,
                                                              CEMemEnables& enables) {
    if (mpTranslateReg && isEnabled(enables))
        mpTranslateReg->recallRegister(cell);
}

void CExternalLevelProxy::xferTranslationRegisterHeaderData(const CEMemRegisterID& from,
                                                            const CEMemRegisterID& to,
                                                            CEMemEnables& enables) {
    if (mpTranslateReg && isEnabled(enables))
        mpTranslateReg->xferRegister(from, to);
}

// Only a proxy whose own level matches reacts, so a clear aimed at one level leaves the other
// partition's translations alone. The sublevel's enable is not consulted.
void CExternalLevelProxy::clearTranslateRegs(const CEMemRegisterID& reg, int level) {
    if (!mpTranslateReg || level != getLevelID())
        return;
    const CKfCellID& none = CKfCellID::mUnspecified;
    // The user default is reset through its own init operation, which names no cell. Other
    // registers go through an ordinary learn that writes the default value into the register's
    // cell.
    if (reg.getRegister() == CEMemRegisterID::kUserDefault) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpInitUserDefault, none, false, false, none);
        mpTranslateReg->learnRegister(op);
        return;
    }
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg), false, false, none);
    op.setToDefault(true);
    op.setLearnHeaderDataOn(true);
    mpTranslateReg->learnRegister(op);
}

// ---- Group operations

bool CExternalLevelProxy::isActive(CEMemEnables& enables) {
    return getLevel() != nullptr && isEnabled(enables);
}

float CExternalLevelProxy::durationOf(const CEMemRegisterID& reg) const {
    return mSublevel.timeline().getDuration(reg);
}

float CExternalLevelProxy::startDelay() const {
    return mSublevel.getFirstKfTime();
}

bool CExternalLevelProxy::groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn,
                                                   bool effDisOn, bool autoRun, bool reverse,
                                                   unsigned long startID, CEMemEnables& enables) {
    mpProgress = "groupRecallProxyRegister()";
    // Kept for the debug text. The target is reset to none before the checks, so a recall that
    // stops early shows its source register with 1023 as the target, not the result of an earlier
    // recall.
    mTranslatedFrom = static_cast<unsigned short>(reg.getRegister());
    mTranslatedTo = kNoRegister;
    if (!isActive(enables))
        return false;
    mpProgress = "PrxRcll - isEMemRegister()?";
    if (!reg.isEMemRegister())
        return false;
    const CEMemRegisterID translated = translateRegNumber(reg);
    // Timing is taken from the master register, not the translated one, because the proxy timeline
    // is stored under the master's number.
    const sRecallTiming timing = recallTiming(durationOf(reg), startDelay());
    mpProgress = "PrxRcll - mpMyLevel != NULL?";
    bool effDis = false;
    unsigned long rate = 0;
    // Dissolve settings belong to the master level that holds the sublevel, and are read for the
    // master's register. The caller's effDisOn can force the dissolve on but cannot switch off one
    // set in the register.
    if (auto* holder = dynamic_cast<CEMemLevel*>(mSublevel.getEMemLevelPtr())) {
        effDis = effDisOn || holder->isEffectsDissolveOn(reg);
        rate = holder->getDissolveRateInFields(reg);
    }
    mpProgress = "groupRecallProxyRegister()";
    mTranslatedTo = static_cast<unsigned short>(translated.getRegister());
    // The translated number is passed on even when it is "none"; this method does not filter it
    // out. The result is whatever the level returns.
    return getLevel()->groupRecallProxyRegister(
        translated, sequenceOn, effDis, rate, autoRun, reverse, startID,
        convertSecsToFields(timing.mEffectSeconds), convertSecsToFields(timing.mDelaySeconds));
}

void CExternalLevelProxy::setTimelineForRun(CEMemSnapTime time, bool flag, unsigned long startID,
                                            CEMemEnables& enables) {
    // No register is passed in, so the timeline of the register currently in the sublevel is used;
    // if that is not an E-MEM register, there is no duration to convert with and the call is
    // dropped.
    const CEMemRegisterID reg = mSublevel.getRegNum();
    if (!isActive(enables) || !reg.isEMemRegister())
        return;
    const float t = eDPMTime(time.getTime(), durationOf(reg), startDelay());
    getLevel()->setTimelineForRun(CEMemSnapTime(t), flag, startID);
}

void CExternalLevelProxy::groupSetProxyTimeCursor(CEMemSnapTime time, bool update,
                                                  CEMemEnables& enables) {
    const CEMemRegisterID reg = mSublevel.getRegNum();
    if (!isActive(enables) || !reg.isEMemRegister())
        return;
    const float t = eDPMTime(time.getTime(), durationOf(reg), startDelay());
    getLevel()->groupSetProxyTimeCursor(CEMemSnapTime(t), update);
}

void CExternalLevelProxy::groupRunEffProxy(bool reverse, bool onOrAfterLast,
                                           CEMemEnables& enables) {
    const CEMemRegisterID reg = mSublevel.getRegNum();
    if (!isActive(enables) || !reg.isEMemRegister())
        return;
    const float d = durationOf(reg);
    const float s = startDelay();
    // A timeline that ends at or before its first keyframe has nothing to run. This differs from a
    // recall, which keeps the full duration in that case.
    if (d <= s)
        return;
    float cursor = 0.0f;
    if (auto* holder = dynamic_cast<CEMemLevel*>(mSublevel.getEMemLevelPtr()))
        cursor = holder->getTimeCursor().getTime();
    // The run length goes over both in seconds and in fields. The cursor is sent in unshifted
    // master time with the delay beside it: duration 5, first keyframe 2 and cursor 1 send a 3 s
    // run, a cursor of 1 s and a delay of 2 s, the last two in fields.
    getLevel()->groupRunEffProxy(reverse, onOrAfterLast, d - s, convertSecsToFields(d - s),
                                 convertSecsToFields(cursor), convertSecsToFields(s));
}

void CExternalLevelProxy::groupRewindEffProxy(bool reverse, unsigned long startID,
                                              CEMemEnables& enables) {
    if (!isActive(enables))
        return;
    const CEMemRegisterID reg = mSublevel.getRegNum();
    // A rewind goes through even without a valid E-MEM register, with 0 as its duration, unlike a
    // run, which is dropped.
    getLevel()->groupRewindEffProxy(reverse, startID, reg.isEMemRegister() ? durationOf(reg) : 0);
}

// The rest reach the eDPM level as they are, while the proxy is active.
// The level is looked up once: the call goes to the level found non-null.
#define VFRAME_PROXY_FORWARD(signature, call)       \
    void CExternalLevelProxy::signature {           \
        CEMemLevel* const level = getLevel();       \
        if (level != nullptr && isEnabled(enables)) \
            level->call;                            \
    }

// The macro body uses the signature's parameter names, so each signature must call its enables
// parameter "enables". Names on the two sides do not always match: the proxy's
// groupCancelProxyRun, for instance, ends in the level's groupCancelRunProxy.
VFRAME_PROXY_FORWARD(groupRecallProxyRegisterPost(CEMemEnables& enables), groupRecallRegisterPost())
VFRAME_PROXY_FORWARD(groupRunEffProxyPost(CEMemEnables& enables), groupRunEffPost())
VFRAME_PROXY_FORWARD(groupRewindEffProxyPost(CEMemEnables& enables), groupRewindEffPost())
VFRAME_PROXY_FORWARD(groupCancelProxyRun(unsigned long startID, CEMemEnables& enables),
                     groupCancelRunProxy(startID))
VFRAME_PROXY_FORWARD(groupCancelProxyRunPost(CEMemEnables& enables), groupCancelRunPost())
VFRAME_PROXY_FORWARD(groupCancelSeq(CEMemEnables& enables), groupCancelSeq())
VFRAME_PROXY_FORWARD(groupCancelSeqPost(CEMemEnables& enables), groupCancelSeqPost())
VFRAME_PROXY_FORWARD(groupCancelDissolve(unsigned long startID, CEMemEnables& enables),
                     groupCancelDissolve(startID))
VFRAME_PROXY_FORWARD(groupCancelDissolvePost(CEMemEnables& enables), groupCancelDissolvePost())
VFRAME_PROXY_FORWARD(groupUndoCWB(CEMemEnables& enables), groupUndoCWB())
VFRAME_PROXY_FORWARD(groupUndoCWBPost(CEMemEnables& enables), groupUndoCWBPost())
VFRAME_PROXY_FORWARD(groupClearWB(eClearWorkBuffer mode, unsigned long startID,
                                  CEMemEnables& enables),
                     groupClearWB(mode, startID))
VFRAME_PROXY_FORWARD(groupClearWBPost(eClearWorkBuffer mode, CEMemEnables& enables),
                     groupClearWBPost(mode))
VFRAME_PROXY_FORWARD(groupRestoreWB(unsigned long startID, CEMemEnables& enables),
                     groupRestoreWB(startID))
VFRAME_PROXY_FORWARD(groupRestoreWBPost(CEMemEnables& enables), groupRestoreWBPost())
VFRAME_PROXY_FORWARD(groupAllstop(CEMemEnables& enables), groupAllstop())
VFRAME_PROXY_FORWARD(groupAllstopPost(CEMemEnables& enables), groupAllstopPost())

#undef VFRAME_PROXY_FORWARD

void CExternalLevelProxy::publishSublevelTimelineChanges(CEMemEnables& enables) {
    if (!isActive(enables))
        return;
    // Publishing is reached through the group interface, so a level that does not implement it is
    // skipped silently.
    if (auto* level = dynamic_cast<CEMemGroupLevelIF*>(getLevel()))
        level->publishSublevelTimelineChanges();
}

// ---- Per field

bool CExternalLevelProxy::doProxyTick(bool masterPaused, bool out) {
    // The sublevel's enable is not checked, so a disabled proxy still ticks its level as long as
    // one is assigned. Without a level the answer is false.
    CEMemLevel* level = getLevel();
    return level && level->doProxyTick(masterPaused, out);
}

void CExternalLevelProxy::doProxyTickPost() {
    if (CEMemLevel* level = getLevel())
        level->doProxyTickPost();
}

// ---- Debug

void CExternalLevelProxy::getDisplayStr(std::string& text, bool withSublevels) {
    // Replaces whatever the caller had in the string; it does not append to it.
    text = "ExternalLevelProxy ";
    CEMemLevel* level = getLevel();
    if (!level) {
        text += "No Level Assigned\n";
        return;
    }
    std::string levelText;
    level->getDisplayStr(levelText, withSublevels, nullptr);
    text += levelText;
}

void CExternalLevelProxy::getDebugProgressStr(std::stringstream& out) const {
    out << "External Proxy level progress: " << mpProgress
        << " Register Translatation: " << mTranslatedFrom << " to " << mTranslatedTo << "\n";
}

void CExternalLevelProxy::clearDebugProgressStr() {
    // An empty string and not null, because getDebugProgressStr streams this pointer directly. The
    // proxy does not own the text, so only string literals or other lasting text may be stored in
    // it.
    mpProgress = "";
    mTranslatedFrom = kNoRegister;
    mTranslatedTo = kNoRegister;
}
