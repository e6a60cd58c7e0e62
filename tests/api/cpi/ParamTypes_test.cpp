/*
 * Checks the concrete CPI parameter types from three sides: what a panel set does to them, what
 * type and size they report, and when they have something new to issue. Panel sets run from a
 * table: a row builds its parameter, fills a CPISetData message, sends it through dispatch, and
 * has its value, result code and two counter deltas compared. Probe hides the concrete type so
 * that one loop can serve the whole table. The issue tests wrap a request in IssueBuf and ask the
 * same parameter repeatedly, because an answer depends on what was issued before.
 */
#include "api/cpi/ParamTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "api/cpi/ParamServiceRqst.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_types_test {

namespace {

// Many parameters are built with this one PID, some of them alive at once in the same array, so
// the constructors have to accept a repeated PID. The trace test expects it printed as 4015.
constexpr unsigned short kPid = kPIDKeyerOpacity;

// A parameter of any concrete type seen through what the table checks.
struct Probe {
    // Rows own their parameter as unique_ptr<Probe>, which deletes a ProbeOf<P> through this base,
    // so the destructor has to be virtual.
    virtual ~Probe() = default;
    virtual CParam& param() = 0;
    virtual std::string value() const = 0;
    virtual uint32_t setCount() const = 0;
    virtual unsigned short changeCount() const = 0;
};

// Turns a value into text so that one expected column serves numbers, booleans and strings. The
// constexpr branches are needed because casting a std::string to double would not compile.
template <class V>
std::string shownValue(const V& v) {
    char buf[40];
    if constexpr (std::is_same_v<V, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<V, CBoolean>) {
        return static_cast<bool>(v) ? "true" : "false";
    } else {
        // Nine significant digits are enough to tell any two floats apart, which is why 9.8f is
        // expected as 9.80000019. Integers print plainly up to nine digits; 1000000000 would come
        // out as 1e+09, so the integer rows expect smaller numbers.
        snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        return buf;
    }
}

// Holds the concrete parameter by value and forwards Probe's questions to it. The constructor
// copies its arguments and passes them on as lvalues, so a literal such as "" arrives as a const
// char pointer.
template <class P>
struct ProbeOf : Probe {
    template <class... A>
    explicit ProbeOf(A... args) : p(args...) {}
    CParam& param() override { return p; }
    std::string value() const override { return shownValue(p.hcGetVal()); }
    uint32_t setCount() const override { return p.getSetCount(); }
    unsigned short changeCount() const override { return p.getCPLChangeCount(); }
    // Setup lambdas reach this as p->p for calls that need the concrete type, such as
    // setWrapAround, set2Selected and plain assignment.
    P p;
};

// Returns the concrete ProbeOf<P> rather than Probe so that a setup lambda can still touch p; the
// pointer converts to unique_ptr<Probe> when SetCase::make hands it out.
template <class P, class... A>
std::unique_ptr<ProbeOf<P>> make(A... args) {
    return std::make_unique<ProbeOf<P>>(args...);
}

// Messages: the value with its own type code, or none.
using Fill = std::function<void(CPISetData&)>;
// The declared parameter type picks the setVal overload, so i16(1) and u16(1) carry the same
// number under different type codes. The value is captured by copy because the filler runs long
// after this function has returned.
Fill i16(short v) {
    return [v](CPISetData& m) { m.setVal(v); };
}
Fill u16(unsigned short v) {
    return [v](CPISetData& m) { m.setVal(v); };
}
Fill u32(unsigned long v) {
    return [v](CPISetData& m) { m.setVal(v); };
}
Fill f32(float v) {
    return [v](CPISetData& m) { m.setVal(v); };
}
Fill boolean(bool v) {
    return [v](CPISetData& m) { m.setVal(v); };
}
// The lambda keeps the pointer, not the text, until the fill runs; callers pass literals, which
// last for the whole program.
Fill text(const char* v) {
    // The std::string is built explicitly because a char pointer converts to bool in preference to
    // std::string, and setVal is called with both types here.
    return [v](CPISetData& m) { m.setVal(std::string(v)); };
}
// Leaves the message without a value. That is enough for detent and default sets, while an Int16
// relative set or a String absolute set answers kCPLSetUnsupported.
Fill none() {
    return [](CPISetData&) {};
}

// Calls the setter that belongs to the message type. The type is also given to the CPISetData
// constructor, so the caller has to use the same one in both places.
short dispatch(CParam& p, eCpl2SetType type, CPISetData& m) {
    switch (type) {
        case kCpl2Absolute:
            return p.setAbs(m);
        case kCpl2Relative:
            return p.setRel(m);
        case kCpl2Detent:
            return p.setDetent(m);
        // Both default types end in the same setter; the "Int16 TMG default" row covers the
        // second, bringing a 1 back to 2.
        case kCpl2Default:
        case kCpl2TMGDefault:
            return p.setToFactoryDefault(m);
        case kCpl2Toggle:
            return p.setToggle(m);
        default:
            // A type without a setter here leaves the parameter untouched.
            return -1;
    }
}

// One panel set and its expected outcome. The loop builds the parameter anew through make, so rows
// do not affect each other and their order is free.
struct SetCase {
    const char* name;
    std::function<std::unique_ptr<Probe>()> make;
    eCpl2SetType type;
    Fill fill;
    const char* value;  // after the set
    short result;
    // An accepted set counts once even when it is clamped or leaves the value where it was.
    // Unsupported and read-only rows expect 0.
    uint32_t setDelta;
    // Normally 1 when the value moves and 0 when it does not: Int16 at 3 plus 1 clamps back to 3
    // and counts nothing. Bool sets, floats snapped to a step and the wrapping UInt16 row expect 0
    // although their value moves.
    unsigned short changeDelta;
};

// Rows that name neither constant get a writable parameter, as DataTypesSizesAndDetentSteps
// checks. CParamStateSetCount is given RW explicitly wherever it is built here.
const eCPLWritability RO = kCPLReadOnly;
const eCPLWritability RW = kCPLWritable;

// Some rows rest on bit patterns. 0xFFFF sent to an Int16 reads as -1, so 2 becomes 1. For UInt32,
// 0xFFFFFFFF is -1 and takes 500 to 499, but 0x0001FFFF is 131071 and clamps at 1000, so the low
// 16 bits alone must not decide the sign. A UInt32 step below zero ends at the maximum, not the
// minimum: 1 plus 0xFFFFFFFD (-3) is 4294967294 unsigned, clamped to 1000.
const SetCase kSetCases[] = {
    // CParamInt16: clamps, never wraps.
    {"Int16 abs inside", [] { return make<CParamInt16>(kPid, 3, 0, 3, ""); }, kCpl2Absolute, i16(2),
     "2", kCPLSetSuccess, 1, 1},
    {"Int16 abs above", [] { return make<CParamInt16>(kPid, 1, 0, 3, ""); }, kCpl2Absolute, i16(9),
     "3", kCPLSetConstrained, 1, 1},
    {"Int16 abs same", [] { return make<CParamInt16>(kPid, 3, 0, 3, ""); }, kCpl2Absolute, i16(3),
     "3", kCPLSetSuccess, 1, 0},
    {"Int16 rel past max", [] { return make<CParamInt16>(kPid, 3, 0, 3, ""); }, kCpl2Relative,
     i16(1), "3", kCPLSetConstrained, 1, 0},
    {"Int16 rel down", [] { return make<CParamInt16>(kPid, 3, 0, 3, ""); }, kCpl2Relative, i16(-2),
     "1", kCPLSetSuccess, 1, 1},
    {"Int16 detent is factory default",
     [] {
         // The value is moved to 0 first so that the return to the default 2 is visible and counts
         // as a change.
         auto p = make<CParamInt16>(kPid, 2, 0, 3, "");
         p->p.setValWithoutConstraint(0);
         return p;
     },
     kCpl2Detent, none(), "2", kCPLSetSuccess, 1, 1},
    {"Int16 TMG default",
     [] {
         auto p = make<CParamInt16>(kPid, 2, 0, 3, "");
         p->p.setValWithoutConstraint(1);
         return p;
     },
     kCpl2TMGDefault, none(), "2", kCPLSetSuccess, 1, 1},
    {"Int16 toggle unsupported", [] { return make<CParamInt16>(kPid, 2, 0, 3, ""); }, kCpl2Toggle,
     none(), "2", kCPLSetUnsupported, 0, 0},
    {"Int16 float value refused", [] { return make<CParamInt16>(kPid, 2, 0, 3, ""); },
     kCpl2Absolute, f32(1.0f), "2", kCPLSetUnsupported, 0, 0},
    {"Int16 no type code refused", [] { return make<CParamInt16>(kPid, 2, 0, 3, ""); },
     kCpl2Relative, none(), "2", kCPLSetUnsupported, 0, 0},
    {"Int16 same-width twin accepted", [] { return make<CParamInt16>(kPid, 2, -5, 5, ""); },
     kCpl2Relative, u16(0xFFFF), "1", kCPLSetSuccess, 1, 1},
    {"Int16 read-only abs", [] { return make<CParamInt16>(kPid, RO, 2, 0, 3, ""); }, kCpl2Absolute,
     i16(1), "2", kCPLSetReadOnly, 0, 0},
    {"Int16 read-only rel", [] { return make<CParamInt16>(kPid, RO, 2, 0, 3, ""); }, kCpl2Relative,
     i16(1), "2", kCPLSetReadOnly, 0, 0},
    {"Int16 read-only detent", [] { return make<CParamInt16>(kPid, RO, 2, 0, 3, ""); }, kCpl2Detent,
     none(), "2", kCPLSetReadOnly, 0, 0},
    {"Int16 read-only default", [] { return make<CParamInt16>(kPid, RO, 2, 0, 3, ""); },
     kCpl2Default, none(), "2", kCPLSetReadOnly, 0, 0},
    {"Int16 read-only toggle", [] { return make<CParamInt16>(kPid, RO, 2, 0, 3, ""); }, kCpl2Toggle,
     none(), "2", kCPLSetReadOnly, 0, 0},

    // CParamState: relative steps wrap, absolute sets clamp.
    {"State rel wraps up", [] { return make<CParamState>(kPid, 3, 0, 3, ""); }, kCpl2Relative,
     i16(1), "0", kCPLSetSuccess, 1, 1},
    {"State rel wraps down", [] { return make<CParamState>(kPid, 0, 0, 3, ""); }, kCpl2Relative,
     i16(-1), "3", kCPLSetSuccess, 1, 1},
    {"State rel wraps to same", [] { return make<CParamState>(kPid, 3, 0, 3, ""); }, kCpl2Relative,
     i16(-4), "3", kCPLSetSuccess, 1, 0},
    {"State 1..8 +1 from 8", [] { return make<CParamState>(kPid, 8, 1, 8, ""); }, kCpl2Relative,
     i16(1), "1", kCPLSetSuccess, 1, 1},
    {"State 1..8 -1 from 1", [] { return make<CParamState>(kPid, 1, 1, 8, ""); }, kCpl2Relative,
     i16(-1), "8", kCPLSetSuccess, 1, 1},
    {"State abs clamps", [] { return make<CParamState>(kPid, 1, 0, 3, ""); }, kCpl2Absolute, i16(5),
     "3", kCPLSetConstrained, 1, 1},
    {"State default wraps",
     [] {
         // The range 0 to 3 holds four values, so 5 wraps to 5 - 4 = 1. The parameter already
         // stands at 1, so the set counts but no change does, and wrapping answers success rather
         // than constrained.
         auto p = make<CParamState>(kPid, 1, 0, 3, "");
         p->p.setFactoryDefault(5);  // no clamp here; the panel default wraps it
         return p;
     },
     kCpl2Default, none(), "1", kCPLSetSuccess, 1, 0},
    {"CountedState rel wraps", [] { return make<CParamCountedState>(kPid, 3, 0, 3, ""); },
     kCpl2Relative, i16(2), "1", kCPLSetSuccess, 1, 1},
    {"StateSetCount abs", [] { return make<CParamStateSetCount>(kPid, RW, 0, 0, 3, ""); },
     kCpl2Absolute, i16(2), "2", kCPLSetSuccess, 1, 1},

    // CParamUInt16: a negative step arrives as its two's complement.
    {"UInt16 rel -1 clamps", [] { return make<CParamUInt16>(kPid, 0, 0, 9, ""); }, kCpl2Relative,
     u16(65535), "9", kCPLSetConstrained, 1, 1},
    {"UInt16 wrap rel -1",
     [] {
         // With wrapping on, 65535 has to be taken as -1, which steps 0 back to 9; reduced as a
         // plain number modulo ten it would give 5. The row without wrapping also ends at 9, but
         // by clamping, and so answers constrained.
         auto p = make<CParamUInt16>(kPid, 0, 0, 9, "");
         p->p.setWrapAround(true);
         return p;
     },
     kCpl2Relative, u16(65535), "9", kCPLSetSuccess, 1, 0},
    {"UInt16 abs", [] { return make<CParamUInt16>(kPid, 0, 0, 9, ""); }, kCpl2Absolute, u16(7), "7",
     kCPLSetSuccess, 1, 1},
    {"UInt16SetCount rel", [] { return make<CParamUInt16SetCount>(kPid, 5, 0, 9, ""); },
     kCpl2Relative, u16(2), "7", kCPLSetSuccess, 1, 1},

    // CParamUInt32: the relative step is a signed 32-bit number.
    {"UInt32 rel -1", [] { return make<CParamUInt32>(kPid, 500ul, 0ul, 1000ul, ""); },
     kCpl2Relative, u32(0xFFFFFFFFul), "499", kCPLSetSuccess, 1, 1},
    {"UInt32 rel beyond 16 bits",
     [] { return make<CParamUInt32>(kPid, 10ul, 0ul, 0xFFFFFFFFul, ""); }, kCpl2Relative,
     u32(70000ul), "70010", kCPLSetSuccess, 1, 1},
    {"UInt32 rel low bits all ones",
     [] { return make<CParamUInt32>(kPid, 500ul, 0ul, 1000ul, ""); }, kCpl2Relative,
     u32(0x0001FFFFul), "1000", kCPLSetConstrained, 1, 1},
    {"UInt32 rel below zero", [] { return make<CParamUInt32>(kPid, 1ul, 0ul, 1000ul, ""); },
     kCpl2Relative, u32(0xFFFFFFFDul), "1000", kCPLSetConstrained, 1, 1},
    {"UInt32 abs", [] { return make<CParamUInt32>(kPid, 1ul, 0ul, 1000ul, ""); }, kCpl2Absolute,
     u32(4000000000ul), "1000", kCPLSetConstrained, 1, 1},

    // CParamFloat: detent to the step, kept inside the range.
    {"Float detent up",
     [] {
         // 1.3 / 0.5 is 2.6 steps, which rounds to 3 and gives 1.5. The default of 0 differs from
         // that, so the row also tells snapping from restoring the default.
         auto p = make<CParamFloat>(kPid, 0.0f, -10.0f, 10.0f, 0.5f, "");
         p->p.setValWithoutConstraint(1.3f);
         return p;
     },
     kCpl2Detent, none(), "1.5", kCPLSetSuccess, 1, 0},
    {"Float detent negative",
     [] {
         // -1.3 is -2.6 steps and has to round to -3, giving -1.5. Adding a half and truncating
         // would give -2 steps, or -1, so negative values need rounding away from zero.
         auto p = make<CParamFloat>(kPid, 0.0f, -10.0f, 10.0f, 0.5f, "");
         p->p.setValWithoutConstraint(-1.3f);
         return p;
     },
     kCpl2Detent, none(), "-1.5", kCPLSetSuccess, 1, 0},
    {"Float detent stays in range",
     [] {
         // 9.8 is 19.6 steps; the nearest, 20, would be 10 and above the maximum. The value stays
         // at 9.8 and the result is constrained.
         auto p = make<CParamFloat>(kPid, 0.0f, 0.0f, 9.8f, 0.5f, "");
         p->p = 9.8f;
         return p;
     },
     kCpl2Detent, none(), "9.80000019", kCPLSetConstrained, 1, 0},
    {"Float abs above", [] { return make<CParamFloat>(kPid, 1.0f, 0.0f, 10.0f, 0.5f, ""); },
     kCpl2Absolute, f32(12.0f), "10", kCPLSetConstrained, 1, 1},
    {"Float rel", [] { return make<CParamFloat>(kPid, 1.0f, 0.0f, 10.0f, 0.5f, ""); },
     kCpl2Relative, f32(0.25f), "1.25", kCPLSetSuccess, 1, 1},
    {"Float UInt16 value refused",
     [] { return make<CParamFloat>(kPid, 1.0f, 0.0f, 10.0f, 0.5f, ""); }, kCpl2Absolute, u16(3),
     "1", kCPLSetUnsupported, 0, 0},

    // Unit floats.
    {"Clock default",
     [] {
         auto p = make<CParamClock>(kPid, 30.0f, 0.0f, 999.0f, "");
         p->p = 5.0f;
         return p;
     },
     kCpl2Default, none(), "30", kCPLSetSuccess, 1, 1},
    {"Degree rel past 360", [] { return make<CParamDegree>(kPid, 350.0f, 0.0f, 360.0f, ""); },
     kCpl2Relative, f32(20.0f), "10", kCPLSetSuccess, 1, 1},
    {"Degree rel below 0", [] { return make<CParamDegree>(kPid, 10.0f, 0.0f, 360.0f, ""); },
     kCpl2Relative, f32(-20.0f), "350", kCPLSetSuccess, 1, 1},
    {"Degree rel onto 360", [] { return make<CParamDegree>(kPid, 340.0f, 0.0f, 360.0f, ""); },
     kCpl2Relative, f32(20.0f), "360", kCPLSetSuccess, 1, 1},
    {"Degree abs clamps", [] { return make<CParamDegree>(kPid, 10.0f, 0.0f, 360.0f, ""); },
     kCpl2Absolute, f32(370.0f), "360", kCPLSetConstrained, 1, 1},
    {"Degree rel wraps keeping the fraction",
     [] { return make<CParamDegree>(kPid, 170.0f, -180.0f, 180.0f, ""); }, kCpl2Relative,
     f32(29.5f), "-160.5", kCPLSetSuccess, 1, 1},
    {"Degree rel below wraps keeping the fraction",
     [] { return make<CParamDegree>(kPid, -170.0f, -180.0f, 180.0f, ""); }, kCpl2Relative,
     f32(-20.25f), "169.75", kCPLSetSuccess, 1, 1},
    {"Percent detent is default",
     [] {
         // CParamPercent is built without a step, so a detent takes 20 back to the default 50 and,
         // unlike a snap to a step, counts a change.
         auto p = make<CParamPercent>(kPid, 50.0f, 0.0f, 100.0f, "");
         p->p = 20.0f;
         return p;
     },
     kCpl2Detent, none(), "50", kCPLSetSuccess, 1, 1},
    {"Percent read-only abs", [] { return make<CParamPercent>(kPid, RO, 50.0f, 0.0f, 100.0f, ""); },
     kCpl2Absolute, f32(10.0f), "50", kCPLSetReadOnly, 0, 0},
    {"ScreenUnit detent",
     [] {
         // 0.3 / 0.25 is 1.2 steps, which rounds to 1 and gives 0.25. The huge range keeps
         // clamping out of the picture.
         auto p = make<CParamScreenUnit>(kPid, 0.0f, -1e30f, 1e30f, 0.25f, "");
         p->p = 0.3f;
         return p;
     },
     kCpl2Detent, none(), "0.25", kCPLSetSuccess, 1, 0},
    {"SPercent abs below", [] { return make<CParamSPercent>(kPid, 0.0f, -100.0f, 100.0f, ""); },
     kCpl2Absolute, f32(-150.0f), "-100", kCPLSetConstrained, 1, 1},

    // Dual ranges: set 1 in force after construction.
    {"DualPercent abs set 1",
     [] { return make<CDualParamPercent>(kPid, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, ""); },
     kCpl2Absolute, f32(1.5f), "1.5", kCPLSetSuccess, 1, 1},
    {"DualPercent abs set 2",
     [] {
         // The arguments are the two defaults, 1 and 0.5, then the range 0 to 2 for set 1 and 0 to
         // 1 for set 2. With set 2 selected, 1.5 clamps to 1, where the value already stood, so no
         // change is counted.
         auto p = make<CDualParamPercent>(kPid, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
         p->p.set2Selected(true);
         return p;
     },
     kCpl2Absolute, f32(1.5f), "1", kCPLSetConstrained, 1, 0},
    {"DualScreenUnit detent set 2",
     [] {
         // A detent restores the default of the selected set, here 0.5 instead of 1, because this
         // type has a detent step of 0.
         auto p = make<CDualParamScreenUnit>(kPid, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
         p->p.set2Selected(true);
         return p;
     },
     kCpl2Detent, none(), "0.5", kCPLSetSuccess, 1, 1},
    {"DualScreenUnit default set 1",
     [] {
         // Set 2 is not selected, so 0.25 goes back to 1 and not to 0.5.
         auto p = make<CDualParamScreenUnit>(kPid, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
         p->p = 0.25f;
         return p;
     },
     kCpl2Default, none(), "1", kCPLSetSuccess, 1, 1},

    // CParamBool: the panel constraint counts no change.
    {"Bool abs true", [] { return make<CParamBool>(kPid, kbFALSE, ""); }, kCpl2Absolute,
     boolean(true), "true", kCPLSetSuccess, 1, 0},
    {"Bool detent is default",
     [] {
         // The detent turns false into true without counting a change, whereas the assignment in
         // this setup does count one.
         auto p = make<CParamBool>(kPid, kbTRUE, "");
         p->p = false;
         return p;
     },
     kCpl2Detent, none(), "true", kCPLSetSuccess, 1, 0},
    {"Bool rel unsupported", [] { return make<CParamBool>(kPid, kbFALSE, ""); }, kCpl2Relative,
     boolean(true), "false", kCPLSetUnsupported, 0, 0},
    {"Bool toggle unsupported", [] { return make<CParamBool>(kPid, kbFALSE, ""); }, kCpl2Toggle,
     none(), "false", kCPLSetUnsupported, 0, 0},
    {"Bool Int16 value refused", [] { return make<CParamBool>(kPid, kbFALSE, ""); }, kCpl2Absolute,
     i16(1), "false", kCPLSetUnsupported, 0, 0},
    {"Bool read-only abs", [] { return make<CParamBool>(kPid, RO, kbFALSE, ""); }, kCpl2Absolute,
     boolean(true), "false", kCPLSetReadOnly, 0, 0},
    {"Bool read-only default", [] { return make<CParamBool>(kPid, RO, kbFALSE, ""); }, kCpl2Default,
     none(), "false", kCPLSetReadOnly, 0, 0},
    {"Bool read-only rel", [] { return make<CParamBool>(kPid, RO, kbFALSE, ""); }, kCpl2Relative,
     boolean(true), "false", kCPLSetReadOnly, 0, 0},
    {"Bool read-only detent", [] { return make<CParamBool>(kPid, RO, kbFALSE, ""); }, kCpl2Detent,
     none(), "false", kCPLSetReadOnly, 0, 0},

    // CParamString: the text constraint counts real changes.
    {"String abs new", [] { return make<CParamString>(kPid, std::string("a"), ""); }, kCpl2Absolute,
     text("abc"), "abc", kCPLSetSuccess, 1, 1},
    {"String abs same", [] { return make<CParamString>(kPid, std::string("a"), ""); },
     kCpl2Absolute, text("a"), "a", kCPLSetSuccess, 1, 0},
    {"String abs empty", [] { return make<CParamString>(kPid, std::string("a"), ""); },
     kCpl2Absolute, text(""), "", kCPLSetSuccess, 1, 1},
    {"String detent is default",
     [] {
         // Text has no steps either, so a detent restores "dflt"; unlike Bool, it counts the
         // change.
         auto p = make<CParamString>(kPid, std::string("dflt"), "");
         p->p = std::string("x");
         return p;
     },
     kCpl2Detent, none(), "dflt", kCPLSetSuccess, 1, 1},
    {"String rel unsupported", [] { return make<CParamString>(kPid, std::string("a"), ""); },
     kCpl2Relative, text("b"), "a", kCPLSetUnsupported, 0, 0},
    {"String no type code refused", [] { return make<CParamString>(kPid, std::string("a"), ""); },
     kCpl2Absolute, none(), "a", kCPLSetUnsupported, 0, 0},
    {"String read-only abs", [] { return make<CParamString>(kPid, RO, std::string("a"), ""); },
     kCpl2Absolute, text("b"), "a", kCPLSetReadOnly, 0, 0},
};

}  // namespace

// EXPECT lets the remaining rows run after a mismatch, and the row's name in the message tells
// which one failed.
TEST(ConcreteParamTypes, PanelSetsGiveValueResultAndCounts) {
    gCPIDisplayErrors = false;
    for (const SetCase& c : kSetCases) {
        std::unique_ptr<Probe> probe = c.make();
        // The baselines are taken after make, because setup writes such as p->p = 5.0f move the
        // counters too.
        const uint32_t sets = probe->setCount();
        const unsigned short changes = probe->changeCount();
        CPISetData msg(static_cast<PIDType>(kPid), 0x102, c.type, true);
        c.fill(msg);
        const short result = dispatch(probe->param(), c.type, msg);
        EXPECT_EQ(probe->value(), c.value) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(probe->setCount() - sets, c.setDelta) << c.name;
        // Subtracting two unsigned shorts gives an int, so the cast brings the difference back to
        // 16 bits. A counter going from 65535 to 0 would otherwise show -65535 instead of 1.
        EXPECT_EQ(static_cast<unsigned short>(probe->changeCount() - changes), c.changeDelta)
            << c.name;
    }
}

// The counted state types report kCplState and the dual types report the code of their single
// counterpart, so the data type alone does not identify the class.
TEST(ConcreteParamTypes, DataTypesSizesAndDetentSteps) {
    struct Case {
        const char* name;
        std::unique_ptr<Probe> probe;
        eCPLDataType type;
        // Bytes as told by getDataSize. A String answers 4 even when its text is empty.
        unsigned long size;
    };
    Case cases[] = {
        {"Int16", make<CParamInt16>(kPid, 0, 0, 1, ""), kCplInt16, 2},
        {"UInt16", make<CParamUInt16>(kPid, 0, 0, 1, ""), kCplUInt16, 2},
        {"UInt32", make<CParamUInt32>(kPid, 0ul, 0ul, 1ul, ""), kCplUInt32, 4},
        {"Float", make<CParamFloat>(kPid, 0.f, 0.f, 1.f, 0.1f, ""), kCplFloat, 4},
        {"Clock", make<CParamClock>(kPid, 0.f, 0.f, 1.f, ""), kCplClock, 4},
        {"Degree", make<CParamDegree>(kPid, 0.f, 0.f, 1.f, ""), kCplDegree, 4},
        {"Percent", make<CParamPercent>(kPid, 0.f, 0.f, 1.f, ""), kCplPercent, 4},
        {"ScreenUnit", make<CParamScreenUnit>(kPid, 0.f, 0.f, 1.f, 0.1f, ""), kCplScreenUnit, 4},
        {"SPercent", make<CParamSPercent>(kPid, 0.f, 0.f, 1.f, ""), kCplSPercent, 4},
        {"State", make<CParamState>(kPid, 0, 0, 1, ""), kCplState, 2},
        {"CountedState", make<CParamCountedState>(kPid, 0, 0, 1, ""), kCplState, 2},
        {"StateSetCount", make<CParamStateSetCount>(kPid, RW, 0, 0, 1, ""), kCplState, 2},
        {"UInt16SetCount", make<CParamUInt16SetCount>(kPid, 0, 0, 1, ""), kCplUInt16, 2},
        {"Bool", make<CParamBool>(kPid, kbFALSE, ""), kCplBool, 1},
        {"String", make<CParamString>(kPid, std::string(), ""), kCplString, 4},
        {"DualPercent", make<CDualParamPercent>(kPid, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, ""),
         kCplPercent, 4},
        {"DualScreenUnit", make<CDualParamScreenUnit>(kPid, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, ""),
         kCplScreenUnit, 4},
    };
    // A Case owns its probe through a unique_ptr and cannot be copied, so the loop has to take a
    // reference.
    for (Case& c : cases) {
        EXPECT_EQ(c.probe->param().getDataType(), c.type) << c.name;
        EXPECT_EQ(c.probe->param().getDataSize(), c.size) << c.name;
        EXPECT_EQ(c.probe->param().getPID(), kPid) << c.name;
        EXPECT_EQ(c.probe->param().getCPLWritability(), kCPLWritable) << c.name;
    }
    // The step is the last argument before the name. Both sides use the same float literal, so an
    // exact comparison is right.
    EXPECT_EQ(CParamFloat(kPid, 0.f, 0.f, 1.f, 0.1f, "").getDetentStep(), 0.1f);
    EXPECT_EQ(CParamScreenUnit(kPid, 0.f, 0.f, 1.f, 0.2f, "").getDetentStep(), 0.2f);
    EXPECT_EQ(CDualParamScreenUnit(kPid, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, "").getDetentStep(), 0.0f);
    EXPECT_TRUE(CParamState(kPid, 0, 0, 1, "").isWrapAround());
    // For degrees this governs relative steps: 350 + 20 = 370 becomes 10, and 170 + 29.5 = 199.5
    // becomes -160.5 in a range of -180 to 180. Landing exactly on the upper bound, as 340 + 20
    // does, stays at 360. An absolute 370 clamps to 360.
    EXPECT_TRUE(CParamDegree(kPid, 0.f, 0.f, 1.f, "").isWrapAround());
    EXPECT_FALSE(CParamInt16(kPid, 0, 0, 1, "").isWrapAround());
    EXPECT_FALSE(CParamPercent(kPid, 0.f, 0.f, 1.f, "").isWrapAround());
    EXPECT_FALSE(CParamFloat(kPid, 0.f, 0.f, 1.f, 0.1f, "").isWrapAround());
    // A value assigned answers the type itself, so assignments chain on it.
    static_assert(std::is_same_v<decltype(std::declval<CParamClock&>() = 1.f), CParamClock&>);
    // An assignment operator merely taken over from a base would give a reference to that base.
    // The operand of decltype is not evaluated, so no parameter is built.
    static_assert(std::is_same_v<decltype(std::declval<CParamFloat&>() = 1.f), CParamFloat&>);
    static_assert(std::is_same_v<decltype(std::declval<CParamState&>() = 1), CParamState&>);

    // Set 1 supplies the starting value, while the getters ending in 2 answer for the other set
    // without selecting it.
    CDualParamPercent d(kPid, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
    EXPECT_EQ(d.hcGetVal(), 1.0f);
    EXPECT_FALSE(d.is2Selected());
    EXPECT_EQ(d.getMax1(), 2.0f);
    EXPECT_EQ(d.getMax2(), 1.0f);
    EXPECT_EQ(d.getDefault2(), 0.5f);
    EXPECT_EQ(d.getFactoryDefault2(), 0.5f);
}

namespace {

// A service request together with its article buffer. The request is given the addresses of buf
// and of the parameter, so keep both in place while it is in use and do not copy an IssueBuf.
struct IssueBuf {
    char buf[CParamServiceRqst::kArticleAreaSize] = {};
    CParamServiceRqst rqst;
    explicit IssueBuf(const CParam& p) : rqst(p.getPID(), 0x102, &p) { rqst.setIssBuf(buf); }
    // Answers 0 when there is nothing to issue. The other results seen in these tests are 12 more
    // than the value's bytes: 13 for a Bool, 14 for a 16-bit value, 15 for three characters.
    int check(const CParam& p, int force = 0) { return p.isDifferent(rqst, force); }
};

}  // namespace

// Comparing counters instead of values lets a parameter issue again although its value looks
// unchanged. CParamCountedState follows the change counter; the two SetCount types follow the set
// counter.
TEST(ConcreteParamTypes, CountedTypesIssueByTheirCounter) {
    CParamCountedState counted(kPid, 2, 0, 3, "");
    IssueBuf ci(counted);
    // The forced check issues at once and brings the request level with the parameter, so the
    // plain check after it finds nothing.
    EXPECT_EQ(ci.check(counted, 1), 14);
    EXPECT_EQ(ci.check(counted), 0);
    counted = static_cast<short>(2);  // same value: no change counted
    EXPECT_EQ(ci.check(counted), 0);
    counted.forceChangeCount();
    EXPECT_EQ(ci.check(counted), 14);  // the unchanged value goes again
    EXPECT_EQ(ci.rqst.getDataType(), kCplState);
    counted = static_cast<short>(3);
    counted = static_cast<short>(2);  // back to the issued value, two changes later
    EXPECT_EQ(ci.check(counted), 14);

    CParamStateSetCount setCounted(kPid, RW, 1, 0, 3, "");
    IssueBuf si(setCounted);
    EXPECT_EQ(si.check(setCounted, 1), 14);
    EXPECT_EQ(si.check(setCounted), 0);
    CPISetData msg(static_cast<PIDType>(kPid), 0x102, kCpl2Absolute, true);
    msg.setVal(static_cast<short>(1));
    EXPECT_EQ(setCounted.setAbs(msg), kCPLSetSuccess);  // same value, but a write
    EXPECT_EQ(si.check(setCounted), 14);
    // The check before this one took note of the new count, so a single write is issued once.
    EXPECT_EQ(si.check(setCounted), 0);

    CParamUInt16SetCount u(kPid, 4, 0, 9, "");
    IssueBuf ui(u);
    EXPECT_EQ(ui.check(u, 1), 14);
    // The value is 4 already, yet the assignment counts as a set and is issued; the same step on
    // CParamCountedState above was not.
    u = static_cast<unsigned short>(4);
    EXPECT_EQ(ui.check(u), 14);
    EXPECT_EQ(ui.rqst.getDataType(), kCplUInt16);
}

// Bool goes by its value and String by its change counter, so the two need opposite checks.
TEST(ConcreteParamTypes, BoolAndStringIssueRules) {
    CParamBool b(kPid, kbFALSE, "");
    IssueBuf bi(b);
    EXPECT_EQ(bi.check(b, 1), 13);
    CPISetData msg(static_cast<PIDType>(kPid), 0x102, kCpl2Absolute, true);
    msg.setVal(true);
    EXPECT_EQ(b.setAbs(msg), kCPLSetSuccess);
    // Were Bool issued by its counter, this panel set would go unnoticed, since it leaves the
    // count at 0.
    EXPECT_EQ(b.getCPLChangeCount(), 0);
    EXPECT_EQ(bi.check(b), 13);  // issued by value
    EXPECT_EQ(bi.check(b), 0);
    EXPECT_TRUE(static_cast<bool>(b));
    b = false;  // assignment goes through the counting constraint
    EXPECT_EQ(b.getCPLChangeCount(), 1);

    CParamString s(kPid, std::string("abc"), "");
    IssueBuf ti(s);
    EXPECT_EQ(ti.check(s, 1), 15);
    s = std::string("xyz");
    s = std::string("abc");  // back to the issued text
    EXPECT_EQ(s.getCPLChangeCount(), 2);
    EXPECT_EQ(ti.check(s), 15);
    // Assigning the text already held counts no change, so nothing is issued.
    s = std::string("abc");
    EXPECT_EQ(ti.check(s), 0);

    CParamString empty(kPid, std::string(), "");
    EXPECT_TRUE(empty.valueIsFactoryDefault());
    EXPECT_EQ(empty.getFactoryDefault(), "");
}

TEST(ConcreteParamTypes, TracesOfBoolAndString) {
    // The flag is global, so it is cleared again below to keep later tests from printing traces.
    gCPIDisplaySetMessage = true;
    CParamBool b(kPid, kbFALSE, "");
    CParamString s(kPid, std::string("a"), "");
    CPISetData mb(static_cast<PIDType>(kPid), 0x102, kCpl2Absolute, true);
    mb.setVal(true);
    CPISetData ms(static_cast<PIDType>(kPid), 0x102, kCpl2Absolute, true);
    ms.setVal(std::string("hi"));
    // Capturing starts after the setup, so the expected text holds nothing but the two sets.
    testing::internal::CaptureStdout();
    b.setAbs(mb);
    s.setAbs(ms);
    const std::string out = testing::internal::GetCapturedStdout();
    gCPIDisplaySetMessage = false;
    EXPECT_EQ(out, "PID 4015->T\nPID 4015->'hi'\n");
}

TEST(ConcreteParamTypes, StringLockedOperationsCount) {
    CParamString s(kPid, std::string("base"), "");
    s = std::string("other");
    // Baselines after the first assignment, which has already moved both counters.
    const uint32_t sets = s.getSetCount();
    const unsigned short changes = s.getCPLChangeCount();
    s.setToDefault();  // through the counted assignment, unlike the template's plain store
    EXPECT_EQ(s.hcGetVal(), "base");
    EXPECT_EQ(s.getSetCount(), sets + 1);
    EXPECT_EQ(s.getCPLChangeCount(), changes + 1);
    // Counts a change but no set, so the set counter stays one above its baseline while the change
    // counter reaches two.
    s.setValWithNoModAll("x");
    EXPECT_EQ(s.getSetCount(), sets + 1);
    EXPECT_EQ(s.getCPLChangeCount(), changes + 2);
    s.setToFileOpsDefault();
    EXPECT_EQ(s.hcGetVal(), "base");

    // The copy is checked for its default as well as its value: comparing against a lost default
    // would make valueIsFactoryDefault false.
    CParamString copy(s);
    EXPECT_EQ(copy.hcGetVal(), "base");
    EXPECT_EQ(copy.getTag(), s.getTag());
    EXPECT_TRUE(copy.valueIsFactoryDefault());
}

}  // namespace param_types_test
