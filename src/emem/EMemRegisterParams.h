// Parameters whose value is an E-MEM register number, and the per-register
// header values a level keeps for itself (sequence link and delay, effects
// dissolve, forced-duration scaler).
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemParams.h"
#include "ids/KfCellID.h"

// A panel parameter holding a register number (a level's current register).
// 1023 means no register; callers test the register ID.
class CParamEMemRegister : public CParamUInt16 {
public:
    CParamEMemRegister(unsigned short pid, eCPLWritability w, unsigned short def,
                       unsigned short lo, unsigned short hi)
        : CParamUInt16(pid, w, def, lo, hi, "") {}

    // A number that names no register gives the unspecified register, never
    // a register ID that would address storage out of its range.
    CEMemRegisterID getRegister() const { return CEMemRegisterID(getVal()); }
    operator unsigned long() const { return getVal(); }
    CParamEMemRegister& operator=(unsigned short v) {
        CParamUInt16::operator=(v);
        return *this;
    }
    CParamEMemRegister& operator=(const CParamEMemRegister& o) {
        CParamUInt16::operator=(o);
        return *this;
    }
};

// A header parameter whose per-register values are clamped into its range
// when a register file is read, as a panel or feature set already is: a
// value out of range is brought to the nearest bound, a non-number to the
// default.
template <class Base>
class CRegParamClampOnLoad : public Base {
public:
    typedef std::remove_cvref_t<decltype(std::declval<Base&>().getVal())> T;

    using Base::Base;
    using Base::operator=;

    T legalOrDefault(T v) override {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(v))
                return this->getDefault();
        }
        if (v < this->getMin())
            return this->getMin();
        if (v > this->getMax())
            return this->getMax();
        return v;
    }
};

// One register number per register (a level's next register of a sequence).
class CRegParamEMemRegister : public CRegParamClampOnLoad<CRegParamUInt16Hdr> {
    typedef CRegParamClampOnLoad<CRegParamUInt16Hdr> Base;

public:
    CRegParamEMemRegister(unsigned short pid, unsigned short def, unsigned short lo,
                          unsigned short hi)
        : Base(pid, kCPLWritable, def, lo, hi) {}
    CRegParamEMemRegister(unsigned short pid, const char* tag, unsigned short def)
        : Base(pid, kCPLWritable, def, 0, 65535, tag) {}

    CEMemRegisterID getRegister() const { return CEMemRegisterID(getVal()); }
    operator unsigned long() const { return getVal(); }
    CRegParamEMemRegister& operator=(unsigned short v) {
        Base::operator=(v);
        return *this;
    }
};

typedef CRegParamClampOnLoad<CRegSecFrames> CRegSecFramesClamped;
typedef CRegParamClampOnLoad<CRegParamFloatHdr> CRegParamFloatHdrClamped;

// The per-register values that belong to a level rather than to a feature,
// with their file tags. Each is bounded: a negative or huge delay would wrap
// the field at which the next register starts, a zero scaler would put every
// keyframe at time 0, and a next register outside 0-1023 names no register.
struct CEMemLevelRegParams {
    static constexpr unsigned short kNoRegister = CEMemRegisterID::kUnspecified;
    static constexpr float kSeqDelayMin = 0.0f;
    static constexpr float kSeqDelayMax = 1800.0f;
    static constexpr float kDissolveRateDefault = 1.0f;
    static constexpr float kDissolveRateMin = std::numeric_limits<float>::epsilon();
    static constexpr float kDissolveRateMax = 1800.0f;
    static constexpr float kForcedDurScalerMin = 0.001f;
    static constexpr float kForcedDurScalerMax = 1000.0f;
    static constexpr unsigned short kPidDissolveRate = 5022;

    CEMemLevelRegParams();

    CRegParamEMemRegister mSeqNextRegister;  // "Seq_Next_Register"
    CRegSecFramesClamped mSeqDelay;          // "Seq_Delay"
    CRegParamBoolHdr mEffDisOn;              // "Efx_Disolve_On"
    CRegSecFramesClamped mDissolveRate;      // CurrEffDisRate, "Disolve_Rate"
    CRegParamFloatHdrClamped mForcedDurScaler;  // "Forced_Dur_Scaler"
};
