#include "features/wipe/FrFeatureTransWipe.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/FrameMsg.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace trans_wipe_test {

namespace {

CDeviceID wipeDid(int partition, int n) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(partition),
                     static_cast<eTransWipe>(n));
}

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::string text() { return doc.toString(); }
    CXmlDoc doc;
    XMLNode root{doc};
};

// A request of a type, side, options and wipe information word.
CopySwapInfo request(short type, eCopySwapEntity entity, uint16_t options, uint16_t info) {
    CopySwapInfo r(entity);
    r.setOpAction(static_cast<uint16_t>(type));
    r.setKind(options);
    r.setSide(info);
    return r;
}

// A wipe outside a partition takes cells of its own.
struct Wipe {
    Wipe(int partition, int n)
        : storage(std::make_unique<CEMemSublevelStorage>()),
          w(wipeDid(partition, n), SuiteIDType{}, nullptr, ComplexWipes{}) {
        bindOwnStorage(*storage, [this](CKfLearnSubOp& op) { w.learnRegister(op); });
    }
    std::unique_ptr<CEMemSublevelStorage> storage;
    CFrFeatureTransWipe w;
};

int serve(CFrFeatureTransWipe& w, XMLNode& node, CopySwapInfo& r) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(static_cast<short>(r.getOpAction()));
    msg.setXmlNode(&node);
    msg.setCopySwapInfo(&r);
    return w.processMsg(msg);
}

}  // namespace

TEST(FrFeatureTransWipe, DefaultSourcesFollowThePosition) {
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(wipeDid(0, 0)), 1);
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(wipeDid(0, 1)), 2);
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(wipeDid(1, 0)), 5);
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(wipeDid(1, 1)), 6);
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(wipeDid(0, 2)), 1);
    EXPECT_EQ(CFrFeatureTransWipe::defaultSource(CDeviceID(0x01000000ul)), 1);
    Wipe wRig(1, 1);
    CFrFeatureTransWipe& w = wRig.w;
    EXPECT_EQ(w.hcTransitionSourceVal(), 6);
    EXPECT_FLOAT_EQ(w.hcSoftnessVal(), 0.16f);
    EXPECT_FLOAT_EQ(w.hcBorderWidthVal(), 0.1f);
}

TEST(FrFeatureTransWipe, TheFlipFlopReversesAfterWipeTransitionsOnly) {
    struct Case {
        bool flipFlop;
        unsigned short type;
        short direction;
    };
    const Case cases[] = {{true, 1, 1}, {true, 2, 1}, {true, 0, 0}, {true, 100, 0}, {false, 1, 0}};
    for (const Case& c : cases) {
        Wipe wRig(0, 0);
        CFrFeatureTransWipe& w = wRig.w;
        w.getFlipFlopOn() = c.flipFlop;
        w.enteredEOT(c.type);
        EXPECT_EQ(w.hcDirectionVal(), c.direction) << c.flipFlop << " " << c.type;
        w.enteredEOT(c.type);
        EXPECT_EQ(w.hcDirectionVal(), 0) << "a second wipe turns it back";
    }
}

TEST(FrFeatureTransWipe, AKeyerClearLeavesAllButThePathGroups) {
    Wipe wRig(0, 0);
    CFrFeatureTransWipe& w = wRig.w;
    w.getBorderOn() = true;
    w.getTransitionSource() = 4;
    w.getPathGroup().setPathType(kKfPathLinear);
    w.clearWorkBuffer(kClearWBKeyer);
    EXPECT_TRUE(w.hcBorderOnVal());
    EXPECT_EQ(w.hcTransitionSourceVal(), 4);
    EXPECT_EQ(w.getPathGroup().getPathType(), kKfPathCurve);
    w.clearWorkBuffer(kClearWBME);
    EXPECT_FALSE(w.hcBorderOnVal());
    EXPECT_EQ(w.hcTransitionSourceVal(), 1);
}

