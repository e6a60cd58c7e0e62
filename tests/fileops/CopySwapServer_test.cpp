/*
 * Drives a copy/swap server with hand-built frame messages: one server writes its part into a
 * document, and a second with the same tag, ID and actions reads that text back into its own part.
 * serve() answers in two ways that must not be mixed up: its return value tells whether the
 * message was the server's, and the message's success flag tells whether the work was done.
 */
#include "fileops/CopySwapServer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/FrameMsg.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"

namespace copy_swap_server_test {

namespace {

// A part whose one setting travels as "Gain".
class Part : public CCopySwapSaveLoadBaseIF {
public:
    void doCopySwapSave(XMLNode& node) override {
        SimpleXML<float> v(node, mGain, "Gain");
        node << v;
    }
    void doCopySwapLoad(XMLNode& node) override {
        SimpleXML<float> v(node, mGain, "Gain");
        node >> v;
        // The read fills v's own value, so it has to be copied back; without this line mGain would
        // stay as it was.
        mGain = v.mValue;
    }
    float mGain = 0.0f;
};

using xmltest::Doc;

// The success flag starts false, so a true after serve() can only have been set there.
CFrameMsg message(short action, XMLNode* node, CopySwapInfo* request) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setXmlNode(node);
    msg.setCopySwapInfo(request);
    msg.setOperationSuccess(false);
    return msg;
}

TEST(CopySwapServerTest, ItsActionsWriteAndReadItsSectionAndOthersPassBy) {
    CCopySwapServer from("Keyer", "K2", {20, 21});
    Part fromPart;
    fromPart.mGain = 2.5f;
    from.addPart(fromPart);
    CopySwapInfo request(kCopySwapSource);
    request.setKind(3);

    Doc out;
    CFrameMsg save = message(20, &out.root, &request);
    ASSERT_TRUE(from.serve(save));
    EXPECT_TRUE(save.isOperationSuccess());
    EXPECT_EQ(save.getVoidPtr(), static_cast<CCopySwapSaveLoadIF*>(&from));
    EXPECT_EQ(from.getCopySwapInfo().getKind(), 3);
    EXPECT_EQ(out.doc.toString(),
              "<Emem><Keyer ID=\"K2\" nType=\"obj\"><Gain>2.5</Gain></Keyer></Emem>");

    CCopySwapServer to("Keyer", "K2", {20, 21});
    Part toPart;
    to.addPart(toPart);
    int recalls = 0;
    to.setRecall([&] { ++recalls; });
    Doc in(out.doc.toString());
    CFrameMsg load = message(21, &in.root, &request);
    ASSERT_TRUE(to.serve(load));
    EXPECT_EQ(toPart.mGain, 2.5f);
    // A load does not run the recall callback; it runs only when doCopySwapRecall() is called.
    EXPECT_EQ(recalls, 0);
    static_cast<CCopySwapSaveLoadIF&>(to).doCopySwapRecall();
    EXPECT_EQ(recalls, 1);

    // Another kind's action, another operation type: not the server's.
    CFrameMsg other = message(22, &in.root, &request);
    EXPECT_FALSE(to.serve(other));
    EXPECT_FALSE(other.isOperationSuccess());
    CFrameMsg notCustom = message(20, &in.root, &request);
    notCustom.setOperationType(kIOCOpTypeNVSave);
    EXPECT_FALSE(to.serve(notCustom));
    // Its own action without a node or request: taken and refused.
    CFrameMsg bare = message(20, nullptr, &request);
    // Set to true first, so the false below shows that serve() itself cleared the flag.
    bare.setOperationSuccess(true);
    EXPECT_TRUE(to.serve(bare));
    EXPECT_FALSE(bare.isOperationSuccess());
}

}  // namespace

}  // namespace copy_swap_server_test
