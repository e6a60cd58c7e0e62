// Rotation quaternion of four floats (x, y, z, w; the scalar last), as held by
// rotation parameters. Only the value-type part lives here; the arithmetic
// (products, slerp, spline controls, text form) is in api/cpi/VectorF.h.
#pragma once

class CVectorF4 {
public:
    CVectorF4() : mV{0.0f, 0.0f, 0.0f, 0.0f} {}
    CVectorF4(float a, float b, float c, float d) : mV{a, b, c, d} {}

    float operator[](short i) const { return mV[i]; }
    float& operator[](short i) { return mV[i]; }

    CVectorF4& zero() {
        mV[0] = mV[1] = mV[2] = mV[3] = 0.0f;
        return *this;
    }
    // Exact; a NaN component always differs.
    bool operator!=(const CVectorF4& o) const {
        return mV[0] != o.mV[0] || mV[1] != o.mV[1] || mV[2] != o.mV[2] || mV[3] != o.mV[3];
    }

protected:
    float mV[4];
};

class CVectorQuat : public CVectorF4 {
public:
    // The identity rotation.
    CVectorQuat() : CVectorF4(0.0f, 0.0f, 0.0f, 1.0f) {}
    CVectorQuat(float x, float y, float z, float w) : CVectorF4(x, y, z, w) {}
    CVectorQuat(const CVectorQuat&) = default;
    CVectorQuat& operator=(const CVectorQuat&) = default;

    void setIdent() { *this = CVectorQuat(); }

    // Exact element-wise comparison, no tolerance.
    bool operator==(const CVectorQuat& o) const {
        return mV[0] == o.mV[0] && mV[1] == o.mV[1] && mV[2] == o.mV[2] && mV[3] == o.mV[3];
    }
    bool operator!=(const CVectorQuat& o) const { return !(*this == o); }
};
