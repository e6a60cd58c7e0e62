// The sublevels registered with one E-MEM level, in registration order.
// The level does not own them; each belongs to its feature. Every walk over
// them holds the level's sublevels mutex, which the holding thread may take
// again (releasing defined sublevels unregisters them inside a walk).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/EMemSublevelToLevelMap.h"
#include "emem/EMemLevelTypes.h"
#include "ids/IdTypes.h"
#include "runtime/InlineCopy.h"
#include "runtime/SynchronizationObject.h"

// What the level asks of a sublevel it holds.
class CEMemLevelMemberIF {
public:
    virtual ~CEMemLevelMemberIF() = default;
    virtual eEMemSublevelType getSublevelType() = 0;
    virtual unsigned short getSublevelID() = 0;
    virtual eSublevelAssociationState getAssocState(SuiteIDType suite) = 0;
    virtual bool isVisible() = 0;
    virtual void updateForcedDuration(float scaler) = 0;
    virtual void setNaturalDuration() = 0;
};

// The list panels see of the sublevels a level holds.
class CEMemSublevelListIF {
public:
    virtual ~CEMemSublevelListIF() = default;
    virtual void addSublevelToList(eEMemSublevelType type, unsigned short id) = 0;
    virtual void removeSublevelFromList(eEMemSublevelType type, unsigned short id) = 0;
};

class CEMemLevelSublevels {
public:
    // The mutex is named "SublevelsMutex" followed by suite and level.
    CEMemLevelSublevels(SuiteIDType suite, eEMemLevels level,
                        CEMemSublevelListIF* list = nullptr);
    CEMemLevelSublevels(const CEMemLevelSublevels&) = delete;
    CEMemLevelSublevels& operator=(const CEMemLevelSublevels&) = delete;

    // A sublevel already held is reported on the console and not added
    // again (false). A new one takes the level's forced duration when it is
    // on, else its natural duration.
    bool registerSublevel(CEMemLevelMemberIF& s, bool forcedDurationOn, float scaler);
    // A sublevel not held changes nothing (false).
    bool unregisterSublevel(CEMemLevelMemberIF& s);

    // Forgets every sublevel; neither they nor the list are told.
    void clear();
    bool contains(const CEMemLevelMemberIF& s);
    size_t size();
    template <class Fn>
    void forEach(Fn&& fn) {
        CSyncLock hold(*mpMutex);
        // A copy: the walk may release the sublevel it is on.
        const Walk walk(mSublevels);
        for (CEMemLevelMemberIF* s : walk)
            fn(*s);
    }
    // The same walk, only when the mutex is free now (or this thread holds
    // it): false, visiting nothing, when another thread holds it.
    template <class Fn>
    bool tryForEach(Fn&& fn) {
        CSyncLock hold(*mpMutex, 0);
        if (!hold)
            return false;
        const Walk walk(mSublevels);
        for (CEMemLevelMemberIF* s : walk)
            fn(*s);
        return true;
    }
    // The same, asking for what the visits ahead read while this one runs,
    // so a walk over cold objects overlaps their misses with the visits:
    // the sublevel after the next two, the lines of the one after next
    // (lines(s), no load but s), what the next one points at (targets(s),
    // its lines in by then). The first ones are asked for before the walk.
    template <class Fn, class Lines, class Targets>
    bool tryForEachAhead(Fn&& fn, Lines&& lines, Targets&& targets) {
        CSyncLock hold(*mpMutex, 0);
        if (!hold)
            return false;
        const Walk walk(mSublevels);
        CEMemLevelMemberIF* const* const at = walk.begin();
        const size_t n = walk.size();
        for (size_t i = 0; i < n && i < 3; ++i)
            __builtin_prefetch(at[i]);
        for (size_t i = 0; i < n && i < 2; ++i)
            lines(*at[i]);
        if (n > 0)
            targets(*at[0]);
        for (size_t i = 0; i < n; ++i) {
            if (i + 3 < n)
                __builtin_prefetch(at[i + 3]);
            if (i + 2 < n)
                lines(*at[i + 2]);
            if (i + 1 < n)
                targets(*at[i + 1]);
            fn(*at[i]);
        }
        return true;
    }
    CSyncMutex& getMutex() { return *mpMutex; }
    const std::string& getMutexName() const { return mMutexName; }

private:
    // A level holds a few dozen sublevels at most.
    using Walk = CInlineCopy<CEMemLevelMemberIF*, 64>;

    SuiteIDType mSuite;
    CEMemSublevelListIF* mpList;
    std::string mMutexName;
    std::unique_ptr<CSyncMutex> mpMutex;
    std::vector<CEMemLevelMemberIF*> mSublevels;
};
