/*
 * Decides what value a parameter of type T takes when it is set, stepped, snapped, reset or
 * loaded, with storage supplied by the base model S. The message setters share one path: checkSet
 * may refuse, then the new value is worked out and fitted to the range, storeValue keeps it and
 * mSetCount goes up. Program-side values pass through constrain instead, which reports no result
 * code. The constrain methods compare against the stored value, so they must run before
 * storeValue. Quaternions have no order or range, so most methods answer for them in a separate
 * compile-time branch.
 */
#include "api/cpi/ParamBaseTemplate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>

#include "api/cpi/ParamServiceRqst.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace {

// Used with if constexpr, so code that orders or adds values is never instantiated for a
// quaternion, where it might not compile.
template <class T>
constexpr bool kIsQuat = std::is_same_v<T, CVectorQuat>;

// How a value type travels in set-data messages. The typed getters are read
// through a const view: only the float getter is non-const.
template <class T>
struct MsgIO;

template <>
struct MsgIO<short> {
    static constexpr eCPLDataType kStorage = kCplInt16;
    static constexpr unsigned long kSize = 2;
    static short read(CPISetData& m) { return std::as_const(m).getVal(short()); }
};
template <>
struct MsgIO<unsigned short> {
    static constexpr eCPLDataType kStorage = kCplUInt16;
    static constexpr unsigned long kSize = 2;
    static unsigned short read(CPISetData& m) { return std::as_const(m).getVal((unsigned short)0); }
};
template <>
struct MsgIO<long> {
    // long travels as 32 bits even on platforms where the type has 64, hence the fixed size of 4
    // and the narrowing on read. unsigned long is treated alike.
    static constexpr eCPLDataType kStorage = kCplInt32;
    static constexpr unsigned long kSize = 4;
    static long read(CPISetData& m) {
        return ranged::narrow<long>(std::as_const(m).getVal(long()));
    }
};
template <>
struct MsgIO<unsigned long> {
    static constexpr eCPLDataType kStorage = kCplUInt32;
    static constexpr unsigned long kSize = 4;
    static unsigned long read(CPISetData& m) {
        return ranged::narrow<unsigned long>(std::as_const(m).getVal((unsigned long)0));
    }
};
template <>
struct MsgIO<long long> {
    static constexpr eCPLDataType kStorage = kCplInt64;
    static constexpr unsigned long kSize = 8;
    static long long read(CPISetData& m) { return std::as_const(m).getVal((long long)0); }
};
template <>
struct MsgIO<float> {
    static constexpr eCPLDataType kStorage = kCplFloat;
    static constexpr unsigned long kSize = 4;
    static float read(CPISetData& m) { return m.getVal(0.0f); }
};
// Has no kStorage and no read, because setAbs and setRel return for quaternions before using them.
// Removing those early branches would stop the build here.
template <>
struct MsgIO<CVectorQuat> {
    static constexpr unsigned long kSize = 20;
};

// Diagnostic values print as single floats in the default format.
template <class T>
double shown(const T& v) {
    if constexpr (kIsQuat<T>) {
        return 0.0;
    } else {
        // Passing through float costs large integers their low digits: 16777217 is shown as
        // 16777216. Use it for printing only.
        return static_cast<double>(static_cast<float>(v));
    }
}

template <class T>
constexpr bool kSignedRelativeStep =
    std::is_same_v<T, unsigned short> || std::is_same_v<T, unsigned long>;

}  // namespace

template <class T, class S>
CParamBaseTemplate<T, S>::CParamBaseTemplate(unsigned short pid, eCPLWritability writability,
                                             T value, const char* tag)
    : Model(pid, writability, value, tag) {}

template <class T, class S>
CParamBaseTemplate<T, S>::CParamBaseTemplate(const CParamBaseTemplate& source) : Model(source) {}

template <class T, class S>
CParamBaseTemplate<T, S>::~CParamBaseTemplate() = default;

template <class T, class S>
CParamBaseTemplate<T, S>& CParamBaseTemplate<T, S>::operator=(const CParamBaseTemplate& source) {
    Model::operator=(source);
    return *this;
}

