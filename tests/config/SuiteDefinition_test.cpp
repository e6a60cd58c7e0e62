// The node definitions: the suite and surface a connecting panel gets, the
// panel sets of a node and the node file.
#include "config/SuiteDefinition.h"

#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace suite_definition_test {

namespace {

using config_test::ConfigFixture;

CDeviceID nodeDID(int n) {
    return CDeviceID(static_cast<CtrlPointIDType>(n));
}

// a.b.c.d with the first octet highest, as the callers give an address.
constexpr unsigned long hostAddress(unsigned a, unsigned b, unsigned c, unsigned d) {
    return static_cast<unsigned long>(a) << 24 | b << 16 | c << 8 | d;
}

// The same address as a node holds it: the first octet lowest.
constexpr unsigned long fieldAddress(unsigned a, unsigned b, unsigned c, unsigned d) {
    return static_cast<unsigned long>(d) << 24 | c << 16 | b << 8 | a;
}

class SuiteDefinitionTest : public ConfigFixture {
protected:
    void node(int n, unsigned long field, unsigned short suite, unsigned short surface) {
        ASSERT_EQ(set(kPIDNodeIPAddress, nodeDID(n), field), kCPLSetSuccess);
        ASSERT_EQ(set(kPIDSuiteNumber, nodeDID(n), suite), kCPLSetSuccess);
        ASSERT_EQ(set(kPIDCtrlSurfaceNumber, nodeDID(n), surface), kCPLSetSuccess);
    }
    bool nodesDirty() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        mConfig->processMsg(msg);
        bool nodes = false;
        msg.getParamVal2(nodes);
        return nodes;
    }
};

