#include "features/me/SourceRulesPolicy.h"

// Never destroyed: the field task and panel threads may take them while the
// statics go.
CSyncMutex& CSourceRulesPolicy::mutex() {
    static CSyncMutex* const sMutex = new CSyncMutex(false, "mSourceRulesMutex");
    return *sMutex;
}

CSyncMutex& CMEKeyDropPolicy::mutex() {
    static CSyncMutex* const sMutex = new CSyncMutex(false, "KeyDropMutex");
    return *sMutex;
}