template <class T, class S>
CParamBaseTemplate<T, S>& CParamBaseTemplate<T, S>::operator=(T v) {
    this->assignValue(v);
    return *this;
}

template <class T, class S>
void CParamBaseTemplate<T, S>::copy(const CParamBaseTemplate& source) {
    this->copyModel(source);
}

// The size in a message, not sizeof(T): a long answers 4 on every platform.
template <class T, class S>
unsigned long CParamBaseTemplate<T, S>::getDataSize() const {
    return MsgIO<T>::kSize;
}

// For integers this counts the values with both ends included, so 0 to 359 gives 360. For floats
// it is the width, so 0.0 to 1.0 gives 1.0. wrapIntoRange uses it as the period.
template <class T, class S>
T CParamBaseTemplate<T, S>::getRange() const {
    if constexpr (kIsQuat<T>) {
        return CVectorQuat(0.0f, 0.0f, 0.0f, 1.0f);
    } else if constexpr (std::is_floating_point_v<T>) {
        return this->getMax() - this->getMin();
    } else {
        return ranged::add<T>(ranged::sub<T>(this->getMax(), this->getMin()), T(1));
    }
}

// Moves v into the range by whole periods. With short limits 0 to 359, 365 has offset 365 and
// remainder 5, giving 5; -10 has remainder -10, which plus 360 gives 350. Returns false with v
// unchanged when there is no usable period, and the callers' clamping then takes over.
template <class T, class S>
bool CParamBaseTemplate<T, S>::wrapIntoRange(T& v, bool offsetAsDouble) const {
    if constexpr (kIsQuat<T>) {
        return false;
    } else {
        const T r = getRange();
        const double rd = static_cast<double>(r);
        // A range count of 0 (a range over every value of T) or a bad range cannot wrap.
        if (!(rd > 0.0)) {
            return false;
        }
        const T lo = this->getMin();
        double offset;
        // constrain asks for the offset in double. CPLconstrain does not, and integer types other
        // than long long then take it as a 32-bit difference, unsigned for unsigned long and
        // signed for the others.
        if (offsetAsDouble || std::is_floating_point_v<T>) {
            offset = static_cast<double>(v) - static_cast<double>(lo);
        } else if constexpr (std::is_same_v<T, unsigned long>) {
            offset = static_cast<double>(static_cast<uint32_t>(v - lo));
        } else if constexpr (std::is_same_v<T, long long>) {
            offset = static_cast<double>(ranged::sub<T>(v, lo));
        } else {
            offset = static_cast<double>(
                static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v) - lo)));
        }
        const double d = std::fmod(offset, rd);
        // A float keeps its fraction; an integer offset is whole.
        const double whole = std::is_floating_point_v<T> ? d : std::trunc(d);
        T t = ranged::fromDouble<T>(whole, std::numeric_limits<T>::lowest(),
                                    std::numeric_limits<T>::max());
        // fmod keeps the sign of the offset, so a value below the minimum leaves a negative
        // remainder that needs one more period.
        if (d < 0.0) {
            t = ranged::add<T>(t, r);
        }
        v = ranged::add<T>(lo, t);
        return true;
    }
}

template <class T, class S>
T CParamBaseTemplate<T, S>::constrain(const T& in) {
    if constexpr (kIsQuat<T>) {
        float sum = in[0] * in[0];
        sum = sum + in[1] * in[1];
        sum = sum + in[2] * in[2];
        sum = sum + in[3] * in[3];
        // A quaternion is scaled to length 1: (0, 0, 0, 2) has sum 4 and length 2 and becomes (0,
        // 0, 0, 1). The tolerance below returns one that is already near unit length untouched, so
        // assigning it again does not alter it by rounding.
        const float len = static_cast<float>(std::sqrt(static_cast<double>(sum)));
        // Nothing to normalise (a corrupt file value): the identity, never NaN.
        if (len == 0.0f || !std::isfinite(len)) {
            return CVectorQuat();
        }
        if (len > 1.000003f || len < 0.999997f) {
            return CVectorQuat(in[0] / len, in[1] / len, in[2] / len, in[3] / len);
        }
        return in;
    } else {
        T v = in;
        const T lo = this->getMin();
        const T hi = this->getMax();
        // Wraps first when the parameter allows it, then clamps. The clamp also covers a wrap that
        // was not possible. With limits 0 to 359, 400 becomes 40 with wrap-around and 359 without.
        if (this->mWrapAround && (lo > v || v > hi)) {
            if (gCPIDisplayAssignments) {
                printf(" =wrap=\n");
            }
            wrapIntoRange(v, true);
        }
        if (lo > v) {
            v = lo;
        } else if (v > hi) {
            v = hi;
        }
        // Compared after fitting, so an out-of-range value that ends up equal to the stored one is
        // not counted as a change.
        if (v != this->value()) {
            this->countChange();
            if (gCPIDisplayAssignments) {
                printf("PID %u %g=>%g\n", static_cast<unsigned>(this->mPID), shown(this->value()),
                       shown(v));
            }
        }
        return v;
    }
}

