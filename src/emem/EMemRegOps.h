// The register operations of features and registered parameters, and the
// form of an object that hands each operation to its members.
#pragma once

#include <atomic>
#include <cstdint>

#include "emem/Enums_fwd.h"
#include "ids/KfCellID.h"

class CInterpParams;
class CKfLearnSubOp;
struct CEMemKeptVisit;
class CEMemInterpRun;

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

    // Out of the class, so a block whose member walk only its own source
    // defines can declare its instantiation extern after the class.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;

private:
    D& self() { return static_cast<D&>(*this); }
};

template <class D, class Base>
void CEMemRegOpsEach<D, Base>::interpolate(CInterpParams& p) {
    self().forEachRegOps([&](auto& v) { v.interpolate(p); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::learnRegister(CKfLearnSubOp& op) {
    self().forEachRegOps([&](auto& v) { v.learnRegister(op); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::recallRegister(const CKfCellID& cell) {
    self().forEachRegOps([&](auto& v) { v.recallRegister(cell); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::xferRegister(const CEMemRegisterID& from,
                                            const CEMemRegisterID& to) {
    self().forEachRegOps([&](auto& v) { v.xferRegister(from, to); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::undoRegister(const CKfCellID& cell) {
    self().forEachRegOps([&](auto& v) { v.undoRegister(cell); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::undoCWB() {
    self().forEachRegOps([](auto& v) { v.undoCWB(); });
}
template <class D, class Base>
void CEMemRegOpsEach<D, Base>::clearWorkBuffer(eClearWorkBuffer mode) {
    self().forEachRegOps([&](auto& v) { v.clearWorkBuffer(mode); });
}
