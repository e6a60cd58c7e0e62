#include "features/keyer/FrFeatureKeyer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/FrameMsg.h"
#include "features/transition/KeyRamp.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"

namespace fr_feature_keyer_test {

namespace {

CFrFeatureKeyer makeKeyer(int keyer) {
    return CFrFeatureKeyer(
        CDeviceID(kLogicalME2, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0)),
        kSuite1, nullptr, kLogicalME2, static_cast<KeyerIDType>(keyer));
}

}  // namespace

TEST(FrFeatureKeyer, OwnsItsKeyRampAndAnswersUserFiles) {
    CFrFeatureKeyer keyer = makeKeyer(3);
    ASSERT_NE(keyer.getKeyRamp(), nullptr);
    EXPECT_EQ(keyer.getKeyRamp()->getLogicalME(), kLogicalME2);
    EXPECT_EQ(static_cast<int>(keyer.getKeyRamp()->getKeyer()), 3);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    for (eIOCOpType op : {kIOCOpTypeUserSave, kIOCOpTypeUserLoad}) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        EXPECT_EQ(keyer.processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess()) << op;
    }
    // Without a document there is nothing to write into.
    CFrameMsg empty;
    empty.setOperationType(kIOCOpTypeUserSave);
    keyer.processMsg(empty);
    EXPECT_FALSE(empty.isOperationSuccess());
}

}  // namespace fr_feature_keyer_test
