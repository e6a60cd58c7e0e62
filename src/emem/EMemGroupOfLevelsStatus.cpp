// The status a group of levels shows its panels and the answers it gives the
// panel parser: folded over the levels its enables name.
#include "emem/EMemGroupOfLevels.h"

#include <atomic>
#include <bit>
#include <iomanip>
#include <sstream>

#include "emem/EMemConsoleIO.h"

bool CEMemGroupOfLevels::isRegLocked(const CEMemRegisterID& reg) const {
    return anyRuleA([&](CEMemGroupLevelIF& l) { return l.isRegLocked(reg); });
}

bool CEMemGroupOfLevels::isEmpty(const CEMemRegisterID& reg) const {
    return reg.hasSlot() && mEmptyBits.test(reg.getRegister());
}

bool CEMemGroupOfLevels::isEmpty() const {
    const CEMemRegisterID cur = getRegNum();
    if (cur.isUnspecifiedRegister())
        return false;
    return isEmpty(cur);
}

bool CEMemGroupOfLevels::isTimelineEmpty() const {
    return !anyRuleA([](CEMemGroupLevelIF& l) { return !l.isTimelineEmpty(); });
}

bool CEMemGroupOfLevels::curRegInRange(const CEMemRegisterID& first,
                                       const CEMemRegisterID& last) const {
    const uint32_t c = getRegNum().getRegister();
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    if (a <= b)
        return a <= c && c <= b;
    return c <= b || (a <= c && c <= 999);
}

CEMemRegisterID CEMemGroupOfLevels::findNextAvailableRegister() const {
    const CEMemRegisterID cur = getRegNum();
    uint32_t start = cur.isUnspecifiedRegister() ? 0 : cur.getRegister() + 1;
    if (start > 999)
        start = 0;
    return findNextAvailableRegister(CEMemRegisterID(start));
}

CEMemRegisterID CEMemGroupOfLevels::findNextAvailableRegister(const CEMemRegisterID& start) const {
    uint32_t s = start.getRegister();
    if (s > 999)
        s = 0;
    // Only user registers are offered: the clipboard, undo and defaults
    // above 999 never are.
    const int r = mEmptyBits.findNextSet(s, true);
    return r < 0 ? CEMemRegisterID(CEMemRegisterID::kUnspecified)
                 : CEMemRegisterID(static_cast<uint32_t>(r));
}

void CEMemGroupOfLevels::recalculateEmptyRegisters() {
    mEmptyBits.set();
    if (!mpMaster)
        return;
    for (auto& e : mEnables.walk()) {
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        if (static_cast<int>(level) == 33)
            continue;
        if (CEMemGroupLevelIF* l = mpMaster->lookup(level))
            accumulateEmptyBits(*l);
    }
}

void CEMemGroupOfLevels::accumulateEmptyBits(CEMemGroupLevelIF& level) {
    mEmptyBits &= level.getAvailableRegisters();
}

void CEMemGroupOfLevels::updateNextAvailableRegister() {
    if (!mpMaster)
        return;
    mEmptyBits.set();
    forEachRuleA([&](CEMemGroupLevelIF& l) { accumulateEmptyBits(l); });
    mNextAvailEMemReg = static_cast<unsigned short>(findNextAvailableRegister().getRegister());
}

void CEMemGroupOfLevels::updateStatus() {
    if (!mpMaster)
        return;
    updateRunStatus(false);
    const CEMemRegisterID r = getRegNum();
    const bool user = r.isEMemRegister();
    mEmptyBits.set();
    bool lock = false;
    bool forced = false;
    for (auto& e : mEnables.walk()) {
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        if (static_cast<int>(level) == 33)
            continue;
        CEMemGroupLevelIF* l = mpMaster->lookup(level);
        if (!l)
            continue;
        accumulateEmptyBits(*l);
        if (user && e.second && static_cast<bool>(*e.second)) {
            if (l->isOkToProcess(mEnables))
                lock = lock || l->isRegLocked(r);
            forced = forced || l->isForcedDurationOn();
        }
    }
    mNextAvailEMemReg = static_cast<unsigned short>(findNextAvailableRegister().getRegister());
    mForcedDurationOn = forced;
    if (user) {
        mCurRegValid = !isEmpty(r);
        mRegisterLock = lock;
        updateEffectsDissolveRate(r);
    } else {
        mCurRegValid = false;
        mRegisterLock = false;
    }
}

void CEMemGroupOfLevels::updateLockStatus() {
    if (!mpMaster)
        return;
    const CEMemRegisterID r = getRegNum();
    mRegisterLock = anyRuleA([&](CEMemGroupLevelIF& l) { return l.isRegLocked(r); });
}

