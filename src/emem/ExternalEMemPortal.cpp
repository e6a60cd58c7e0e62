/*
 * Joins one suite's group to up to two level proxies, one per partition, and passes the group's
 * commands on to whichever proxies are present. suiteAssign supplies the group and proxies and
 * lends each proxy a translate register that the portal owns; suiteRelease takes them back. Beside
 * the proxies the portal keeps one bit per register telling whether both partitions translate it
 * to nothing, renewed after a clear, learn or transfer and stored in the register file. Without a
 * group or proxies the calls do nothing or answer a neutral value.
 */
#include "emem/ExternalEMemPortal.h"

#include "api/cpi/AdtTemplate.h"
#include "api/cpi/ParamXml.h"
#include "emem/EMemParams.h"
#include "emem/ExternalLevelProxy.h"
#include "emem/MEGroup.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

// The base and a partition tag name the translate registers in register files, as in
// "300Mode_eDPM_Pri", so changing either changes the file format.
constexpr const char* kFileTagBase = "300Mode_eDPM_";
constexpr const char* kPartitionTags[CExternalEMemPortal::kPartitions] = {"Pri", "Sec"};
constexpr int kLevelProxyPri = 31;
constexpr int kLevelProxySec = 32;

// Turns a proxy level into the partition index used for mpProxy and mTimelineNotLoaded: 31 gives 0
// and 32 gives 1. Any other level gives -1, which callers must test before indexing.
int proxyLevelIndex(eEMemLevels level) {
    switch (static_cast<int>(level)) {
        case kLevelProxyPri:
            return 0;
        case kLevelProxySec:
            return 1;
        default:
            return -1;
    }
}

// The declared type picks the overload of console::say that takes a string, so literals and built
// texts both go through it.
constexpr void (&print)(CMenuCallbacks*, const std::string&) = console::say;

}  // namespace

// The translate registers are made here and live as long as the portal, independent of any
// assignment. They start out naming no register, which is why all the empty bits start set.
CExternalEMemPortal::CExternalEMemPortal(SuiteIDType suite)
    : mSuite(suite), mProxySaved(0, kCPLReadOnly, CBoolean(false), "ProxySaved") {
    for (int p = 0; p < kPartitions; ++p) {
        std::string tag;
        getFileIOTag(p, tag);
        mpTranslate[p] = std::make_unique<CRegParamEMemRegister>(0, "", kNoRegister);
        mpTranslate[p]->getTag() = tag;
    }
    mProxySaved = CBoolean(true);
    mEmptyBits.set();
}

CExternalEMemPortal::~CExternalEMemPortal() = default;

// Replaces whatever tag held. A partition other than 0 or 1 gets the bare base without a suffix.
void CExternalEMemPortal::getFileIOTag(int partition, std::string& tag) {
    tag = kFileTagBase;
    if (partition == 0 || partition == 1)
        tag += kPartitionTags[partition];
}

// Also forms the name of the empty flag in the register file: ME id 2 gives "ME3" and so
// "ME3_Bits", while a portal without a group, with id -1, uses "EDPM_Bits". The flag's name
// therefore depends on the assignment at the time of the save or load.
std::string CExternalEMemPortal::getTag() const {
    static constexpr const char* kTags[] = {"ME1", "ME2", "ME3", "ME4", "ME5"};
    const int me = getMEid();
    return me >= 0 && me <= 4 ? kTags[me] : "EDPM";
}

// ---- Assignment

void CExternalEMemPortal::suiteAssign(CMEGroup* group, CExternalLevelProxy* pri,
                                      CExternalLevelProxy* sec) {
    // Either proxy may be null. A proxy already held is replaced without being told to let go of
    // its translate register, so call suiteRelease before assigning anew.
    mpGroup = group;
    CExternalLevelProxy* given[kPartitions] = {pri, sec};
    for (int p = 0; p < kPartitions; ++p) {
        if (given[p])
            given[p]->assignTranslateRegLevel(mpTranslate[p].get());
        mpProxy[p] = given[p];
    }
}

// The proxies have to drop their pointers to the translate registers while the portal still owns
// them. The registers themselves, the empty bits and the not-loaded flags outlast the release.
void CExternalEMemPortal::suiteRelease() {
    mpGroup = nullptr;
    for (CExternalLevelProxy*& proxy : mpProxy) {
        if (proxy)
            proxy->releaseTranslateRegLevel();
        proxy = nullptr;
    }
}

