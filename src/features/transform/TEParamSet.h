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
    size_t size() const { return mSlots.size(); }
    const Row& rowAt(size_t i) const { return *mSlots[i].row; }
    CParam* paramAt(size_t i) const { return mSlots[i].param.get(); }

    float f(unsigned short pid) const;
    short s(unsigned short pid) const;
    bool b(unsigned short pid) const;
    // Assign only when the value differs, so no issue goes out for nothing.
    void setF(unsigned short pid, float v);
    void setS(unsigned short pid, short v);
    void setB(unsigned short pid, bool v);
    // The count of real value changes the panels' issues follow.
    unsigned short changeCount(unsigned short pid) const;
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
    };
    const Slot* slot(unsigned short pid) const;

    std::vector<Slot> mSlots;
    std::vector<int16_t> mIndex;
    unsigned short mFirstPID = 0;
    ObjMap* mpMap = nullptr;
    CDeviceID mOwnerDID;
    CDeviceID mFeatureDID;
};
