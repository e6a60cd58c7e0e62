/*
 * Checks the inverse, the determinants and the vector product of a 3x3 float matrix against
 * results worked out by hand. Matrices are built row by row and compared entry by entry, exactly
 * where the arithmetic is exact and within a tolerance elsewhere. An inversion writes into the
 * object it is called on and leaves a flag there that tells whether the source was singular.
 */
#include "features/transform/MatrixF.h"

#include <gtest/gtest.h>

#include <cmath>

namespace matrix_f_test {

namespace {

CMatrixF3x3 rows(CVectorF3 a, CVectorF3 b, CVectorF3 c) {
    CMatrixF3x3 m;
    m[0] = a;
    m[1] = b;
    m[2] = c;
    return m;
}

void expectNear(const CMatrixF3x3& got, const CMatrixF3x3& want, float tol = 1e-6f) {
    for (short r = 0; r < 3; ++r) {
        for (short c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[r][c], want[r][c], tol) << "entry " << r << c;
        }
    }
}

}  // namespace

TEST(MatrixF3x3, InverseByHand) {
    CMatrixF3x3 inv;
    inv.inverse(CMatrixF3x3());
    expectNear(inv, CMatrixF3x3(), 0);
    EXPECT_FALSE(inv.invalidInverseResult());

    // Powers of two have exact float reciprocals, so a tolerance of 0 holds.
    inv.inverse(rows({2, 0, 0}, {0, 4, 0}, {0, 0, 8}));
    expectNear(inv, rows({0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f}), 0);

    // det = 1; the inverse worked out by hand.
    const CMatrixF3x3 m = rows({1, 2, 3}, {0, 1, 4}, {5, 6, 0});
    inv.inverse(m);
    expectNear(inv, rows({-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}));
    // The inverse takes each column of m back to its unit vector.
    expectNear(rows(inv * CVectorF3(1, 0, 5), inv * CVectorF3(2, 1, 6), inv * CVectorF3(3, 4, 0)),
               CMatrixF3x3());

    // Into itself gives the same.
    CMatrixF3x3 self = m;
    // Source and target are one object, so the inverse has to be worked out from the old entries
    // before they are overwritten.
    self.inverse(self);
    expectNear(self, inv, 0);
}

TEST(MatrixF3x3, SingularMatrixKeepsTheTargetAndSetsTheFlag) {
    CMatrixF3x3 target = rows({2, 0, 0}, {0, 3, 0}, {0, 0, 4});
    const CMatrixF3x3 before = target;
    // Two equal rows make the determinant 0.
    target.inverse(rows({1, 2, 3}, {1, 2, 3}, {0, 0, 1}));
    EXPECT_TRUE(target.invalidInverseResult());
    expectNear(target, before, 0);
    // A later good inversion has to clear the flag again.
    target.inverse(CMatrixF3x3());
    EXPECT_FALSE(target.invalidInverseResult());

    // Tiny but not zero is inverted.
    target.inverse(rows({1e-20f, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_FALSE(target.invalidInverseResult());
    // Floats near 1e20 lie about 8.8e12 apart, so the tolerance is a relative 1e-6.
    EXPECT_NEAR(target[0][0], 1e20f, 1e14f);
}

TEST(MatrixF3x3, Determinants) {
    EXPECT_EQ(CMatrixF3x3::det2x2(1, 2, 3, 4), -2.0f);
    const float a = 0.6f;
    const CMatrixF3x3 rot =
        rows({std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1});
    EXPECT_NEAR(CMatrixF3x3::det3x3(rot), 1.0f, 1e-6f);
    EXPECT_EQ(CMatrixF3x3::det3x3(rows({1, 2, 3}, {0, 1, 4}, {5, 6, 0})), 1.0f);
    const CVectorF3 v = rot * CVectorF3(1, 0, 0);
    EXPECT_FLOAT_EQ(v.y, std::sin(a));
}

}  // namespace matrix_f_test