TEST_F(SuiteDefinitionTest, TheFirstNodeWithTheAddressGivesThePanelItsSuiteAndSurface) {
    // Node 0 is the frame itself: suite 1, surface A.
    EXPECT_EQ(mConfig->getSuiteConnectInfo(hostAddress(127, 0, 0, 1)), kAccessMapSuite1SurfaceA);
    node(1, fieldAddress(10, 0, 0, 2), 1, 1);
    node(2, fieldAddress(10, 0, 0, 3), 1, 0);
    node(3, fieldAddress(10, 0, 0, 4), 0, 1);
    node(4, fieldAddress(10, 0, 0, 5), 0, 2);
    node(5, fieldAddress(10, 0, 0, 6), 1, 3);
    // A later node with an address already given does not decide.
    node(6, fieldAddress(10, 0, 0, 2), 0, 0);
    struct Case {
        unsigned long address;
        eAccessMapID map;
    } const cases[] = {
        {hostAddress(10, 0, 0, 2), kAccessMapSuite2SurfaceB},
        {hostAddress(10, 0, 0, 3), kAccessMapSuite2SurfaceA},
        {hostAddress(10, 0, 0, 4), kAccessMapSuite1SurfaceB},
        // Surfaces 2 and 3 are in range but belong to no suite.
        {hostAddress(10, 0, 0, 5), kAccessMapNone},
        {hostAddress(10, 0, 0, 6), kAccessMapNone},
        // No node, and the nodes left at address 0 match no real address.
        {hostAddress(10, 0, 0, 9), kAccessMapNone},
        {hostAddress(2, 0, 0, 10), kAccessMapNone},
        // The bytes of a node's address are not the host's order.
        {fieldAddress(10, 0, 0, 2), kAccessMapNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mConfig->getSuiteConnectInfo(c.address), c.map) << std::hex << c.address;

    // A frame that runs one suite gives every panel suite 1 surface A.
    CParam* multisuites =
        mMap.getAppParamObject(kPIDSuiteMultisuitesOn, config_test::configDID().getID(), 0);
    ASSERT_NE(multisuites, nullptr);
    *static_cast<CParamBool*>(multisuites) = false;
    for (const Case& c : cases)
        EXPECT_EQ(mConfig->getSuiteConnectInfo(c.address), kAccessMapSuite1SurfaceA);
}

TEST_F(SuiteDefinitionTest, PanelSetsStayInRangeAndMarkTheNodeFile) {
    nodesDirty();  // never saved: clear the first mark
    ASSERT_FALSE(nodesDirty());
    EXPECT_EQ(set(kPIDSuiteNumber, nodeDID(15), static_cast<unsigned short>(7)), kCPLSetSuccess);
    EXPECT_EQ(mConfig->getSuiteDefinition(15)->getSuiteNumber().hcGetVal(), 1);
    EXPECT_TRUE(nodesDirty());
    EXPECT_EQ(setText(kPIDName, nodeDID(2), "Studio B"), kCPLSetSuccess);
    EXPECT_TRUE(nodesDirty());
    EXPECT_EQ(set(kPIDStartPort, nodeDID(2), static_cast<unsigned short>(0)), kCPLSetSuccess);
    EXPECT_TRUE(nodesDirty());

    // What a node does not hold changes nothing.
    CSuiteDefinition& n2 = *mConfig->getSuiteDefinition(2);
    CPISetData other(kPIDSourcesSourceName, nodeDID(2).getID(), kCpl2Absolute, true);
    other.setVal(std::string("x"));
    EXPECT_EQ(n2.setAbs(other), kCPLSetUnsupported);
    CPISetData suite(kPIDSuiteNumber, nodeDID(2).getID(), kCpl2Absolute, true);
    suite.setVal(static_cast<unsigned short>(1));
    EXPECT_EQ(n2.setDetent(suite), kCPLSetUnsupported);
    EXPECT_EQ(n2.setToggle(suite), kCPLSetUnsupported);
    EXPECT_EQ(n2.getSuiteNumber().hcGetVal(), 0);
    EXPECT_FALSE(nodesDirty());
    EXPECT_EQ(mConfig->getSuiteDefinition(16), nullptr);
    EXPECT_EQ(mConfig->getSuiteDefinition(-1), nullptr);
}

TEST_F(SuiteDefinitionTest, TheNodeFileHoldsTheSixteenNodesAndTheSuiteNames) {
    node(1, fieldAddress(127, 0, 0, 2), 1, 1);
    ASSERT_EQ(setText(kPIDName, nodeDID(1), "Suite two B"), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEndPort, nodeDID(1), static_cast<unsigned short>(4)), kCPLSetSuccess);
    ASSERT_EQ(setText(kPIDSuiteName, CDeviceID(static_cast<eSystemConfig>(0), kSuite2), "Two"),
              kCPLSetSuccess);
    const std::string text = config_test::saveText(*mConfig, kFileTypePersistentNodes);
    const size_t nodes = text.find("<Nodes ID=\"1\"");
    ASSERT_NE(nodes, std::string::npos) << text;
    EXPECT_NE(text.find("<Node ID=\"1\"", nodes), std::string::npos) << text;
    EXPECT_NE(text.find("localHost"), std::string::npos) << text;
    EXPECT_NE(text.find("Suite two B"), std::string::npos) << text;
    // The port range lasts until restart only; the settings are elsewhere.
    EXPECT_EQ(text.find("EndPort"), std::string::npos) << text;
    EXPECT_EQ(text.find("ImageStore"), std::string::npos) << text;
    EXPECT_GT(text.find("SuiteName_2"), text.find("</Nodes>")) << text;
    // Not in the settings file.
    EXPECT_EQ(config_test::saveText(*mConfig).find("<Nodes"), std::string::npos);

    CFileOpsFlags flags;
    ObjMap map;
    CSystemConfig fresh(config_test::configDID(), &map, flags);
    ASSERT_TRUE(config_test::loadText(fresh, text));
    EXPECT_EQ(fresh.getSuiteConnectInfo(hostAddress(127, 0, 0, 2)), kAccessMapSuite2SurfaceB);
    EXPECT_EQ(fresh.getSuiteConnectInfo(hostAddress(127, 0, 0, 1)), kAccessMapSuite1SurfaceA);
    EXPECT_EQ(fresh.getSuiteName(kSuite2), "Two");
    EXPECT_EQ(config_test::saveText(fresh, kFileTypePersistentNodes), text);

    // A file without the nodes leaves them as they are.
    std::string bare = text;
    bare.erase(nodes, text.find("</Nodes>") + 8 - nodes);
    ASSERT_TRUE(config_test::loadText(fresh, bare));
    EXPECT_EQ(fresh.getSuiteConnectInfo(hostAddress(127, 0, 0, 2)), kAccessMapSuite2SurfaceB);
}

}  // namespace

}  // namespace suite_definition_test
