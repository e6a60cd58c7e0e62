/*
 * Implements dot products, quaternion arithmetic, spherical interpolation and the text form of the
 * vector types. The outer setToSlerp finds the angle and the shorter arc, then passes both to the
 * inner one, which weights the end points. The spline controls build on this: quatDouble reflects
 * a neighbour, quatBisect averages, and setToSlerp goes a third of the way. Apart from norm, the
 * quaternion functions expect unit input and do not normalise it.
 */
#include "api/cpi/VectorF.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

namespace {
constexpr double kPi = 3.141592653589793;
}

float CVectorF3::operator%(const CVectorF3& v) const {
    float sum = x * v.x;
    sum += y * v.y;
    sum += z * v.z;
    return sum;
}

double CVector4::operator%(const CVector4& v) const {
    double sum = mV[0] * v.mV[0];
    sum += mV[1] * v.mV[1];
    sum += mV[2] * v.mV[2];
    sum += mV[3] * v.mV[3];
    return sum;
}

std::ostream& operator<<(std::ostream& os, const CVector4& v) {
    return os << v[0] << '\t' << v[1] << '\t' << v[2] << '\t' << v[3];
}

CVectorQuat operator+(const CVectorQuat& p, const CVectorQuat& q) {
    return {p[0] + q[0], p[1] + q[1], p[2] + q[2], p[3] + q[3]};
}

CVectorQuat operator-(const CVectorQuat& p, const CVectorQuat& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2], p[3] - q[3]};
}

CVectorQuat operator*(const CVectorQuat& p, float s) {
    return {p[0] * s, p[1] * s, p[2] * s, p[3] * s};
}

CVectorQuat operator-(const CVectorQuat& p) {
    return {-p[0], -p[1], -p[2], -p[3]};
}

float operator%(const CVectorQuat& p, const CVectorQuat& q) {
    float sum = p[0] * q[0];
    sum += p[1] * q[1];
    sum += p[2] * q[2];
    sum += p[3] * q[3];
    return sum;
}

// The order matters: (1,0,0,0) * (0,1,0,0) gives (0,0,1,0) through the cross product, while the
// swapped operands give (0,0,-1,0).
CVectorQuat operator*(const CVectorQuat& p, const CVectorQuat& q) {
    const CVectorF3 pv = vectorPart(p);
    const CVectorF3 qv = vectorPart(q);
    const float pw = p[3];
    const float qw = q[3];
    const float w = pw * qw - (pv % qv);
    return makeQuat(w, ((pv ^ qv) + qv * pw) + pv * qw);
}

CVectorQuat norm(CVectorQuat& q) {
    const float len = static_cast<float>(std::sqrt(static_cast<double>(q % q)));
    // The squares are summed in float, so finite components can end here too: 1e20 squared
    // overflows to infinity.
    if (len == 0.0f || !std::isfinite(len)) {
        return CVectorQuat();
    }
    const float r = 1.0f / len;
    for (short i = 0; i < 4; ++i) {
        q[i] *= r;
    }
    return q;
}

namespace {
// (sin(a/2) on the given axis, cos(a/2)).
void setAxisRot(CVectorQuat& q, short axis, float a) {
    // A quaternion holds half the angle: a half turn gives sine 1 and cosine about 0.
    const double half = a / 2.0;
    q = CVectorQuat(0.0f, 0.0f, 0.0f, static_cast<float>(std::cos(half)));
    q[axis] = static_cast<float>(std::sin(half));
}
}  // namespace

void setFromEulerXRot(CVectorQuat& q, float a) {
    setAxisRot(q, 0, a);
}
void setFromEulerYRot(CVectorQuat& q, float a) {
    setAxisRot(q, 1, a);
}
void setFromEulerZRot(CVectorQuat& q, float a) {
    setAxisRot(q, 2, a);
}

void setToSlerp(CVectorQuat& out, const CVectorQuat& a, const CVectorQuat& b, float t, short k) {
    float c = a % b;
    // Rounding can push the dot product of two unit quaternions slightly past 1, where acos would
    // return NaN.
    if (c > 1.0f) {
        c = 1.0f;
    } else if (c < -1.0f) {
        c = -1.0f;
    }
    float theta = static_cast<float>(std::acos(static_cast<double>(c)));
    CVectorQuat bb = b;
    // b and -b are the same rotation, so beyond a quarter circle the nearer one is used. For c =
    // -0.5, theta goes from 2.094 to -1.047; the negative sign cancels in the sine ratios.
    if (std::cos(static_cast<double>(theta)) < 0.0) {
        theta = static_cast<float>(theta - kPi);
        bb = -bb;
    }
    setToSlerp(out, theta, a, bb, t, k);
}

void setToSlerp(CVectorQuat& out, float angle, const CVectorQuat& a, const CVectorQuat& b, float t,
                short k) {
    // Equal ends would divide by a zero sine; k has no effect here.
    if (angle == 0.0f) {
        out = b;
        return;
    }
    // Each sine is rounded to float before the division, so the weights are
    // exactly 1 and 0 at the ends of the arc.
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // With k = 1 and t = 1 the weights are about 0 and -1, giving -b, the same rotation as b.
    const float phi = static_cast<float>(angle + k * kPi);
    const float tp = t * phi;
    const float wa = static_cast<float>(std::sin(static_cast<double>(angle - tp))) / s;
    const float wb = static_cast<float>(std::sin(static_cast<double>(tp))) / s;
    out = a * wa + b * wb;
}

CVectorQuat quatDouble(const CVectorQuat& p, const CVectorQuat& q) {
    const float f = 2.0f * (p % q);
    return q * f - p;
}

CVectorQuat quatBisect(const CVectorQuat& p, const CVectorQuat& q) {
    CVectorQuat sum = p + q;
    return norm(sum);
}

// Continues the path from prev through q, averages that with next, and goes a third of the way
// there from q.
CVectorQuat calcOutgoingCntrlQuat(const CVectorQuat& q, const CVectorQuat& prev,
                                  const CVectorQuat& next) {
    const CVectorQuat reflected = quatDouble(prev, q);
    const CVectorQuat mid = quatBisect(next, reflected);
    CVectorQuat out;
    setToSlerp(out, q, mid, 1.0f / 3.0f, 0);
    return out;
}

// Reflecting the outgoing control through q keeps the curve's direction continuous across the key.
CVectorQuat calcIncomingCntrlQuat(const CVectorQuat& q, const CVectorQuat& out) {
    return quatDouble(out, q);
}

std::ostream& operator<<(std::ostream& os, const CVectorQuat& q) {
    const std::streamsize old = os.precision(std::numeric_limits<float>::max_digits10);
    os << q[0] << '\t' << q[1] << '\t' << q[2] << '\t' << q[3];
    os.precision(old);
    return os;
}

std::istream& operator>>(std::istream& is, CVectorQuat& q) {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    is >> v[0] >> std::ws >> v[1] >> std::ws >> v[2] >> std::ws >> v[3];
    if (!is.fail()) {
        q = CVectorQuat(v[0], v[1], v[2], v[3]);
    }
    return is;
}
