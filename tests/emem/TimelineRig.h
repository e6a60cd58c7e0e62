// A sublevel with one keyframed float parameter and its keyframe timeline,
// as a feature builds them; learn() runs an add as the sublevel does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "emem/KeyframeTimeline.h"

struct TimelineRig {
    static constexpr uint32_t kDevice = 0x34000105;

    CRegParamFloat value{4000, 0.0f, -1000.0f, 1000.0f};
    CEMemRegParamList feature;
    CEMemSublevel sublevel{feature};
    ObjMap map;
    CKeyframeTimeline timeline{sublevel, CDeviceID(kDevice), nullptr, &map};

    explicit TimelineRig(uint16_t shown = 5) {
        feature.add(value);
        sublevel.registerParams();
        sublevel.setRegNum(CEMemRegisterID(shown));
    }

    // Learns the working value v into a new keyframe at t of register reg;
    // a refused add sends the failure sub-operation, as the sublevel does.
    long learn(uint16_t reg, float t, float v, float moveBy = 0.0f) {
        value = v;
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg, 0), true, false,
                         CKfCellID::mUnspecified);
        const long r = timeline.addKf(op, CEMemSnapTime(t), kKfPauseOff, moveBy, 0.0f);
        if (r != 0)
            op.setOp(CKfLearnSubOp::kSubOpFailed);
        sublevel.learnRegister(op);
        return r;
    }

    // The keyframe times of a register, in order.
    std::vector<float> times(uint16_t reg) const {
        std::list<CKeyframe*> kfs;
        timeline.getKfList(CEMemRegisterID(reg), kfs);
        std::vector<float> out;
        for (CKeyframe* k : kfs)
            out.push_back(k->getTime().getTime());
        return out;
    }
    std::vector<float> naturalTimes(uint16_t reg) const {
        std::list<CKeyframe*> kfs;
        timeline.getKfList(CEMemRegisterID(reg), kfs);
        std::vector<float> out;
        for (CKeyframe* k : kfs)
            out.push_back(static_cast<CRealKeyframe*>(k)->getNaturalTime().getTime());
        return out;
    }
    // The values of a register's keyframes, read through their cells.
    std::vector<float> values(uint16_t reg) const {
        std::list<CKeyframe*> kfs;
        timeline.getKfList(CEMemRegisterID(reg), kfs);
        std::vector<float> out;
        for (CKeyframe* k : kfs)
            out.push_back(value[static_cast<CRealKeyframe*>(k)->getCellID()]);
        return out;
    }
    uint32_t pages(uint16_t reg) const { return sublevel.getNumberOfPages(CEMemRegisterID(reg)); }
};
