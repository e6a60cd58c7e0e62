// CTEParamSet: the registered parameters of a transform-engine feature
// built from one table of rows (PID, kind, both ranges, path group, detent
// step, registration). The feature reads and writes them by PID every field
// without allocating: the set keeps an index by PID next to the parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "emem/RegParamInterp.h"
#include "ids/DeviceID.h"

class CParamChangeMark;
class ObjMap;
class CAppObj;
class XMLNode;

class CTEParamSet {
public:
    enum Kind : uint8_t {
        kBool,
        kState,
        kInt16,
        kUInt16,
        kPercent,
        kScreenUnit,
        kFloat,
        kDegree,
        kRevolution,
        kDualScreenUnit,
    };
    enum Flags : uint8_t {
        // Panel sets reach the owning feature's set operations.
        kFeatureSet = 1,
        // Registered under the feature's own device ID, not the owner's.
        kFeatureDID = 2,
        // Runs round at its ends (states and degrees always do).
        kWraps = 4,
    };
    // The second range is the 16:9 one of a dual parameter; group -1: none.
    struct Row {
        unsigned short pid;
        Kind kind;
        float def, lo, hi, def2, lo2, hi2;
        int group;
        float detent;
        int flags;
    };
    // The path group of a row's group number.
    using GroupOf = CKfPathGroup* (*)(void* context, int group);

    CTEParamSet() = default;
    CTEParamSet(const CTEParamSet&) = delete;
    CTEParamSet& operator=(const CTEParamSet&) = delete;
    ~CTEParamSet();

    void build(const Row* rows, size_t n, GroupOf groupOf, void* context);
    // Registration with owner as the application object; map null: none.
    void registerAll(ObjMap* map, CDeviceID ownerDID, CDeviceID featureDID, CAppObj* owner);
    void unregisterAll();

    CParam* find(unsigned short pid) const;
    const Row* row(unsigned short pid) const;
    // Null unless the PID is a dual parameter of the set.
    CDualRegParamInterp* dual(unsigned short pid) const;
    // Null unless the PID is a boolean of the set.
    CRegParamBool* boolean(unsigned short pid) const {
        const Slot* sl = slot(pid);
        return sl && sl->value == kBoolValue ? static_cast<CRegParamBool*>(sl->typed) : nullptr;
    }
    size_t size() const { return mSlots.size(); }
    const Row& rowAt(size_t i) const { return *mSlots[i].row; }
    CParam* paramAt(size_t i) const { return mSlots[i].param.get(); }

private:
    // How a slot's value is held, from its row's kind.
    enum ValueKind : uint8_t { kBoolValue, kShortValue, kUShortValue, kFloatValue, kDualValue };
    static constexpr ValueKind valueKindOf(Kind kind) {
        switch (kind) {
            case kBool:
                return kBoolValue;
            case kState:
            case kInt16:
                return kShortValue;
            case kUInt16:
                return kUShortValue;
            case kDualScreenUnit:
                return kDualValue;
            default:
                return kFloatValue;
        }
    }

public:
    // The most values a Values loads.
    static constexpr size_t kLoadRoom = 128;

private:

public:
    // A value read every field, found once: its reads are one load from
    // the parameter, with no look-up by PID. An unknown PID reads 0.
    class Pin {
    public:
        float f() const { return mpTyped ? floatOf(mpTyped, mValue) : 0.0f; }
        short s() const { return mpTyped ? shortValueOf(mpTyped, mValue) : 0; }
        bool b() const { return mpTyped ? boolValueOf(mpTyped, mValue) : false; }

    private:
        friend class CTEParamSet;
        const void* mpTyped = nullptr;
        ValueKind mValue = kFloatValue;
    };
    Pin pin(unsigned short pid) const {
        Pin p;
        if (const Slot* sl = slot(pid)) {
            p.mpTyped = sl->typed;
            p.mValue = sl->value;
        }
        return p;
    }