// The -1 for no group falls outside the tag table in getTag and leads to its fallback name.
int CExternalEMemPortal::getMEid() const {
    return mpGroup ? mpGroup->getMEid() : -1;
}

unsigned long CExternalEMemPortal::getPortalID() const {
    return mpGroup ? mpGroup->getPortalID() : 0;
}

// Checks the index, so getLevelID and getLevel can pass any partition on and need only test for
// null.
CExternalLevelProxy* CExternalEMemPortal::getLevelProxy(int partition) const {
    return partition == 0 || partition == 1 ? mpProxy[partition] : nullptr;
}

int CExternalEMemPortal::getLevelID(int partition) const {
    CExternalLevelProxy* proxy = getLevelProxy(partition);
    return proxy ? proxy->getLevelID() : kNoLevel;
}

CEMemLevel* CExternalEMemPortal::getLevel(int partition) const {
    CExternalLevelProxy* proxy = getLevelProxy(partition);
    return proxy ? proxy->getLevel() : nullptr;
}

// Visits the primary partition before the secondary and skips a missing one, so the commands built
// on it need no null checks of their own.
template <class Fn>
void CExternalEMemPortal::forEachProxy(Fn&& fn) const {
    for (CExternalLevelProxy* proxy : mpProxy)
        if (proxy)
            fn(*proxy);
}

// ---- Register translation

CEMemRegisterID CExternalEMemPortal::translateRegNumber(int level) const {
    // Translates only when both proxies are assigned; the loop follows the pointers on the
    // strength of that test. The kNoLevel check keeps a request without a level from matching a
    // proxy that has no level either. If both proxies report the level, the primary answers.
    if (bothProxies())
        for (CExternalLevelProxy* proxy : mpProxy)
            if (level != kNoLevel && proxy->getLevelID() == level)
                return proxy->translateRegNumber(level);
    return CEMemRegisterID(kNoRegister);
}

CEMemRegisterID CExternalEMemPortal::translateRegNumber(int level,
                                                        const CEMemRegisterID& reg) const {
    // Same search as above, but for a register the caller names.
    if (bothProxies())
        for (CExternalLevelProxy* proxy : mpProxy)
            if (level != kNoLevel && proxy->getLevelID() == level)
                return proxy->translateRegNumber(level, reg);
    return CEMemRegisterID(kNoRegister);
}

// The bit is worked out again after the clear instead of simply being set, because the level goes
// along to the proxies and a partition may still translate the register.
void CExternalEMemPortal::clearTranslateRegs(const CEMemRegisterID& reg, int level) {
    forEachProxy([&](CExternalLevelProxy& p) { p.clearTranslateRegs(reg, level); });
    maintainEMemEmptyBits(reg);
}

void CExternalEMemPortal::refreshTranslationRegisterHeaderData(CEMemEnables& enables) {
    forEachProxy([&](CExternalLevelProxy& p) { p.refreshTranslationRegisterHeaderData(enables); });
}

// The bit is renewed last, since it reads the translations that the proxies have just learned.
// Refreshing and recalling leave the bits alone.
void CExternalEMemPortal::learnTranslationRegisterHeaderData(CKfLearnSubOp& op,
                                                             CEMemEnables& enables) {
    forEachProxy(
        [&](CExternalLevelProxy& p) { p.learnTranslationRegisterHeaderData(op, enables); });
    maintainEMemEmptyBits(op.getCurrentReg().getRegister());
}

void CExternalEMemPortal::recallTranslationRegisterHeaderData(const CKfCellID& cell,
                                                              CEMemEnables& enables) {
    forEachProxy(
        [&](CExternalLevelProxy& p) { p.recallTranslationRegisterHeaderData(cell, enables); });
}

// Only the destination's bit is renewed; the source's is left as it was.
void CExternalEMemPortal::xferTranslationRegisterHeaderData(const CEMemRegisterID& from,
                                                            const CEMemRegisterID& to,
                                                            CEMemEnables& enables) {
    forEachProxy(
        [&](CExternalLevelProxy& p) { p.xferTranslationRegisterHeaderData(from, to, enables); });
    maintainEMemEmptyBits(to);
}

// A register without a slot has no bit of its own and counts as empty.
bool CExternalEMemPortal::isRegEmpty(const CEMemRegisterID& reg) const {
    return !reg.hasSlot() || mEmptyBits.test(reg.getRegister());
}

