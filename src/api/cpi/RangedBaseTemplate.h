// The ranged value of the numeric types: clamps, or wraps when asked, into the
// range in force, and takes arithmetic with another ranged value through the
// most derived constraint.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "api/cpi/RangedCommonBase.h"

namespace ranged {

// The width a value type has in the parameter model: long and unsigned long
// are 32-bit values (the panels' Int32 and UInt32) whatever the host's long is.
template <class T>
struct Width {
    using type = T;
};
template <>
struct Width<long> {
    using type = int32_t;
};
template <>
struct Width<unsigned long> {
    using type = uint32_t;
};

// v reduced to the parameter model's width of T (modulo 2^32 for the 32-bit types).
template <class T>
inline T narrow(T v) {
    if constexpr (std::is_integral_v<T>) {
        using N = typename Width<T>::type;
        using U = std::make_unsigned_t<N>;
        return static_cast<T>(static_cast<N>(static_cast<U>(v)));
    } else {
        return v;
    }
}

// Arithmetic "in T": integer results wrap modulo the type's width instead of
// overflowing.
template <class T>
inline T add(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return narrow<T>(static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b))));
    } else {
        return a + b;
    }
}
template <class T>
inline T sub(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return narrow<T>(static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b))));
    } else {
        return a - b;
    }
}
template <class T>
inline T mul(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        using W = std::conditional_t<(sizeof(U) < sizeof(unsigned)), unsigned, U>;
        return narrow<T>(static_cast<T>(
            static_cast<U>(static_cast<W>(static_cast<U>(a)) * static_cast<W>(static_cast<U>(b)))));
    } else {
        return a * b;
    }
}

// A double converted to T, held within [lo, hi] so the conversion is defined.
template <class T>
inline T fromDouble(double d, T lo, T hi) {
    if (!(d > static_cast<double>(lo))) {
        return d == d ? lo : static_cast<T>(d);
    }
    if (!(d < static_cast<double>(hi))) {
        return hi;
    }
    return static_cast<T>(d);
}

}  // namespace ranged

template <class T, class S>
class CRangedBaseTemplate : public CRangedCommonBase<T, S> {
    using Base = CRangedCommonBase<T, S>;

public:
    explicit CRangedBaseTemplate(T v) : Base(v) {}
    CRangedBaseTemplate() : Base() {}
    CRangedBaseTemplate(const CRangedBaseTemplate& o) : Base(o) {
        this->mWrapAround = o.mWrapAround;
    }
    ~CRangedBaseTemplate() override = default;

    void setWrapAround(bool b) { this->mWrapAround = b; }
    bool isWrapAround() const { return this->mWrapAround; }

    T constrain(const T& v) override { return constrainToRange(v); }

    CRangedBaseTemplate& operator=(T v) {
        this->storeValue(this->constrain(v));
        ++this->mSetCount;
        return *this;
    }
    CRangedBaseTemplate& operator=(const CRangedBaseTemplate& o) {
        Base::operator=(o);
        this->mWrapAround = o.mWrapAround;
        return *this;
    }
    void copy(const CRangedBaseTemplate& o) {
        Base::copy(o);
        this->mWrapAround = o.mWrapAround;
    }

    // Only the operand's value is read; the result passes the most derived constraint.
    CRangedBaseTemplate& operator+=(const CRangedBaseTemplate& o) requires std::is_arithmetic_v<T> {
        return store(ranged::add(this->value(), o.value()));
    }
    CRangedBaseTemplate& operator-=(const CRangedBaseTemplate& o) requires std::is_arithmetic_v<T> {
        return store(ranged::sub(this->value(), o.value()));
    }
    CRangedBaseTemplate& operator*=(const CRangedBaseTemplate& o) requires std::is_arithmetic_v<T> {
        return store(ranged::mul(this->value(), o.value()));
    }
    bool operator>(const CRangedBaseTemplate& o) const requires std::is_arithmetic_v<T> {
        return this->value() > o.value();
    }

protected:
    // Wrap (when set) and clamp against the range in force; changes nothing.
    T constrainToRange(const T& in) const {
        if constexpr (!std::is_arithmetic_v<T>) {
            return in;
        } else {
            T v = in;
            const T lo = this->getMin();
            const T hi = this->getMax();
            if (this->mWrapAround && (v < lo || v > hi)) {
                double width = static_cast<double>(hi) - static_cast<double>(lo);
                if constexpr (std::is_integral_v<T>) {
                    width += 1.0;
                }
                // A range without a positive width cannot wrap; the clamp below still holds.
                if (width > 0.0) {
                    double rem = std::fmod(static_cast<double>(v) - static_cast<double>(lo), width);
                    if (rem < 0.0) {
                        rem += width;
                    }
                    v = ranged::fromDouble<T>(static_cast<double>(lo) + rem, lo, hi);
                }
            }
            if (v < lo) {
                return lo;
            }
            if (v > hi) {
                return hi;
            }
            return v;
        }
    }

private:
    CRangedBaseTemplate& store(T v) {
        this->storeValue(this->constrain(v));
        ++this->mSetCount;
        return *this;
    }
};