// The message-side counterpart of constrain, which also reports the outcome. With short limits 0
// to 359 and wrap-around, 400 as an absolute set gives 359 and kCPLSetConstrained; as a
// non-absolute one it gives 40 and kCPLSetSuccess, because wrapping does not count as constrained.
template <class T, class S>
T CParamBaseTemplate<T, S>::CPLconstrain(const T& in, short& result, bool absolute) {
    if constexpr (kIsQuat<T>) {
        (void)result;
        (void)absolute;
        return in;
    } else {
        result = kCPLSetSuccess;
        T v = in;
        // A comparison lets NaN through: a value that is no number is
        // refused and the parameter keeps what it has.
        if constexpr (std::is_floating_point_v<T>) {
            // Infinities are refused too, not clamped to a limit. The caller then stores the old
            // value again, so the parameter is unaffected.
            if (!std::isfinite(v)) {
                result = kCPLSetConstrained;
                return this->value();
            }
        }
        const T lo = this->getMin();
        const T hi = this->getMax();
        // Absolute sets never wrap: a value beyond the range is clamped.
        if (this->mWrapAround && !absolute && (lo > v || v > hi)) {
            if (gCPIDisplaySetMessage) {
                printf("[wrap]");
            }
            wrapIntoRange(v, false);
        }
        if (lo > v) {
            if (gCPIDisplaySetMessage) {
                printf("[min] ");
            }
            result = kCPLSetConstrained;
            v = lo;
        } else if (v > hi) {
            if (gCPIDisplaySetMessage) {
                printf("[MAX] ");
            }
            result = kCPLSetConstrained;
            v = hi;
        }
        if (v != this->value()) {
            this->countChange();
        } else if (gCPIDisplaySetMessage) {
            printf("[Same] ");
        }
        if (gCPIDisplaySetMessage) {
            printf("PID %u->%g\n", static_cast<unsigned>(this->mPID), shown(v));
        }
        return v;
    }
}

// Turns a step into a new value. Unsigned short and unsigned long parameters with non-dual storage
// read the step as signed; the others add it in their own type and let CPLconstrain fit the sum.
template <class T, class S>
T CParamBaseTemplate<T, S>::CPLrelConstrain(const T& delta, short& result, bool absolute) {
    if constexpr (kIsQuat<T>) {
        (void)result;
        (void)absolute;
        return delta;
    } else if constexpr (kSignedRelativeStep<T> && std::is_same_v<S, CNonDualParam<T>>) {
        // The step is signed: a negative one arrives as its two's complement.
        result = kCPLSetSuccess;
        int64_t step;
        if constexpr (std::is_same_v<T, unsigned short>) {
            // An unsigned short step of 65533 is read as -3, so a value of 5 moves to 2.
            step = static_cast<int16_t>(delta);
        } else {
            step = static_cast<int32_t>(static_cast<uint32_t>(delta));
        }
        // In 64 bits the sum of a 32-bit value and a 32-bit step cannot overflow, and it can go
        // below zero, which the comparison with lo relies on.
        const int64_t s = static_cast<int64_t>(this->value()) + step;
        const int64_t lo = static_cast<int64_t>(this->getMin());
        const int64_t hi = static_cast<int64_t>(this->getMax());
        if (this->mWrapAround && !absolute && (s < lo || s > hi)) {
            if (gCPIDisplaySetMessage) {
                printf("[wrap]");
            }
            const T r = getRange();
            if (r != 0) {
                // With limits 0 to 9, a value of 2 and a step of -3, s is -1 and r is 10. The
                // remainder -1 is negative, so 10 is added and the result is 9.
                const double d = std::fmod(static_cast<double>(s - lo), static_cast<double>(r));
                int64_t v = static_cast<int64_t>(std::trunc(d));
                if (d < 0.0) {
                    v += static_cast<int64_t>(r);
                }
                return ranged::narrow<T>(static_cast<T>(v + lo));
            }
        }
        return CPLconstrain(ranged::narrow<T>(static_cast<T>(s)), result, absolute);
    } else {
        result = kCPLSetSuccess;
        return CPLconstrain(ranged::add<T>(this->value(), delta), result, absolute);
    }
}