// One partition that names a register is enough to make it not empty: if the primary translates it
// to 12 and the secondary to kNoRegister, the bit is cleared. With a proxy missing the old bit
// stays, as half the answer would be unknown.
void CExternalEMemPortal::maintainEMemEmptyBits(const CEMemRegisterID& reg) {
    if (!bothProxies() || !reg.hasSlot())
        return;
    bool empty = true;
    for (CExternalLevelProxy* proxy : mpProxy)
        if (proxy->translateRegNumber(proxy->getLevelID(), reg).getRegister() != kNoRegister)
            empty = false;
    mEmptyBits.set(reg.getRegister(), empty);
}

// ---- Register files

void CExternalEMemPortal::doEMemSaveTranslateRegisterHeaderData(XMLNode& node) {
    // The order is the flag, both translate registers, then the empty bit, and the load reads them
    // in the same order. The flag written is true each time, which tells the load that proxy data
    // belongs to the file.
    mProxySaved = CBoolean(true);
    node << mProxySaved;
    node << *mpTranslate[0] << *mpTranslate[1];
    const CEMemRegisterID reg = node.getDoc().getRegisterParamInfo().getRegisterNumber();
    CAdtSimpleTemplate<bool> bits(true, (getTag() + "_Bits").c_str());
    bits = isRegEmpty(reg);
    node << bits;
}

void CExternalEMemPortal::doEMemLoadTranslateRegisterHeaderData(XMLNode& node) {
    // Set to false before reading, so a file that lacks the flag leaves it false and is recognised
    // as an older one.
    mProxySaved = CBoolean(false);
    node >> mProxySaved;
    const bool proxySaved = static_cast<bool>(mProxySaved.getVal());
    // The answer is kept in the local, and the member goes back to the true that a save writes.
    mProxySaved = CBoolean(true);
    node >> *mpTranslate[0] >> *mpTranslate[1];
    const CEMemRegisterID reg = node.getDoc().getRegisterParamInfo().getRegisterNumber();
    CAdtSimpleTemplate<bool> bits(true, (getTag() + "_Bits").c_str());
    node >> bits;
    // The bit comes from the file and is not derived from the translations, so it can be restored
    // even when no proxies are assigned.
    if (reg.hasSlot())
        mEmptyBits.set(reg.getRegister(), bits.hcGetVal());
    if (proxySaved)
        return;
    // An older file without proxy data: the partitions whose translation
    // names a register build their proxy timeline when next asked.
    for (int p = 0; p < kPartitions; ++p)
        if (mpProxy[p])
            mTimelineNotLoaded[p] = mpProxy[p]->translateRegNumber(reg).isEMemRegister();
}

// Saves the proxies' own data; the translation header has its own pair of methods above.
void CExternalEMemPortal::doEMemSave(XMLNode& node) {
    forEachProxy([&](CExternalLevelProxy& p) { p.doEMemSave(node); });
}

void CExternalEMemPortal::doEMemLoad(XMLNode& node) {
    forEachProxy([&](CExternalLevelProxy& p) { p.doEMemLoad(node); });
}

// Asking does not clear the flag: whoever builds the timeline calls resetTimelineNotLoaded
// afterwards. Levels other than the two proxy levels answer false.
bool CExternalEMemPortal::timelineNotLoaded(eEMemLevels level) {
    const int i = proxyLevelIndex(level);
    return i >= 0 && mTimelineNotLoaded[i];
}

void CExternalEMemPortal::resetTimelineNotLoaded(eEMemLevels level) {
    const int i = proxyLevelIndex(level);
    if (i >= 0)
        mTimelineNotLoaded[i] = false;
}

// ---- Group commands

void CExternalEMemPortal::refreshTimeCursor() {
    if (mpGroup)
        mpGroup->refreshTimeCursor();
}

bool CExternalEMemPortal::groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn,
                                                   bool effDisOn, bool autoRun, bool reverse,
                                                   unsigned long startID, CEMemEnables& enables) {
    // Each proxy is called before its answer is looked at, so the second one recalls the register
    // even when the first has already answered true.
    bool any = false;
    forEachProxy([&](CExternalLevelProxy& p) {
        if (p.groupRecallProxyRegister(reg, sequenceOn, effDisOn, autoRun, reverse, startID,
                                       enables))
            any = true;
    });
    return any;
}

// The cursor is refreshed once, after both proxies have taken the new timeline state, so it is not
// drawn from a half-updated pair. Rewind, cancel and setting the cursor keep the same order.
void CExternalEMemPortal::setTimelineForRun(CEMemSnapTime cursor, bool flag, unsigned long startID,
                                            CEMemEnables& enables) {
    forEachProxy(
        [&](CExternalLevelProxy& p) { p.setTimelineForRun(cursor, flag, startID, enables); });
    refreshTimeCursor();
}

