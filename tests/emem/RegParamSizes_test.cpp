// The registered parameters the field walks by the thousand: their size is
// what the field's pages are made of, so these hold them small.
#include <gtest/gtest.h>

#include "emem/EMemParams.h"
#include "emem/RegParamInterp.h"

namespace reg_param_sizes_test {

static_assert(sizeof(CRegParamInterpFloat) <= 192);
static_assert(sizeof(CDualRegParamInterpFloat) <= 224);
static_assert(sizeof(CRegParamInterpQuat) <= 400);
static_assert(sizeof(CRegParamFloat) <= 168);
static_assert(sizeof(CRegParamFloatHdr) <= 168);
static_assert(sizeof(CRegParamUInt16) <= 160);
static_assert(sizeof(CRegParamBool) <= 152);
static_assert(sizeof(CRegParamString) <= 376);

// The register, copy and recalculation interfaces are one table: a
// parameter reached through any of them is the same object.
TEST(RegParamSizes, OneInterfaceTableServesRegisterCopyAndRecalc) {
    CRegParamInterpFloat p(1, 0.0f, 0.0f, 1.0f);
    CEMemRegOpsIF& ops = p;
    CCopyParamIF& copy = p;
    CRecalcIF& recalc = p;
    EXPECT_EQ(static_cast<void*>(&ops), static_cast<void*>(&copy));
    EXPECT_EQ(static_cast<void*>(&copy), static_cast<void*>(&recalc));
}

}  // namespace reg_param_sizes_test
