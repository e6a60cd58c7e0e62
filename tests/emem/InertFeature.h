// A test feature that does nothing with its registers or its section: for
// the tests of what a feature or a sublevel answers by itself. Base is the
// feature interface the test needs (CEMemFeatureIF, ...); CInertRegOps is
// the registers' part alone, for a test that overrides one of them.
#pragma once

#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"

template <class Base>
class CInertRegOps : public Base {
public:
    using Base::Base;
    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp&) override {}
    void recallRegister(const CKfCellID&) override {}
    void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {}
    void undoRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer) override {}
};

template <class Base>
class CInertFeature : public CInertRegOps<Base> {
public:
    using CInertRegOps<Base>::CInertRegOps;
    void doEMemSave(XMLNode&) override {}
    void doEMemLoad(XMLNode&) override {}
};
