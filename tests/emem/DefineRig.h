// A feature whose sublevel is definable: it joins a level only by define
// E-MEM, for the tests that move sublevels with the define map.
#pragma once

#include "LevelRig.h"
#include "emem/SublevelAssign.h"

// An assignment that leaves its sublevel to define E-MEM.
class DefinableAssign : public CSublevelAssign {
public:
    DefinableAssign() : CSublevelAssign(CDeviceID(0x34000105u), nullptr, nullptr) {
        mAssociationState = kSublevelDefinable;
    }
    eSublevelAssociationState acquireAssociationState(SuiteIDType) override {
        return mAssociationState;
    }
};

class DefinableFeature : public LevelFeature {
public:
    DefinableFeature(eEMemSublevelType type, unsigned short id)
        : LevelFeature(type, id), mDefinable(*this) {
        mDefinable.setSublevelAcquired(true);
    }
    ~DefinableFeature() override { mDefinable.unregisterFromLevel(); }
    CEMemSublevel* getEMemObject() override { return &mDefinable; }

    class Sublevel : public CEMemSublevel {
    public:
        explicit Sublevel(CEMemFeatureIF& f) : CEMemSublevel(f) {}
        CSublevelAssign* getAssignObject() override { return &mAssign; }
        DefinableAssign mAssign;
    };
    Sublevel mDefinable;
};