namespace {

// A field's status pass stores into the group's fields every field: a value
// they already hold is not stored again (stored, it would change nothing a
// panel or a peer sees).
void storeIfOther(CParamEMemRegister& p, unsigned short v) {
    if (p.getVal() != v)
        p = v;
}

void storeIfOther(CParamBool& p, bool v) {
    if (static_cast<bool>(p.getVal()) != v)
        p = CBoolean(v);
}

void storeIfOther(CParamCountedBool& p, bool v) {
    if (static_cast<bool>(p) != v)
        p = v;
}

void storeIfOther(CParamFloat& p, float v) {
    if (std::bit_cast<uint32_t>(p.getVal()) != std::bit_cast<uint32_t>(v))
        p = v;
}

}  // namespace

void CEMemGroupOfLevels::updateRunStatus(bool flag) {
    CEMemRunStatus status(getRegNum(), CEMemSnapTime(kNoTimeCursor), false, false, false);
    updateRunStatus(status, flag);
    storeIfOther(mCurRegNum, static_cast<unsigned short>(status.getCurrentRegister().getRegister()));
}

void CEMemGroupOfLevels::updateRunStatus(CEMemRunStatus& status, bool) {
    if (!mpMaster)
        return;
    storeIfOther(mEffDisState, status.getEffDisRunState());
    getLevelsRunStatus(status, false);
    showRunStatus(status);
}

void CEMemGroupOfLevels::showRunStatus(const CEMemRunStatus& status) {
    storeIfOther(mSequenceState, status.getSeqRunState());
    storeIfOther(mEffDisState, status.getEffDisRunState());
    storeIfOther(mEffectRunState, status.getEffRunState());
    mOnOrAfterLastKfs = status.getOnOrAfterLastKfs();
    storeIfOther(mEditDelegationIsOn, status.isDelegationOn());
    storeIfOther(mDelegatedEffectDuration, status.getDelegatedEffectDuration());
    if (mFollowRun) {
        const CEMemSnapTime cursor = status.getTimeCursor();
        if (!(cursor == CEMemSnapTime(kNoTimeCursor))) {
            mTimeCursor = cursor;
            setTimeCursor(cursor);
        }
        if (!mLastRecallSequence)
            mFollowRun = mEffectRunState;
    }
}

namespace {

// Only levels 0-32 have objects; the list runs in key order, so the
// sublevels' entries (type << 16 | ID) come after every level's.
constexpr CEMemEnables::Key kLevelKeysEnd = kEMemLevelNoLevel;

thread_local uint64_t tRunStatusPass = 0;
std::atomic<uint64_t> gRunStatusPasses{0};

}  // namespace

CEMemGroupOfLevels::CRunStatusPass::CRunStatusPass() : mOuter(tRunStatusPass) {
    tRunStatusPass = gRunStatusPasses.fetch_add(1) + 1;
}

CEMemGroupOfLevels::CRunStatusPass::~CRunStatusPass() {
    tRunStatusPass = mOuter;
}

uint64_t CEMemGroupOfLevels::CRunStatusPass::current() {
    return tRunStatusPass;
}

bool CEMemGroupOfLevels::foldUnmovedRunStatus(CEMemRunStatus& status, uint64_t pass) {
    if (!mKeptValid || !mKeptVersioned || !mKeptIn.sameAs(status) ||
        CEMemEnables::getChanges() != mKeptEnablesChanges)
        return false;
    const void* source = nullptr;
    uint64_t lookups = 0;
    uint64_t records = 0;
    if (!mpMaster->getLookupVersion(source, lookups) || source != mKeptLookupSource ||
        lookups != mKeptLookupChanges)
        return false;
    // A fold of no level is the status it starts from, whatever any
    // level's record holds.
    if (mKeptCount != 0 &&
        (!mpMaster->getRunRecordsVersion(pass, records) || records != mKeptRecords))
        return false;
    status = mKeptOut;
    ++mKeptFolds;
    ++mUnwalkedFolds;
    return true;
}

