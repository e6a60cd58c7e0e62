// Test features whose register operations all go to one parameter list, and
// the common one of them: a keyframed float "Value" that is the feature's
// whole section. Base is the feature interface the test needs
// (CEMemRegDiskOpsIF, CEMemFeatureIF). Free of gtest: the benchmarks may
// share it.
#pragma once

#include <utility>

#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "fileops/xml/XmlNode.h"

template <class Base>
class CParamListFeature : public Base {
public:
    using Base::Base;
    void interpolate(CInterpParams& p) override { mParams.interpolate(p); }
    void learnRegister(CKfLearnSubOp& op) override { mParams.learnRegister(op); }
    void recallRegister(const CKfCellID& c) override { mParams.recallRegister(c); }
    void xferRegister(const CEMemRegisterID& a, const CEMemRegisterID& b) override {
        mParams.xferRegister(a, b);
    }
    void undoRegister(const CKfCellID& c) override { mParams.undoRegister(c); }
    void undoCWB() override { mParams.undoCWB(); }
    void clearWorkBuffer(eClearWorkBuffer m) override { mParams.clearWorkBuffer(m); }

    CEMemRegParamList mParams;
};

template <class Base>
class CValueFeature : public CParamListFeature<Base> {
public:
    template <class... Args>
    explicit CValueFeature(Args&&... args) : CParamListFeature<Base>(std::forward<Args>(args)...) {
        mValue.getTag() = "Value";
        this->mParams.add(mValue);
    }
    void doEMemSave(XMLNode& node) override { node << mValue; }
    void doEMemLoad(XMLNode& node) override { node >> mValue; }

    CRegParamFloat mValue{4000, 0.0f, -1000.0f, 1000.0f};
};
