// The register operations of a generator block that keyframes through one
// path group: each reaches the path group first, then every value the
// block's forEach visits, in that order. The block D befriends this base and
// defines its forEach in its class.
#pragma once

#include "emem/EMemDiskOps.h"

template <class D>
class CPathGroupRegOps : public CEMemRegDiskOpsIF {
public:
    using CEMemRegDiskOpsIF::CEMemRegDiskOpsIF;

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;

private:
    D& block() { return static_cast<D&>(*this); }
};

template <class D>
void CPathGroupRegOps<D>::interpolate(CInterpParams& p) {
    block().mPathGroup.interpolate(p);
    block().forEach([&](CEMemRegOpsIF& v) { v.interpolate(p); });
}

template <class D>
void CPathGroupRegOps<D>::learnRegister(CKfLearnSubOp& op) {
    block().mPathGroup.learnRegister(op);
    block().forEach([&](CEMemRegOpsIF& v) { v.learnRegister(op); });
}

template <class D>
void CPathGroupRegOps<D>::recallRegister(const CKfCellID& cell) {
    block().mPathGroup.recallRegister(cell);
    block().forEach([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}

template <class D>
void CPathGroupRegOps<D>::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    block().mPathGroup.xferRegister(from, to);
    block().forEach([&](CEMemRegOpsIF& v) { v.xferRegister(from, to); });
}

template <class D>
void CPathGroupRegOps<D>::undoRegister(const CKfCellID& cell) {
    block().mPathGroup.undoRegister(cell);
    block().forEach([&](CEMemRegOpsIF& v) { v.undoRegister(cell); });
}

template <class D>
void CPathGroupRegOps<D>::undoCWB() {
    block().mPathGroup.undoCWB();
    block().forEach([](CEMemRegOpsIF& v) { v.undoCWB(); });
}

template <class D>
void CPathGroupRegOps<D>::clearWorkBuffer(eClearWorkBuffer mode) {
    block().mPathGroup.clearWorkBuffer(mode);
    block().forEach([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
}
