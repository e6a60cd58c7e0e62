// A level's keyframed sublevels for the level tests: a feature with one
// keyframed value, its sublevel joining a level, an agent that takes every
// message, and a document addressing one register.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemLevel.h"
#include "emem/EMemSublevelKfs.h"
#include "KfLevelRigCore.h"
#include "KfLevelRigDoc.h"
#include "ParamListFeature.h"

// Named, so a file of the same batch that brings in another rig's R or
// kSuite does not find these too.
namespace kf_level_rig {
namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite = static_cast<SuiteIDType>(0);
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }

typedef CRigAgent Agent;

// One keyframed value per sublevel.
class Feature : public CValueFeature<CEMemFeatureIF> {
public:
    Feature(eEMemSublevelType type, unsigned short id, unsigned long did)
        : CValueFeature(CDeviceID(did), "TestFx"), mType(type), mId(id) {}
    CEMemSublevel* getEMemObject() override { return mpSublevel; }
    eEMemSublevelType getSublevelType() override { return mType; }
    unsigned short getSublevelID() override { return mId; }
    void getSublevelName(std::string& n) override { n = "TestFx"; }

    eEMemSublevelType mType;
    unsigned short mId;
    CEMemSublevel* mpSublevel = nullptr;
};

class Sublevel : public CLevelJoiningSublevel<CEMemSublevelKfs> {
public:
    Sublevel(Feature& f, unsigned long did, ObjMap& map, CAgent& agent)
        : CLevelJoiningSublevel(f, CDeviceID(did), kSuite, &map, &agent), mFeature(f) {
        f.mpSublevel = this;
        registerParams();
    }
    ~Sublevel() override { unregisterFromLevel(); }
    void add(uint16_t reg, float t, float v) {
        mFeature.mValue = v;
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(t);
        ASSERT_EQ(addKf(c), 0);
    }
    std::vector<float> times(uint16_t reg) {
        std::list<CKeyframe*> kfs;
        timeline().getKfList(R(reg), kfs);
        std::vector<float> out;
        for (CKeyframe* k : kfs)
            out.push_back(k->getTime().getTime());
        return out;
    }
    Feature& mFeature;
};

}  // namespace
}  // namespace kf_level_rig