// Unlike the commands around it, starting the run does not refresh the time cursor.
void CExternalEMemPortal::groupRunEffProxy(bool reverse, bool onOrAfterLastKfs,
                                           CEMemEnables& enables) {
    forEachProxy(
        [&](CExternalLevelProxy& p) { p.groupRunEffProxy(reverse, onOrAfterLastKfs, enables); });
}

void CExternalEMemPortal::groupRewindEffProxy(bool reverse, unsigned long startID,
                                              CEMemEnables& enables) {
    forEachProxy([&](CExternalLevelProxy& p) { p.groupRewindEffProxy(reverse, startID, enables); });
    refreshTimeCursor();
}

void CExternalEMemPortal::groupCancelProxyRun(unsigned long startID, CEMemEnables& enables) {
    forEachProxy([&](CExternalLevelProxy& p) { p.groupCancelProxyRun(startID, enables); });
    refreshTimeCursor();
}

void CExternalEMemPortal::groupSetProxyTimeCursor(CEMemSnapTime time, bool update,
                                                  CEMemEnables& enables) {
    forEachProxy([&](CExternalLevelProxy& p) { p.groupSetProxyTimeCursor(time, update, enables); });
    refreshTimeCursor();
}

// The commands that only pass to both proxies.
#define VFRAME_PORTAL_FORWARD(signature, call)                 \
    void CExternalEMemPortal::signature {                      \
        forEachProxy([&](CExternalLevelProxy& p) { p.call; }); \
    }

// Each use defines one void method: groupAllstop(enables), for example, calls
// p.groupAllstop(enables) on every proxy present. Commas inside the parentheses of a signature do
// not split the macro's arguments. A command that returns something or refreshes the cursor has to
// be written out like those above.
VFRAME_PORTAL_FORWARD(groupRecallProxyRegisterPost(CEMemEnables& enables),
                      groupRecallProxyRegisterPost(enables))
VFRAME_PORTAL_FORWARD(publishSublevelTimelineChanges(CEMemEnables& enables),
                      publishSublevelTimelineChanges(enables))
VFRAME_PORTAL_FORWARD(groupRunEffProxyPost(CEMemEnables& enables), groupRunEffProxyPost(enables))
VFRAME_PORTAL_FORWARD(groupRewindEffProxyPost(CEMemEnables& enables),
                      groupRewindEffProxyPost(enables))
VFRAME_PORTAL_FORWARD(groupCancelProxyRunPost(CEMemEnables& enables),
                      groupCancelProxyRunPost(enables))
VFRAME_PORTAL_FORWARD(groupCancelSeq(CEMemEnables& enables), groupCancelSeq(enables))
VFRAME_PORTAL_FORWARD(groupCancelSeqPost(CEMemEnables& enables), groupCancelSeqPost(enables))
VFRAME_PORTAL_FORWARD(groupCancelDissolve(unsigned long startID, CEMemEnables& enables),
                      groupCancelDissolve(startID, enables))
VFRAME_PORTAL_FORWARD(groupCancelDissolvePost(CEMemEnables& enables),
                      groupCancelDissolvePost(enables))
VFRAME_PORTAL_FORWARD(groupUndoCWB(CEMemEnables& enables), groupUndoCWB(enables))
VFRAME_PORTAL_FORWARD(groupUndoCWBPost(CEMemEnables& enables), groupUndoCWBPost(enables))
VFRAME_PORTAL_FORWARD(groupClearWB(eClearWorkBuffer mode, unsigned long startID,
                                   CEMemEnables& enables),
                      groupClearWB(mode, startID, enables))
VFRAME_PORTAL_FORWARD(groupClearWBPost(eClearWorkBuffer mode, CEMemEnables& enables),
                      groupClearWBPost(mode, enables))
VFRAME_PORTAL_FORWARD(groupRestoreWB(unsigned long startID, CEMemEnables& enables),
                      groupRestoreWB(startID, enables))
VFRAME_PORTAL_FORWARD(groupRestoreWBPost(CEMemEnables& enables), groupRestoreWBPost(enables))
VFRAME_PORTAL_FORWARD(groupAllstop(CEMemEnables& enables), groupAllstop(enables))
VFRAME_PORTAL_FORWARD(groupAllstopPost(CEMemEnables& enables), groupAllstopPost(enables))
VFRAME_PORTAL_FORWARD(doProxyTickPost(), doProxyTickPost())

