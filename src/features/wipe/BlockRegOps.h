// The register operations of a generator block: each goes to every member
// the block's forEachRegOps visits (its path groups and values), in that
// order. The block D befriends this base. A block whose forEachRegOps is
// defined in its source file instantiates the base there, after it.
#pragma once

#include "emem/EMemDiskOps.h"

namespace regops {
// One operation each, for forEachRegOps to run on every member.
struct Interpolate {
    CInterpParams& p;
    void operator()(CEMemRegOpsIF& v) const { v.interpolate(p); }
};
struct Learn {
    CKfLearnSubOp& op;
    void operator()(CEMemRegOpsIF& v) const { v.learnRegister(op); }
};
struct Recall {
    const CKfCellID& cell;
    void operator()(CEMemRegOpsIF& v) const { v.recallRegister(cell); }
};
struct Xfer {
    const CEMemRegisterID& from;
    const CEMemRegisterID& to;
    void operator()(CEMemRegOpsIF& v) const { v.xferRegister(from, to); }
};
struct Undo {
    const CKfCellID& cell;
    void operator()(CEMemRegOpsIF& v) const { v.undoRegister(cell); }
};
struct UndoCWB {
    void operator()(CEMemRegOpsIF& v) const { v.undoCWB(); }
};
struct Clear {
    eClearWorkBuffer mode;
    void operator()(CEMemRegOpsIF& v) const { v.clearWorkBuffer(mode); }
};
}  // namespace regops

template <class D>
class CBlockRegOps : public CEMemRegDiskOpsIF {
public:
    using CEMemRegDiskOpsIF::CEMemRegDiskOpsIF;

    void interpolate(CInterpParams& p) override { block().forEachRegOps(regops::Interpolate{p}); }
    void learnRegister(CKfLearnSubOp& op) override { block().forEachRegOps(regops::Learn{op}); }
    void recallRegister(const CKfCellID& cell) override {
        block().forEachRegOps(regops::Recall{cell});
    }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        block().forEachRegOps(regops::Xfer{from, to});
    }
    void undoRegister(const CKfCellID& cell) override { block().forEachRegOps(regops::Undo{cell}); }
    void undoCWB() override { block().forEachRegOps(regops::UndoCWB{}); }
    void clearWorkBuffer(eClearWorkBuffer mode) override {
        block().forEachRegOps(regops::Clear{mode});
    }

private:
    D& block() { return static_cast<D&>(*this); }
};
