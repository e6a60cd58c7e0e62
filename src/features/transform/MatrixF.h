// Single-precision 3x3 matrices (column vectors, as the 4x4 ones) with an
// inversion that tells its caller when the matrix was singular.
#pragma once

#include "api/cpi/VectorF.h"

class CMatrixF3x3Base {
public:
    CMatrixF3x3Base()
        : mRows{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
          mDeterminantWasZero(false) {}

    void setDeterminantWasZero(bool zero) { mDeterminantWasZero = zero; }
    // True when the last inverse into this matrix met a zero determinant and
    // left the entries as they were.
    bool invalidInverseResult() const { return mDeterminantWasZero; }

protected:
    CVectorF3 mRows[3];
    bool mDeterminantWasZero;
};

class CMatrixF3x3 : public CMatrixF3x3Base {
public:
    CVectorF3& operator[](short r) { return mRows[r]; }
    const CVectorF3& operator[](short r) const { return mRows[r]; }

    CVectorF3 operator*(const CVectorF3& v) const {
        return {mRows[0] % v, mRows[1] % v, mRows[2] % v};
    }

    // this = the inverse of m (m may be this); on a zero determinant the
    // entries stay and invalidInverseResult() answers true.
    CMatrixF3x3& inverse(const CMatrixF3x3& m);
    // out = the adjugate of in.
    static void adjoint(CMatrixF3x3& out, const CMatrixF3x3& in);
    static float det2x2(float a, float b, float c, float d) { return a * d - b * c; }
    static float det3x3(const CMatrixF3x3& m);
};