#undef VFRAME_PORTAL_FORWARD

// ---- Per field

void CExternalEMemPortal::doProxyTick(bool masterPaused, bool out) {
    // Both proxies tick before the group is paused, so a pause found in the first does not cost
    // the second its field. The group is paused at most once per tick, and not when the master is
    // paused already.
    bool paused = false;
    forEachProxy([&](CExternalLevelProxy& p) {
        if (p.doProxyTick(masterPaused, out))
            paused = true;
    });
    if (paused && !masterPaused)
        pauseEffect();
}

// ---- Sublevels and the eDPM's portal

void CExternalEMemPortal::iterateSublevels() {
    if (mpGroup)
        mpGroup->iterateSublevels();
}

// A partition that has no proxy or is not enabled is passed as kNoLevel: with only the primary
// enabled, the group gets the primary's level ID and kNoLevel. Both places are filled either way,
// so a level's position still tells its partition.
int CExternalEMemPortal::iterateEnabledSublevels(CEMemEnables& enables) {
    if (!mpGroup)
        return 0;
    eEMemLevels levels[kPartitions];
    for (int p = 0; p < kPartitions; ++p) {
        const bool on = mpProxy[p] && mpProxy[p]->isEnabled(enables);
        levels[p] = static_cast<eEMemLevels>(on ? mpProxy[p]->getLevelID() : kNoLevel);
    }
    return mpGroup->iterateEnabledProxiedSublevels(levels[0], levels[1]);
}

int CExternalEMemPortal::iterateDelegatedSublevels(CEMemEnables& enables) {
    return mpGroup ? mpGroup->iterateDelegatedSublevels(enables) : 0;
}

// Updating is allowed first, then asked for. The permission is not withdrawn here afterwards.
void CExternalEMemPortal::publishTimeline() {
    if (!mpGroup)
        return;
    mpGroup->allowUpdateStatus(true);
    mpGroup->updateStatus();
}

void CExternalEMemPortal::pauseEffect() {
    if (mpGroup)
        mpGroup->pauseEffect();
}

void CExternalEMemPortal::clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                      bool allLevels) {
    // The group does the clearing; the empty bits change only when clearTranslateRegs is called.
    if (mpGroup)
        mpGroup->clearRegCmd(first, last, allLevels);
}

// ---- Debug

void CExternalEMemPortal::debugPortal(CMenuCallbacks* menu) {
    if (mpGroup)
        mpGroup->displayPortals(menu, false);
    else
        print(menu, "No External Portal in this suite\n");
}

// Replaces the text with one line ending in a newline, which display prints as it is.
void CExternalEMemPortal::getDisplayStr(std::string& text) const {
    text = "External EMem Proxy PhysME:" +
           CDeviceID::longName(static_cast<eLogicalMEId>(getMEid()), false) +
           " Suite:" + CDeviceID::longName(mSuite) + "\n";
}

void CExternalEMemPortal::display(CMenuCallbacks* menu, bool) {
    std::string text;
    getDisplayStr(text);
    print(menu, text);
    for (int p = 0; p < kPartitions; ++p) {
        if (mpGroup)
            mpGroup->displayPortals(menu, false);
        // A partition without a proxy adds no line of its own.
        if (mpProxy[p]) {
            mpProxy[p]->getDisplayStr(text, false);
            print(menu, text);
        }
    }
}

void CExternalEMemPortal::displayLevelStates(CMenuCallbacks* menu, bool flag) {
    if (mpGroup)
        mpGroup->displayLevelStates(menu, flag);
}

// Appends to the stream, so the caller may have text in it already. The partition index is cast to
// eMEPartitionType, so the order in mpProxy has to match that enumeration's values 0 and 1.
void CExternalEMemPortal::getDebugProgressStr(std::stringstream& out) const {
    for (int p = 0; p < kPartitions; ++p) {
        if (!mpProxy[p])
            continue;
        out << "Part ID: " << CDeviceID::longName(static_cast<eMEPartitionType>(p)) << " ";
        mpProxy[p]->getDebugProgressStr(out);
    }
}

// The progress texts live in the proxies; the portal holds none itself.
void CExternalEMemPortal::clearDebugProgressStr() {
    forEachProxy([](CExternalLevelProxy& p) { p.clearDebugProgressStr(); });
}
