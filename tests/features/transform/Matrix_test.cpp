/*
 * Checks 4x4 matrices and their specialised forms: translation, scale, skew, spin, rotation and
 * perspective. The products of the special forms are held against tempMult, the general product,
 * which serves as the reference, while the general product itself is checked by hand. The other
 * tests fix the conventions a caller depends on: points are columns multiplied from the right,
 * spins are given in whole turns, and unusable rotation or perspective input gives the identity.
 */
#include "features/transform/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace matrix_test {

namespace {

// Rows 1..16, a matrix with no zero entry.
CMatrix4x4 counting() {
    CMatrix4x4 m;
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) {
            m[r][c] = r * 4 + c + 1;
        }
    }
    return m;
}

// Takes the base type, so a specialised form can be compared with a plain matrix without
// converting it first. A tolerance of 0 asks for equal values.
void expectMatrixNear(const CMatrix4x4Base& got, const CMatrix4x4Base& want, double tol = 1e-12) {
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[r][c], want[r][c], tol) << "entry " << r << c;
        }
    }
}

// The row index is not checked against the size, so a list may hold at most four rows.
CMatrix4x4 rows(std::initializer_list<CVector4> list) {
    CMatrix4x4 m;
    short r = 0;
    for (const CVector4& v : list) {
        m[r++] = v;
    }
    return m;
}

}  // namespace

TEST(Matrix4x4, SpecialisedProductsAreTheFullProductOfTheirForm) {
    // With no zero entry in b, a term left out of a specialised product changes the result and
    // shows up against tempMult.
    const CMatrix4x4 b = counting();
    const CMatrix4x4 id;
    const CMatrix4x4Translate t(1, 2, 3);
    CMatrix4x4Scale s;
    s.setScale(2, -3, 0.5);
    const CMatrix4x4SkewXY k(0.25, -0.75);
    const CMatrix4x4Spin sp(0.1, 0.2, 0.3);
    CMatrix4x4Rotate rot;
    // The squared length is 0.01 + 0.04 + 0.09 + 0.81 = 0.95, so this quaternion also goes through
    // the normalising step.
    rot.setRotate(0.1, 0.2, 0.3, 0.9);
    const CMatrix4x4Perspective p(0.5, -1, 0.25);

    expectMatrixNear(t * b, tempMult(t, b));
    expectMatrixNear(s * b, tempMult(s, b));
    expectMatrixNear(k * b, tempMult(k, b));
    expectMatrixNear(sp * b, tempMult(sp, b));
    expectMatrixNear(rot * b, tempMult(rot, b));
    expectMatrixNear(p * b, tempMult(p, b));
    expectMatrixNear(id * b, b);

    // Each default is the identity, so its product leaves b as it was.
    expectMatrixNear(CMatrix4x4Translate() * b, b, 0);
    expectMatrixNear(CMatrix4x4Scale() * b, b, 0);
    expectMatrixNear(CMatrix4x4SkewXY() * b, b, 0);
    expectMatrixNear(CMatrix4x4Spin() * b, b, 0);
    expectMatrixNear(CMatrix4x4Rotate() * b, b, 0);
    expectMatrixNear(CMatrix4x4Perspective() * b, b, 0);
}

TEST(Matrix4x4, FullProductByHand) {
    const CMatrix4x4 a = rows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 3}, {0, 0, 0, 1}});
    const CMatrix4x4 b = rows({{2, 0, 0, 1}, {0, 3, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}});
    // Row 0 is b's row 0 plus twice its row 1: (2,0,0,1) + (0,6,0,0) = (2,6,0,1). Row 2 is b's row
    // 2 plus three times its row 3.
    const CMatrix4x4 want = rows({{2, 6, 0, 1}, {0, 3, 0, 0}, {1, 0, 1, 3}, {0, 0, 0, 1}});
    expectMatrixNear(a * b, want, 0);
    // A scalar multiplies all 16 entries, the bottom right one included, which becomes 2.
    expectMatrixNear(a * 2.0, rows({{2, 4, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 6}, {0, 0, 0, 2}}), 0);
    const CVector4 v = a * CVector4(1, 1, 1, 1);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[2], 4);
    EXPECT_EQ(v[3], 1);
}

TEST(Matrix4x4, TranslationAndItsInverse) {
    const CMatrix4x4 b = counting();
    const CMatrix4x4Translate t(1, 2, 3);
    const CMatrix4x4 tb = t * b;
    for (short c = 0; c < 4; ++c) {
        // Small whole numbers are exact in floating point, so equality is safe to ask for:
        // tb[0][0] is 1 + 1 * 13 = 14.
        EXPECT_EQ(tb[0][c], b[0][c] + 1 * b[3][c]);
        EXPECT_EQ(tb[1][c], b[1][c] + 2 * b[3][c]);
        EXPECT_EQ(tb[2][c], b[2][c] + 3 * b[3][c]);
        EXPECT_EQ(tb[3][c], b[3][c]);
    }
    const CMatrix4x4Translate inv = -t;
    EXPECT_EQ(inv[0][3], -1);
    EXPECT_EQ(inv[2][3], -3);
    expectMatrixNear(inv * tb, b);
}

