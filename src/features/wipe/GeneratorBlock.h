// What the generator blocks share.
#pragma once

#include "emem/EMemParams.h"
#include "emem/KfStorage.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"

class CKfPathGroup;
class CParamIdentity;
class CPISetData;

// A value with no tag takes its PID's name.
void tagFromPid(CParamIdentity& p);

// A generator source read from a file of another system type: that system
// numbered its wipe sources apart (1 and 7 are this system's 3, 2 and 8 its
// 9). A file of this system type keeps its value.
short remapStagingSource(short source, fileSystemType system);

// The combined path type of members that differ.
constexpr short kMixedPathType = 4;

// A combined path group summarises its members: their common path type, or
// 4 when they differ (hold false); their common hold flag, or off when they
// differ (hold true). True when the combined group changed.
bool combinePathGroups(CKfPathGroup& combined, CKfPathGroup* const* members, int count, bool hold);

// The kinds of panel set a block hands its path groups.
enum class ePathGroupSet { kAbs, kRel, kToggle, kDetent, kFactoryDefault };
// A panel set of group's PathType or PathHoldOn (hold tells which);
// kCPLSetUnsupported for another PID or no group.
short setPathGroupParam(CKfPathGroup* group, CPISetData& msg, ePathGroupSet kind, bool& hold);

// Binds a block's registered parameters to a page store of its own, as a
// sublevel does at start-up (user defaults, copy/swap and undo pages), for a
// block that has no sublevel yet.
template <class Learn>
void bindOwnStorage(CEMemSublevelStorage& storage, Learn&& learn) {
    CKfLearnSubOp bind(CKfLearnSubOp::kSubOpRegisterParams, CKfCellID(), false, false, CKfCellID());
    bind.setSublevelStorage(&storage);
    learn(bind);
    storage.allocUserDefaultPage();
    CKfLearnSubOp defaults(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID::mUserDefaultReg, false,
                           false, CKfCellID());
    learn(defaults);
    storage.addPage(CKfCellID::mCopySwapReg);
    storage.addPage(CKfCellID::mUndoReg);
    storage.createBadPage();
}
