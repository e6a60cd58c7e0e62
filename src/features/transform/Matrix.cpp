/*
 * Fills the fixed-form matrices and multiplies them. A matrix starts as the identity and the
 * setters leave the entries outside their form at 0 or 1, so the form products take those as given
 * without reading them. These products combine whole rows of the right-hand matrix and return a
 * new one, leaving both operands unchanged. tempMult is the general product for matrices of no
 * known form.
 */
#include "features/transform/Matrix.h"

#include <cmath>
#include <ostream>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The row a + s.b, column by column.
CVector4 addScaled(const CVector4& a, double s, const CVector4& b) {
    return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2], a[3] + s * b[3]};
}

// The row s.a + t.b.
CVector4 sumScaled(double s, const CVector4& a, double t, const CVector4& b) {
    return {s * a[0] + t * b[0], s * a[1] + t * b[1], s * a[2] + t * b[2], s * a[3] + t * b[3]};
}

// Rows 0 to 2 of the product of a 3x3 block form with b; row 3 of b kept.
CMatrix4x4 blockProduct(const CMatrix4x4Base& s, const CMatrix4x4Base& b) {
    CMatrix4x4 r;
    for (short i = 0; i < 3; ++i) {
        r[i] = addScaled(sumScaled(s[i][0], b[0], s[i][1], b[1]), s[i][2], b[2]);
    }
    r[3] = b[3];
    return r;
}

}  // namespace

// On a fixed-form matrix this also clears the diagonal ones that some products assume without
// reading, so call setIdent() before using it as a transform again.
void CMatrix4x4Base::zero() {
    for (CVector4& row : mRows) {
        row.zero();
    }
}

void CMatrix4x4Base::setIdent() {
    for (short r = 0; r < 4; ++r) {
        mRows[r].zero();
        mRows[r][r] = 1.0;
    }
}

// The sum goes into a separate matrix, so the result may be assigned back to a or b.
CMatrix4x4 tempMult(const CMatrix4x4Base& a, const CMatrix4x4Base& b) {
    CMatrix4x4 m;
    for (short r = 0; r < 4; ++r) {
        for (short c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (short i = 0; i < 4; ++i) {
                sum += a[r][i] * b[i][c];
            }
            m[r][c] = sum;
        }
    }
    return m;
}

std::ostream& operator<<(std::ostream& os, const CMatrix4x4Base& m) {
    for (short r = 0; r < 4; ++r) {
        os << m[r] << std::endl;
    }
    return os;
}

CMatrix4x4 CMatrix4x4::operator*(double s) const {
    CMatrix4x4 m;
    for (short r = 0; r < 4; ++r) {
        m[r] = mRows[r] * s;
    }
    return m;
}

CVector4 CMatrix4x4::operator*(const CVector4& v) const {
    return {mRows[0] % v, mRows[1] % v, mRows[2] % v, mRows[3] % v};
}

void CMatrix4x4::negateColumn(short c) {
    for (CVector4& row : mRows) {
        row[c] = -row[c];
    }
}

void CMatrix4x4Translate::setTranslate(double tx, double ty, double tz) {
    mRows[0][3] = tx;
    mRows[1][3] = ty;
    mRows[2][3] = tz;
}

// Negating the offsets gives the inverse, as the rest of the form is the identity.
CMatrix4x4Translate CMatrix4x4Translate::operator-() const {
    return CMatrix4x4Translate(-mRows[0][3], -mRows[1][3], -mRows[2][3]);
}

CMatrix4x4 CMatrix4x4Translate::operator*(const CMatrix4x4Base& b) const {
    CMatrix4x4 r;
    for (short i = 0; i < 3; ++i) {
        // Row 3 of b is weighted by the offset: with b's row 3 at 0 0 0 1, an offset of 2 turns a
        // translation of 5 in b into 7. A b with perspective in row 3 is handled too.
        r[i] = addScaled(b[i], mRows[i][3], b[3]);
    }
    r[3] = b[3];
    return r;
}

void CMatrix4x4Scale::setScale(double sx, double sy, double sz) {
    mRows[0][0] = sx;
    mRows[1][1] = sy;
    mRows[2][2] = sz;
}

CMatrix4x4 CMatrix4x4Scale::operator*(const CMatrix4x4Base& b) const {
    CMatrix4x4 r;
    for (short i = 0; i < 4; ++i) {
        // The fourth diagonal entry is 1, so row 3 comes through unscaled.
        r[i] = b[i] * mRows[i][i];
    }
    return r;
}

void CMatrix4x4SkewXY::setSkew(double kxy, double kyx) {
    mRows[0][1] = kxy;
    mRows[1][0] = kyx;
}

CMatrix4x4 CMatrix4x4SkewXY::operator*(const CMatrix4x4Base& b) const {
    CMatrix4x4 r(b);
    r[0] = addScaled(b[0], mRows[0][1], b[1]);
    // Uses b[0] and not r[0], which already holds the skewed row; otherwise the two skews would
    // compound.
    r[1] = addScaled(b[1], mRows[1][0], b[0]);
    return r;
}

