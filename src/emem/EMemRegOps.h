// The register operations of features and registered parameters, the kinds
// of clear-work-buffer command they take, and the form of an object that
// hands each operation to its members.
#pragma once

#include <atomic>
#include <cstdint>

#include "ids/KfCellID.h"

class CInterpParams;
class CKfLearnSubOp;
struct CEMemKeptVisit;
class CEMemInterpRun;

// How a clear-work-buffer command leaves the working values and user defaults.
enum eClearWorkBuffer : int {
    kUserDefaultsToFactoryDefaults = 0,
    kUserDefaultsToCurrentWB = 1,
    kClearWBAllLevels = 2,
    kClearWBSrcMemAllLevels = 3,
    kClearWBSrcMem = 4,
    kClearWBME = 5,
    kClearWBKeyer = 6,
    kClearWBKeyerSrcMem = 7,
    kClearWBTransformEngineTransformsOnly = 8,
    kClearWBTransformEngineAllParameters = 9,
    kClearWBResizerTransformEngineTransformsOnly = 10,
    kClearWBResizerTransformEngineAllParameters = 11,
    kClearWorkBufferSrcMemCurrToDefault = 12,
};
const char* clearWorkBufferName(eClearWorkBuffer mode);
// The clears that reach every parameter of an M/E's sublevel: the two
// user-default kinds, all levels and the M/E; not the source-memory, keyer
// or transform-engine ones.
constexpr bool isMEWideClear(eClearWorkBuffer mode) {
    return mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB ||
           mode == kClearWBAllLevels || mode == kClearWBME;
}

// The register operations of features and registered parameters.
class CEMemRegOpsIF {
public:
    // The user registers 0 to 999 and the four special ones.
    static constexpr unsigned long kRegisterStorageSize = 1004;
    // The name of a special register (1000 to 1004), else "" with found false.
    static const char* getEMemRegStr(unsigned long reg, bool& found);

    virtual ~CEMemRegOpsIF() = default;
    virtual void interpolate(CInterpParams& p) = 0;
    virtual void learnRegister(CKfLearnSubOp& op) = 0;
    virtual void recallRegister(const CKfCellID& cell) = 0;
    virtual void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) = 0;
    virtual void undoRegister(const CKfCellID& cell) = 0;
    virtual void undoCWB() = 0;
    virtual void clearWorkBuffer(eClearWorkBuffer mode) = 0;
    // Right after interpolate(p) of a field that interpolates and does not
    // dissolve: true, with k filled, when the fields after may do only what
    // k asks while p's two cells, the storage's edit count and `outside` (a
    // count every store but the field's moves, once bound) stand.
    virtual bool keepThroughSegment(const CInterpParams& p, CEMemKeptVisit& k,
                                    std::atomic<uint32_t>& outside) {
        (void)p;
        (void)k;
        (void)outside;
        return false;
    }
    // Into a run: itself, or (an object whose interpolate only walks its
    // members) its members in the order it interpolates them.
    virtual void addInterpolatedTo(CEMemInterpRun& run);
};

// An object that hands each register operation, unchanged, to the members
// that hold its values. D gives
//   template <class Fn> void forEachRegOps(Fn&& fn);
// calling fn on each member in the order the operations reach them, and
// answers itself any operation that does more (it hides the one here).
// Base is the interface D answers, CEMemRegOpsIF or one made from it.
template <class D, class Base>
class CEMemRegOpsEach : public Base {
public:
    using Base::Base;

    void interpolate(CInterpParams& p) override {
        self().forEachRegOps([&](auto& v) { v.interpolate(p); });
    }
    void learnRegister(CKfLearnSubOp& op) override {
        self().forEachRegOps([&](auto& v) { v.learnRegister(op); });
    }
    void recallRegister(const CKfCellID& cell) override {
        self().forEachRegOps([&](auto& v) { v.recallRegister(cell); });
    }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        self().forEachRegOps([&](auto& v) { v.xferRegister(from, to); });
    }
    void undoRegister(const CKfCellID& cell) override {
        self().forEachRegOps([&](auto& v) { v.undoRegister(cell); });
    }
    void undoCWB() override {
        self().forEachRegOps([](auto& v) { v.undoCWB(); });
    }
    void clearWorkBuffer(eClearWorkBuffer mode) override {
        self().forEachRegOps([&](auto& v) { v.clearWorkBuffer(mode); });
    }

private:
    D& self() { return static_cast<D&>(*this); }
};
