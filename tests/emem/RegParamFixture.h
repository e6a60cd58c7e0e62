// A feature with registered parameters embedded in a sublevel, bound as at
// start-up, for the registered parameter tests.
#pragma once

#include <gtest/gtest.h>

#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"

// Registers 5 and 6 hold keyframes 0 to 3 after setUp.
class RegParamFixture : public ::testing::Test {
protected:
    RegParamFixture() : mSublevel(mFeature) {}

    void bind(std::initializer_list<CEMemRegOpsIF*> params) {
        for (CEMemRegOpsIF* p : params)
            mFeature.add(*p);
        mSublevel.registerParams();
        for (uint16_t reg : {5, 6})
            for (uint8_t kf = 0; kf < 4; ++kf)
                ASSERT_EQ(mSublevel.addPage(CKfCellID(reg, kf)), 0);
    }
    static CKfLearnSubOp subOp(CKfLearnSubOp::eSubOp code, const CKfCellID& cell,
                               bool undo = false) {
        return CKfLearnSubOp(code, cell, undo, false, CKfCellID::mUnspecified);
    }
    void learn(CKfLearnSubOp::eSubOp code, const CKfCellID& cell, bool undo = false) {
        CKfLearnSubOp op = subOp(code, cell, undo);
        mSublevel.learnRegister(op);
    }

    CEMemRegParamList mFeature;
    CEMemSublevel mSublevel;
};