    // Read many times a field: inline, one step through the dense reading
    // index (no slot) and one load from the parameter.
    float f(unsigned short pid) const {
        const uintptr_t h = reading(pid);
        return h ? floatOf(typedOf(h), valueOf(h)) : 0.0f;
    }
    short s(unsigned short pid) const {
        const uintptr_t h = reading(pid);
        return h ? shortValueOf(typedOf(h), valueOf(h)) : 0;
    }
    bool b(unsigned short pid) const {
        const uintptr_t h = reading(pid);
        return h ? boolValueOf(typedOf(h), valueOf(h)) : false;
    }
    // The values a record's build reads, loaded together first: each
    // parameter sits on a line of its own, and read one by one through the
    // writers their misses queue rather than overlap. The feature names
    // them once (setLoad, PIDs of the set); a Values holds them as they
    // stood at its load, each at its place in that list, read as f, s and
    // b read them by the kind of its row (loadedF, loadedS, loadedB).
    void setLoad(const unsigned short* pids, size_t n);
    class Values {
    public:
        // Nothing loaded yet: every value reads 0.
        Values() : mRaw{} {}
        explicit Values(const CTEParamSet& set) { load(set); }
        void load(const CTEParamSet& set);
        // Only the values at the places whose bits are set (bit i of the
        // pair: place i), the others as they were.
        void reload(const CTEParamSet& set, const uint64_t (&moved)[2]);
        uint32_t raw(size_t at) const { return mRaw[at]; }

    private:
        uint32_t mRaw[kLoadRoom];
    };
    static float loadedF(uint32_t raw, Kind kind) {
        switch (valueKindOf(kind)) {
            case kBoolValue:
                return raw != 0 ? 1.0f : 0.0f;
            case kShortValue:
                return static_cast<short>(static_cast<uint16_t>(raw));
            case kUShortValue:
                return static_cast<unsigned short>(raw);
            default: {
                float v;
                __builtin_memcpy(&v, &raw, sizeof v);
                return v;
            }
        }
    }
    static short loadedS(uint32_t raw, Kind kind) {
        switch (valueKindOf(kind)) {
            case kBoolValue:
                return raw != 0 ? 1 : 0;
            case kShortValue:
                return static_cast<short>(static_cast<uint16_t>(raw));
            case kUShortValue:
                return static_cast<short>(static_cast<unsigned short>(raw));
            default:
                return static_cast<short>(loadedF(raw, kind));
        }
    }
    static bool loadedB(uint32_t raw, Kind kind) {
        return valueKindOf(kind) == kBoolValue ? raw != 0 : loadedF(raw, kind) != 0.0f;
    }

    // Assign only when the value differs, so no issue goes out for nothing.
    void setF(unsigned short pid, float v);
    void setS(unsigned short pid, short v);
    void setB(unsigned short pid, bool v);
    // The count of real value changes the panels' issues follow.
    unsigned short changeCount(unsigned short pid) const;
    // Every parameter of the set moves mark when its value changes.
    void setChangeMark(CParamChangeMark* mark) {
        setChangeMark(mark, [](unsigned short, int) { return CParamChangeMark::kNoValue; });
    }
    // Each with the value bit bitOf(pid, place) gives it (place: its place
    // in the load list, -1 when not loaded).
    template <class BitOf>
    void setChangeMark(CParamChangeMark* mark, BitOf&& bitOf) {
        for (size_t i = 0; i < mSlots.size(); ++i)
            setMarkOf(mSlots[i], mark,
                      bitOf(mSlots[i].row->pid, i < mPlaceOf.size() ? int{mPlaceOf[i]} : -1));
    }
    // Constrains the current value into the selected range.
    void reconstrain(unsigned short pid);