TEST(FrFeatureTransWipe, TheGeneratorsADestinationReads) {
    Wipe p0Rig(0, 0);
    CFrFeatureTransWipe& p0 = p0Rig.w;
    Wipe p1Rig(1, 0);
    CFrFeatureTransWipe& p1 = p1Rig.w;
    EXPECT_EQ(p1.translateCopySwapWipeGen(0x0434, 0x0020), 0x3000);
    EXPECT_EQ(p0.translateCopySwapWipeGen(0x0464, 0x0020), 0x0C00);
    EXPECT_EQ(p0.translateCopySwapWipeGen(0x0034, 0x0016), 0x2000);
    EXPECT_EQ(p0.translateCopySwapWipeGen(0x0034, 0x0013), 0x0034);
    EXPECT_EQ(p0.translateCopySwapWipeGen(0x04A4, 0x0020), 0x04A4) << "0xA0 keeps its own bits";
}

// A keyer copy/swap has no form in a transition wipe: it is refused, so the
// copy/swap never recalls the block from cells nothing loaded.
TEST(FrFeatureTransWipe, AKeyerCopySwapIsRefused) {
    Wipe wRig(0, 0);
    CFrFeatureTransWipe& w = wRig.w;
    w.getBorderOn() = true;
    Doc d;
    for (short type : {20, 21}) {
        CopySwapInfo r = request(type, kCopySwapSource, 0, 0);
        EXPECT_EQ(serve(w, d.root, r), kIOCFail) << type;
    }
    EXPECT_EQ(d.text().find("TransWipe"), std::string::npos) << d.text();
    EXPECT_TRUE(w.hcBorderOnVal());
}

// The wipe form's load and recall go by one action rule: what is recalled
// is what was loaded. Each row: the reading side, the header's ID and
// action, and the cells loaded (source always with 0x30).
TEST(FrFeatureTransWipe, TheWipeFormLoadsAndRecallsByOneRule) {
    struct Case {
        eCopySwapEntity reader;
        eCopySwapEntity writer;
        uint16_t info;
        bool source, border, flipFlop;
    };
    constexpr eCopySwapEntity S = kCopySwapSource;
    constexpr eCopySwapEntity D = kCopySwapDestination;
    const Case cases[] = {
        {D, S, 0x34, true, false, false},   // the other side's 0x30 stands
        {D, S, 0x64, true, true, false},    // 0x60: border, no flip-flop
        {D, S, 0x74, true, true, true},     // 0x70: everything
        {D, D, 0xA4, true, true, true},     // own 0xA0 of type 4 becomes 0x70
        {D, D, 0x34, true, true, true},     // own other action becomes 0xA0
        {S, S, 0x34, true, true, true},     // the source reading back its own: 0xA0
        {S, D, 0xA4, true, true, true},     // the destination's 0xA0 stands
        {D, D, 0xA2, false, false, false},  // own 0xA0 of type 2 becomes 0x10: nothing
        {D, S, 0x14, false, false, false},  // 0x10 stores nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.reader << " " << c.writer << " 0x" << std::hex << c.info);
        Wipe fromRig(0, 0);
        CFrFeatureTransWipe& from = fromRig.w;
        Wipe toRig(0, 1);
        CFrFeatureTransWipe& to = toRig.w;
        from.getBorderOn() = true;
        from.getFlipFlopOn() = true;
        from.getTransitionSource() = 3;
        Doc d;
        d.doc.getRegisterParamInfo().setUseCWB(true);
        // Entity 0 writes the destination generator of the options as its
        // source; the destination's own header writes its source.
        CopySwapInfo save = request(22, c.writer, 3, c.info);
        ASSERT_EQ(serve(from, d.root, save), kIOCSuccess);
        d.doc.getRegisterParamInfo().setUseCWB(false);
        d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
        CopySwapInfo load = request(23, c.reader, 3, c.info);
        ASSERT_EQ(serve(to, d.root, load), kIOCSuccess);
        to.doCopySwapRecall();
        EXPECT_EQ(to.hcTransitionSourceVal(), c.source ? 3 : 2);
        EXPECT_EQ(to.hcBorderOnVal(), c.border);
        EXPECT_EQ(to.hcFlipFlopOnVal(), c.flipFlop);
    }
}

}  // namespace trans_wipe_test
