// The frame values the scaler derivations read, as a test sets them.
#pragma once

#include "config/ScalerTypes.h"

struct FakeScalerVideo : CScalerVideoIF {
    bool fifty = false;
    bool wide = true;
    bool is50Hz() const override { return fifty; }
    bool frameIs16x9() const override { return wide; }
};
