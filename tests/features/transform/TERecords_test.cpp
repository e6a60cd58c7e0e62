/*
 * Checks that default-built transform records start neutral, by building a const instance of both
 * types and reading the fields. Vectors are tested through dot products, matrices through
 * isIdentity, and the comparisons are exact.
 */
#include <gtest/gtest.h>

#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"

namespace te_records_test {

namespace {
bool isIdentity(const CMatrixF3x3& m) {
    for (short r = 0; r < 3; ++r) {
        for (short c = 0; c < 3; ++c) {
            if (m[r][c] != (r == c ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    // Identity elements alone do not pass: a matrix that reports an invalid inverse is refused
    // too.
    return !m.invalidInverseResult();
}
}  // namespace

TEST(TERecords, FreshRecordsHoldTheirNeutralValues) {
    const CTETransformInfo t;
    for (const CVectorF3* v : {&t.mAxisOffset, &t.mLocation, &t.mPerspective, &t.mPostTransform,
                               &t.mAspectScale, &t.mSpinSource, &t.mSpinTarget}) {
        // A dot product with itself sums squares, so opposite components cannot cancel: (1, -1, 0)
        // would give 2.
        EXPECT_EQ(*v % *v, 0.0f);
    }
    EXPECT_EQ(t.mScale % CVectorF3(1, 1, 1), 3.0f);
    EXPECT_EQ(t.mRotation, CVectorQuat(0, 0, 0, 1));
    EXPECT_FALSE(t.mRotationChanged);

    const CTERefInfo r;
    EXPECT_TRUE(r.mVisible);
    EXPECT_FALSE(r.mBackNear);
    EXPECT_FALSE(r.mRotationMatrixChanged);
    EXPECT_TRUE(isIdentity(r.mRotationMatrix));
    EXPECT_TRUE(isIdentity(r.mTransformMatrix));
    EXPECT_TRUE(isIdentity(r.mInverseTransformMatrix));
    EXPECT_TRUE(isIdentity(r.mOrientationMatrix));
}

}  // namespace te_records_test
