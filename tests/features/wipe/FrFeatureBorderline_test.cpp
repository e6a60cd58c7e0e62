#include "features/wipe/FrFeatureBorderline.h"

#include <gtest/gtest.h>

#include "features/wipe/GeneratorTestDoc.h"
#include "ids/DeviceID.h"

namespace borderline_test {

using generator_test_doc::Bound;
using generator_test_doc::Doc;
using generator_test_doc::request;

namespace {
CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}
}  // namespace

// The copy/swap form reads what its save wrote: a size at its default is
// left out and reads back as that default, not as 0.
TEST(FrFeatureBorderline, ACopyCarriesTheSizeAsWritten) {
    for (float size : {0.25f, 0.6f}) {
        Bound<CFrFeatureBorderline> from(keyerDid(0), SuiteIDType{}, nullptr, nullptr);
        Bound<CFrFeatureBorderline> to(keyerDid(1), SuiteIDType{}, nullptr, nullptr);
        EXPECT_EQ(to.b.getBorderlineType(), kBorderlineKeyBorderNormal);
        from.b.getSize() = size;
        to.b.getSize() = 0.9f;
        from.b.setBorderlineType(kBorderlineKeyBorderShadow);
        Doc d;
        d.forSave();
        from.b.setCopySwapInfo(request(20, kCopySwapSource));
        from.b.doCopySwapSave(d.root);
        d.forLoad();
        to.b.setCopySwapInfo(request(21, kCopySwapDestination));
        to.b.doCopySwapLoad(d.root);
        to.b.recallRegister(CKfCellID::mCopySwapReg);
        EXPECT_FLOAT_EQ(to.b.hcBorderlineSize().getVal(), size);
        EXPECT_EQ(to.b.getBorderlineType(), kBorderlineKeyBorderShadow);
    }
}

}  // namespace borderline_test
