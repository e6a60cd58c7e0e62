/*
 * Pins down the arithmetic, comparison, interpolation and text form of the vector and quaternion
 * types. Expected rotations mostly come from axisRot, which works from an angle alone, so the
 * quaternion functions are not checked against themselves. Results are compared with
 * expectQuatNear where rounding is allowed and with exact equality where a value must come through
 * unchanged. Two tests also pass quaternions through the rotation matrices, which ties the
 * component order and the product order to what happens to a real vector.
 */
#include "api/cpi/VectorF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "features/transform/Matrix.h"

namespace vector_f_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Roughly seventeen float steps at 1.0, enough for a few rounded operations but far below the
// angle differences used in the tests.
constexpr float kTol = 2e-6f;

// The rotation by deg degrees about one axis, built from the angle alone.
CVectorQuat axisRot(int axis, double deg) {
    // Dividing by 360 rather than 180 gives half the angle in radians, as a unit quaternion needs.
    // For 90 degrees half is pi/4, so the axis component and w are both about 0.7071.
    const double half = deg * kPi / 360.0;
    CVectorQuat q(0, 0, 0, static_cast<float>(std::cos(half)));
    q[axis] = static_cast<float>(std::sin(half));
    return q;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. The slerp tests rely on this to see which sign came back.
void expectQuatNear(const CVectorQuat& got, const CVectorQuat& want, float tol = kTol) {
    for (short i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(VectorF3, ArithmeticDotAndCross) {
    CVectorF3 a(1, 2, 3), b(4, 5, 6);
    // Here % is the dot product and ^ the cross product: 1*4 + 2*5 + 3*6 = 32, and the cross
    // product's x is 2*6 - 3*5 = -3.
    const CVectorF3 s = a + b, d = a - b, m = a * 2.0f, c = a ^ b;
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[2], 9);
    EXPECT_EQ(d[1], -3);
    EXPECT_EQ(m[2], 6);
    EXPECT_EQ(a % b, 32.0f);
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
    EXPECT_EQ(a.zero().z, 0.0f);
}

TEST(VectorF4, ZeroAndExactInequality) {
    CVectorF4 v(1, 2, 3, 4);
    EXPECT_FALSE(v != CVectorF4(1, 2, 3, 4));
    // Floats near 4 are about 4.8e-7 apart, so this literal lands on the very next value: a
    // comparison with any tolerance would miss it.
    EXPECT_TRUE(v != CVectorF4(1, 2, 3, 4.0000005f));
    CVectorF4 n(kNaN, 0, 0, 0);
    EXPECT_TRUE(n != n);
    EXPECT_FALSE(v.zero() != CVectorF4(0, 0, 0, 0));
}

TEST(VectorQuat, ExactComparison) {
    // Equality goes by value, not by bit pattern: the two zeros match, while a NaN component makes
    // a quaternion unequal to itself.
    EXPECT_TRUE(CVectorQuat(0, 0, 0, 1) == CVectorQuat(-0.0f, 0, 0, 1));
    CVectorQuat n(kNaN, 0, 0, 1);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

TEST(VectorQuat, NormOfUsableAndUnusableQuaternions) {
    CVectorQuat q(0, 0, 3, 4);
    // norm works in place as well as returning its result, so both are checked. The length is 5,
    // which gives 3/5 and 4/5.
    const CVectorQuat r = norm(q);
    expectQuatNear(q, CVectorQuat(0, 0, 0.6f, 0.8f));
    EXPECT_EQ(r, q);

    // Nothing to normalise: identity, the operand as it was, never NaN.
    const CVectorQuat bad[] = {{0, 0, 0, 0}, {kNaN, 0, 0, 1}, {0, kInf, 0, 0}, {0, 0, -kInf, 1}};
    // Takes a copy, since norm needs an operand it may change and the array is const.
    for (CVectorQuat b : bad) {
        const CVectorQuat before = b;
        EXPECT_EQ(norm(b), CVectorQuat(0, 0, 0, 1));
        for (short i = 0; i < 4; ++i) {
            // NaN never equals itself, so an untouched NaN component has to be recognised by
            // isnan.
            EXPECT_TRUE(b[i] == before[i] || (std::isnan(b[i]) && std::isnan(before[i])));
        }
    }
}

TEST(VectorQuat, HamiltonProductComposesRotations) {
    const CVectorQuat q = axisRot(0, 37);
    EXPECT_EQ(CVectorQuat() * q, q);
    EXPECT_EQ(q * CVectorQuat(), q);
    // Negating x, y and z gives the inverse of a unit quaternion, so the product is the identity.
    expectQuatNear(q * CVectorQuat(-q[0], -q[1], -q[2], q[3]), CVectorQuat());
    // Two half turns make 360 degrees, whose half angle has cosine -1: the result is minus the
    // identity, the same rotation with the other sign.
    expectQuatNear(axisRot(2, 180) * axisRot(2, 180), CVectorQuat(0, 0, 0, -1));
    expectQuatNear(axisRot(1, 30) * axisRot(1, 60), axisRot(1, 90));

    // z90.x90 turns about X first: y goes to z, which z90 keeps.
    const CVectorQuat p = axisRot(2, 90) * axisRot(0, 90);
    CMatrix4x4Rotate rot;
    rot.setRotate(p[0], p[1], p[2], p[3]);
    // The opposite order would show up here: turning about Z first takes y to -x, which the X
    // rotation keeps, giving (-1, 0, 0) instead of (0, 0, 1).
    const CVector4 v = CMatrix4x4(rot) * CVector4(0, 1, 0, 1);
    EXPECT_NEAR(v[0], 0, 1e-6);
    EXPECT_NEAR(v[1], 0, 1e-6);
    EXPECT_NEAR(v[2], 1, 1e-6);
}

TEST(VectorQuat, SingleAxisRotationsMatchTheSpinMatrices) {
    for (int axis = 0; axis < 3; ++axis) {
        const float a = 0.7f;
        // Starts from junk in all four components, so a setter that left one of the unused axes
        // unwritten would fail.
        CVectorQuat q(5, 5, 5, 5);
        if (axis == 0) {
            setFromEulerXRot(q, a);
        } else if (axis == 1) {
            setFromEulerYRot(q, a);
        } else {
            setFromEulerZRot(q, a);
        }
        expectQuatNear(q, axisRot(axis, a * 180.0 / kPi));
        CMatrix4x4Rotate rot;
        rot.setRotate(q[0], q[1], q[2], q[3]);
        // The spin matrix takes revolutions while the setters take radians: 0.7 radians is about
        // 0.111 of a turn.
        const double rev = a / (2 * kPi);
        CMatrix4x4Spin spin(axis == 0 ? rev : 0, axis == 1 ? rev : 0, axis == 2 ? rev : 0);
        for (short r = 0; r < 3; ++r) {
            for (short c = 0; c < 3; ++c) {
                EXPECT_NEAR(rot[r][c], spin[r][c], 1e-6) << axis << " " << r << c;
            }
        }
    }
}

TEST(VectorQuat, SlerpFollowsTheRotationAngle) {
    struct Case {
        int axis;
        // want is from + t * (to - from), for example 10 + 0.5 * 60 = 40. The arcs stay below 180
        // degrees of rotation, so the dot product is positive and no end point gets negated.
        double from, to, t, want;  // degrees
    } cases[] = {
        {2, 0, 90, 0.5, 45},  {2, 0, 90, 0.25, 22.5}, {0, 0, 90, 0.75, 67.5},
        {1, 10, 70, 0.5, 40}, {0, -60, 60, 0.5, 0},   {1, 0, 170, 1.0 / 3, 170.0 / 3},
        {2, 20, 80, 0.0, 20}, {2, 20, 80, 1.0, 80},
    };
    for (const Case& c : cases) {
        CVectorQuat out;
        setToSlerp(out, axisRot(c.axis, c.from), axisRot(c.axis, c.to), static_cast<float>(c.t), 0);
        SCOPED_TRACE(c.want);
        expectQuatNear(out, axisRot(c.axis, c.want));
    }
}

TEST(VectorQuat, SlerpTakesTheShorterArc) {
    // 300 degrees about Z is -60: half way from identity is -30, reached with
    // the end point negated.
    const CVectorQuat a, b = axisRot(2, 300);
    // The dot product is cos 150, about -0.87. The rest of the test only makes sense on a negative
    // one, hence the assert.
    ASSERT_LT(a % b, 0.0f);
    CVectorQuat out;
    setToSlerp(out, a, b, 0.5f, 0);
    expectQuatNear(out, axisRot(2, -30));
    setToSlerp(out, a, b, 0.0f, 0);
    EXPECT_EQ(out, a);
    setToSlerp(out, a, b, 1.0f, 0);
    expectQuatNear(out, -b);
    EXPECT_LT(out[2], 0.0f);  // -b, not b

    // q and -q are one rotation: the arc is empty.
    const CVectorQuat q = axisRot(0, 50);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        setToSlerp(out, q, -q, t, 0);
        expectQuatNear(out, q);
    }
}

TEST(VectorQuat, SlerpHitsBothEndsExactly) {
    // t = 0 gives a and t = 1 gives b, or -b on a flipped arc, bit for bit.
    struct Case {
        CVectorQuat a, b;
    } cases[] = {
        {CVectorQuat(), axisRot(2, 240)},  {CVectorQuat(), axisRot(0, 300)},
        {axisRot(1, 10), axisRot(1, 250)}, {axisRot(0, 30), axisRot(2, 200)},
        {CVectorQuat(), axisRot(2, 90)},   {axisRot(1, 20), axisRot(1, 130)},
        {axisRot(0, -60), axisRot(2, 45)},
    };
    for (const Case& c : cases) {
        // A negative dot product marks the flipped arc. From the identity to 240 degrees it is cos
        // 120 = -0.5, so the end expected at t = 1 is -b.
        const bool flipped = c.a % c.b < 0.0f;
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b << (flipped ? " flipped" : ""));
        CVectorQuat out;
        setToSlerp(out, c.a, c.b, 0.0f, 0);
        EXPECT_EQ(out, c.a) << out;
        setToSlerp(out, c.a, c.b, 1.0f, 0);
        EXPECT_EQ(out, flipped ? -c.b : c.b) << out;
    }
}

TEST(VectorQuat, SlerpOfEqualKeysIsTheEndKeyAndMayWriteItsInput) {
    const CVectorQuat id;
    // With equal keys t has no influence, not even at 2, beyond the end of the arc. The junk in
    // out must be overwritten as well.
    for (float t : {0.0f, 0.5f, 2.0f}) {
        CVectorQuat out(1, 2, 3, 4);
        setToSlerp(out, id, id, t, 0);
        EXPECT_EQ(out, id);
    }
    CVectorQuat a = axisRot(2, 0), b = axisRot(2, 90);
    // The output is first the start key and then the end key. Writing a component before both
    // inputs were fully read would spoil the result; a is rebuilt in between because the first
    // call overwrote it.
    setToSlerp(a, a, b, 0.5f, 0);
    expectQuatNear(a, axisRot(2, 45));
    a = axisRot(2, 0);
    setToSlerp(b, a, b, 0.5f, 0);
    expectQuatNear(b, axisRot(2, 45));
}

TEST(VectorQuat, ExtraSpinLengthensTheArcByAHalfRevolutionOfQuaternionAngle) {
    // k = 1 from identity towards 90 degrees: the arc is 45 + 180 degrees of
    // quaternion angle, so half way is 112.5, a rotation of 225 degrees.
    CVectorQuat out;
    setToSlerp(out, CVectorQuat(), axisRot(2, 90), 0.5f, 1);
    expectQuatNear(out, axisRot(2, 225));
}

TEST(VectorQuat, DoubleAndBisect) {
    expectQuatNear(quatDouble(CVectorQuat(), axisRot(2, 45)), axisRot(2, 90));
    // Doubling carries the first rotation through the second by the same step: from 10 to 40 is
    // 30, so the result is 70. Bisecting 20 and 100 gives their middle, 60.
    expectQuatNear(quatDouble(axisRot(0, 10), axisRot(0, 40)), axisRot(0, 70));
    expectQuatNear(quatBisect(CVectorQuat(), axisRot(2, 90)), axisRot(2, 45));
    expectQuatNear(quatBisect(axisRot(1, 20), axisRot(1, 100)), axisRot(1, 60));
    // Opposite or unusable quaternions have no half way: identity.
    const CVectorQuat q = axisRot(0, 30);
    EXPECT_EQ(quatBisect(q, -q), CVectorQuat());
    EXPECT_EQ(quatBisect(CVectorQuat(kNaN, 0, 0, 1), q), CVectorQuat());
}

TEST(VectorQuat, SplineControlsFromNeighbouringKeys) {
    struct Case {
        double prev, key, next, out, in;  // degrees about X
    } cases[] = {
        // Even steps: the controls sit a third of a step either side.
        {0, 30, 60, 40, 20},
        // prev reflected through the key is 60, half way to 90 is 75; a
        // third of the way from 30 to 75 is 45, reflected back 15.
        {0, 30, 90, 45, 15},
    };
    for (const Case& c : cases) {
        const CVectorQuat key = axisRot(0, c.key);
        const CVectorQuat out = calcOutgoingCntrlQuat(key, axisRot(0, c.prev), axisRot(0, c.next));
        expectQuatNear(out, axisRot(0, c.out));
        // Uses the computed outgoing control, not the table's, and mirrors it through the key: 2 *
        // 30 - 45 = 15 in the second row.
        expectQuatNear(calcIncomingCntrlQuat(key, out), axisRot(0, c.in));
    }
    const CVectorQuat q = axisRot(1, 33);
    // An outgoing control lying on the key has nothing to mirror, so the incoming one lies there
    // too.
    expectQuatNear(calcIncomingCntrlQuat(q, q), q);
}

TEST(VectorQuat, TextFormRoundTripsExactly) {
    std::ostringstream id;
    id << CVectorQuat();
    EXPECT_EQ(id.str(), "0\t0\t0\t1");

    // Default precision would keep six digits; the saved rotation must come
    // back bit for bit.
    const CVectorQuat q = axisRot(0, 1) * axisRot(1, 33.3) * axisRot(2, -71);
    std::stringstream s;
    s << q;
    // Writing at a higher precision must not leak into the caller's stream, which still has the
    // standard default of six digits.
    EXPECT_EQ(s.precision(), 6);
    CVectorQuat back;
    s >> back;
    EXPECT_FALSE(s.fail());
    EXPECT_EQ(back, q);

    std::istringstream spaced("0.5 \n -0.5\t\t0.25\n0.75");
    spaced >> back;
    EXPECT_EQ(back, CVectorQuat(0.5f, -0.5f, 0.25f, 0.75f));

    std::istringstream truncated("0.1\t0.2\tbad");
    // The third number fails to parse after two good ones. The target must keep the value of the
    // previous read rather than end up half updated.
    truncated >> back;
    EXPECT_TRUE(truncated.fail());
    EXPECT_EQ(back, CVectorQuat(0.5f, -0.5f, 0.25f, 0.75f));
}

TEST(Vector4, ArithmeticAndText) {
    const CVector4 a(1, 2, 3, 4), b(0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(a % b, 5.0);
    EXPECT_EQ((a - b)[3], 3.5);
    EXPECT_EQ((a * 2.0)[1], 4.0);
    std::ostringstream os;
    os << CVector4(1, -0.5, 0, 2);
    EXPECT_EQ(os.str(), "1\t-0.5\t0\t2");
    CVector4 z = a;
    z.zero();
    EXPECT_EQ(z % a, 0.0);
}

}  // namespace vector_f_test