// True when the status is the fold the last pass kept. A level that keeps
// no status makes the fold be rebuilt, every pass.
bool CEMemGroupOfLevels::foldKeptRunStatus(CEMemRunStatus& status,
                                           const CEMemEnables::EntryList& list, uint64_t pass) {
    bool same = mKeptValid && mKeptIn.sameAs(status);
    // Read before the walk: a change meanwhile is seen by the next pass.
    const uint32_t enables = CEMemEnables::getChanges();
    uint64_t records = 0;
    const bool summed = mpMaster->getRunRecordsVersion(pass, records);
    // The levels the last pass found stand while their source does.
    const void* source = nullptr;
    uint64_t lookups = 0;
    const bool versioned = mpMaster->getLookupVersion(source, lookups);
    const bool found = versioned && mKeptValid && source == mKeptLookupSource &&
                       lookups == mKeptLookupChanges;
    bool kept = true;
    size_t n = 0;
    const auto fold = [&](CEMemEnables::Key key, CEMemGroupLevelIF* l) {
        if (!l || !l->isOkToProcess(mEnables))
            return true;
        if (n == kKeptLevels) {
            kept = false;
            return false;
        }
        uint32_t changes = 0;
        if (!l->keepsRunStatus(pass, changes))
            kept = false;
        SKeptLevel& k = mKeptLevels[n++];
        same = same && k.mKey == key && k.mpLevel == l && k.mChanges == changes;
        k = SKeptLevel{key, l, changes};
        return true;
    };
    // While no enable moved and the lookups stand, the entries the last
    // walk found enabled, and their levels, are the ones a walk would find.
    if (found && mEnabledKept && enables == mKeptEnablesChanges) {
        for (size_t i = 0; i < mEnabledCount; ++i)
            if (!fold(mEnabled[i].mKey, mEnabled[i].mpLevel))
                break;
    } else {
        mEnabledCount = 0;
        mEnabledKept = true;
        for (const auto& e : list) {
            if (e.first >= kLevelKeysEnd)
                break;
            if (!(e.second && static_cast<bool>(*e.second)))
                continue;
            CEMemGroupLevelIF* l = found && n < mKeptCount && mKeptLevels[n].mKey == e.first
                                       ? mKeptLevels[n].mpLevel
                                       : mpMaster->lookup(CEMemEnables::translateKey(e.first));
            if (mEnabledCount < kKeptLevels)
                mEnabled[mEnabledCount++] = SEnabledLevel{e.first, l};
            else
                mEnabledKept = false;
            if (!fold(e.first, l)) {
                mEnabledKept = false;
                break;
            }
        }
        mEnabledKept = mEnabledKept && versioned;
    }
    same = same && kept && n == mKeptCount;
    mKeptLookupSource = versioned ? source : nullptr;
    mKeptLookupChanges = versioned ? lookups : 0;
    mKeptVersioned = versioned && summed;
    mKeptEnablesChanges = enables;
    mKeptRecords = records;
    if (same) {
        status = mKeptOut;
        ++mKeptFolds;
        return true;
    }
    mKeptValid = false;
    if (!kept)
        return false;
    const CEMemRunStatus in = status;
    for (size_t i = 0; i < n; ++i)
        mKeptLevels[i].mpLevel->getKeptRunStatus(status);
    mKeptIn = in;
    mKeptOut = status;
    mKeptCount = n;
    mKeptValid = true;
    return true;
}

bool CEMemGroupOfLevels::fieldRunStatus(bool flag) {
    const uint64_t pass = CRunStatusPass::current();
    if (pass == 0) {
        updateRunStatus(flag);
        return false;
    }
    // Taken before anything is read: a store from here on is seen by the
    // next pass.
    const bool stored = mRunFieldsMark.take();
    // With nothing stored since the last pass read the fields, they hold
    // what it showed and an update would store the same again (a shown
    // effects dissolve is stored off, then on, every pass: it marks). The
    // after-last-keyframe flag is no parameter: compared. A fold with no
    // running level gives no cursor to set.
    const bool cursor = !(mKeptOut.getTimeCursor() == CEMemSnapTime(kNoTimeCursor));
    if (!stored && mpMaster && mKeptValid && !mFollowRun &&
        !(cursor && setsCursorEachRunStatus()) &&
        mOnOrAfterLastKfs == mKeptOut.getOnOrAfterLastKfs()) {
        CEMemRunStatus status(getRegNum(), CEMemSnapTime(kNoTimeCursor), false, false, false);
        if (foldUnmovedRunStatus(status, pass)) {
            ++mStoodPasses;
            return true;
        }
    }
    updateRunStatus(flag);
    return false;
}

void CEMemGroupOfLevels::getLevelsRunStatus(CEMemRunStatus& status, bool all) {
    if (!mpMaster)
        return;
    const uint64_t pass = all ? 0 : CRunStatusPass::current();
    if (pass != 0 && foldUnmovedRunStatus(status, pass))
        return;
    // Every field, for every group: the list, not the tree.
    const CEMemEnables::CWalk walk = mEnables.walk();
    if (pass != 0 && foldKeptRunStatus(status, walk.list(), pass))
        return;
    for (const auto& e : walk.list()) {
        if (e.first >= kLevelKeysEnd)
            break;
        if (!all && !(e.second && static_cast<bool>(*e.second)))
            continue;
        CEMemGroupLevelIF* l = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (l && l->isOkToProcess(mEnables))
            l->getRunStatus(status);
    }
}

// ---- Diagnostics

void CEMemGroupOfLevels::displayLevelTiming(CMenuCallbacks* menu) {
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.displayLevelTiming(menu); });
}

void CEMemGroupOfLevels::displayTestPointTimers(CMenuCallbacks* menu) {
    static const char* const kLabels[kTestPointTimers] = {"  1", "  2", "  3", "  4", "  5",
                                                          "  6", "  7", "  8", "  9", "  A"};
    std::ostringstream text;
    text << std::fixed << std::setprecision(3);
    if (mTestPointTimers[0].isValid())
        text << "Test Point Timers:\n";
    for (int i = 0; i < kTestPointTimers; ++i)
        if (mTestPointTimers[i].isValid())
            text << kLabels[i] << " " << mTestPointTimers[i] << "\n";
    emem_console::say(menu, text.str());
}
