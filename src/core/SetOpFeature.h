// A feature whose five kinds of panel set all run through one routine, told
// the kind as the parameter's own set operation.
#pragma once

#include "api/cpi/AppObj.h"
#include "core/FeatureBase.h"

class CSetOpFeature : public CFeature {
public:
    using CFeature::CFeature;
    using SetOp = short (CAppObj::*)(CPISetData&);

    short setAbs(CPISetData& msg) override { return applySetOp(msg, &CAppObj::setAbs); }
    short setRel(CPISetData& msg) override { return applySetOp(msg, &CAppObj::setRel); }
    short setDetent(CPISetData& msg) override { return applySetOp(msg, &CAppObj::setDetent); }
    short setToFactoryDefault(CPISetData& msg) override {
        return applySetOp(msg, &CAppObj::setToFactoryDefault);
    }
    short setToggle(CPISetData& msg) override { return applySetOp(msg, &CAppObj::setToggle); }

protected:
    virtual short applySetOp(CPISetData& msg, SetOp op) = 0;
};
