/*
 * Inverts a 3x3 matrix by dividing its adjugate by its determinant. A singular input sets a flag
 * in the target instead of changing its entries, so callers check the flag after each inversion.
 */
#include "features/transform/MatrixF.h"

CMatrixF3x3& CMatrixF3x3::inverse(const CMatrixF3x3& m) {
    // The adjugate is held apart and the determinant taken before the first write, so m may be
    // this matrix. For the diagonal 2, 4, 5 the determinant is 40 and adj[0][0] is 20, giving 0.5.
    CMatrixF3x3 adj;
    adjoint(adj, m);
    const float det = det3x3(m);
    if (det == 0.0f) {
        setDeterminantWasZero(true);
        return *this;
    }
    setDeterminantWasZero(false);
    for (short r = 0; r < 3; ++r) {
        for (short c = 0; c < 3; ++c) {
            mRows[r][c] = adj[r][c] / det;
        }
    }
    return *this;
}

// The cofactors are stored already transposed. out must be a different matrix from in, which is
// still read after the first entries are written.
void CMatrixF3x3::adjoint(CMatrixF3x3& out, const CMatrixF3x3& in) {
    out[0][0] = det2x2(in[1][1], in[1][2], in[2][1], in[2][2]);
    out[0][1] = -det2x2(in[0][1], in[0][2], in[2][1], in[2][2]);
    out[0][2] = det2x2(in[0][1], in[0][2], in[1][1], in[1][2]);
    out[1][0] = -det2x2(in[1][0], in[1][2], in[2][0], in[2][2]);
    out[1][1] = det2x2(in[0][0], in[0][2], in[2][0], in[2][2]);
    out[1][2] = -det2x2(in[0][0], in[0][2], in[1][0], in[1][2]);
    out[2][0] = det2x2(in[1][0], in[1][1], in[2][0], in[2][1]);
    out[2][1] = -det2x2(in[0][0], in[0][1], in[2][0], in[2][1]);
    out[2][2] = det2x2(in[0][0], in[0][1], in[1][0], in[1][1]);
}

float CMatrixF3x3::det3x3(const CMatrixF3x3& m) {
    const float a = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]);
    const float b = m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]);
    const float c = m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const float ab = a - b;
    return ab + c;
}