TEST(Matrix4x4, SpinTurnsAboutZThenXThenY) {
    const CMatrix4x4Spin quarterX(0.25, 0, 0);
    expectMatrixNear(quarterX, rows({{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}));
    // Whole turns come back to the identity only within the tolerance, as the sine of a rounded 2
    // pi is not exactly 0.
    expectMatrixNear(CMatrix4x4Spin(1, 1, 1), CMatrix4x4());
    // x goes to y about Z, then y to z about X, then z to x about Y.
    const CVector4 v = CMatrix4x4(CMatrix4x4Spin(0.25, 0.25, 0.25)) * CVector4(1, 0, 0, 1);
    EXPECT_NEAR(v[0], 1, 1e-12);
    EXPECT_NEAR(v[1], 0, 1e-12);
    EXPECT_NEAR(v[2], 0, 1e-12);
    // Without the Y spin the point stops on z. Had X come before Z, it would have ended on y, so
    // this pins the order.
    const CVector4 u = CMatrix4x4(CMatrix4x4Spin(0.25, 0, 0.25)) * CVector4(1, 0, 0, 1);
    EXPECT_NEAR(u[2], 1, 1e-12);
}

TEST(Matrix4x4, RotationNormalisesOutsideItsBand) {
    CMatrix4x4Rotate rot;
    EXPECT_FALSE(rot.isDiff());
    rot.setRotate(0, 0, 0, 2);
    expectMatrixNear(rot, CMatrix4x4());
    // Reading the flag clears it, hence true and then false with no change in between.
    EXPECT_TRUE(rot.isDiff());
    EXPECT_FALSE(rot.isDiff());

    // Within 0.00001 of unit length the quaternion is used as it is.
    rot.setRotate(0, 0, 1.000005, 0);
    // Used as it is, the entry is about -1.00002; a normalised quaternion would give -1, which the
    // tolerance of 1e-12 tells apart.
    EXPECT_NEAR(rot[0][0], 1 - 2 * 1.000005 * 1.000005, 1e-12);
    EXPECT_NEAR(rot[1][1], 1 - 2 * 1.000005 * 1.000005, 1e-12);
    EXPECT_EQ(rot[2][2], 1);

    // A quarter turn about Z from a quaternion of length 3.
    const double h = std::sqrt(0.5) * 3;
    rot.setRotate(0, 0, h, h);
    expectMatrixNear(rot, rows({{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
}

TEST(Matrix4x4, RotationOfAnUnusableQuaternionIsTheIdentity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[][4] = {{0, 0, 0, 0}, {nan, 0, 0, 1}, {0, inf, 0, 1}, {0, 0, 0, -inf}};
    for (const auto& q : bad) {
        CMatrix4x4Rotate rot;
        // Starts from a half turn, so that the identity expected below cannot be left over from
        // construction. The assertion then clears the flag, and the next read reports the second
        // call alone.
        rot.setRotate(0, 0, 1, 0);
        ASSERT_TRUE(rot.isDiff());
        rot.setRotate(q[0], q[1], q[2], q[3]);
        EXPECT_TRUE(rot.isDiff());
        expectMatrixNear(rot, CMatrix4x4(), 0);
    }
}

TEST(Matrix4x4, PerspectiveProjectsOntoThePlaneZ0) {
    // A third argument of zero, below zero or infinite leaves the identity.
    for (double p : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        CMatrix4x4Perspective m;
        m.setPerspective(0, 0, p);
        expectMatrixNear(m, CMatrix4x4(), 0);
    }
    // The homogeneous coordinate is 1 - 0.5 * 1 = 0.5 and z is flattened to 0.
    const CVector4 v = CMatrix4x4(CMatrix4x4Perspective(0, 0, 0.5)) * CVector4(0, 0, 1, 1);
    EXPECT_NEAR(v[0], 0, 1e-15);
    EXPECT_NEAR(v[2], 0, 1e-15);
    EXPECT_NEAR(v[3], 0.5, 1e-15);
    expectMatrixNear(CMatrix4x4Perspective(1, 2, 0.5),
                     rows({{1, 0, -0.5, 0}, {0, 1, -1, 0}, {0, 0, 0, 0}, {0, 0, -0.5, 1}}));
}

TEST(Matrix4x4, MirrorsAndTextDump) {
    CMatrix4x4 m;
    m.invertInXZPlane();
    expectMatrixNear(m, rows({{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), 0);
    // Mirroring twice restores the matrix. Zeros that turned into -0 still compare equal.
    m.invertInXZPlane();
    expectMatrixNear(m, CMatrix4x4(), 0);
    CMatrix4x4 b = counting();
    b.invertInYZPlane();
    // Only column 0 changes sign: 9 becomes -9 while its neighbour 10 stays.
    EXPECT_EQ(b[2][0], -9);
    EXPECT_EQ(b[2][1], 10);

    std::ostringstream os;
    os << CMatrix4x4();
    EXPECT_EQ(os.str(), "1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n");
    CMatrix4x4 z;
    z.zero();
    EXPECT_EQ(z[3][3], 0);
    z.setIdent();
    expectMatrixNear(z, CMatrix4x4(), 0);
}

}  // namespace matrix_test
