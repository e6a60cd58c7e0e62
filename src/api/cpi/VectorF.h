// The small value types of the transform maths: float 3-vectors, double
// 4-vectors (the rows and points of the 4x4 matrices) and the arithmetic of
// the rotation quaternion, whose value type belongs to the parameter model.
// Float types compute in single precision; trigonometry runs in double on the
// float argument and is rounded back, so results match bit for bit wherever
// the E-MEM interpolation and the transform calculation meet.
#pragma once

#include <iosfwd>

#include "api/cpi/VectorQuat.h"

class CVectorF3 {
public:
    CVectorF3() : x(0.0f), y(0.0f), z(0.0f) {}
    CVectorF3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }
    CVectorF3& zero() {
        x = y = z = 0.0f;
        return *this;
    }

    float operator[](short i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](short i) { return i == 0 ? x : (i == 1 ? y : z); }

    CVectorF3 operator+(const CVectorF3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    CVectorF3 operator-(const CVectorF3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    CVectorF3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Dot product.
    float operator%(const CVectorF3& v) const;
    // Cross product this x v.
    CVectorF3 operator^(const CVectorF3& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    float x, y, z;
};

class CVector4 {
public:
    CVector4() : mV{0.0, 0.0, 0.0, 0.0} {}
    CVector4(double a, double b, double c, double d) : mV{a, b, c, d} {}

    double operator[](short i) const { return mV[i]; }
    double& operator[](short i) { return mV[i]; }

    void zero() { mV[0] = mV[1] = mV[2] = mV[3] = 0.0; }
    CVector4 operator-(const CVector4& v) const {
        return {mV[0] - v.mV[0], mV[1] - v.mV[1], mV[2] - v.mV[2], mV[3] - v.mV[3]};
    }
    CVector4 operator*(double s) const { return {mV[0] * s, mV[1] * s, mV[2] * s, mV[3] * s}; }
    double operator%(const CVector4& v) const;

private:
    double mV[4];
};

// Four doubles separated by tabs, nothing before or after.
std::ostream& operator<<(std::ostream& os, const CVector4& v);

// The default, minimum and maximum of quaternion parameters: the identity.
inline const CVectorQuat defaultV4(0.0f, 0.0f, 0.0f, 1.0f);
inline const CVectorQuat minV4(0.0f, 0.0f, 0.0f, 1.0f);
inline const CVectorQuat maxV4(0.0f, 0.0f, 0.0f, 1.0f);

// The quaternion with scalar part s and vector part v (stored x, y, z, w).
inline CVectorQuat makeQuat(float s, const CVectorF3& v) {
    return {v.x, v.y, v.z, s};
}
inline CVectorF3 vectorPart(const CVectorQuat& q) {
    return {q[0], q[1], q[2]};
}

CVectorQuat operator+(const CVectorQuat& p, const CVectorQuat& q);
CVectorQuat operator-(const CVectorQuat& p, const CVectorQuat& q);
CVectorQuat operator*(const CVectorQuat& p, float s);
CVectorQuat operator-(const CVectorQuat& p);
// Four-component dot product.
float operator%(const CVectorQuat& p, const CVectorQuat& q);
// Hamilton product p.q: the rotation of q, then that of p.
CVectorQuat operator*(const CVectorQuat& p, const CVectorQuat& q);

// Normalises q in place and returns a copy. A zero or non-finite q (nothing
// to normalise, e.g. a corrupt file value) gives the identity and stays as it
// was, so no NaN reaches the calculation.
CVectorQuat norm(CVectorQuat& q);

// Rotation by a radians about one axis.
void setFromEulerXRot(CVectorQuat& q, float a);
void setFromEulerYRot(CVectorQuat& q, float a);
void setFromEulerZRot(CVectorQuat& q, float a);

// out = slerp from a to b at t along the shorter arc, with k extra half
// revolutions of quaternion angle. out may be a or b.
void setToSlerp(CVectorQuat& out, const CVectorQuat& a, const CVectorQuat& b, float t, short k);
// The inner step, with the arc angle already known.
void setToSlerp(CVectorQuat& out, float angle, const CVectorQuat& a, const CVectorQuat& b, float t,
                short k);

// 2(p % q)q - p: p reflected through q.
CVectorQuat quatDouble(const CVectorQuat& p, const CVectorQuat& q);
// The unit quaternion half way between p and q (identity when p + q is 0).
CVectorQuat quatBisect(const CVectorQuat& p, const CVectorQuat& q);

// Quaternion Bezier spline controls of the key q.
CVectorQuat calcOutgoingCntrlQuat(const CVectorQuat& q, const CVectorQuat& prev,
                                  const CVectorQuat& next);
CVectorQuat calcIncomingCntrlQuat(const CVectorQuat& q, const CVectorQuat& out);

// Text form: x, y, z, w separated by tabs. Written with enough digits to
// read back the same floats, whatever the stream's precision; reading skips
// white space between components and changes q only when all four were read.
std::ostream& operator<<(std::ostream& os, const CVectorQuat& q);
std::istream& operator>>(std::istream& is, CVectorQuat& q);