// checkSet comes before the message is read, so a refused set changes neither the value nor
// mSetCount. A constrained one is still stored and counted, as is one that repeats the current
// value.
template <class T, class S>
short CParamBaseTemplate<T, S>::setAbs(CPISetData& msg) {
    if constexpr (kIsQuat<T>) {
        (void)msg;
        return kCPLSetUnsupported;
    } else {
        if (const short refused = CParam::checkSet(this->mCPLWritability, "setAbs", this->mPID, msg,
                                                   MsgIO<T>::kStorage);
            refused != kCPLSetSuccess) {
            return refused;
        }
        const T v = MsgIO<T>::read(msg);
        short result = kCPLSetSuccess;
        this->storeValue(CPLconstrain(v, result, true));
        ++this->mSetCount;
        return result;
    }
}

template <class T, class S>
short CParamBaseTemplate<T, S>::setRel(CPISetData& msg) {
    if constexpr (kIsQuat<T>) {
        (void)msg;
        return kCPLSetUnsupported;
    } else {
        if (const short refused = CParam::checkSet(this->mCPLWritability, "setRel", this->mPID, msg,
                                                   MsgIO<T>::kStorage);
            refused != kCPLSetSuccess) {
            return refused;
        }
        const T delta = MsgIO<T>::read(msg);
        short result = kCPLSetSuccess;
        // Passing false for absolute is what allows a step beyond a limit to wrap.
        this->storeValue(CPLrelConstrain(delta, result, false));
        ++this->mSetCount;
        return result;
    }
}

template <class T, class S>
short CParamBaseTemplate<T, S>::setDetent(CPISetData& msg) {
    if constexpr (kIsQuat<T>) {
        (void)msg;
        return kCPLSetUnsupported;
    } else {
        // The form of checkSet without a message is used here because a detent takes no value from
        // it.
        if (const short refused = CParam::checkSet(this->mCPLWritability, "setDetent");
            refused != kCPLSetSuccess) {
            return refused;
        }
        const float step = getDetentStep();
        if (step == 0.0f) {
            return this->setToFactoryDefault(msg);
        }
        // The nearest multiple of the step, halves away from zero, kept inside the range.
        const float x = static_cast<float>(this->value());
        // Half a step is added away from zero and the quotient truncated. With a step of 0.5, 1.3
        // gives 3.1, then 3, then 1.5; -1.3 gives -1.5.
        const float q = x >= 0.0f ? (x + step / 2.0f) / step : (x - step / 2.0f) / step;
        const float r = std::trunc(q) * step;
        const T lo = this->getMin();
        const T hi = this->getMax();
        short result = kCPLSetSuccess;
        T v;
        // The limits are tested in double before r is converted to T, since converting a float
        // that does not fit an integer type is undefined. The nearest multiple can lie outside the
        // range: with maximum 10 and step 4, a value of 10 rounds to 12 and is put back to 10 as
        // constrained. The negated test sends NaN to the minimum.
        if (!(static_cast<double>(r) >= static_cast<double>(lo))) {
            v = lo;
            result = kCPLSetConstrained;
        } else if (static_cast<double>(r) > static_cast<double>(hi)) {
            v = hi;
            result = kCPLSetConstrained;
        } else if constexpr (std::is_floating_point_v<T>) {
            v = r;
        } else {
            v = static_cast<T>(std::trunc(static_cast<double>(r)));
        }
        this->storeValue(v);
        ++this->mSetCount;
        return result;
    }
}

