// What every E-MEM-capable feature offers its sublevel, and the sublevel
// type codes that, with an instance number, name a sublevel everywhere.
#pragma once

#include <string>

#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfTree.h"
#include "ids/FieldEnums.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"

class CEMemLevel;
class CEMemSublevel;

// Offsets of the elements inside an M/E block.
enum eEMemMEElement : int {
    kMEElementPartBoundry = 0,
    kMEElementBkgdBus = 1,
    kMEElementGlobalTE = 2,
    kMEElementTransition = 3,
    kMEElementWipe = 4,
    kMEElementKeyer = 5,
    kMEElementKeyWipe = 6,
    kMEElementIDpm = 7,
    kMEElementExtLevelProxy = 8,
    kMEElementKeyerResizer = 9,
    kMEElementBkgdResizer = 10,
    kMEElementDualKeyWipe = 11,
    kMEElementUtilityBus = 12,
    kMEElementGlobalResizer = 13,
};

// The M/E block value of element e on logical M/E m (0-4).
constexpr eEMemSublevelType meSublevelType(int me, int element) {
    return static_cast<eEMemSublevelType>(kSublevelMEBase + kSublevelMEBlockSize * me + element);
}

// The feature's side. The register operations and the disk operations come
// from the bases; the optional slots answer as a feature that has no reason
// to differ does.
class CEMemFeatureIF : public CEMemRegDiskOpsIF {
public:
    CEMemFeatureIF(CDeviceID did, const char* name) : CEMemRegDiskOpsIF(did, name ? name : "") {}

    virtual void preFieldRateRecallReg(const CKfCellID&) {}
    virtual CEMemSublevel* getEMemObject() = 0;
    virtual CEMemLevel* computeEMemLevel() { return nullptr; }
    virtual bool areEMemParamsRegistered() { return false; }
    // Hooks for registers of an older file format; nothing converts yet.
    virtual void clearRegForFileConversion(unsigned short, const CEMemRegisterID&) {}
    virtual int addKfsForFileConversion(CKfLearnSubOp&, CEMemSnapTime, eKfPauseState, float,
                                        float) {
        return 0;
    }
    virtual void learnRegForFileConversion(CKfLearnSubOp&) {}
    virtual void setEmptyBitForFileConversion(CKfLearnSubOp&, const CEMemRegisterID&, bool) {}
    virtual bool isSublevelVisible() { return true; }
    virtual void setSublevelVisiblity(bool) {}
    virtual void updateSublevelEnable(bool) {}
    virtual bool isActiveIncarnation() { return true; }
    virtual void setActiveIncarnation(bool) {}
    virtual void updateTransitionWithEMemSublevelState() {}
    virtual eEMemSublevelType getSublevelType() = 0;
    virtual unsigned short getSublevelID() = 0;
    virtual void getSublevelName(std::string& name) = 0;
    virtual eEMemFileContext getEMemFileContext() { return kEMemRegisterFileContext; }
    virtual void updateLevelAssignment() {}
    // The master portal.
    virtual eEMemPortals getHomePortalID() { return static_cast<eEMemPortals>(6); }
};

// Display names of the sublevel types, for the console only: "XXX" for a
// value without a name, "???" for 255.
const char* getEMemSublevelTypeCStr(eEMemSublevelType type);