    // A parameter's E-MEM side: its register operations and its element in
    // a register file or copy/swap document (null / nothing for an unknown
    // PID).
    CEMemRegOpsIF* ops(unsigned short pid) const;
    void save(XMLNode& node, unsigned short pid) const;
    void load(XMLNode& node, unsigned short pid) const;
    // The element a parameter writes ("RegParam", "RegIntrp", "DRegIntrp").
    const char* elementName(unsigned short pid) const;

private:
    struct Slot {
        const Row* row = nullptr;
        std::unique_ptr<CParam> param;
        void* typed = nullptr;
        CEMemRegOpsIF* ops = nullptr;
        CRegParamFileIF* file = nullptr;
        const char* element = nullptr;
        ValueKind value = kFloatValue;
    };
    const Slot* slot(unsigned short pid) const {
        const unsigned i = static_cast<unsigned>(pid) - mFirstPID;
        if (pid < mFirstPID || i >= mIndex.size())
            return nullptr;
        const int16_t at = mIndex[i];
        return at < 0 ? nullptr : &mSlots[static_cast<size_t>(at)];
    }
    // A reading entry: the typed pointer with its value kind in the low
    // bits (the parameters are aligned past them); 0 for none.
    static constexpr uintptr_t kValueBits = 7;
    uintptr_t reading(unsigned short pid) const {
        const unsigned i = static_cast<unsigned>(pid) - mFirstPID;
        return pid < mFirstPID || i >= mReadings.size() ? 0 : mReadings[i];
    }
    static const void* typedOf(uintptr_t h) {
        return reinterpret_cast<const void*>(h & ~kValueBits);
    }
    static ValueKind valueOf(uintptr_t h) { return static_cast<ValueKind>(h & kValueBits); }
    static bool boolOf(const void* typed) {
        return static_cast<const CRegParamBool*>(typed)->getBoolVal();
    }
    static float floatOf(const void* typed, ValueKind value) {
        switch (value) {
            case kBoolValue:
                return boolOf(typed) ? 1.0f : 0.0f;
            case kShortValue:
                return static_cast<const CRegParamKf<short>*>(typed)->getVal();
            case kUShortValue:
                return static_cast<const CRegParamKf<unsigned short>*>(typed)->getVal();
            case kDualValue:
                return static_cast<const CDualRegParamInterp*>(typed)->getVal();
            default:
                return static_cast<const CRegParamInterp*>(typed)->getVal();
        }
    }
    static short shortValueOf(const void* typed, ValueKind value) {
        switch (value) {
            case kBoolValue:
                return boolOf(typed) ? 1 : 0;
            case kShortValue:
                return static_cast<const CRegParamKf<short>*>(typed)->getVal();
            case kUShortValue:
                return static_cast<short>(
                    static_cast<const CRegParamKf<unsigned short>*>(typed)->getVal());
            default:
                return static_cast<short>(floatOf(typed, value));
        }
    }
    static bool boolValueOf(const void* typed, ValueKind value) {
        return value == kBoolValue ? boolOf(typed) : floatOf(typed, value) != 0.0f;
    }

    static void setMarkOf(Slot& s, CParamChangeMark* mark, uint8_t bit);

    std::vector<Slot> mSlots;
    std::vector<int16_t> mIndex;
    // By PID as mIndex, what f, s and b need of a slot: a field's reads of
    // many parameters step through these few lines, not the slots'.
    std::vector<uintptr_t> mReadings;
    // Each slot's place in the load list (-1: not loaded), and each
    // place's value and width (0: none), for a load of what moved.
    std::vector<int16_t> mPlaceOf;
    struct PlaceLoad {
        const void* at = nullptr;
        uint8_t width = 0;
    };
    std::vector<PlaceLoad> mByPlace;
    // A Values' loads by the values' widths (no branch between them), each
    // with its place in the list.
    struct Load {
        const void* at;
        uint32_t place;
    };
    std::vector<Load> mLoad32;
    std::vector<Load> mLoad16;
    std::vector<Load> mLoad8;
    unsigned short mFirstPID = 0;
    ObjMap* mpMap = nullptr;
    CDeviceID mOwnerDID;
    CDeviceID mFeatureDID;
};