template <class T, class S>
short CParamBaseTemplate<T, S>::setToFactoryDefault(CPISetData& msg) {
    (void)msg;
    if constexpr (kIsQuat<T>) {
        return kCPLSetUnsupported;
    } else {
        if (const short refused = CParam::checkSet(this->mCPLWritability, "setToFactoryDefault");
            refused != kCPLSetSuccess) {
            return refused;
        }
        // The default is fitted like any other value, so one outside the current limits is stored
        // wrapped or clamped, and a clamped one is reported as constrained.
        short result = kCPLSetSuccess;
        // Not absolute, so a wrap-around parameter may wrap.
        this->storeValue(CPLconstrain(this->getFactoryDefault(), result, false));
        ++this->mSetCount;
        return result;
    }
}

template <class T, class S>
short CParamBaseTemplate<T, S>::setToggle(CPISetData& msg) {
    (void)msg;
    if constexpr (kIsQuat<T>) {
        return kCPLSetUnsupported;
    } else {
        // Numeric parameters have no toggle. refuseToggle supplies the code to return, and nothing
        // is stored or counted here.
        return CParam::refuseToggle(this->mCPLWritability);
    }
}

// A quaternion leaves the message as it came.
template <class T, class S>
void CParamBaseTemplate<T, S>::getValue(CPISetData& msg) const {
    if constexpr (kIsQuat<T>) {
        (void)msg;
    } else {
        msg.setVal(this->value());
    }
}

template <class T, class S>
int CParamBaseTemplate<T, S>::isDifferent(CParamServiceRqst& rqst, int force) const {
    if constexpr (kIsQuat<T>) {
        (void)rqst;
        (void)force;
        return 0;
    } else {
        // The request itself decides from the value, the change count and the force flag. On 0
        // this method writes neither type nor value into it.
        if (!rqst.isDifferent(this->value(), this->getCPLChangeCount(), force)) {
            return 0;
        }
        rqst.setDataType(this->mDataType);
        return rqst.setVal(this->value());
    }
}

template <class T, class S>
void CParamBaseTemplate<T, S>::setValWithNoModAll(T v) {
    // constrain must finish first: it compares the new value with the stored one to count the
    // change.
    this->storeValue(this->constrain(v));
}

// Checks a value without storing it. Unlike constrain, it replaces an illegal value by the default
// and not by the nearest limit: with limits 0 to 10 and default 5, 12 becomes 5.
template <class T, class S>
T CParamBaseTemplate<T, S>::legalOrDefault(T v) {
    if constexpr (kIsQuat<T>) {
        return v;
    } else {
        // Both comparisons are false for NaN, which would pass as legal; the isfinite test for
        // floating types rejects it.
        bool legal = !(this->getMin() > v || v > this->getMax());
        if constexpr (std::is_floating_point_v<T>) {
            legal = legal && std::isfinite(v);
        }
        if (legal) {
            return v;
        }
        const T r = this->getDefault();
        if (r != v) {
            printf("PID %u Outranger %g->%g\n", static_cast<unsigned>(this->mPID), shown(v),
                   shown(r));
        }
        return r;
    }
}

// The method bodies exist in this file alone, so each pair of value type and storage in use needs
// a line here, or its users will not link. A new value type also needs its own MsgIO.
template class CParamBaseTemplate<float, CNonDualParam<float>>;
template class CParamBaseTemplate<float, CDualParam<float>>;
template class CParamBaseTemplate<short, CNonDualParam<short>>;
template class CParamBaseTemplate<short, CDualParam<short>>;
template class CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>;
template class CParamBaseTemplate<unsigned short, CDualParam<unsigned short>>;
template class CParamBaseTemplate<long, CNonDualParam<long>>;
template class CParamBaseTemplate<long, CDualParam<long>>;
template class CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>;
template class CParamBaseTemplate<unsigned long, CDualParam<unsigned long>>;
template class CParamBaseTemplate<long long, CNonDualParam<long long>>;
template class CParamBaseTemplate<long long, CDualParam<long long>>;
template class CParamBaseTemplate<CVectorQuat, CNonDualParam<CVectorQuat>>;
