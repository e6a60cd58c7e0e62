// Double 4x4 homogeneous matrices of the transform calculation. Column
// vectors, stored row by row, translation in column 3; in A.B, B acts first.
// Each specialised matrix keeps to a fixed form, and its product with another
// matrix reads only the entries of that form, so a chain of transforms costs
// a fraction of the full products.
#pragma once

#include <iosfwd>

#include "api/cpi/VectorF.h"

class CMatrix4x4;

class CMatrix4x4Base {
public:
    CMatrix4x4Base() { setIdent(); }

    void zero();
    void setIdent();
    const CVector4& operator[](short r) const { return mRows[r]; }

protected:
    CVector4 mRows[4];
};

// The full product a.b.
CMatrix4x4 tempMult(const CMatrix4x4Base& a, const CMatrix4x4Base& b);

// Four lines of four tab-separated values, each line flushed.
std::ostream& operator<<(std::ostream& os, const CMatrix4x4Base& m);

class CMatrix4x4 : public CMatrix4x4Base {
public:
    CMatrix4x4() = default;
    CMatrix4x4(const CMatrix4x4Base& m) : CMatrix4x4Base(m) {}

    using CMatrix4x4Base::operator[];
    CVector4& operator[](short r) { return mRows[r]; }

    CMatrix4x4 operator*(const CMatrix4x4Base& b) const { return tempMult(*this, b); }
    CMatrix4x4 operator*(double s) const;
    CVector4 operator*(const CVector4& v) const;

    // Mirror the input y (XZ plane) or x (YZ plane) first.
    void invertInXZPlane() { negateColumn(1); }
    void invertInYZPlane() { negateColumn(0); }

private:
    void negateColumn(short c);
};

class CMatrix4x4Translate : public CMatrix4x4Base {
public:
    CMatrix4x4Translate() = default;
    CMatrix4x4Translate(double tx, double ty, double tz) { setTranslate(tx, ty, tz); }

    void setTranslate(double tx, double ty, double tz);
    CMatrix4x4Translate operator-() const;
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;
};

class CMatrix4x4Scale : public CMatrix4x4Base {
public:
    void setScale(double sx, double sy, double sz);
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;
};

class CMatrix4x4SkewXY : public CMatrix4x4Base {
public:
    CMatrix4x4SkewXY() = default;
    CMatrix4x4SkewXY(double kxy, double kyx) { setSkew(kxy, kyx); }

    void setSkew(double kxy, double kyx);
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;
};

class CMatrix4x4Spin : public CMatrix4x4Base {
public:
    CMatrix4x4Spin() = default;
    CMatrix4x4Spin(double x, double y, double z) { setSpin(x, y, z); }

    // Angles in revolutions; turns about Z, then X, then Y.
    void setSpin(double x, double y, double z);
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;
};

class CMatrix4x4Rotate : public CMatrix4x4Base {
public:
    CMatrix4x4Rotate() : mMatrixChanged(false) {}

    // The rotation of the quaternion (x, y, z, w), normalised unless within
    // 0.00001 of unit length. A zero or non-finite quaternion gives the
    // identity. Always marks the matrix changed.
    void setRotate(double x, double y, double z, double w);
    void setMatrixChanged(bool changed) { mMatrixChanged = changed; }
    // Test and clear.
    bool isDiff();
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;

private:
    bool mMatrixChanged;
};

class CMatrix4x4Perspective : public CMatrix4x4Base {
public:
    CMatrix4x4Perspective() = default;
    CMatrix4x4Perspective(double ex, double ey, double p) { setPerspective(ex, ey, p); }

    // Central projection onto z = 0 from the eye (ex, ey, 1/p); a p that is
    // not positive, or whose reciprocal is 0, keeps the matrix.
    void setPerspective(double ex, double ey, double p);
    CMatrix4x4 operator*(const CMatrix4x4Base& b) const;
};
