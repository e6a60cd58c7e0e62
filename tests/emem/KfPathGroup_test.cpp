// A path group's part of a copy/swap document: its hold and path type, then
// the curve path's own section.
#include "emem/KfPathGroup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KfLevelRigDoc.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace kf_path_group_test {

namespace {

// Copy/swap captures and loads the working values.
struct Doc : CRigDoc {
    explicit Doc(const std::string& text = "") : CRigDoc(0, text, "Emem") {
        doc.getRegisterParamInfo().setUseCWB(true);
    }
};

TEST(KfPathGroupTest, ACopySwapCarriesTheHoldTheTypeAndTheCurve) {
    CKfPathGroup from(CDeviceID(0x1b00ul), SuiteIDType(0), nullptr, 0, 0, 0);
    from.setPathOnHold(true);
    from.setPathType(kKfPathLinear);
    from.mCurvePath.mTension = 0.5f;
    from.mCurvePath.mBias = -1.25f;
    CopySwapInfo request(kCopySwapSource);
    request.setKind(4);
    from.setCopySwapInfo(request);

    Doc out;
    from.doCopySwapSave(out.root);
    const std::string text = out.doc.toString();
    const size_t curve = text.find("<CurvePath ID=\"CurvePath\" nType=\"obj\">");
    ASSERT_NE(curve, std::string::npos) << text;
    EXPECT_LT(text.find("PathHoldOn"), curve) << text;
    EXPECT_LT(text.find("PathType"), curve) << text;
    EXPECT_GT(text.find("PathTension"), curve) << text;
    EXPECT_GT(text.find("PathBias"), curve) << text;
    // The curve path is handed the group's request.
    EXPECT_EQ(from.mCurvePath.getCopySwapInfo().getKind(), 4);

    CKfPathGroup to(CDeviceID(0x2c00ul), SuiteIDType(0), nullptr, 0, 0, 0);
    Doc in(text);
    to.doCopySwapLoad(in.root);
    EXPECT_TRUE(to.isHoldOn());
    EXPECT_EQ(to.getPathType(), kKfPathLinear);
    EXPECT_EQ(to.mCurvePath.mTension.getVal(), 0.5f);
    EXPECT_EQ(to.mCurvePath.mBias.getVal(), -1.25f);
    EXPECT_EQ(to.mCurvePath.mContinuity.getVal(), 0.0f);
}

}  // namespace

}  // namespace kf_path_group_test
