/*
 * Keeps the sublevels registered with a level as plain pointers in order, and mirrors additions
 * and removals to an optional panel list. Each operation takes the same mutex, so lookups and
 * changes never overlap. Registering also sets the sublevel's duration.
 */
#include "emem/EMemLevelSublevels.h"

#include <algorithm>
#include <cstdio>

// The name is declared before the mutex, so it is already built when the mutex takes it. Suite 1
// and level 2 give "SublevelsMutex12".
CEMemLevelSublevels::CEMemLevelSublevels(SuiteIDType suite, eEMemLevels level,
                                         CEMemSublevelListIF* list)
    : mSuite(suite),
      mpList(list),
      mMutexName("SublevelsMutex" + std::to_string(static_cast<int>(suite)) +
                 std::to_string(static_cast<int>(level))),
      mpMutex(std::make_unique<CSyncMutex>(false, mMutexName.c_str())) {}

bool CEMemLevelSublevels::registerSublevel(CEMemLevelMemberIF& s, bool forcedDurationOn,
                                           float scaler) {
    CSyncLock hold(*mpMutex);
    if (std::find(mSublevels.begin(), mSublevels.end(), &s) != mSublevels.end()) {
        std::printf("registerSublevel: duplicate entry.\n");
        return false;
    }
    mSublevels.push_back(&s);
    // Sublevels that are hidden or still definable for this suite are held but not listed.
    if (mpList && s.getAssocState(mSuite) != kSublevelDefinable && s.isVisible())
        mpList->addSublevelToList(s.getSublevelType(), s.getSublevelID());
    if (forcedDurationOn)
        s.updateForcedDuration(scaler);
    else
        s.setNaturalDuration();
    return true;
}

bool CEMemLevelSublevels::unregisterSublevel(CEMemLevelMemberIF& s) {
    CSyncLock hold(*mpMutex);
    auto it = std::find(mSublevels.begin(), mSublevels.end(), &s);
    if (it == mSublevels.end())
        return false;
    const eEMemSublevelType type = s.getSublevelType();
    const unsigned short id = s.getSublevelID();
    mSublevels.erase(it);
    // Visibility is not asked again, so a sublevel hidden since it registered still leaves the
    // list.
    if (mpList && s.getAssocState(mSuite) != kSublevelDefinable)
        mpList->removeSublevelFromList(type, id);
    return true;
}

void CEMemLevelSublevels::clear() {
    CSyncLock hold(*mpMutex);
    mSublevels.clear();
}

bool CEMemLevelSublevels::contains(const CEMemLevelMemberIF& s) {
    CSyncLock hold(*mpMutex);
    return std::find(mSublevels.begin(), mSublevels.end(), &s) != mSublevels.end();
}

size_t CEMemLevelSublevels::size() {
    CSyncLock hold(*mpMutex);
    return mSublevels.size();
}