// Builds one rotation for each axis and multiplies them in the order Y.X.Z. For example (0, 0,
// 0.25) gives g = pi/2, and the matrix takes the point (1, 0, 0) to (0, 1, 0) within rounding.
void CMatrix4x4Spin::setSpin(double x, double y, double z) {
    const double a = kTwoPi * x;
    const double b = kTwoPi * y;
    const double g = kTwoPi * z;
    CMatrix4x4 rx;
    rx[1][1] = std::cos(a);
    rx[1][2] = -std::sin(a);
    rx[2][1] = -rx[1][2];
    rx[2][2] = std::cos(a);
    CMatrix4x4 ry;
    ry[0][0] = std::cos(b);
    ry[0][2] = std::sin(b);
    ry[2][0] = -std::sin(b);
    ry[2][2] = std::cos(b);
    CMatrix4x4 rz;
    rz[0][0] = std::cos(g);
    rz[0][1] = -std::sin(g);
    rz[1][0] = std::sin(g);
    rz[1][1] = std::cos(g);
    const CMatrix4x4 m = tempMult(tempMult(ry, rx), rz);
    for (short r = 0; r < 3; ++r) {
        mRows[r] = m[r];
    }
}

CMatrix4x4 CMatrix4x4Spin::operator*(const CMatrix4x4Base& b) const {
    return blockProduct(*this, b);
}

void CMatrix4x4Rotate::setRotate(double x, double y, double z, double w) {
    // Set before the early return below, so a fall back to the identity also counts as a change.
    mMatrixChanged = true;
    double xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const double length = std::sqrt(ww + xx + yy + zz);
    // Nothing to normalise (a corrupt value): the identity, never NaN.
    if (!(length > 0.0) || !std::isfinite(length)) {
        for (short r = 0; r < 3; ++r) {
            for (short c = 0; c < 3; ++c) {
                mRows[r][c] = r == c ? 1.0 : 0.0;
            }
        }
        return;
    }
    // ww is not refreshed because the entries below use only xx, yy and zz from the squares. The
    // quaternion (0, 0, 2, 0) has length 2 and becomes (0, 0, 1, 0), giving the diagonal -1, -1,
    // 1: a half turn about Z.
    if (length >= 1.00001 || length <= 0.99999) {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
        xx = x * x;
        yy = y * y;
        zz = z * z;
    }
    const double xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;
    const auto twice = [](double v) { return v + v; };
    mRows[0][0] = 1.0 - twice(yy + zz);
    mRows[0][1] = twice(xy - zw);
    mRows[0][2] = twice(yw + xz);
    mRows[1][0] = twice(zw + xy);
    mRows[1][1] = 1.0 - twice(zz + xx);
    mRows[1][2] = twice(yz - xw);
    mRows[2][0] = twice(xz - yw);
    mRows[2][1] = twice(xw + yz);
    mRows[2][2] = 1.0 - twice(xx + yy);
}

bool CMatrix4x4Rotate::isDiff() {
    const bool changed = mMatrixChanged;
    mMatrixChanged = false;
    return changed;
}

CMatrix4x4 CMatrix4x4Rotate::operator*(const CMatrix4x4Base& b) const {
    return blockProduct(*this, b);
}

void CMatrix4x4Perspective::setPerspective(double ex, double ey, double p) {
    if (p <= 0.0) {
        return;
    }
    const double d = 1.0 / p;
    // Reached when p is infinite: the eye would then lie in the plane z = 0 and the divisions
    // below would fail.
    if (d == 0.0) {
        return;
    }
    const double g = std::sqrt(ex * ex + ey * ey + d * d);
    if (g <= 0.0) {
        return;
    }
    const double nx = ex / g, ny = ey / g, nd = d / g;
    const double gnd = g * nd;
    // Since nx / nd equals ex / d, this entry is -ex.p, and row 3 below gives w = 1 - p.z. With
    // the eye at ex = 1 and p = 0.5 (d = 2), the point (0, 0, 1) gets x = -0.5 and w = 0.5, so it
    // lands at x = -1, where the line from the eye through it meets z = 0.
    mRows[0][2] = -nx / nd;
    mRows[0][3] = (nx / nd) * 0.0;
    mRows[1][2] = -ny / nd;
    mRows[1][3] = (ny / nd) * 0.0;
    mRows[2][2] = -0.0 / gnd;
    mRows[2][3] = 0.0 / gnd + 0.0;
    mRows[3][2] = -1.0 / gnd;
    mRows[3][3] = 0.0 / gnd + 1.0;
}

CMatrix4x4 CMatrix4x4Perspective::operator*(const CMatrix4x4Base& b) const {
    CMatrix4x4 r;
    for (short i = 0; i < 2; ++i) {
        r[i] = addScaled(addScaled(b[i], mRows[i][2], b[2]), mRows[i][3], b[3]);
    }
    for (short i = 2; i < 4; ++i) {
        // Rows 2 and 3 have no x or y terms, so two rows of b are enough. While the matrix is
        // still the identity, this returns those rows of b unchanged.
        r[i] = sumScaled(mRows[i][2], b[2], mRows[i][3], b[3]);
    }
    return r;
}
